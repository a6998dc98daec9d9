#include "datafile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "file_helpers.h"
#include "grid.h"
#include "gridfile.h"
#include "gui_helpers.h"

namespace {
const std::string kHeader = Ansi("[Данные virdn]").str();

std::unique_ptr<TGrid> MainGrid() {
    auto g = std::make_unique<TGrid>(nullptr);
    g->SetColCount(4);
    g->SetOptions(g->Options() & ~goRowSelect);
    g->InitCell(11);
    g->SetRowCount(11);
    return g;
}

std::string Row(TGrid& g, int r) {
    std::string s;
    char buf[600];
    for (int c = 0; c < 4; ++c) {
        g.GetCell(c, r, buf);
        s += std::string(c ? "|" : "") + buf;
    }
    return s;
}

std::unique_ptr<TGrid> Loaded(const std::string& bytes, bool forLoad = false) {
    WriteBytes("data.dbp", bytes);
    auto g = MainGrid();
    ReadDataFile(g.get(), "data.dbp", forLoad);
    return g;
}
}  // namespace

TEST(DataFile, FreshTableAndClearedTableByteForByte) {
    ScopedWorkDir dir;
    auto g = MainGrid();
    ASSERT_TRUE(WriteDataFile(g.get(), "fresh.dbp"));
    std::string fresh = kHeader + "\r\n";
    for (int i = 0; i < 10; ++i) fresh += "   \r\n";
    EXPECT_EQ(ReadBytes("fresh.dbp"), fresh);
    EXPECT_EQ(fresh.size(), 66u);
    g->ClearAll();
    ASSERT_TRUE(WriteDataFile(g.get(), "cleared.dbp"));
    std::string cleared = ReadBytes("cleared.dbp");
    EXPECT_EQ(cleared.size(), 106u);
    EXPECT_EQ(cleared.substr(16, 9), "       \r\n");
    for (const char* f : {"fresh.dbp", "cleared.dbp"}) {
        auto back = MainGrid();
        ReadDataFile(back.get(), f, false);
        for (int r = 1; r <= 10; ++r) EXPECT_EQ(Row(*back, r), "|||") << f;
    }
}

TEST(DataFile, ReaderTolerance) {
    ScopedWorkDir dir;
    {
        auto g = Loaded("text before\r\nxx " + Ansi("[ДАННЫЕ VIRDN]").str() + " yy\r\n1 2 3 4\r\n");
        EXPECT_EQ(Row(*g, 1), "1|2|3|4");
    }
    {
        auto g = Loaded("1 2 3 4\r\n");  // no header: nothing
        EXPECT_EQ(Row(*g, 1), "|||");
    }
    {
        auto g = Loaded(kHeader + "\r\n1 2 3 4 5 6\r\n1 2\r\n\r\n     \r\n  7   8  9 10  \r\n");
        EXPECT_EQ(Row(*g, 1), "1|2|3|4");
        EXPECT_EQ(Row(*g, 2), "1|2||");
        EXPECT_EQ(Row(*g, 3), "7|8|9|10");
        EXPECT_EQ(Row(*g, 4), "|||");
    }
    {
        std::string twelve = kHeader + "\n";
        for (int i = 1; i <= 12; ++i) twelve += std::to_string(i) + " a b c\n";
        WriteBytes("data.dbp", twelve);
        auto g = MainGrid();
        const DataFileRead read = ReadDataFile(g.get(), "data.dbp", false);
        EXPECT_EQ(Row(*g, 9), "9|a|b|c");
        EXPECT_EQ(Row(*g, 10), "10|a|b|c");  // the file's tenth row, not its last
        EXPECT_EQ(read.rows, 12);
        EXPECT_EQ(SkippedRowsNote(read), "В таблице 10 строк: строки 11–12 файла не загружены.");
    }
}

