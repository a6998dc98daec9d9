/*
 * Holds the options as constants and the one ordered list through which the rest of the program
 * reaches them. The parser, the usage lines and the modes' checks walk that list and tell options
 * apart by address. An option without a value name becomes a switch, one with a usage form can
 * stand in a mode's optional part, and one that points to another is nested in it.
 */
#include "options.h"

#include <array>

#include "calibcheck.h"

namespace opt {
// The three empty places are the value's name, the usage form and the outer option; they are
// spelled out only to reach the short name at the end.
const Option help{"help", "Показать эту справку.", nullptr, nullptr, nullptr, "h"};
const Option version{"version", "Показать версию программы.", nullptr, nullptr, nullptr, "v"};
// A switch: H1 and H2 arrive as positional arguments, which is why negative ones must be hidden
// from the parser first.
const Option calc{"calc",
                  "Рассчитать концентрации по двум высотам пиков H1 и H2, заданным после параметра "
                  "(отрицательные тоже): virdan --calc 26 17."};
// Has no usage form because it names a mode and is written in the lead. An option listed as
// optional without a form would leave only a gap in the usage line.
const Option batch{"batch",
                   "Рассчитать образцы из файла (\"-\" - стандартный ввод): строки с высотами H1 и "
                   "H2, разделители \";\", \",\" или табуляция.",
                   "образцы"};
const Option table{"table",
                   "Файл калибровки (.dbp). По умолчанию тот, что открыло бы окно программы.",
                   "файл", "[--table файл.dbp]"};
const Option method{"method",
                    "Метод расчета: straight или прямая (прямая линия, по умолчанию), broken или "
                    "ломаная (ломаная линия).",
                    "метод", "[--method straight|broken]"};
const Option output{"output",
                    "Файл для результатов пакетного расчета, для --standards — таблица "
                    "калибровки (.dbp).",
                    "файл", "[--output результаты.csv]"};
// --sample nests in this one, so the usage line reads "[--report отчет.pdf [--sample образец]]".
const Option report{"report", "Записать отчет о расчете в PDF.", "файл", "[--report отчет.pdf]"};
const Option sample{"sample", "Название образца для отчета.", "образец", "[--sample образец]",
                    &report};
// The form must end in its closing bracket: UsageOf inserts the nested options just before the
// last character, giving "[--uncertainty [--replicates M]]".
const Option uncertainty{
    "uncertainty",
    "Добавить к результатам расширенную неопределенность (95%): \" ±\u00a0U\" к "
    "строкам --calc, столбцы U(C1) и U(C2) к строкам --batch.",
    nullptr, "[--uncertainty]"};
// The pointer to --uncertainty does three jobs: modes that take that option take this one, the
// usage line nests it, and Mode::Read refuses it when given alone. A mode's form therefore lists
// only --uncertainty.
const Option replicates{"replicates",
                        "Число вводов пробы, по которым усреднены высоты (для неопределенности; по "
                        "умолчанию 1).",
                        "M", "[--replicates M]", &uncertainty};
const Option peaks{"peaks",
                   "Времена удерживания пиков 1 и 2 в минутах для хроматограмм (файлы AIA .cdf или "
                   "текстовые выгрузки): 2.5,3.1 или \"2,5;3,1\".",
                   "T1,T2"};
const Option window{"window",
                    "Полуширина окна пика в минутах. По умолчанию окно идет от впадины перед пиком "
                    "до впадины после него и не уже 2% времени удерживания (не меньше 0,05).",
                    "W", "[--window W]"};
const Option source{"source",
                    "Откуда брать высоты: table (таблица пиков файла), signal (сигнал детектора) "
                    "или fit (разделение пиков подгонкой: пара и ее соседи подогнаны вместе, у "
                    "каждого пика своя форма). По умолчанию из таблицы, где в ней есть пик, иначе "
                    "по сигналу для отдельного пика и разделением для слитых.",
                    "источник", "[--source table|signal|fit]"};
const Option channel{"channel",
                     "Канал детектора хроматограммы, в которой их несколько (текстовые выгрузки): "
                     "номер от 1 в порядке файла. Без него такой файл не читается, а его каналы "
                     "названы.",
                     "N", "[--channel N]"};
const Option heights{"heights", "Напечатать высоты двух пиков хроматограммы и их источник.",
                     "файл.cdf"};
const Option check{"check",
                   "Проверить калибровку по ее же смесям: каждая смесь рассчитана обратно и без "
                   "себя самой, с отклонениями в % от введенных концентраций."};
// The %1 is a placeholder that HelpOf fills with kDefaultTolerance, so the help follows the
// constant. Reading the help field directly would show the raw mark.
const Option tolerance{"tolerance", "Допуск проверки калибровки в % (по умолчанию %1).", "P",
                       "[--tolerance P]"};
const Option standards{"standards",
                       "Калибровка по хроматограммам смесей: список строк файл;C1;C2 (повторные "
                       "вводы смеси — строки с теми же C1 и C2), высоты в окнах --peaks; таблица "
                       "калибровки записывается в --output, ее проверка печатается.",
                       "список"};
}  // namespace opt

std::span<const Option* const> AllOptions() {
    // An option left out here is not added to the parser, so typing it is an error. The order also
    // decides how options are listed in refusals.
    static constexpr std::array kAll = {
        &opt::help,       &opt::version, &opt::calc,      &opt::batch,    &opt::table,
        &opt::method,     &opt::output,  &opt::report,    &opt::sample,   &opt::uncertainty,
        &opt::replicates, &opt::peaks,   &opt::window,    &opt::source,   &opt::channel,
        &opt::heights,    &opt::check,   &opt::tolerance, &opt::standards};
    return kAll;
}

QString HelpOf(const Option& o) {
    const QString help = o.help;
    // Compares addresses, so a copy of the tolerance option would keep its %1. The other texts are
    // returned as they are, percent signs included.
    return &o == &opt::tolerance ? help.arg(kDefaultTolerance) : help;
}
