// sfile: a whole text file held in memory as one zero-terminated text, walked with a
// cursor: tokens ended by a delimiter set, a case-folded line search, writes at the cursor.
#pragma once

#include <cstdint>
#include <cstdio>

class sfile {
  public:
    sfile(unsigned capacity, int tokenLimit);
    ~sfile();
    sfile(const sfile&) = delete;
    sfile& operator=(const sfile&) = delete;

    // The file's size; -1 when it cannot be read, kNoMemory when it cannot be held in
    // memory (the buffer then keeps what it held).
    long Load(const char* name);
    static constexpr long kNoMemory = -2;
    long Save(const char* name);  // capacity, or -1 when the file could not be written
    int GetToken(char* out, const char* delimiters);
    // How the last token ended: its delimiter (as a signed character), 0 at the end of the
    // text, -1 when it was cut short at the token limit.
    int LastDelim() const { return lastDelim_; }
    char* FindLine(const char* text, const char* delimiters);
    void PutToken(const char* text, const char* delimiters);
    void Append(const char* text);
    void Rewind();
    void ToEnd();

    char* cursor;
    char* start;
    char* mark;
    char delims[12];
    std::uint32_t capacity;
    std::int32_t scratchSize;
    unsigned char grown = 0;
    std::int32_t tokenLimit;
    std::FILE* fp = nullptr;

  private:
    int lastDelim_ = 0;
};
