// The command line's parser, usage lines and --help, all made from the list of modes and the
// list of options; each mode reads, checks and runs in a file of its own.
#include <QCommandLineParser>
#include <algorithm>

#include "climodes.h"
#include "mode.h"
#include "shown.h"

bool WantsCommandLine(int argc, char** argv) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' && argv[i][1] != 0) return true;
        ++positional;
    }
    return positional > 1;
}

bool CommandLine::DrawsPages() const {
    return mode && mode->DrawsPages();
}

namespace {
// An optional option's form, with the options that go only with it inside it:
// "[--uncertainty [--replicates M]]".
QString UsageOf(const Option& o) {
    QString form = o.usage;
    for (const Option* inner : AllOptions())
        if (inner->within == &o) form.insert(form.size() - 1, " " + UsageOf(*inner));
    return form;
}

// "Использование: virdan [файл.dbp]", then "  или: virdan --calc …", a line each, as GNU
// programs write it; the manual page's synopsis is made from them.
QString UsageLines(const ModeList& modes) {
    QString text;
    for (const auto& m : modes) {
        QString line = QString("virdan ") + m->Form().lead;
        for (const Option* o : m->Form().optional) line += " " + UsageOf(*o);
        text += (text.isEmpty() ? QString("Использование: ") : QString("\n  или: ")) + line;
    }
    return text;
}

void AddOptions(QCommandLineParser& p) {
    p.setApplicationDescription(
        "Вирдан: концентрации двух компонентов по высотам их перекрывающихся пиков.");
    for (const Option* o : AllOptions()) {
        const QStringList names =
            o->shortName ? QStringList{o->shortName, o->name} : QStringList{o->name};
        p.addOption(o->value ? QCommandLineOption(names, HelpOf(*o), o->value)
                             : QCommandLineOption(names, HelpOf(*o)));
    }
    p.addPositionalArgument("файл", "Файл данных (.dbp), который откроет окно программы.",
                            "[файл.dbp]");
}

// "--calc, --batch, --heights и --check нельзя задать вместе" when more than one mode is named.
Error OneModeNamed(const ModeList& modes, const Given& g) {
    std::vector<const Option*> keys;
    int named = 0;
    for (const auto& m : modes)
        if (const Option* key = m->Key();
            key && std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
            named += g.Set(*key);
        }
    if (named <= 1) return {};
    return Listed(keys) + " нельзя задать вместе";
}
}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    ModeList modes = MakeModes();
    CommandLine cl;
    QCommandLineParser p;
    AddOptions(p);
    auto usage = [&](const QString& text) {
        cl.kind = CommandLine::Usage;
        cl.text = text + "\n" + UsageLines(modes) + "\nСправка: virdan --help";
        return cl;
    };
    if (!p.parse(HideNegativeNumbers(arguments))) return usage(AsTyped(p.errorText()));
    if (p.isSet(opt::help.name)) {
        cl.kind = CommandLine::Help;
        // Our forms in place of the parser's one usage line.
        cl.text = p.helpText();
        cl.text = UsageLines(modes) + "\n" + cl.text.mid(cl.text.indexOf('\n'));
        return cl;
    }
    if (p.isSet(opt::version.name)) {
        cl.kind = CommandLine::Version;
        cl.text = QString::fromStdString(VersionLine());
        return cl;
    }
    const Given g(p, modes);
    if (Error e = OneModeNamed(modes, g)) return usage(*e);
    for (auto& m : modes) {
        if (!m->Claims(g)) continue;
        if (Error e = m->Read(g)) return usage(*e);
        const auto file = m->WindowFile();
        cl.kind = file ? CommandLine::Window : CommandLine::Run;
        cl.file = file.value_or(QString());
        cl.mode = std::move(m);
        break;
    }
    return cl;
}

int RunCommandLine(const CommandLine& cl, std::FILE* out, std::FILE* err,
                   const ReportWriter& report) {
    switch (cl.kind) {
        case CommandLine::Help:
        case CommandLine::Version:
            Say(out, cl.text.toStdString());
            return 0;
        case CommandLine::Usage:
            Say(err, cl.text.toStdString());
            return 2;
        case CommandLine::Run:
            return cl.mode->Run({out, err, report});
        case CommandLine::Window:
            break;
    }
    return 2;
}
