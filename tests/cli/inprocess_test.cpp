// The command line in this process, linked without Qt's widgets: the table goes from the file
// to the printed result through values only.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "cli.h"
#include "run_virdan.h"

namespace {
// Writing leaves the position at the end, so the rewind is needed before reading; c is an int so
// that a 0xFF byte is not taken for EOF. The caller still closes f.
std::string Drain(std::FILE* f) {
    std::string s;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
    return s;
}
}  // namespace

TEST(InProcess, CalcAndBatchWithoutTheWindow) {
    int argc = 1;
    char name[] = "virdan";
    char* argv[] = {name, nullptr};
    // Qt keeps references to argc and argv, so both must outlive app.
    QCoreApplication app(argc, argv);
    QTemporaryDir d;
    // With kSkewed the default method gives 1.96 and 3.01 and broken gives 2.00 and 3.00, so an
    // ignored --method fails the second case.
    Put(d.path(), "t.dbp", DataFile(kSkewed));
    Put(d.path(), "s.csv", "A;26;17\r\n");
    const QString table = d.path() + "/t.dbp";
    struct {
        QStringList args;
        int code;
        std::string out;
    } cases[] = {
        {{"--calc", "26", "17", "--table", table}, 0, "C1 = 1.96\nC2 = 3.01\n"},
        {{"--calc", "26", "17", "--table", table, "--method", "broken"},
         0,
         "C1 = 2.00\nC2 = 3.00\n"},
        {{"--batch", d.path() + "/s.csv", "--table", table}, 0, "A;26;17;1,96;3,01;\r\n"},
    };
    for (const auto& c : cases) {
        // Fresh streams for each case keep earlier output out of the comparison.
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const CommandLine cl = ParseCommandLine(QStringList{"virdan"} + c.args);
        EXPECT_EQ(RunCommandLine(cl, out, err), c.code);
        EXPECT_EQ(Drain(out), c.out);
        EXPECT_EQ(Drain(err), "");
        std::fclose(out);
        std::fclose(err);
    }
}
