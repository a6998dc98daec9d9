/*
 * Groundwork shared by the command-line modes: it turns Qt file names into bytes, loads and fits
 * the calibration table, and streams a batch's results to a file or standard output. A mode loads
 * its table first and asks separately whether the fit is usable, since loading succeeds even when
 * fitting does not. Emit then drives the batch through two callbacks, one taking pieces of output
 * and one moving a progress counter. Messages and progress go to the error stream, which keeps the
 * results clean for piping.
 */
#include "climodes.h"

#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "aiafile.h"
#include "datafile.h"
#include "netcdfmodule.h"
#include "safesave.h"

std::string Local(const QString& s) {
    return QFile::encodeName(s).toStdString();
}

void Say(std::FILE* f, const std::string& line) {
    std::fprintf(f, "%s\n", line.c_str());
}

bool LoadTable(const QString& table, std::FILE* err, Table& t) {
    if (table.isEmpty()) {
        const SettingsRead settings = ReadSettingsFile();
        if (!settings.note.empty()) Say(err, settings.note);
        t.path = settings.path;
    } else {
        t.path = Local(table);
    }
    CalibTable rows;
    const DataFileRead read = ReadDataTable(t.path.c_str(), rows);
    if (read.kind == DataFileRead::Missing) {
        Say(err, "Не удалось прочитать файл данных: " + t.path);
        return false;
    }
    if (read.kind == DataFileRead::Foreign) {
        Say(err, ForeignFileNote(t.path.c_str()));
        return false;
    }
    // Skipped rows are only reported; the fit goes on with the rows that were read.
    if (const std::string skipped = SkippedRowsNote(read); !skipped.empty()) Say(err, skipped);
    t.fitted = FitCalibration(rows);
    return true;
}

// A batch needs a calibration: false, with the reason said, when it cannot be used.
bool Usable(const Table& table, std::FILE* err) {
    if (!table.fitted.Ok()) Say(err, table.fitted.message);
    return table.fitted.Ok();
}

Counter::Counter(std::FILE* err, const char* what, long total)
    : err_(err),
      what_(what),
      total_(total),
      terminal_(isatty(fileno(err)) != 0),
      start_(std::chrono::steady_clock::now()) {}

// Prints the last count even if the line was already showing, then ends it, so later messages
// start on a line of their own.
Counter::~Counter() {
    if (shown_) {
        Show(last_);
        std::fputc('\n', err_);
    }
}

void Counter::operator()(long done) {
    last_ = done;
    // The count is stored before this test, so the destructor has the latest figure even when
    // nothing is drawn.
    if (!terminal_ || std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) return;
    shown_ = true;
    Show(done);
}

void Counter::Show(long done) {
    if (total_ > 0)
        std::fprintf(err_, "\rОбработано %s: %ld из %ld", what_, done, total_);
    else
        std::fprintf(err_, "\rОбработано %s: %ld", what_, done);
    // The line has no newline, so it is flushed by hand to appear at once.
    std::fflush(err_);
}

int Emit(const QString& output, std::FILE* out, std::FILE* err,
         const std::function<BatchResult(const Writer&, const Progress&)>& run, const char* counted,
         long total) {
    const bool toFile = !output.isEmpty() && output != "-";
    const std::string outPath = toFile ? Local(output) : std::string();
    SafeSave file(toFile ? outPath.c_str() : nullptr);
    bool written = !toFile || file.Ok();
    auto write = [&](std::string_view piece) {
        // After one failed write the remaining pieces are dropped, though the batch itself runs
        // on.
        if (!written) return;
        written = toFile ? file.Write(piece.data(), piece.size())
                         : std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
    };
    BatchResult r;
    {
        // This scope closes the progress line before any error text below is written.
        Counter count(err, counted, total);
        r = written ? run(write, [&count](long done) { count(done); }) : BatchResult{};
        count(r.rows);
    }
    // Commit is reached only if every piece was written.
    written = written && (toFile ? file.Commit() : std::fflush(out) == 0);
    if (!written) {
        const int why = toFile ? file.Error() : errno;
        Say(err, "Не удалось записать результаты: " + (toFile ? outPath : "stdout") +
                     (why ? " (" + std::string(std::strerror(why)) + ")" : ""));
        return 2;
    }
    return r.errors > 0 ? 1 : 0;
}

std::vector<std::string> Paths(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(Local(f));
    return paths;
}

bool ReaderLoaded(std::FILE* err) {
    const NetcdfModule& module = ProcessNetcdfModule();
    if (!module.api) Say(err, module.message);
    return module.api != nullptr;
}

bool ReaderLoadedFor(const std::vector<std::string>& paths, std::FILE* err) {
    // An empty list or text exports alone give true without touching the module.
    return std::none_of(paths.begin(), paths.end(), LooksLikeNetcdfFile) || ReaderLoaded(err);
}
