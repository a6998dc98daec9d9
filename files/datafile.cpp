#include "datafile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "ansistring.h"
#include "exception.h"
#include "safesave.h"
#include "sfile.h"
#include "strutil.h"

std::string DataHeader() {
    return Ansi(kDataHeaderText).str();
}

namespace {

// A path written on Windows: a drive letter, or backslashes between folders.
bool WindowsPath(std::string_view p) {
    const bool drive = p.size() >= 2 && p[1] == ':' &&
                       ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    return drive || p.find('\\') != std::string_view::npos;
}

bool Exists(const char* path) {
    if (std::FILE* f = std::fopen(path, "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}
}  // namespace

SettingsRead ReadSettingsFile() {
    SettingsRead r;
    char line[kMaxPath] = "";
    if (std::FILE* f = std::fopen(kSettingsFile, "rt")) {
        if (!std::fgets(line, kMaxPath, f)) line[0] = 0;
        std::fclose(f);
    }
    // We never write a line end after the path; one that another editor added is not part
    // of the file name.
    line[std::strcspn(line, "\r\n")] = 0;
    if (!line[0]) {
        r.path = kDefaultDataFile;
        return r;
    }
    r.named = true;
    std::string path = line;
    // File names here are UTF-8; a settings file written on Windows holds Windows-1251. A
    // file that exists under the very bytes is the one meant, whatever they are.
    if (!ValidUtf8(path) && !Exists(path.c_str())) path = Utf8FromAnsi(path);
    if (WindowsPath(path) && !Exists(path.c_str())) {
        // Never a file named after a drive and folders: the file's own name, here.
        const std::size_t cut = path.find_last_of("\\/:");
        const std::string name = path.substr(cut == std::string::npos ? 0 : cut + 1);
        r.note = "Путь " + path + " из " + kSettingsFile + " здесь не найден: ";
        if (name.empty()) {
            path = kDefaultDataFile;
            r.note += std::string("взят ") + kDefaultDataFile + ".";
        } else {
            r.note += (Exists(name.c_str()) ? "взят файл " : "таблица будет сохранена в файл ") +
                      name + " в текущей папке.";
            path = name;
        }
    }
    r.path = path.substr(0, kMaxPath - 1);
    return r;
}

bool WriteSettings(const std::filesystem::path& dataFile) {
    const std::string& bytes = dataFile.native();
    return SaveFileSafely(kSettingsFile, bytes.data(), bytes.size());
}

std::string SkippedRowsNote(const DataFileRead& read) {
    if (read.rows <= kDataRows) return {};
    const std::string first = std::to_string(kDataRows + 1), last = std::to_string(read.rows);
    return "В таблице " + std::to_string(kDataRows) + " строк: " +
           (read.rows == kDataRows + 1 ? "строка " + first + " файла не загружена."
                                       : "строки " + first + "–" + last + " файла не загружены.");
}

std::string ForeignFileNote(const char* path) {
    return std::string("Файл ") + path + " не является файлом данных программы: он не загружен.";
}

namespace {
// The one reader of data files: the text is loaded (a file too big for memory throws), then
// each non-empty line after the header gives up to four blank-separated fields for the next
// row, up to the table's last row.
DataFileRead ReadRows(const char* path, const std::function<void()>& loaded,
                      const std::function<void(int row, const AnsiString* fields)>& put) {
    DataFileRead read;
    sfile buf(6000, 80);
    const long size = buf.Load(path);
    if (size == sfile::kNoMemory)
        throw Exception(Ansi("Недостаточно памяти для чтения файла данных"));
    bool header = buf.FindLine(DataHeader().c_str(), "\r\n");
    if (!header) {
        buf.Rewind();
        header = buf.FindLine(kDataHeaderText, "\r\n");
    }
    if (!header) {
        // Blanks and line ends alone are an empty table; anything else, a zero byte too, is
        // some other file.
        const auto length = static_cast<long>(std::strlen(buf.start));
        const bool blank =
            size <= 0 ||
            (length == size && static_cast<long>(std::strspn(buf.start, " \t\r\n")) == length);
        if (!blank) {
            read.kind = DataFileRead::Foreign;
            return read;
        }
        if (loaded) loaded();
        return read;
    }
    read.kind = DataFileRead::Table;
    if (loaded) loaded();
    char line[81];
    buf.GetToken(line, "\r\n");
    AnsiString fields[5];
    while (buf.GetToken(line, "\r\n") != -1) {
        SqueezeSpaces(line);
        if (!line[0]) continue;
        if (++read.rows > kDataRows) continue;
        for (auto& f : fields) f = AnsiString();
        SplitFields(line, fields, 5, " ");
        put(read.rows, fields);
    }
    return read;
}
}  // namespace

DataFileRead ReadDataTable(const char* path, CalibTable& table,
                           const std::function<void()>& loaded) {
    if (!Exists(path)) {
        if (loaded) loaded();
        table.rows.assign(kDataRows, {});
        table.excluded.assign(kDataRows, false);
        return {DataFileRead::Missing, 0};
    }
    return ReadRows(
        path,
        [&] {
            if (loaded) loaded();
            table.rows.assign(kDataRows, {});
            table.excluded.assign(kDataRows, false);
        },
        [&](int row, const AnsiString* fields) {
            const auto at = static_cast<std::size_t>(row - 1);
            auto& cells = table.rows[at];
            for (std::size_t col = 0; col < 4; ++col)
                cells[col] = fields[col].str().substr(0, kCellChars);
            // A fifth field of "#" alone leaves the row out; any other is ignored, as always.
            table.excluded[at] = fields[4].str() == kExcludedMark && RowComplete(cells);
        });
}

bool WriteDataTable(const CalibTable& table, const char* path) {
    // The buffer starts empty: the old file is replaced as a whole, so reading it first
    // would change nothing that is written.
    sfile buf(6000, 80);
    buf.PutToken(DataHeader().c_str(), "\r\n");
    for (std::size_t row = 0; row < kDataRows; ++row) {
        for (std::size_t col = 0; col < 4; ++col) {
            const std::string& cell = row < table.rows.size() ? table.rows[row][col] : "";
            buf.PutToken(cell.c_str(), col < 3 ? " " : "");
        }
        // The mark after the four cells, only where none of them is empty: otherwise the
        // fields would shift and the mark be read as a cell.
        if (row < table.rows.size() && table.Excluded(row) && RowComplete(table.rows[row]))
            buf.PutToken((std::string(" ") + kExcludedMark).c_str(), "");
        buf.PutToken("", "\r\n");
    }
    return buf.Save(path) != -1;
}
