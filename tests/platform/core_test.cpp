/*
 * Checks the conversion between UTF-8 and Windows-1251 by exact byte values, in both directions.
 */
#include <gtest/gtest.h>

#include <string>

#include "ansistring.h"

TEST(Ansi, HeaderLiteralBecomesWindows1251Bytes) {
    AnsiString h = Ansi("[Данные virdn]");
    const unsigned char want[] = {0x5B, 0xC4, 0xE0, 0xED, 0xED, 0xFB, 0xE5,
                                  0x20, 0x76, 0x69, 0x72, 0x64, 0x6E, 0x5D};
    ASSERT_EQ(h.Length(), 14);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(static_cast<unsigned char>(h.c_str()[i]), want[i]);
}

TEST(Ansi, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Ansi(Utf8FromAnsi(all)).str(), all);
    EXPECT_EQ(Ansi("ёЁ№").str(), "\xB8\xA8\xB9");
    // A character with no Windows-1251 code turns into one question mark instead of vanishing or
    // failing.
    EXPECT_EQ(Ansi("日").str(), "?");
}
