// Arbitrary bytes read as a data file, saved, and read back. The format's rules are written
// down here once, plainly, as the oracle: the text ends at a zero byte; lines end at CR, LF or
// CR LF; the table starts after the first line that holds the header in any case (within its
// first 80 characters), in Windows-1251, or else in UTF-8; each later line is cut to 80
// characters, its runs of blanks squeezed, an empty one skipped, and up to four
// blank-separated fields fill the next row, up to the tenth, each cell keeping its first
// kCellChars characters, and a fifth field that is "#"
// alone leaves that row out of the calculation; the rest are counted. Without a header, a
// file of blanks and line ends is nothing, anything else a foreign file that is left alone. A
// row is written as its four cells joined by one blank, then " #" when it is left out and
// none of its cells is blank. The table first read must be what these rules make of the
// bytes, and the table read back what they make of the table saved.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "datafile.h"

namespace {
// Rows 1 to 10 and their marks.
struct Table {
    std::vector<std::array<std::string, 4>> cells = std::vector<std::array<std::string, 4>>(10);
    std::vector<bool> out = std::vector<bool>(10);
};

// The table's ten rows; a table never filled reads as empty.
Table Cells(const CalibTable& c) {
    Table t;
    for (std::size_t row = 0; row < 10 && row < c.rows.size(); ++row) {
        t.cells[row] = c.rows[row];
        t.out[row] = c.Excluded(row);
    }
    return t;
}

std::string Upper(std::string s) {
    for (char& ch : s) {
        auto b = static_cast<unsigned char>(ch);
        if ((b >= 'a' && b <= 'z') || b >= 0xE0) ch = static_cast<char>(b - 32);
    }
    return s;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, std::min<std::size_t>(end - at, 80)));
        at = end + 1;
        if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    }
    return lines;
}

// The rows the reader makes of the lines that follow the header. The grid holds ten rows;
// lines past the tenth are only counted.
Table Rows(const std::vector<std::string>& lines, int* count = nullptr) {
    Table out;
    int row = 0;
    for (const std::string& line : lines) {
        std::vector<std::string> fields;
        std::string field;
        for (char ch : line + " ") {
            if (ch != ' ') {
                field += ch;
            } else if (!field.empty()) {
                fields.push_back(field);
                field.clear();
            }
        }
        if (fields.empty()) continue;
        if (row < 10) {
            const auto at = static_cast<std::size_t>(row);
            for (std::size_t col = 0; col < 4; ++col)
                out.cells[at][col] = col < fields.size() ? fields[col].substr(0, kCellChars) : "";
            out.out[at] = fields.size() > 4 && fields[4] == "#";
        }
        ++row;
    }
    if (count) *count = row;
    return out;
}

Table FromBytes(const std::string& bytes, DataFileRead& expected) {
    std::vector<std::string> lines = Lines(bytes.substr(0, bytes.find('\0')));
    for (const std::string& h : {DataHeader(), std::string(kDataHeaderText)}) {
        const std::string header = Upper(h);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (Upper(lines[i]).find(header) != std::string::npos) {
                expected.kind = DataFileRead::Table;
                return Rows(
                    std::vector<std::string>(lines.begin() + static_cast<long>(i) + 1, lines.end()),
                    &expected.rows);
            }
    }
    expected.kind = bytes.find_first_not_of(" \t\r\n") == std::string::npos ? DataFileRead::Nothing
                                                                            : DataFileRead::Foreign;
    return Table{};
}

// What the reader makes of the table once saved.
Table Normalised(const Table& first) {
    std::vector<std::string> lines;
    for (std::size_t row = 0; row < 10; ++row) {
        const auto& c = first.cells[row];
        bool blank = false;
        for (const std::string& cell : c)
            blank = blank || cell.find_first_not_of(' ') == std::string::npos;
        lines.push_back(
            (c[0] + " " + c[1] + " " + c[2] + " " + c[3] + (first.out[row] && !blank ? " #" : ""))
                .substr(0, 80));
    }
    return Rows(lines);
}

void Expect(const Table& got, const Table& expected, const char* what) {
    for (std::size_t row = 0; row < 10; ++row) {
        for (std::size_t col = 0; col < 4; ++col)
            if (got.cells[row][col] != expected.cells[row][col]) {
                std::fprintf(stderr, "%s, row %zu column %zu: \"%s\", expected \"%s\"\n", what,
                             row + 1, col, got.cells[row][col].c_str(),
                             expected.cells[row][col].c_str());
                std::abort();
            }
        if (got.out[row] != expected.out[row]) {
            std::fprintf(stderr, "%s, row %zu: left out %d, expected %d\n", what, row + 1,
                         static_cast<int>(got.out[row]), static_cast<int>(expected.out[row]));
            std::abort();
        }
    }
}

std::string dir;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char tmpl[] = "/tmp/virdan-fuzz-XXXXXX";
    dir = mkdtemp(tmpl);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = dir + "/in.dbp", saved = dir + "/saved.dbp";
    std::FILE* f = std::fopen(in.c_str(), "wb");
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    CalibTable first, again;
    bool loaded = false;
    const DataFileRead got = ReadDataTable(in.c_str(), first, [&] { loaded = true; });
    if (loaded != (got.kind != DataFileRead::Foreign)) {
        std::fprintf(stderr, "loaded %d for kind %d\n", loaded, got.kind);
        std::abort();
    }
    if (!WriteDataTable(first, saved.c_str())) std::abort();
    ReadDataTable(saved.c_str(), again);
    const Table read = Cells(first);
    DataFileRead expected;
    Expect(read, FromBytes(std::string(reinterpret_cast<const char*>(data), size), expected),
           "first read");
    if (got.kind != expected.kind || got.rows != expected.rows) {
        std::fprintf(stderr, "kind %d with %d rows, expected kind %d with %d rows\n", got.kind,
                     got.rows, expected.kind, expected.rows);
        std::abort();
    }
    Expect(Cells(again), Normalised(read), "read back");
    return 0;
}
