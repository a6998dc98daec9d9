// Each mode takes exactly the options its form declares, read in this process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <map>
#include <string>

#include "mode.h"

namespace {
bool NamesAMode(const ModeList& modes, const Option* o) {
    for (const auto& m : modes)
        if (m->Key() == o) return true;
    return false;
}
}  // namespace

// Every option given to each mode's shortest call: read when the mode's form takes it (with
// the option it goes with), a usage error when it does not, unless it makes the call another
// mode's of the same lead option. A mode or an option added without a line here fails at once.
TEST(Modes, TakeWhatTheirFormsDeclareAndNothingElse) {
    int argc = 1;
    char name[] = "virdan";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const std::map<std::string, QStringList> calls = {
        {"window", {}},
        {"calc", {"--calc", "26", "17"}},
        {"batch", {"--batch", "s.csv"}},
        {"chromatograms", {"--batch", "a.cdf", "--peaks", "2,3"}},
        {"heights", {"--heights", "a.cdf", "--peaks", "2,3"}},
        {"check", {"--check"}},
        {"standards", {"--standards", "s.csv", "--peaks", "2,3", "--output", "t.dbp"}},
    };
    const std::map<std::string, QStringList> values = {
        {"table", {"t.dbp"}}, {"method", {"broken"}}, {"output", {"o.csv"}}, {"report", {"r.pdf"}},
        {"sample", {"A"}},    {"uncertainty", {}},    {"replicates", {"2"}}, {"peaks", {"2,3"}},
        {"window", {"0.1"}},  {"source", {"signal"}}, {"channel", {"2"}},    {"tolerance", {"5"}},
    };
    auto given = [&values](const Option* o) {
        EXPECT_TRUE(values.count(o->name)) << "a value for --" << o->name;
        return QStringList{QString("--") + o->name} + values.at(o->name);
    };
    const ModeList modes = MakeModes();
    for (const auto& m : modes) {
        const std::string id = m->Form().id;
        ASSERT_TRUE(calls.count(id)) << "a call for the mode " << id;
        const CommandLine plain = ParseCommandLine(QStringList{"virdan"} + calls.at(id));
        ASSERT_NE(plain.kind, CommandLine::Usage) << id << ": " << plain.text.toStdString();
        EXPECT_EQ(plain.mode->Form().id, id);
        for (const Option* o : AllOptions()) {
            if (o == &opt::help || o == &opt::version || NamesAMode(modes, o)) continue;
            QStringList args = QStringList{"virdan"} + calls.at(id);
            if (o->within) args += given(o->within);
            args += given(o);
            const CommandLine cl = ParseCommandLine(args);
            SCOPED_TRACE(args.join(' ').toStdString() + "\n" + cl.text.toStdString());
            if (cl.kind == CommandLine::Usage) {
                EXPECT_FALSE(m->Takes(*o));
                continue;
            }
            // Read by this mode, or by the other one its option names (--peaks makes a batch
            // one of chromatograms), which takes it then.
            EXPECT_TRUE(cl.mode->Takes(*o));
            EXPECT_EQ(cl.mode->Key(), m->Key());
            EXPECT_TRUE(cl.mode->Form().id == id || !m->Takes(*o));
        }
    }
}
