/*
 * Holds a text in one zero-terminated block and reads or writes it at a cursor. Load replaces the
 * block, GetToken moves the cursor past one token and leaves mark at its start, and FindLine uses
 * that mark to step back to the line it found. PutToken builds its piece in a scratch block and
 * hands it to Append, which may move the whole text, so pointers into it do not outlive a write.
 */
#include "sfile.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "safesave.h"
#include "strutil.h"

namespace {
char* Block(std::size_t n) {
    char* p = NewText(static_cast<int>(n));
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

sfile::sfile(unsigned cap, int limit)
    : cursor(nullptr),
      start(nullptr),
      mark(nullptr),
      delims(),
      capacity(cap),
      scratchSize(limit),
      tokenLimit(limit) {
    start = Block(cap);
    cursor = mark = start;
}

sfile::~sfile() {
    std::free(start);
}

long sfile::Load(const char* name) {
    fp = std::fopen(name, "rb");
    delims[0] = 0;
    if (!fp) return -1;
    long size = -1;
    if (std::fseek(fp, 0, SEEK_END) == 0) size = std::ftell(fp);
    // An empty file gives -1 just as an unreadable one does, with the old buffer kept. The upper
    // bound lets the size fit the int that NewText takes.
    if (size <= 0 || size > 0x7FFFFFF0L) {
        std::fclose(fp);
        fp = nullptr;
        return -1;
    }
    // The new block first: when it cannot be had, the buffer keeps its old one.
    char* block = NewText(static_cast<int>(size));
    if (!block) {
        std::fclose(fp);
        fp = nullptr;
        return kNoMemory;
    }
    std::free(start);
    start = block;
    cursor = mark = start;
    capacity = static_cast<std::uint32_t>(size);
    std::fseek(fp, 0, SEEK_SET);
    std::size_t got = std::fread(start, 1, static_cast<std::size_t>(size), fp);
    // A file that shrank while being read ends where its bytes ended.
    start[got] = 0;
    std::fclose(fp);
    fp = nullptr;
    return size;
}

long sfile::Save(const char* name) {
    // The text's first zero byte sets how much is written, not capacity.
    if (!SaveFileSafely(name, start, std::strlen(start))) return -1;
    cursor = mark = start;
    return static_cast<long>(capacity);
}

void sfile::Rewind() {
    cursor = mark = start;
}

void sfile::ToEnd() {
    Rewind();
    cursor += std::strlen(cursor);
}

void sfile::Append(const char* text) {
    grown = 0;
    const std::size_t len = std::strlen(text);
    // An offset outlasts the move to a new block, where the cursor would not. At offset 8 of
    // capacity 10, five characters need 13, so capacity becomes 14.
    const std::size_t off = static_cast<std::size_t>(cursor - start);
    if (off + len > capacity) {
        capacity = static_cast<std::uint32_t>(off + len + 1);
        char* block = Block(capacity);
        std::memcpy(block, start, std::strlen(start) + 1);
        std::free(start);
        start = block;
        grown = 1;
    }
    // The zero copied along ends the text here, so whatever stood after the cursor is lost.
    std::memcpy(start + off, text, len + 1);
    ToEnd();
    mark = cursor;
}

void sfile::PutToken(const char* text, const char* delimiters) {
    CopyN(delims, delimiters, 11);
    char* scratch = Block(static_cast<std::size_t>(scratchSize));
    // With a scratch size of 80 and CR LF as delimiters, at most 80 - 2 - 5 = 73 characters of the
    // text are kept.
    CopyN(scratch, text, scratchSize - static_cast<int>(std::strlen(delims)) - 5);
    std::strcat(scratch, delims);
    Append(scratch);
    std::free(scratch);
}

int sfile::GetToken(char* out, const char* delimiters) {
    CopyN(delims, delimiters, 11);
    if (*cursor == 0) return -1;
    mark = cursor;
    char* p = cursor;
    while (*p && !InSet(delims, *p)) ++p;
    int len = static_cast<int>(p - cursor);
    lastDelim_ = static_cast<signed char>(*p);
    // At a limit of 80, a line of 100 characters gives its first 80; the other 20 are skipped, as
    // the cursor moves past the whole line.
    if (len > tokenLimit) {
        len = tokenLimit;
        lastDelim_ = -1;
    }
    CopyN(out, cursor, len);
    if (*p == 0) {
        lastDelim_ = 0;
        cursor = p;
    } else {
        cursor = p + 1;
        // This makes CR LF one line end. It also takes the second of two bare LFs, so an empty
        // line between them yields no token.
        if (delims[0] == 13 && *cursor == 10) ++cursor;
    }
    return len;
}

char* sfile::FindLine(const char* text, const char* delimiters) {
    char* token = Block(static_cast<std::size_t>(scratchSize));
    char* wanted = NewText(scratchSize);
    if (!wanted) {
        std::free(token);
        throw std::bad_alloc();
    }
    CopyN(wanted, text, scratchSize);
    UpStr(wanted);
    bool found = false;
    while (GetToken(token, delimiters) != -1) {
        UpStr(token);
        if (std::strstr(token, wanted)) {
            found = true;
            break;
        }
    }
    std::free(token);
    std::free(wanted);
    if (!found) return nullptr;
    // The next GetToken returns the matching line again. After a failed search the cursor stays at
    // the end, so another search needs Rewind first.
    cursor = mark;
    return mark;
}
