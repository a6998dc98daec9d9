#include "sfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_helpers.h"
#include "gui_helpers.h"
#include "strutil.h"

namespace {
std::vector<std::string> Tokens(const std::string& text, const char* delims = "\r\n") {
    ScopedWorkDir dir;
    WriteBytes("t.txt", text);
    sfile f(6000, 80);
    f.Load("t.txt");
    std::vector<std::string> out;
    char buf[100];
    while (f.GetToken(buf, delims) != -1) out.push_back(buf);
    return out;
}
using V = std::vector<std::string>;
}  // namespace

TEST(TextBuffer, LineEnds) {
    EXPECT_EQ(Tokens("a\r\nb\r\nc"), (V{"a", "b", "c"}));      // last line without an end
    EXPECT_EQ(Tokens("a\r\n\r\nb"), (V{"a", "", "b"}));        // CR LF CR LF: an empty line
    EXPECT_EQ(Tokens("a\n\nb"), (V{"a", "b"}));                // LF LF is one line end
    EXPECT_EQ(Tokens("a\rb\nc\r\n"), (V{"a", "b", "c"}));      // bare CR, bare LF
    EXPECT_EQ(Tokens(std::string("a\0b\r\nc", 6)), (V{"a"}));  // a zero byte ends the text
}

TEST(TextBuffer, LongTokenIsCutButConsumedWhole) {
    std::string line(100, 'x');
    EXPECT_EQ(Tokens(line + "\r\nnext"), (V{std::string(80, 'x'), "next"}));
    ScopedWorkDir dir;
    WriteBytes("t.txt", line + "\r\n");
    sfile f(6000, 80);
    f.Load("t.txt");
    char buf[100];
    EXPECT_EQ(f.GetToken(buf, "\r\n"), 80);
    EXPECT_EQ(f.LastDelim(), -1);
}

TEST(TextBuffer, LoadRefusesMissingAndEmptyFiles) {
    ScopedWorkDir dir;
    WriteBytes("empty", "");
    sfile f(6000, 80);
    EXPECT_EQ(f.Load("missing"), -1);
    EXPECT_EQ(f.Load("empty"), -1);
    char buf[100];
    EXPECT_EQ(f.GetToken(buf, "\r\n"), -1);
    EXPECT_EQ(f.FindLine("x", "\r\n"), nullptr);
    WriteBytes("five", "12345");
    EXPECT_EQ(f.Load("five"), 5);
    EXPECT_EQ(f.capacity, 5u);
}

TEST(TextBuffer, FindLineFoldsCaseWithinTheFirst80Characters) {
    ScopedWorkDir dir;
    std::string header = Ansi("[ДАННЫЕ VIRDN]").str();
    WriteBytes("t.txt",
               "junk\r\nxx " + header + " yy\r\nrow1\r\n" + std::string(75, ' ') + header + "\r\n");
    sfile f(6000, 80);
    f.Load("t.txt");
    char* at = f.FindLine(Ansi("[Данные virdn]").c_str(), "\r\n");
    ASSERT_NE(at, nullptr);
    char buf[100];
    f.GetToken(buf, "\r\n");
    EXPECT_EQ(std::string(buf), "xx " + header + " yy");
    f.GetToken(buf, "\r\n");
    EXPECT_STREQ(buf, "row1");
    // Only the second line holds the header within its first 80 characters.
    EXPECT_EQ(f.FindLine(Ansi("[Данные virdn]").c_str(), "\r\n"), nullptr);
    EXPECT_EQ(UpChar(0xB8), 0xB8);
}

TEST(TextBuffer, AppendPutTokenAndSave) {
    ScopedWorkDir dir;
    WriteBytes("t.txt", "abcdef");
    sfile f(6000, 80);
    f.Load("t.txt");
    f.Append("XY");  // the cursor stood at the start: the whole text is replaced
    EXPECT_STREQ(f.start, "XY");
    EXPECT_EQ(f.grown, 0);
    f.Append("0123456789");  // does not fit in 6: grows to exactly what is needed
    EXPECT_EQ(f.grown, 1);
    EXPECT_EQ(f.capacity, 13u);
    EXPECT_STREQ(f.start, "XY0123456789");
    f.Rewind();
    f.cursor += 2;
    f.Append("!");
    EXPECT_STREQ(f.start, "XY!");  // everything after the cursor is gone
    EXPECT_EQ(f.Save("out.txt"), 13);
    EXPECT_EQ(ReadBytes("out.txt"), "XY!");

    sfile g(6000, 80);
    g.PutToken(std::string(100, 'a').c_str(), "\r\n");
    g.PutToken(std::string(100, 'b').c_str(), " ");
    EXPECT_EQ(std::string(g.start), std::string(73, 'a') + "\r\n" + std::string(74, 'b') + " ");
}
