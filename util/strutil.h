// Text helpers over zero-terminated Windows-1251 texts: scratch texts, blanks, character
// sets, fields, upper case, bounded copies and file path parts.
#pragma once

#include "ansistring.h"

// A scratch text of n characters (n + 6 bytes from malloc, first byte zero); free() it.
char* NewText(int n);

void DelSpaces(char* text);
void SqueezeSpaces(char* text);
int InSet(const char* set, char ch);
int CharAllowed(const char* set, char ch);
// Cuts the first field off text into out; false when text was empty. delim, when given, is
// told how the field ended: the delimiter (as a signed character), or 0 at the end of the text.
int CutField(char* text, char* out, const char* delims, int* delim = nullptr);
int SplitFields(const char* text, AnsiString* fields, int max, const char* delims);
unsigned char UpChar(unsigned char ch);
void UpStr(char* text);
char* CopyN(char* dst, const char* src, int n);
void DelChars(char* text, const char* set);
void ReplChar(char* text, char from, char to);

struct FileOut {
    AnsiString drive;
    AnsiString dir;
    AnsiString name;
    AnsiString ext;
};

FileOut SplitPath(const AnsiString& path);
AnsiString ShortName(const AnsiString& path);
