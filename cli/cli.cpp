#include "cli.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "ansistring.h"
#include "batch.h"
#include "calculate.h"
#include "calibcheck.h"
#include "chrombatch.h"
#include "datafile.h"
#include "fperror.h"
#include "netcdfmodule.h"
#include "numbers.h"
#include "safesave.h"
#include "shown.h"
#include "strutil.h"
#include "uncertainty.h"
#include "version.h"

namespace {
std::string Local(const QString& s) {
    return QFile::encodeName(s).toStdString();
}

void Say(std::FILE* f, const std::string& line) {
    std::fprintf(f, "%s\n", line.c_str());
}

// The table the window would load: the settings file's data file, or "default.dbp"; and the
// calibration fitted from it, which every command is given.
struct Table {
    CalibTable rows;
    std::string path;
    FittedCalibration fitted;
};

bool LoadTable(const CommandLine& cl, std::FILE* err, Table& t) {
    if (cl.table.isEmpty()) {
        const SettingsRead settings = ReadSettingsFile();
        if (!settings.note.empty()) Say(err, settings.note);
        t.path = settings.path;
    } else {
        t.path = Local(cl.table);
    }
    const DataFileRead read = ReadDataTable(t.path.c_str(), t.rows);
    if (read.kind == DataFileRead::Missing) {
        Say(err, "Не удалось прочитать файл данных: " + t.path);
        return false;
    }
    if (read.kind == DataFileRead::Foreign) {
        Say(err, ForeignFileNote(t.path.c_str()));
        return false;
    }
    if (const std::string skipped = SkippedRowsNote(read); !skipped.empty()) Say(err, skipped);
    t.fitted = FitCalibration(t.rows);
    return true;
}

int Calc(const CommandLine& cl, const Table& table, const ReportWriter& report, std::FILE* out,
         std::FILE* err) {
    const std::string h1 = Local(cl.h1), h2 = Local(cl.h2);
    // The report gives U whether or not the lines do.
    const bool withU = cl.uncertainty || !cl.report.isEmpty();
    std::unique_ptr<UncertaintyModel> model;
    if (withU && table.fitted.Ok()) model = std::make_unique<UncertaintyModel>(table.fitted);
    SampleHeights heights;
    heights.h[0] = TypedHeight(h1.c_str()), heights.h[1] = TypedHeight(h2.c_str());
    Calculation c;
    try {
        c = CalculateSample(table.fitted, model.get(), heights, cl.straight, cl.replicates);
    } catch (const EMathError& e) {
        Say(err, e.Message.str());
        return 1;
    }
    const CalcOutcome& r = c.result;
    if (!r.ok) {
        Say(err, r.refusal);
        return 1;
    }
    std::string plus1, plus2;
    if (cl.uncertainty) {
        plus1 = " " + PlusMinusText(c.u.known, c.u.U1, r.c1);
        plus2 = " " + PlusMinusText(c.u.known, c.u.U2, r.c2);
        if (!c.u.known) Say(err, "Неопределенность не оценить: " + c.u.reason);
    }
    Say(out, "C1 = " + ResultText(r.c1) + plus1);
    Say(out, "C2 = " + ResultText(r.c2) + plus2);
    if (!r.note.empty()) Say(err, r.note);
    if (!cl.report.isEmpty() && !(report && report(cl, table.rows, table.fitted, c, table.path))) {
        Say(err, "Не удалось записать отчет: " + Local(cl.report));
        return 2;
    }
    return 0;
}

// The samples: a file is mapped into memory rather than copied; standard input is read.
struct Samples {
    QFile file;
    QByteArray read;
    std::string_view text;
};

bool ReadSamples(const QString& name, Samples& s) {
    if (name == "-") {
        if (!s.file.open(stdin, QIODevice::ReadOnly)) return false;
    } else {
        s.file.setFileName(name);
        if (!s.file.open(QIODevice::ReadOnly)) return false;
        if (s.file.size() == 0) return true;
        if (uchar* p = s.file.map(0, s.file.size())) {
            s.text = std::string_view(reinterpret_cast<const char*>(p),
                                      static_cast<std::size_t>(s.file.size()));
            return true;
        }
    }
    s.read = s.file.readAll();
    s.text = std::string_view(s.read.constData(), static_cast<std::size_t>(s.read.size()));
    return s.file.error() == QFile::NoError;
}

// A workbook or any other binary file is no table of samples: its bytes would come back as
// rows of garbage.
bool Binary(std::string_view text) {
    constexpr std::string_view kZip = "PK\x03\x04", kOle = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    return text.starts_with(kZip) || text.starts_with(kOle) ||
           text.find('\0') != std::string_view::npos;
}

using Writer = std::function<void(std::string_view)>;
using Progress = std::function<void(long)>;

// Runs a batch into its output: the --output file is written as the data files are, whole or
// not at all, its rows going to the save's temporary file as they are made, so memory stays
// flat however long the batch; or standard output. Exit code 2 when the output could not be
// written, 1 when rows had errors.
int Emit(const CommandLine& cl, std::FILE* out, std::FILE* err,
         const std::function<BatchResult(const Writer&, const Progress&)>& run) {
    const bool toFile = !cl.output.isEmpty() && cl.output != "-";
    const std::string outPath = toFile ? Local(cl.output) : std::string();
    SafeSave file(toFile ? outPath.c_str() : nullptr);
    bool written = !toFile || file.Ok();
    auto write = [&](std::string_view piece) {
        if (!written) return;
        written = toFile ? file.Write(piece.data(), piece.size())
                         : std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
    };
    QElapsedTimer clock;
    clock.start();
    const bool terminal = isatty(fileno(err));
    auto progress = [&](long lines) {
        if (terminal && clock.elapsed() > 1000) std::fprintf(err, "\rОбработано строк: %ld", lines);
    };
    const BatchResult r = written ? run(write, progress) : BatchResult{};
    if (terminal && clock.elapsed() > 1000) std::fprintf(err, "\rОбработано строк: %ld\n", r.rows);
    written = written && (toFile ? file.Commit() : std::fflush(out) == 0);
    if (!written) {
        const int why = toFile ? file.Error() : errno;
        Say(err, "Не удалось записать результаты: " + (toFile ? outPath : "stdout") +
                     (why ? " (" + std::string(std::strerror(why)) + ")" : ""));
        return 2;
    }
    return r.errors > 0 ? 1 : 0;
}

// A batch needs a calibration: false, with the reason said, when it cannot be used.
bool Usable(const Table& table, std::FILE* err) {
    if (!table.fitted.Ok()) Say(err, table.fitted.message);
    return table.fitted.Ok();
}

PeakWindows Windows(const CommandLine& cl) {
    PeakWindows w;
    DefaultWindows(cl.retention, w.w);
    // Windows from the times alone reach the valleys around their peaks on each file.
    for (int k = 0; k < 2; ++k) {
        w.w[k].toValleys = !(cl.halfWidth > 0);
        if (cl.halfWidth > 0) w.w[k].halfWidth = cl.halfWidth;
    }
    w.source = cl.source;
    return w;
}

std::vector<std::string> Paths(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(Local(f));
    return paths;
}

// The reader's module, said once for the whole batch rather than in every row.
bool ReaderLoaded(std::FILE* err) {
    const NetcdfModule& module = ProcessNetcdfModule();
    if (!module.api) Say(err, module.message);
    return module.api != nullptr;
}

int ChromBatch(const CommandLine& cl, const Table& table, std::FILE* out, std::FILE* err) {
    if (!ReaderLoaded(err)) return 2;
    if (!Usable(table, err)) return 1;
    std::unique_ptr<UncertaintyModel> model;
    if (cl.uncertainty) model = std::make_unique<UncertaintyModel>(table.fitted);
    return Emit(cl, out, err, [&](const Writer& write, const Progress&) {
        return RunChromBatch(table.fitted, Paths(cl.chromatograms), Windows(cl), cl.straight, write,
                             {model.get(), cl.replicates});
    });
}

// The two heights of one chromatogram and where each came from, for scripts.
int Heights(const CommandLine& cl, std::FILE* out, std::FILE* err) {
    const std::string path = Local(cl.chromatograms.value(0));
    const ChromRead read = ReadChromatogram(path);
    if (!read.ok) {
        Say(err, read.message);
        return 2;
    }
    const PeakWindows windows = Windows(cl);
    const HeightSource sources[2] = {windows.source, windows.source};
    const FileHeights f = MeasureFile(read, windows.w, sources);
    if (!f.message.empty()) Say(err, f.message);
    for (int k = 0; k < 2; ++k) {
        if (!f.has[k]) continue;
        const HeightValue& v = f.value[k];
        const std::string word = " " + std::string(NamesOf(v.source).word);
        // A fitted height to the precision of its uncertainty: "H1 = 98.73 fit ± 0.41".
        Say(out, "H" + std::to_string(k + 1) + " = " +
                     (v.Fitted() ? ValueWithUncertainty(v.height, v.u, '.', word)
                                 : HeightText(v.height, '.') + word));
    }
    // How well the fit describes the signal, after the heights it gave.
    if (f.quality > 0) Say(out, "остаток " + ResidualText(f.quality) + " шума");
    // What a chromatographer reads of the fitted pair, after its heights.
    if (f.fitted) {
        for (int k = 0; k < 2; ++k) Say(out, PeakFiguresText(k, f.peak[k], '.'));
        Say(out, "Rs = " + ResolutionText(f.resolution, '.'));
    }
    return f.Ok() ? 0 : 1;
}

// The calibration checked against its own standards: a heading, then a line per complete row
// of the table; exit 0 when every row holds within the tolerance, 1 when any does not.
int CheckTable(const CommandLine& cl, const Table& table, std::FILE* out) {
    const CalibrationCheck check =
        CheckCalibration(table.rows, table.fitted, cl.straight, cl.tolerance);
    Say(out,
        "Строка;C1;C2;C1 обратно;C2 обратно;Откл. C1, %;Откл. C2, %;C1 без строки;"
        "C2 без строки;Откл. C1 без строки, %;Откл. C2 без строки, %;Сообщение");
    for (const CheckedRow& r : check.rows) {
        // The row's plain number: what is marked on the page is said in the message here.
        std::vector<std::string> cells = CheckRowTexts(r, ',');
        cells[0] = std::to_string(r.row);
        cells.push_back(CsvField(r.message, ';'));
        std::string line = cells[0];
        for (std::size_t i = 1; i < cells.size(); ++i) line += ";" + cells[i];
        Say(out, line);
    }
    return check.AllWithin() ? 0 : 1;
}

int Batch(const CommandLine& cl, const Table& table, std::FILE* out, std::FILE* err) {
    Samples input;
    if (!ReadSamples(cl.samples, input)) {
        Say(err, "Не удалось прочитать файл образцов: " + Local(cl.samples));
        return 2;
    }
    if (Binary(input.text)) {
        Say(err, "Файл образцов не текстовый: " + Local(cl.samples) +
                     ". Откройте его в табличной программе и сохраните таблицу как CSV.");
        return 2;
    }
    if (!Usable(table, err)) return 1;
    std::unique_ptr<UncertaintyModel> model;
    if (cl.uncertainty) model = std::make_unique<UncertaintyModel>(table.fitted);
    return Emit(cl, out, err, [&](const Writer& write, const Progress& progress) {
        return RunBatch(table.fitted, input.text, cl.straight, write, progress,
                        {model.get(), cl.replicates});
    });
}
}  // namespace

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
    // How a mode's usage line writes it when optional; nullptr for one written only in
    // another's form (--replicates under --uncertainty, --sample under --report) or in a lead.
    const char* usage = nullptr;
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
     "[--report отчет.pdf [--sample образец]]"},
    {Opt::Sample, nullptr, "sample", "Название образца для отчета.", "образец"},
    {Opt::Uncertainty, nullptr, "uncertainty",
     "Добавить к результатам расширенную неопределенность (95\u00a0%): \" ±\u00a0U\" к "
     "строкам --calc, столбцы U(C1) и U(C2) к строкам --batch.",
     nullptr, "[--uncertainty [--replicates M]]"},
    {Opt::Replicates, nullptr, "replicates",
     "Число вводов пробы, по которым усреднены высоты (для неопределенности; по умолчанию "
     "1).",
     "M"},
    {Opt::Peaks, nullptr, "peaks",
     "Времена удерживания пиков 1 и 2 в минутах для хроматограмм AIA (.cdf): 2.5,3.1 или "
     "\"2,5;3,1\".",
     "T1,T2"},
    {Opt::Window, nullptr, "window",
     "Полуширина окна пика в минутах. По умолчанию окно идет от впадины перед пиком до "
     "впадины после него и не уже 2 % времени удерживания (не меньше 0,05).",
     "W", "[--window W]"},
    {Opt::Source, nullptr, "source",
     "Откуда брать высоты: table (таблица пиков файла), signal (сигнал детектора) или fit "
     "(разделение пиков: пара подогнана двумя пиками одной формы). По умолчанию из таблицы, "
     "где в ней есть пик, иначе по сигналу.",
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
    return true;
}
static_assert(EveryOptionalOptionHasAForm(), "an optional option needs its usage form");

