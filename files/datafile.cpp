#include "datafile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ansistring.h"
#include "fperror.h"
#include "grid.h"
#include "safesave.h"
#include "sfile.h"
#include "strutil.h"

char DataFileName[kMaxPath];

namespace {
const AnsiString kHeader = Ansi("[Данные virdn]");
}

bool ReadSettings() {
    DataFileName[0] = 0;
    if (std::FILE* f = std::fopen(kSettingsFile, "rt")) {
        if (!std::fgets(DataFileName, kMaxPath, f)) DataFileName[0] = 0;
        std::fclose(f);
    }
    // We never write a line end after the path; one that another editor added is not part
    // of the file name.
    DataFileName[std::strcspn(DataFileName, "\r\n")] = 0;
    if (!DataFileName[0]) {
        std::strcpy(DataFileName, kDefaultDataFile);
        return false;
    }
    return true;
}

bool WriteSettings() {
    return SaveFileSafely(kSettingsFile, DataFileName, std::strlen(DataFileName));
}

namespace {
// The one reader of data files: the text is loaded (a file too big for memory throws), then
// each non-empty line after the header gives up to four blank-separated fields for the next
// row.
void ReadRows(const char* path, const std::function<void()>& loaded,
              const std::function<void(int row, const AnsiString* fields)>& put) {
    sfile buf(6000, 80);
    if (buf.Load(path) == sfile::kNoMemory)
        throw Exception(Ansi("Недостаточно памяти для чтения файла данных"));
    if (loaded) loaded();
    if (!buf.FindLine(kHeader.c_str(), "\r\n")) return;
    char line[81];
    buf.GetToken(line, "\r\n");
    AnsiString fields[4];
    int row = 1;
    while (buf.GetToken(line, "\r\n") != -1) {
        SqueezeSpaces(line);
        if (!line[0]) continue;
        for (auto& f : fields) f = AnsiString();
        SplitFields(line, fields, 4, " ");
        put(row, fields);
        ++row;
    }
}
}  // namespace

void ReadDataFile(TGrid* grid, const char* path, bool forLoad,
                  const std::function<void()>& loaded) {
    ReadRows(path, loaded, [&](int row, const AnsiString* fields) {
        if (forLoad) grid->Closed = 1;
        for (int col = 0; col < 4; ++col) grid->PutCell(col, row, fields[col].c_str());
    });
    if (forLoad) {
        grid->Closed = 0;
        grid->AutoPut();
    }
}

bool ReadDataTable(const char* path, DataTable& table) {
    for (auto& row : table) row = {"", "", "", ""};
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    ReadRows(path, {}, [&](int row, const AnsiString* fields) {
        // As in the window's grid: rows past the last one land on the last one, and a
        // cell keeps as many characters as its slot holds.
        auto& cells = table[static_cast<std::size_t>(std::min(row, kDataRows))];
        for (int col = 0; col < 4; ++col) cells[col] = fields[col].str().substr(0, kCellChars);
    });
    return true;
}

bool WriteDataFile(TGrid* grid, const char* path) {
    // The buffer starts empty: the old file is replaced as a whole, so reading it first
    // would change nothing that is written.
    sfile buf(6000, 80);
    buf.PutToken(kHeader.c_str(), "\r\n");
    char* cell = NewText(512);
    for (int row = 1; row <= 10; ++row) {
        for (int col = 0; col < 4; ++col) {
            grid->GetCell(col, row, cell);
            buf.PutToken(cell, col < 3 ? " " : "\r\n");
        }
    }
    std::free(cell);
    return buf.Save(path) != -1;
}
