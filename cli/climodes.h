// What the command line's modes share: the texts they write, the table they are given, the
// output a batch goes to.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calibtable.h"
#include "chrombatch.h"
#include "fitted.h"

// A file name from Qt's text, in the file system's bytes.
std::string Local(const QString& s);
// One line to a stream.
void Say(std::FILE* f, const std::string& line);

// The table the window would load: the settings file's data file, or "default.dbp"; and the
// calibration fitted from it (with the table's rows), which every command is given.
struct Table {
    std::string path;
    FittedCalibration fitted;
};
// False, with the reason said, when the table cannot be read.
bool LoadTable(const QString& table, std::FILE* err, Table& t);
// A batch needs a calibration: false, with the reason said, when it cannot be used.
bool Usable(const Table& table, std::FILE* err);

using Writer = std::function<void(std::string_view)>;
using Progress = std::function<void(long)>;

// How far a long run is, on standard error and only when it is a terminal: once the run has
// taken a second, a line that counts what is done ("Обработано строк: 120000", "Обработано
// файлов: 12 из 270"), written over itself, and ended when the run ends.
class Counter {
  public:
    // what: the thing counted, in the genitive plural; total: 0 when not known ahead.
    Counter(std::FILE* err, const char* what, long total = 0);
    ~Counter();
    void operator()(long done);

  private:
    void Show(long done);
    std::FILE* err_;
    const char* what_;
    long total_, last_ = 0;
    bool terminal_, shown_ = false;
    std::chrono::steady_clock::time_point start_;
};
// Runs a batch into its output (--output, empty or "-" for standard output): the file is written as
// the data files are, whole or not at all, its rows going to the save's temporary file as they are
// made, so memory stays flat however long the batch; or standard output. Exit code 2 when the
// output could not be written, 1 when rows had errors.
int Emit(const QString& output, std::FILE* out, std::FILE* err,
         const std::function<BatchResult(const Writer&, const Progress&)>& run,
         const char* counted = "строк", long total = 0);

std::vector<std::string> Paths(const QStringList& files);
// The reader's module, said once for the whole batch rather than in every row.
bool ReaderLoaded(std::FILE* err);
// The same when any of the files is an AIA file (text exports need no module).
bool ReaderLoadedFor(const std::vector<std::string>& paths, std::FILE* err);

// The calibration check of a table: a heading, then a line per complete row, ";" and decimal
// commas; why a table cannot be calibrated at all is said on err. True when every row holds
// within the tolerance.
bool PrintCheck(const FittedCalibration& fitted, bool straight, double tolerance, std::FILE* out,
                std::FILE* err);
