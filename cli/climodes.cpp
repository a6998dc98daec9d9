#include "climodes.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <cstring>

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

// A batch needs a calibration: false, with the reason said, when it cannot be used.
bool Usable(const Table& table, std::FILE* err) {
    if (!table.fitted.Ok()) Say(err, table.fitted.message);
    return table.fitted.Ok();
}

int Emit(const QString& output, std::FILE* out, std::FILE* err,
         const std::function<BatchResult(const Writer&, const Progress&)>& run) {
    const bool toFile = !output.isEmpty() && output != "-";
    const std::string outPath = toFile ? Local(output) : std::string();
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
