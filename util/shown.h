// What the user reads, written once: a fitted peak's figures, the status bar's message, a CSV
// field, the methods' names and the version line. The numbers themselves are written by the
// numbers module (numbertext.h), in the style of the surface that shows them.
#pragma once

#include <string>

#include "numbertext.h"

// What a chromatographer reads of a fitted peak: "t1 = 5,000 мин, W½1 = 0,057 мин, S1 = 12,3456"
// (k counted from 0: retention time, width at half height, area).
std::string PeakFiguresText(int k, double apexTime, double halfWidth, double area,
                            NumberStyle style);
// A message as the status bar shows it: two blanks before it; nothing for none.
std::string StatusText(const std::string& message);

// A field of a CSV record: in quotes, its own quotes doubled, when it holds the separator, a
// quote or a line end; else as it is.
std::string CsvField(const std::string& text, char separator);

// "Прямая линия" or "Ломаная линия".
const char* MethodName(bool straight);

// "Вирдан ver.1.2": the program's name and version, as the help, the report and the PDF give
// them.
std::string VersionLine();
