/*
 * Edits zero-terminated texts in place and takes file paths apart. The deleting helpers run a
 * reading and a writing pointer over the same buffer; the writer never passes the reader, so no
 * second buffer is needed. SplitFields repeats CutField on a private copy, because CutField
 * consumes the text it is given.
 */
#include "strutil.h"

#include <cstdlib>
#include <cstring>
#include <string>

char* NewText(int n) {
    // A negative n counts as 0. The result is null when malloc fails.
    char* p = static_cast<char*>(std::malloc(static_cast<std::size_t>(n < 0 ? 0 : n) + 6));
    if (p) p[0] = 0;
    return p;
}

void DelSpaces(char* text) {
    char* w = text;
    for (char* r = text; *r; ++r)
        if (*r != ' ') *w++ = *r;
    *w = 0;
}

// Drops blanks at both ends and leaves one of each inner run: "  a   b " becomes "a b".
void SqueezeSpaces(char* text) {
    if (!*text) return;
    char* p = text;
    while (*p == ' ') ++p;
    if (!*p) {
        *text = 0;
        return;
    }
    char* last = p + std::strlen(p) - 1;
    while (*last == ' ') --last;
    last[1] = 0;
    char* w = text;
    char prev = 0;
    for (char* r = p; *r; ++r) {
        if (*r != ' ' || prev != ' ') *w++ = *r;
        prev = *r;
    }
    *w = 0;
}

int InSet(const char* set, char ch) {
    return CharAllowed(set, ch);
}

int CharAllowed(const char* set, char ch) {
    // strchr also finds the terminating zero, so without the first test a zero character would
    // belong to every set.
    return ch != 0 && std::strchr(set, ch) ? 1 : 0;
}

// "a;b" gives "a" and leaves "b". A delimiter at the very end adds no empty field, but two in a
// row give one between them. out must have room for the whole field and its zero.
int CutField(char* text, char* out, const char* delims, int* delim) {
    out[0] = 0;
    if (!*text) return 0;
    char* p = text;
    while (*p && !InSet(delims, *p)) ++p;
    CopyN(out, text, static_cast<int>(p - text));
    // Read before the memmove below, which overwrites the delimiter.
    if (delim) *delim = static_cast<signed char>(*p);
    if (!*p) {
        text[0] = 0;
    } else {
        std::memmove(text, p + 1, std::strlen(p + 1) + 1);
    }
    return 1;
}

int SplitFields(const char* text, AnsiString* fields, int max, const char* delims) {
    char* copy = NewText(512);
    char* field = NewText(512);
    // Only the first 512 characters are split; the rest is ignored.
    CopyN(copy, text, 512);
    int count = 0;
    while (count < max && CutField(copy, field, delims)) fields[count++] = field;
    std::free(copy);
    std::free(field);
    return count;
}

unsigned char UpChar(unsigned char ch) {
    if (ch >= 97 && ch <= 122) ch -= 32;
    // In Windows-1251 the small letters from 0xE0 to 0xFF lie 32 above their capitals.
    if (ch >= 0xE0) ch -= 32;
    return ch;
}

void UpStr(char* text) {
    for (; *text; ++text) *text = static_cast<char>(UpChar(static_cast<unsigned char>(*text)));
}

// Fills n + 1 bytes of dst, padding a short text with zeros, so dst needs that much room. The two
// buffers must not overlap.
char* CopyN(char* dst, const char* src, int n) {
    if (n < 0) n = 0;
    std::size_t len = strnlen(src, static_cast<std::size_t>(n));
    std::memcpy(dst, src, len);
    std::memset(dst + len, 0, static_cast<std::size_t>(n) - len);
    dst[len] = 0;
    return dst;
}

void DelChars(char* text, const char* set) {
    char* w = text;
    for (char* r = text; *r; ++r)
        if (!InSet(set, *r)) *w++ = *r;
    *w = 0;
}

void ReplChar(char* text, char from, char to) {
    for (; *text; ++text)
        if (*text == from) *text = to;
}

// C:\data\a.b.txt gives C:, \data\, a.b and .txt: the folder keeps its last separator and the
// extension its dot.
FileOut SplitPath(const AnsiString& path) {
    std::string p = path.str().substr(0, 260);
    FileOut out;
    auto cut = [](std::string s) { return AnsiString(s.substr(0, 255)); };
    std::size_t pos = 0;
    if (p.size() >= 2 && p[1] == ':' &&
        ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
        out.drive = p.substr(0, 2);
        pos = 2;
    }
    std::size_t sep = p.find_last_of("\\/");
    std::size_t nameAt = (sep == std::string::npos || sep < pos) ? pos : sep + 1;
    std::string dir = p.substr(pos, nameAt - pos);
    std::string last = p.substr(nameAt);
    // These name folders, so they go to dir and leave the name empty.
    if (last == "." || last == "..") {
        out.dir = cut(dir + last);
        return out;
    }
    out.dir = cut(dir);
    // The last dot divides the name, so .cfg gives an empty name and the extension .cfg.
    std::size_t dot = last.rfind('.');
    if (dot == std::string::npos) {
        out.name = cut(last);
    } else {
        out.name = cut(last.substr(0, dot));
        out.ext = cut(last.substr(dot));
    }
    return out;
}

// Returns the name with its extension; a path ending in a separator gives an empty text.
AnsiString ShortName(const AnsiString& path) {
    // The whole path is looked at, not the 260 characters a split keeps: under deep folders
    // the name is still the file's own, never a piece of a folder's name.
    const std::string& p = path.str();
    std::size_t start = 0;
    if (p.size() >= 2 && p[1] == ':' &&
        ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
        start = 2;
    std::size_t sep = p.find_last_of("\\/");
    if (sep != std::string::npos && sep >= start) start = sep + 1;
    std::string last = p.substr(start);
    return last == "." || last == ".." ? AnsiString() : AnsiString(last);
}
