// The command line's parser and its modes' table; each mode runs in a file of its own.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"
#include "climodes.h"
#include "shown.h"
#include "version.h"

bool WantsCommandLine(int argc, char** argv) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' && argv[i][1] != 0) return true;
        ++positional;
    }
    return positional > 1;
}

namespace {
// A negative height after --calc is a number, not an option: it is hidden from the parser
// behind the minus sign U+2212 and given back afterwards.
constexpr QChar kMinusSign(0x2212);
QStringList ProtectNegativeNumbers(QStringList args) {
    static const QRegularExpression number("^-[0-9.,]");
    for (qsizetype i = 1; i < args.size(); ++i)
        if (number.match(args[i]).hasMatch()) args[i][0] = kMinusSign;
    return args;
}
QString Unprotect(QString s) {
    if (s.startsWith(kMinusSign)) s[0] = '-';
    return s;
}

// The method by either name, English or Russian; false for anything else.
bool ReadMethod(const QString& name, bool& straight) {
    const QString m = name.toLower();
    if (m == "straight" || m == "прямая") return straight = true, true;
    if (m == "broken" || m == "ломаная") return straight = false, true;
    return false;
}
}  // namespace

namespace {
// The options, in the order --help lists them.
enum class Opt {
    Help,
    Version,
    Calc,
    Batch,
    Table,
    Method,
    Output,
    Report,
    Sample,
    Uncertainty,
    Replicates,
    Peaks,
    Window,
    Source,
    Heights,
    Check,
    Tolerance,
    Count
};
struct OptionSpec {
    Opt opt;
    const char* shortName;  // nullptr when it has none
    const char* name;
    const char* help;   // "%1" stands for a default given where the parser is made
    const char* value;  // the value's name; nullptr for a switch
    // How a mode's usage line writes it when optional; nullptr for one written only in a lead.
    const char* usage = nullptr;
    // The option it only goes with (--replicates with --uncertainty, --sample with --report):
    // a mode that takes that one takes it, and the usage writes it inside that one's form.
    Opt within = Opt::Count;
};
// Every option once, in the order of enum Opt (checked below): the parser, --help and the
// modes' checks all read it.
constexpr OptionSpec kSpecs[] = {
    {Opt::Help, "h", "help", "Показать эту справку.", nullptr},
    {Opt::Version, "v", "version", "Показать версию программы.", nullptr},
    {Opt::Calc, nullptr, "calc",
     "Рассчитать концентрации по двум высотам пиков H1 и H2, заданным после параметра "
     "(отрицательные тоже): virdan --calc 26 17.",
     nullptr},
    {Opt::Batch, nullptr, "batch",
     "Рассчитать образцы из файла (\"-\" - стандартный ввод): строки с высотами H1 и H2, "
     "разделители \";\", \",\" или табуляция.",
     "образцы"},
    {Opt::Table, nullptr, "table",
     "Файл калибровки (.dbp). По умолчанию тот, что открыло бы окно программы.", "файл",
     "[--table файл.dbp]"},
    {Opt::Method, nullptr, "method",
     "Метод расчета: straight или прямая (прямая линия, по умолчанию), broken или ломаная "
     "(ломаная линия).",
     "метод", "[--method straight|broken]"},
    {Opt::Output, nullptr, "output", "Файл для результатов пакетного расчета.", "файл",
     "[--output результаты.csv]"},
    {Opt::Report, nullptr, "report", "Записать отчет о расчете в PDF.", "файл",
     "[--report отчет.pdf]"},
    {Opt::Sample, nullptr, "sample", "Название образца для отчета.", "образец",
     "[--sample образец]", Opt::Report},
    {Opt::Uncertainty, nullptr, "uncertainty",
     "Добавить к результатам расширенную неопределенность (95%): \" ±\u00a0U\" к "
     "строкам --calc, столбцы U(C1) и U(C2) к строкам --batch.",
     nullptr, "[--uncertainty]"},
    {Opt::Replicates, nullptr, "replicates",
     "Число вводов пробы, по которым усреднены высоты (для неопределенности; по умолчанию "
     "1).",
     "M", "[--replicates M]", Opt::Uncertainty},
    {Opt::Peaks, nullptr, "peaks",
     "Времена удерживания пиков 1 и 2 в минутах для хроматограмм AIA (.cdf): 2.5,3.1 или "
     "\"2,5;3,1\".",
     "T1,T2"},
    {Opt::Window, nullptr, "window",
     "Полуширина окна пика в минутах. По умолчанию окно идет от впадины перед пиком до "
     "впадины после него и не уже 2% времени удерживания (не меньше 0,05).",
     "W", "[--window W]"},
    {Opt::Source, nullptr, "source",
     "Откуда брать высоты: table (таблица пиков файла), signal (сигнал детектора) или fit "
     "(разделение пиков: пара подогнана двумя пиками одной формы). По умолчанию из таблицы, "
     "где в ней есть пик, иначе по сигналу для отдельного пика и разделением для слитых.",
     "источник", "[--source table|signal|fit]"},
    {Opt::Heights, nullptr, "heights", "Напечатать высоты двух пиков хроматограммы и их источник.",
     "файл.cdf"},
    {Opt::Check, nullptr, "check",
     "Проверить калибровку по ее же смесям: каждая смесь рассчитана обратно и без себя "
     "самой, с отклонениями в % от введенных концентраций.",
     nullptr},
    {Opt::Tolerance, nullptr, "tolerance", "Допуск проверки калибровки в % (по умолчанию %1).", "P",
     "[--tolerance P]"},
};
constexpr bool EveryOptionInOrder() {
    if (std::size(kSpecs) != static_cast<std::size_t>(Opt::Count)) return false;
    for (std::size_t i = 0; i < std::size(kSpecs); ++i)
        if (kSpecs[i].opt != static_cast<Opt>(i)) return false;
    return true;
}
static_assert(EveryOptionInOrder(), "the option table must hold every option, in enum order");

constexpr const OptionSpec& Spec(Opt o) {
    return kSpecs[static_cast<int>(o)];
}

// A few options, as a constant.
struct Opts {
    std::array<Opt, 6> items{};
    std::size_t count = 0;
    constexpr Opts(std::initializer_list<Opt> l) {
        for (Opt o : l) items[count++] = o;
    }
    constexpr const Opt* begin() const { return items.data(); }
    constexpr const Opt* end() const { return items.data() + count; }
    constexpr bool Has(Opt o) const { return std::find(begin(), end(), o) != end(); }
};
// The ways to call the program: what a form starts with, the options that make it (given in
// the lead), and the optional ones in the order the form lists them. The usage lines and the
// checks of what each mode takes are both read from here.
struct ModeSpec {
    CommandLine::Mode mode;
    const char* lead;
    Opts made;      // the options the lead holds
    Opts optional;  // each with its usage form
};
constexpr ModeSpec kModes[] = {
    {CommandLine::Window, "[файл.dbp]", {}, {}},
    {CommandLine::Calc,
     "--calc H1 H2",
     {Opt::Calc},
     {Opt::Table, Opt::Method, Opt::Uncertainty, Opt::Report}},
    {CommandLine::Batch,
     "--batch образцы.csv",
     {Opt::Batch},
     {Opt::Table, Opt::Method, Opt::Uncertainty, Opt::Output}},
    {CommandLine::ChromBatch,
     "--batch хроматограмма.cdf... --peaks T1,T2",
     {Opt::Batch, Opt::Peaks},
     {Opt::Window, Opt::Source, Opt::Table, Opt::Method, Opt::Uncertainty, Opt::Output}},
    {CommandLine::Heights,
     "--heights хроматограмма.cdf --peaks T1,T2",
     {Opt::Heights, Opt::Peaks},
     {Opt::Window, Opt::Source}},
    {CommandLine::Check, "--check", {Opt::Check}, {Opt::Table, Opt::Method, Opt::Tolerance}},
};
constexpr bool EveryOptionalOptionHasAForm() {
    for (const ModeSpec& m : kModes)
        for (Opt o : m.optional)
            if (!Spec(o).usage) return false;
    for (const OptionSpec& s : kSpecs)
        if (s.within != Opt::Count && !s.usage) return false;
    return true;
}
static_assert(EveryOptionalOptionHasAForm(), "an optional option needs its usage form");

const ModeSpec& ModeOf(CommandLine::Mode m) {
    for (const ModeSpec& s : kModes)
        if (s.mode == m) return s;
    return kModes[0];
}

// Whether the mode takes the option: in its lead, among its optional ones, or inside one of
// those.
bool Takes(const ModeSpec& m, Opt o) {
    if (Spec(o).within != Opt::Count) o = Spec(o).within;
    return m.made.Has(o) || m.optional.Has(o);
}

// An optional option's form, with the options that go only with it inside it:
// "[--uncertainty [--replicates M]]".
QString UsageOf(Opt o) {
    QString form = Spec(o).usage;
    for (const OptionSpec& s : kSpecs)
        if (s.within == o) form.insert(form.size() - 1, QString(" ") + UsageOf(s.opt));
    return form;
}

// "Использование: virdan [файл.dbp]", then "  или: virdan --calc …", a line each, as GNU
// programs write it; the manual page's synopsis is made from them.
QString UsageLines() {
    QString text;
    for (const ModeSpec& m : kModes) {
        QString line = QString("virdan ") + m.lead;
        for (Opt o : m.optional) line += QString(" ") + UsageOf(o);
        text += (text.isEmpty() ? QString("Использование: ") : QString("\n  или: ")) + line;
    }
    return text;
}

using Mode = CommandLine::Mode;

// The options the modes take besides the one that names each (--batch, --check …), with those
// that go only with another, in the table's order: what a message lists.
std::vector<Opt> TakenBy(std::initializer_list<Mode> modes) {
    std::vector<Opt> out;
    for (const OptionSpec& s : kSpecs)
        for (Mode m : modes) {
            const ModeSpec& spec = ModeOf(m);
            const bool names = spec.made.count > 0 && spec.made.items[0] == s.opt;
            if (!names && Takes(spec, s.opt)) {
                out.push_back(s.opt);
                break;
            }
        }
    return out;
}
std::vector<Opt> Without(std::vector<Opt> a, const std::vector<Opt>& b) {
    std::erase_if(a, [&](Opt o) { return std::find(b.begin(), b.end(), o) != b.end(); });
    return a;
}
// "--table, --method и --tolerance"
QString Listed(const std::vector<Opt>& opts) {
    QString text;
    for (std::size_t i = 0; i < opts.size(); ++i)
        text += QString(i == 0                 ? ""
                        : i + 1 == opts.size() ? " и "
                                               : ", ") +
                "--" + Spec(opts[i]).name;
    return text;
}
// "--X относится к --Y" or "--X и --Z относятся к --Y": as many as there are.
QString BelongTo(const std::vector<Opt>& opts, const QString& to) {
    return Listed(opts) + (opts.size() > 1 ? " относятся к " : " относится к ") + to;
}

// The option's help with its default filled in.
QString HelpOf(const OptionSpec& s) {
    const QString help = s.help;
    return s.opt == Opt::Tolerance ? help.arg(kDefaultTolerance) : help;
}

// The parser over the table, and the checks of what it found, each a small step: a step
// returns the usage error it found, or nothing to go on.
class Parse {
  public:
    Parse() {
        p_.setApplicationDescription(
            "Вирдан: концентрации двух компонентов по высотам их перекрывающихся пиков.");
        for (int o = 0; o < static_cast<int>(Opt::Count); ++o) {
            const OptionSpec& s = Spec(static_cast<Opt>(o));
            const QStringList names =
                s.shortName ? QStringList{s.shortName, s.name} : QStringList{s.name};
            options_.push_back(s.value ? QCommandLineOption(names, HelpOf(s), s.value)
                                       : QCommandLineOption(names, HelpOf(s)));
        }
        p_.addOptions(options_);
        p_.addPositionalArgument("файл", "Файл данных (.dbp), который откроет окно программы.",
                                 "[файл.dbp]");
    }
    QCommandLineParser& Parser() { return p_; }
    bool Set(Opt o) const { return p_.isSet(options_[static_cast<int>(o)]); }
    QString Value(Opt o) const { return p_.value(options_[static_cast<int>(o)]); }
    bool AnySet(std::initializer_list<Opt> opts) const {
        return std::any_of(opts.begin(), opts.end(), [this](Opt o) { return Set(o); });
    }
    // An option given that none of the modes takes.
    bool Stray(std::initializer_list<CommandLine::Mode> modes) const {
        for (int i = 0; i < static_cast<int>(Opt::Count); ++i) {
            const Opt o = static_cast<Opt>(i);
            if (o == Opt::Help || o == Opt::Version || !Set(o)) continue;
            if (std::none_of(modes.begin(), modes.end(),
                             [o](CommandLine::Mode m) { return Takes(ModeOf(m), o); }))
                return true;
        }
        return false;
    }

