/*
 * Keeps fixed-size records in one block, each behind a status byte, and walks them with a cursor.
 * Slot 0 is the position before the first record, so Rewind followed by Next starts a walk. Moves
 * set the cursor with Place and then call Moved, where typed tables renew their Current pointer.
 * Append may replace the block, so record pointers taken before it must not be used afterwards.
 */
#include "recordtable.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

RecordTable::~RecordTable() {
    std::free(Buffer);
    Buffer = nullptr;
}

int RecordTable::Allocate(int capacity, int maximum, int size) {
    Stride = size + 1;
    Capacity = capacity;
    // Room for slot 0, the records and one spare slot: 36 records of 12 bytes take 38 * 13 + 6 =
    // 500 bytes.
    std::size_t bytes = static_cast<std::size_t>(capacity + 2) * Stride + 6;
    Buffer = static_cast<unsigned char*>(std::malloc(bytes));
    if (!Buffer) return 0;
    std::memset(Buffer, 0, static_cast<std::size_t>(capacity + 2) * Stride);
    MaxCount = maximum;
    Count = 0;
    Place(0);
    Moved();
    return 1;
}

// The block and its bytes stay, so a record appended later holds old contents until it is filled.
void RecordTable::Clear() {
    Place(0);
    Count = 0;
    Moved();
}

void RecordTable::Rewind() {
    Place(0);
    Moved();
}

// Skips slots with a positive status byte. At the end the cursor stays on its record, and only the
// 0 returned tells the caller.
int RecordTable::Next() {
    int n = Index + 1;
    while (n <= Count && !InUse(n)) ++n;
    if (n > Count) {
        Moved();
        return 0;
    }
    Place(n);
    Moved();
    return 1;
}

int RecordTable::Prev() {
    if (Index == 0) return 0;
    int n = Index - 1;
    while (n > 0 && !InUse(n)) --n;
    if (n == 0) {
        Moved();
        return 0;
    }
    Place(n);
    Moved();
    return 1;
}

int RecordTable::First() {
    if (Count == 0) return 0;
    Place(1);
    Moved();
    return InUse(1) ? 1 : Next();
}

int RecordTable::Last() {
    if (Count == 0) return 0;
    Place(Count);
    Moved();
    return InUse(Count) ? 1 : Prev();
}

// Counts records in use, not slot numbers. Too large an n leaves the cursor before the first
// record; n = 0 does too, but returns 1.
int RecordTable::GoTo(int n) {
    if (Count == 0) return 0;
    Rewind();
    for (int i = 0; i < n; ++i) {
        if (!Next()) {
            Rewind();
            return 0;
        }
    }
    return 1;
}

int RecordTable::Append() {
    // If the slots at the tail are out of use, Last steps back to a record in use and the slot
    // after it is taken again, leaving Count unchanged.
    Last();
    if (Index >= MaxCount) {
        Moved();
        return 0;
    }
    if (Index >= Capacity) {
        // From 36, q is 9: the new block has 47 slots, slot 0 and 46 records, matching the new
        // Capacity.
        int q = Capacity / 4;
        std::size_t bytes = static_cast<std::size_t>(Capacity + q + 2) * Stride + 6;
        auto* block = static_cast<unsigned char*>(std::calloc(bytes, 1));
        if (!block) {
            Moved();
            return 0;
        }
        std::memcpy(block, Buffer, static_cast<std::size_t>(Capacity + 1) * Stride);
        std::free(Buffer);
        Buffer = block;
        Capacity += q + 1;
        // The cursor still points into the freed block until it is placed again.
        Place(Index);
    }
    Place(Index + 1);
    if (Index >= Count) Count = Index;
    *Slot(Index) = 0;
    Moved();
    return 1;
}

// keyField must point into the current record, since the offset is measured from the cursor. An
// unknown letter keeps the earlier KeyType.
void RecordTable::SetKey(const char* letter, const void* keyField) {
    switch (letter[0]) {
        case 'c':
            KeyType = 1;
            break;
        case 'i':
            KeyType = 2;
            break;
        case 'u':
            KeyType = 3;
            break;
        case 'd':
            KeyType = 5;
            break;
        case 's':
            KeyType = 6;
            break;
        default:
            break;
    }
    KeyOffset = static_cast<int>(static_cast<const unsigned char*>(keyField) - Cursor);
}

namespace {
template <class T>
int Cmp(const void* a, const void* b) {
    // Copied out because a key behind a status byte may be unaligned for its type.
    T x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x > y ? 1 : x < y ? -1 : 0;
}
}  // namespace

int RecordTable::Compare(const void* a, const void* b, unsigned type) {
    switch (type) {
        case 1:
            return Cmp<std::uint8_t>(a, b);
        case 2:
            return Cmp<std::int32_t>(a, b);
        case 3:
            return Cmp<std::uint32_t>(a, b);
        case 5:
            return Cmp<double>(a, b);
        case 6: {
            int r = std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
            return r > 0 ? 1 : r < 0 ? -1 : 0;
        }
        default:
            return 0;
    }
}

// Exchange sort over record bytes, ascending for direction 0 or more. Records with equal keys can
// change their order: 2a, 2b, 1 becomes 1, 2b, 2a.
void RecordTable::Sort(int direction) {
    if (Count <= 1) return;
    for (int i = 1; i < Count; ++i) {
        for (int j = i + 1; j <= Count; ++j) {
            unsigned char* ri = Slot(i) + 1;
            unsigned char* rj = Slot(j) + 1;
            int c = Compare(ri + KeyOffset, rj + KeyOffset, KeyType);
            if (direction >= 0 ? c > 0 : c < 0) {
                for (int k = 0; k < Stride - 1; ++k) {
                    unsigned char t = ri[k];
                    ri[k] = rj[k];
                    rj[k] = t;
                }
            }
        }
    }
    Rewind();
}
