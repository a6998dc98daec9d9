// Record arrays: a table of fixed-size records in one block with a cursor, growth by a
// quarter plus one, a hard maximum and an in-place sort on a key chosen at run time.
#pragma once

class RecordTable {
  public:
    RecordTable() = default;
    ~RecordTable();
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    // Called after every positioning of the cursor; the typed tables follow it with Current.
    virtual void Moved() {}

    int Allocate(int capacity, int maximum, int size);
    void Clear();
    int Append();
    int First();
    int Next();
    int Prev();
    int Last();
    void Rewind();
    int GoTo(int n);
    void SetKey(const char* letter, const void* keyField);
    void Sort(int direction);
    static int Compare(const void* a, const void* b, unsigned type);

    unsigned char* Buffer = nullptr;
    unsigned char* Cursor = nullptr;
    unsigned KeyType = 2;
    int KeyOffset = 0;
    int Stride = 0;
    int Count = 0;
    int Capacity = 0;
    int Index = 0;
    int MaxCount = 0;

  protected:
    unsigned char* Slot(int n) const { return Buffer + n * Stride; }  // status byte of slot n
    bool InUse(int n) const { return static_cast<signed char>(*Slot(n)) <= 0; }
    void Place(int n) {
        Index = n;
        Cursor = Slot(n) + 1;
    }
};

template <class Record>
class TypedRecordTable : public RecordTable {
  public:
    void Moved() override { Current = reinterpret_cast<Record*>(Cursor); }
    Record* Current = nullptr;
};

// The record table that every MyString creates and releases; it holds no records.
class ScratchTable final : public TypedRecordTable<unsigned char[12]> {
  public:
    ScratchTable() { Allocate(36, 50, 12); }
};

// The rows of the grid's cell store: 520-byte records, allocated by the grid.
class CellRows final : public TypedRecordTable<unsigned char[520]> {};