  private:
    QCommandLineParser p_;
    QList<QCommandLineOption> options_;
};

using Error = std::optional<QString>;

// What every mode may take: the table, the output, the report, the method, the uncertainty.
Error ReadCommon(const Parse& p, CommandLine& cl) {
    cl.table = p.Value(Opt::Table);
    cl.output = p.Value(Opt::Output);
    cl.report = p.Value(Opt::Report);
    cl.sample = p.Value(Opt::Sample);
    if (p.Set(Opt::Method) && !ReadMethod(p.Value(Opt::Method), cl.straight))
        return "Неизвестный метод расчета: " + p.Value(Opt::Method) +
               " (straight или broken, прямая или ломаная)";
    cl.uncertainty = p.Set(Opt::Uncertainty);
    if (p.Set(Opt::Replicates)) {
        bool number = false;
        cl.replicates = p.Value(Opt::Replicates).toInt(&number);
        if (!number || cl.replicates < 1)
            return "--replicates ждет целое число вводов, не меньше 1: " + p.Value(Opt::Replicates);
        if (!cl.uncertainty) return BelongTo({Opt::Replicates}, "--uncertainty");
    }
    if (p.Set(Opt::Calc) + p.Set(Opt::Batch) + p.Set(Opt::Heights) + p.Set(Opt::Check) > 1)
        return "--calc, --batch, --heights и --check нельзя задать вместе";
    if (p.Set(Opt::Tolerance) && !p.Set(Opt::Check))
        return BelongTo(Without(TakenBy({Mode::Check}), TakenBy({Mode::Calc, Mode::Batch})),
                        "--check");
    return {};
}

Error ReadCheck(const Parse& p, const QStringList& args, CommandLine& cl) {
    if (p.Set(Opt::Tolerance) &&
        (!ReadMinutes(Local(p.Value(Opt::Tolerance)), cl.tolerance) || !(cl.tolerance > 0)))
        return "--tolerance ждет допуск в процентах: " + p.Value(Opt::Tolerance);
    if (!args.isEmpty() || p.Stray({CommandLine::Check}))
        return "--check берет только " + Listed(TakenBy({Mode::Check}));
    cl.mode = CommandLine::Check;
    return {};
}

Error ReadChromatograms(const Parse& p, const QStringList& args, CommandLine& cl) {
    if (!p.Set(Opt::Peaks)) return "Для хроматограмм нужен --peaks T1,T2";
    std::string why;
    if (!ReadRetentionTimes(Local(Unprotect(p.Value(Opt::Peaks))), cl.retention, why))
        return QString::fromStdString(why);
    const QString half = Unprotect(p.Value(Opt::Window));
    if (p.Set(Opt::Window) && (!ReadMinutes(Local(half), cl.halfWidth) || !(cl.halfWidth > 0)))
        return "--window ждет полуширину окна в минутах: " + half;
    if (p.Set(Opt::Source)) {
        const auto s = SourceFromWord(p.Value(Opt::Source).toLower().toStdString());
        if (!s) return "--source ждет table, signal или fit: " + p.Value(Opt::Source);
        cl.source = *s;
    }
    if (p.Stray({CommandLine::ChromBatch, CommandLine::Heights}))
        return Listed(Without(TakenBy({Mode::Calc}), TakenBy({Mode::ChromBatch, Mode::Heights}))) +
               " не относятся к хроматограммам";
    cl.chromatograms = QStringList{p.Value(p.Set(Opt::Heights) ? Opt::Heights : Opt::Batch)} + args;
    cl.mode = CommandLine::ChromBatch;
    if (!p.Set(Opt::Heights)) return {};
    if (!args.isEmpty()) return "--heights берет один файл";
    if (p.Stray({CommandLine::Heights}))
        return Listed(Without(TakenBy({Mode::ChromBatch}), TakenBy({Mode::Heights}))) +
               " не относятся к --heights";
    cl.mode = CommandLine::Heights;
    return {};
}

// --calc, --batch of samples, or the window.
Error ReadTheRest(const Parse& p, const QStringList& args, CommandLine& cl) {
    if (p.Stray({CommandLine::Window, CommandLine::Calc, CommandLine::Batch}))
        return BelongTo(Without(TakenBy({Mode::ChromBatch, Mode::Heights}),
                                TakenBy({Mode::Window, Mode::Calc, Mode::Batch})),
                        "хроматограммам (.cdf)");
    if (p.Set(Opt::Calc)) {
        if (args.size() != 2) return "--calc ждет две высоты пиков: H1 H2";
        if (p.Stray({CommandLine::Calc}))
            return BelongTo(Without(TakenBy({Mode::Batch}), TakenBy({Mode::Calc})), "--batch");
        if (p.Set(Opt::Sample) && !p.Set(Opt::Report))
            return BelongTo({Opt::Sample}, "--" + QString(Spec(Spec(Opt::Sample).within).name));
        cl.mode = CommandLine::Calc;
        cl.h1 = args[0];
        cl.h2 = args[1];
        return {};
    }
    if (p.Stray({CommandLine::Batch, CommandLine::Window}))
        return BelongTo(Without(TakenBy({Mode::Calc}), TakenBy({Mode::Batch, Mode::Window})),
                        "--calc");
    if (p.Set(Opt::Batch)) {
        if (!args.isEmpty()) return "Лишние аргументы: " + args.join(' ');
        cl.mode = CommandLine::Batch;
        cl.samples = p.Value(Opt::Batch);
        return {};
    }
    // What the calculations take and the window does not (--report was said above); the
    // uncertainty, with what goes with it, said apart.
    const std::vector<Opt> theirs = Without(TakenBy({Mode::Batch}), TakenBy({Mode::Window}));
    const std::vector<Opt> uncertainty = {Opt::Uncertainty, Opt::Replicates};
    const std::vector<Opt> rest = Without(theirs, uncertainty);
    if (std::any_of(rest.begin(), rest.end(), [&](Opt o) { return p.Set(o); }))
        return BelongTo(rest, "--calc и --batch");
    if (p.Set(Opt::Uncertainty)) return BelongTo({Opt::Uncertainty}, "--calc и --batch");
    if (args.size() > 1) return "Окну можно передать только один файл данных";
    cl.mode = CommandLine::Window;
    if (!args.isEmpty()) cl.file = args[0];
    return {};
}
}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine cl;
    Parse p;
    auto usage = [&cl](const QString& text) {
        cl.mode = CommandLine::Usage;
        cl.text = text + "\n" + UsageLines() + "\nСправка: virdan --help";
        return cl;
    };
    if (!p.Parser().parse(ProtectNegativeNumbers(arguments)))
        return usage(Unprotect(p.Parser().errorText()));
    if (p.Set(Opt::Help)) {
        cl.mode = CommandLine::Help;
        // Our forms in place of the parser's one usage line.
        cl.text = p.Parser().helpText();
        cl.text = UsageLines() + "\n" + cl.text.mid(cl.text.indexOf('\n'));
        return cl;
    }
    if (p.Set(Opt::Version)) {
        cl.mode = CommandLine::Version;
        cl.text = QString::fromStdString(VersionLine());
        return cl;
    }
    QStringList args = p.Parser().positionalArguments();
    for (QString& a : args) a = Unprotect(a);
    Error error = ReadCommon(p, cl);
    // Chromatograms are told apart from a samples table by their content, or by --peaks, which
    // only chromatograms take: then a file that is none is refused by the reader, naming it.
    const auto chromatograms = [&] {
        return p.Set(Opt::Heights) ||
               (p.Set(Opt::Batch) &&
                (p.Set(Opt::Peaks) || LooksLikeChromatogramFile(Local(p.Value(Opt::Batch)))));
    };
    if (!error)
        error = p.Set(Opt::Check) ? ReadCheck(p, args, cl)
                : chromatograms() ? ReadChromatograms(p, args, cl)
                                  : ReadTheRest(p, args, cl);
    return error ? usage(*error) : cl;
}

int RunCommandLine(const CommandLine& cl, std::FILE* out, std::FILE* err,
                   const ReportWriter& report) {
    switch (cl.mode) {
        case CommandLine::Help:
        case CommandLine::Version:
            Say(out, cl.text.toStdString());
            return 0;
        case CommandLine::Usage:
            Say(err, cl.text.toStdString());
            return 2;
        case CommandLine::Heights:
            return RunHeights(cl, out, err);
        case CommandLine::Calc:
        case CommandLine::Batch:
        case CommandLine::ChromBatch:
        case CommandLine::Check: {
            Table table;
            if (!LoadTable(cl, err, table)) return 2;
            if (cl.mode == CommandLine::Check) return RunCheck(cl, table, out);
            if (cl.mode == CommandLine::ChromBatch)
                return RunChromatogramBatch(cl, table, out, err);
            return cl.mode == CommandLine::Calc ? RunCalc(cl, table, report, out, err)
                                                : RunSamplesBatch(cl, table, out, err);
        }
        case CommandLine::Window:
            break;
    }
    return 2;
}