const ModeSpec& ModeOf(CommandLine::Mode m) {
    for (const ModeSpec& s : kModes)
        if (s.mode == m) return s;
    return kModes[0];
}

// Whether the mode takes the option: in its lead, among its optional ones, or inside one of
// those (--replicates with --uncertainty, --sample with --report).
bool Takes(const ModeSpec& m, Opt o) {
    if (o == Opt::Replicates) o = Opt::Uncertainty;
    if (o == Opt::Sample) o = Opt::Report;
    return m.made.Has(o) || m.optional.Has(o);
}

// "Использование: virdan [файл.dbp]", then "  или: virdan --calc …", a line each, as GNU
// programs write it; the manual page's synopsis is made from them.
QString UsageLines() {
    QString text;
    for (const ModeSpec& m : kModes) {
        QString line = QString("virdan ") + m.lead;
        for (Opt o : m.optional) line += QString(" ") + Spec(o).usage;
        text += (text.isEmpty() ? QString("Использование: ") : QString("\n  или: ")) + line;
    }
    return text;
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
        if (!cl.uncertainty) return "--replicates относится к --uncertainty";
    }
    if (p.Set(Opt::Calc) + p.Set(Opt::Batch) + p.Set(Opt::Heights) + p.Set(Opt::Check) > 1)
        return "--calc, --batch, --heights и --check нельзя задать вместе";
    if (p.Set(Opt::Tolerance) && !p.Set(Opt::Check)) return "--tolerance относится к --check";
    return {};
}

