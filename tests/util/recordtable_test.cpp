/*
 * Checks the growable record table through a small subclass whose records hold one double. Adding
 * a value appends a record, which becomes the current one, and writes through Current; reading
 * copies the bytes back from wherever the cursor stands. Records count from 1, and index 0 is the
 * header slot before them, which an empty or refused move leaves current.
 */
#include "recordtable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Records of one double; they follow a status byte, so they are read and written bytewise.
class table final : public TypedRecordTable<unsigned char> {
  public:
    table(int cap, int max) { Allocate(cap, max, sizeof(double)); }
    int Add(double v) {
        if (!Append()) return 0;
        std::memcpy(Current, &v, sizeof v);
        return 1;
    }
    double Value() const {
        double v;
        std::memcpy(&v, Current, sizeof v);
        return v;
    }
    // The result of GoTo is dropped, so for an n past the end this reads the header slot.
    double At(int n) {
        GoTo(n);
        return Value();
    }
};
}  // namespace

TEST(RecordArray, FreshTableNavigatesNowhere) {
    table t(30, 40);
    EXPECT_EQ(t.First(), 0);
    EXPECT_EQ(t.Last(), 0);
    EXPECT_EQ(t.GoTo(1), 0);
    EXPECT_EQ(t.Next(), 0);
    EXPECT_EQ(t.Index, 0);
    EXPECT_EQ(t.Value(), 0.0);  // the zero-filled header slot
    EXPECT_EQ(t.GoTo(0), 0);    // an empty table refuses even GoTo(0)
}

// A full table of capacity c grows to c + c/4 + 1 in whole numbers: 30 + 7 + 1 = 38, then 38 + 9 +
// 1 = 48. The maximum limits Count, not Capacity, so the 41st record is refused although 48 slots
// exist.
TEST(RecordArray, GrowsByAQuarterPlusOneAndStopsAtTheMaximum) {
    table t(30, 40);
    for (int i = 1; i <= 30; ++i) ASSERT_EQ(t.Add(i), 1);
    EXPECT_EQ(t.Capacity, 30);
    ASSERT_EQ(t.Add(31), 1);
    EXPECT_EQ(t.Capacity, 38);
    for (int i = 32; i <= 40; ++i) ASSERT_EQ(t.Add(i), 1);
    EXPECT_EQ(t.Capacity, 48);
    EXPECT_EQ(t.Add(41), 0);
    EXPECT_EQ(t.Count, 40);
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(t.At(i), i);
    EXPECT_EQ(t.Cursor, t.Buffer + t.Index * t.Stride + 1);
}

TEST(RecordArray, CapacitiesRun30_38_48_61) {
    table t(30, 100);
    int seen[4] = {};
    int k = 0;
    // 61 records just fill the last capacity; a 62nd would grow the table again and write past the
    // end of seen.
    for (int i = 0; i < 61; ++i) {
        t.Add(i);
        if (k == 0 || seen[k - 1] != t.Capacity) seen[k++] = t.Capacity;
    }
    EXPECT_EQ(seen[0], 30);
    EXPECT_EQ(seen[1], 38);
    EXPECT_EQ(seen[2], 48);
    EXPECT_EQ(seen[3], 61);
}

TEST(RecordArray, GoToPastTheEndReturnsToTheStart) {
    table t(30, 40);
    t.Add(1), t.Add(2);
    t.Last();
    EXPECT_EQ(t.GoTo(t.Count + 1), 0);
    EXPECT_EQ(t.Index, 0);
    EXPECT_EQ(t.GoTo(2), 1);
    EXPECT_EQ(t.Value(), 2);
    EXPECT_EQ(t.Next(), 0);
    EXPECT_EQ(t.Index, 2);  // a failed step keeps the cursor
    EXPECT_EQ(t.Value(), 2);
}

TEST(RecordArray, AppendAfterClearShowsTheOldBytes) {
    table t(30, 40);
    t.Add(7);
    t.Clear();
    EXPECT_EQ(t.Count, 0);
    // Append does not zero the slot it reuses, so a caller must fill the whole record.
    ASSERT_EQ(t.Append(), 1);
    EXPECT_EQ(t.Index, 1);
    EXPECT_EQ(t.Value(), 7);
}

TEST(RecordArray, SortsAscendingDescendingAndLeavesSingleRecordAlone) {
    table t(30, 40);
    t.Add(3), t.Add(1), t.Add(2);
    // The key is kept as its distance from Current, so a record must be current here.
    t.SetKey("d", t.Current);
    t.Sort(1);
    EXPECT_EQ(t.Index, 0);
    EXPECT_EQ(t.At(1), 1);
    EXPECT_EQ(t.At(2), 2);
    EXPECT_EQ(t.At(3), 3);
    t.Sort(-1);
    EXPECT_EQ(t.At(1), 3);
    EXPECT_EQ(t.At(3), 1);

    table one(30, 40);
    one.Add(5);
    one.SetKey("d", one.Current);
    one.Sort(1);
    EXPECT_EQ(one.Index, 1);  // nothing to sort: the cursor stays
}

TEST(RecordArray, SetKeyUnknownLetterKeepsTypeButTakesOffset) {
    table t(30, 40);
    t.Add(1);
    t.SetKey("d", t.Current);
    t.SetKey("q", t.Current + 4);
    EXPECT_EQ(t.KeyType, 5u);
    EXPECT_EQ(t.KeyOffset, 4);
}

TEST(RecordArray, CompareByKeyType) {
    unsigned char a = 200, b = 3;
    EXPECT_EQ(RecordTable::Compare(&a, &b, 1), 1);  // bytes are unsigned
    int i = -1, j = 1;
    EXPECT_EQ(RecordTable::Compare(&i, &j, 2), -1);
    EXPECT_EQ(RecordTable::Compare(&i, &j, 3), 1);  // as unsigned, -1 is the largest
    double x = 2.5, y = 2.5;
    EXPECT_EQ(RecordTable::Compare(&x, &y, 5), 0);
    EXPECT_EQ(RecordTable::Compare("", "", 6), 0);
    // Text compares by unsigned bytes: 0xE0 is 224, above 'z' at 122, where a signed char would
    // give -32.
    EXPECT_EQ(RecordTable::Compare("\xE0", "z", 6), 1);
}
