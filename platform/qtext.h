// Where texts cross into Qt: Windows-1251 texts for captions and fields, file-system
// bytes for file names.
#pragma once

#include <QString>

#include "ansistring.h"

QString ToQ(const AnsiString& s);
AnsiString FromQ(const QString& s);  // characters without a Windows-1251 code become '?'

QString FileNameToQ(const AnsiString& bytes);
AnsiString FileNameFromQ(const QString& name);