Error ReadCheck(const Parse& p, const QStringList& args, CommandLine& cl) {
    if (p.Set(Opt::Tolerance) &&
        (!ReadMinutes(Local(p.Value(Opt::Tolerance)), cl.tolerance) || !(cl.tolerance > 0)))
        return "--tolerance ждет допуск в процентах: " + p.Value(Opt::Tolerance);
    if (!args.isEmpty() || p.Stray({CommandLine::Check}))
        return "--check берет только --table, --method и --tolerance";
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
        return "--report и --sample не относятся к хроматограммам";
    cl.chromatograms = QStringList{p.Value(p.Set(Opt::Heights) ? Opt::Heights : Opt::Batch)} + args;
    cl.mode = CommandLine::ChromBatch;
    if (!p.Set(Opt::Heights)) return {};
    if (!args.isEmpty()) return "--heights берет один файл";
    if (p.Stray({CommandLine::Heights}))
        return "--table, --method, --output и --uncertainty не относятся к --heights";
    cl.mode = CommandLine::Heights;
    return {};
}

// --calc, --batch of samples, or the window.
Error ReadTheRest(const Parse& p, const QStringList& args, CommandLine& cl) {
    if (p.Stray({CommandLine::Window, CommandLine::Calc, CommandLine::Batch}))
        return "--peaks, --window и --source относятся к хроматограммам (.cdf)";
    if (p.Set(Opt::Calc)) {
        if (args.size() != 2) return "--calc ждет две высоты пиков: H1 H2";
        if (p.Stray({CommandLine::Calc})) return "--output относится к --batch";
        if (p.Set(Opt::Sample) && !p.Set(Opt::Report)) return "--sample относится к --report";
        cl.mode = CommandLine::Calc;
        cl.h1 = args[0];
        cl.h2 = args[1];
        return {};
    }
    if (p.Stray({CommandLine::Batch, CommandLine::Window}))
        return "--report и --sample относятся к --calc";
    if (p.Set(Opt::Batch)) {
        if (!args.isEmpty()) return "Лишние аргументы: " + args.join(' ');
        cl.mode = CommandLine::Batch;
        cl.samples = p.Value(Opt::Batch);
        return {};
    }
    if (p.AnySet({Opt::Table, Opt::Method, Opt::Output}))
        return "--table, --method и --output относятся к --calc и --batch";
    if (p.Set(Opt::Uncertainty)) return "--uncertainty относится к --calc и --batch";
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
                (p.Set(Opt::Peaks) || LooksLikeNetcdfFile(Local(p.Value(Opt::Batch)))));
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
            return Heights(cl, out, err);
        case CommandLine::Calc:
        case CommandLine::Batch:
        case CommandLine::ChromBatch:
        case CommandLine::Check: {
            Table table;
            if (!LoadTable(cl, err, table)) return 2;
            if (cl.mode == CommandLine::Check) return CheckTable(cl, table, out);
            if (cl.mode == CommandLine::ChromBatch) return ChromBatch(cl, table, out, err);
            return cl.mode == CommandLine::Calc ? Calc(cl, table, report, out, err)
                                                : Batch(cl, table, out, err);
        }
        case CommandLine::Window:
            break;
    }
    return 2;
}