// What a read finds decides whether the table and its name may change: a foreign file is
// left alone before anything is touched.
TEST(DataFile, WhatAReadFinds) {
    ScopedWorkDir dir;
    const struct {
        const char* name;
        std::string bytes;
        DataFileRead::Kind kind;
        int rows;
        std::string row1;
    } cases[] = {
        {"ours", kHeader + "\r\n2 22 1 7\r\n", DataFileRead::Table, 1, "2|22|1|7"},
        {"saved as UTF-8 by a text editor", "[Данные virdn]\n2 22 1 7\n1 12 1 6\n",
         DataFileRead::Table, 2, "2|22|1|7"},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF[Данные virdn]\r\n1,5 14 2 11\r\n",
         DataFileRead::Table, 1, "1,5|14|2|11"},
        {"empty", "", DataFileRead::Nothing, 0, "x|x|x|x"},
        {"blank lines", "  \r\n\r\n\t\n", DataFileRead::Nothing, 0, "x|x|x|x"},
        {"numbers without a header", "1 2 3 4\r\n", DataFileRead::Foreign, 0, "x|x|x|x"},
        {"a note", "Список реактивов\n", DataFileRead::Foreign, 0, "x|x|x|x"},
        {"a zero byte first",
         std::string("\0"
                     "1 2 3 4",
                     8),
         DataFileRead::Foreign, 0, "x|x|x|x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes("data.dbp", c.bytes);
        auto g = MainGrid();
        for (int col = 0; col < 4; ++col) g->PutCell(col, 1, "x");
        bool loaded = false;
        const DataFileRead read = ReadDataFile(g.get(), "data.dbp", true, [&] { loaded = true; });
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.rows, c.rows);
        EXPECT_EQ(loaded, c.kind != DataFileRead::Foreign);
        EXPECT_EQ(Row(*g, 1), c.row1);
    }
}

TEST(DataFile, AWindowsFileLoadsIntoTheCells) {
    ScopedWorkDir dir;
    // As a Windows machine writes it: Windows-1251, CR LF, decimal commas, a blank row.
    std::string bytes =
        "\x5B\xC4\xE0\xED\xED\xFB\xE5\x20\x76\x69\x72\x64\x6E\x5D\r\n"
        "2 22 1 7\r\n1,5 12,25 1 6\r\n       \r\n1 14 2 11\r\n";
    auto g = Loaded(bytes, true);
    EXPECT_EQ(Row(*g, 1), "2|22|1|7");
    EXPECT_EQ(Row(*g, 2), "1,5|12,25|1|6");
    EXPECT_EQ(Row(*g, 3), "1|14|2|11");
    EXPECT_EQ(g->Closed, 0);  // the load command's repaint hold is released
}

TEST(DataFile, SaveAndReloadMovesRowsAndCellsUp) {
    ScopedWorkDir dir;
    auto g = MainGrid();
    const char* rows[][4] = {{"1", "2", "3", "4"}, {"", "", "", ""}, {"5,5", "6", "7", "8"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) g->PutCell(c, r + 1, rows[r][c]);
    g->PutCell(0, 4, "a");
    g->PutCell(1, 4, " ");
    g->PutCell(2, 4, "c");
    g->PutCell(0, 5, "x");
    g->PutCell(1, 5, "y");
    ASSERT_TRUE(WriteDataFile(g.get(), "t.dbp"));
    auto back = MainGrid();
    ReadDataFile(back.get(), "t.dbp", false);
    EXPECT_EQ(Row(*back, 1), "1|2|3|4");
    EXPECT_EQ(Row(*back, 2), "5,5|6|7|8");
    EXPECT_EQ(Row(*back, 3), "a|c||");  // a blank cell before a filled one: moved left
    EXPECT_EQ(Row(*back, 4), "x|y||");
    EXPECT_EQ(Row(*back, 5), "|||");
}

TEST(Settings, PathRoundTripsWhole) {
    ScopedWorkDir dir;
    EXPECT_FALSE(ReadSettingsFile().named);
    EXPECT_EQ(ReadSettingsFile().path, "default.dbp");
    WriteBytes("virdn.ini", "");
    EXPECT_FALSE(ReadSettingsFile().named);
    std::string longPath = "/" + std::string(150, 'd') + "/данные.dbp";
    ASSERT_TRUE(WriteSettings(longPath));
    EXPECT_EQ(ReadBytes("virdn.ini"), longPath);  // no line end after the path
    EXPECT_TRUE(ReadSettingsFile().named);
    EXPECT_EQ(ReadSettingsFile().path, longPath);
    WriteBytes("virdn.ini", "other.dbp\r\n");  // a line end another editor added
    EXPECT_TRUE(ReadSettingsFile().named);
    EXPECT_EQ(ReadSettingsFile().path, "other.dbp");
}

// The reader without a grid gives the very cells the window's grid holds.
TEST(DataFile, TheTableWithoutAGridHoldsWhatTheGridHolds) {
    ScopedWorkDir dir;
    std::string twelve = kHeader + "\r\n";
    for (int i = 1; i <= 12; ++i)
        twelve += std::to_string(i) + " " + std::to_string(10 * i) + " 1 2\r\n";
    const std::string cases[] = {
        kHeader + "\r\n2 22 1 7\r\n1 12 1 6\r\n1,5 14 2 11\r\n",
        twelve,
        kHeader + "\n  3   4\n\n" + std::string(70, '7') + " 1\n1 2 3 4 5 6\n",
        kHeader + "\r\n" + std::string(40, '1') + " " + std::string(38, '2') + "\r\n",
        Ansi("текст [данные VIRDN] текст\r\nЖук 1 2 3\r\n").str(),
        "no header\r\n1 2 3 4\r\n",
        "",
    };
    for (const std::string& bytes : cases) {
        auto g = Loaded(bytes);
        CalibTable t;
        ASSERT_NE(ReadDataTable("data.dbp", t).kind, DataFileRead::Missing);
        for (std::size_t r = 1; r <= 10; ++r) {
            const CalibTable::Row c = r <= t.rows.size() ? t.rows[r - 1] : CalibTable::Row{};
            EXPECT_EQ(Row(*g, static_cast<int>(r)), c[0] + "|" + c[1] + "|" + c[2] + "|" + c[3])
                << "row " << r << " of " << bytes.substr(0, 40);
        }
    }
    CalibTable t;
    EXPECT_EQ(ReadDataTable("missing.dbp", t).kind, DataFileRead::Missing);
}

// A row left out of the calculation is kept with its numbers and written with a fifth field
// "#"; a reader that takes four fields, as the format always did, sees the same table with
// every row in it.
TEST(DataFile, RowsLeftOutRoundTripAndReadAsTheFormatAlwaysRead) {
    ScopedWorkDir dir;
    struct {
        const char* what;
        std::string bytes;
        std::vector<bool> out;  // rows 1 to 4
    } cases[] = {
        {"marks on complete rows",
         kHeader + "\r\n2 22 1 7 #\r\n1 12 1 6\r\n1 14 2 11 #\r\n1 16 3 16\r\n",
         {true, false, true, false}},
        {"only a fifth field of # alone marks",
         kHeader + "\r\n2 22 1 7 #x\r\n1 12 1 6 ##\r\n1 14 2 11 1\r\n1 16 3 16   #  \r\n",
         {false, false, false, true}},
        {"a # in the fourth field is a cell, not a mark",
         kHeader + "\r\n2 22 1 #\r\n1 12 1 6 # #\r\n",
         {false, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("marked.dbp", c.bytes);
        CalibTable marked;
        ReadDataTable("marked.dbp", marked);
        for (std::size_t r = 0; r < 4; ++r)
            EXPECT_EQ(marked.Excluded(r), c.out[r]) << "row " << r + 1;
        // Saved, the marks come back; the cells are those of the same file without them.
        ASSERT_TRUE(WriteDataTable(marked, "saved.dbp"));
        CalibTable again, plain = marked;
        ReadDataTable("saved.dbp", again);
        EXPECT_EQ(again.rows, marked.rows);
        EXPECT_EQ(again.excluded, marked.excluded);
        plain.excluded.clear();
        ASSERT_TRUE(WriteDataTable(plain, "plain.dbp"));
        // The file with marks is the file without them and " #" after each row left out.
        std::string expected = ReadBytes("plain.dbp");
        for (std::size_t r = 0, at = 0; r <= 10; ++r) {
            at = expected.find("\r\n", at);
            if (r > 0 && marked.Excluded(r - 1)) expected.insert(at, " #"), at += 2;
            at += 2;
        }
        EXPECT_EQ(ReadBytes("saved.dbp"), expected);
        // Read four fields a line, as any reader of the format does: the same cells.
        std::istringstream saved(ReadBytes("saved.dbp"));
        std::string line;
        std::getline(saved, line);  // the header
        for (std::size_t r = 0; r < 4 && std::getline(saved, line); ++r) {
            std::istringstream fields(line);
            CalibTable::Row four;
            for (std::string& cell : four) fields >> cell;
            EXPECT_EQ(four, marked.rows[r]) << "row " << r + 1;
        }
        // And the window's grid holds the cells and the marks.
        auto g = Loaded(ReadBytes("saved.dbp"));
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(g->Excluded(r), c.out[static_cast<std::size_t>(r - 1)]);
    }
    // Only complete rows carry a mark: one with an empty cell is written without it, since
    // the mark would be read as a cell.
    CalibTable gap;
    gap.rows = {{"2", "22", "", "7"}, {"1", "12", "1", "6"}};
    gap.Exclude(0);
    gap.Exclude(1);
    ASSERT_TRUE(WriteDataTable(gap, "gap.dbp"));
    EXPECT_EQ(ReadBytes("gap.dbp").substr(kHeader.size() + 2, 24), "2 22  7\r\n1 12 1 6 #\r\n   ");
}
