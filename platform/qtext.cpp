/*
 * Converts Windows-1251 texts one byte to one UTF-16 unit, and file names through Qt's file-system
 * encoding instead, so the two pairs of functions must not be mixed.
 */
#include "qtext.h"

#include <QFile>

QString ToQ(const AnsiString& s) {
    QString out;
    out.reserve(s.Length());
    for (char c : s.str()) out += QChar(static_cast<char16_t>(CodePointFromAnsi(c)));
    return out;
}

AnsiString FromQ(const QString& s) {
    std::string out;
    out.reserve(s.size());
    for (QChar c : s) {
        int b = AnsiFromCodePoint(c.unicode());
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return AnsiString(std::move(out));
}

// Reads up to the first null byte, as the name is passed on as a C string.
QString FileNameToQ(const AnsiString& bytes) {
    return QFile::decodeName(QByteArray(bytes.c_str()));
}

AnsiString FileNameFromQ(const QString& name) {
    QByteArray b = QFile::encodeName(name);
    return AnsiString(b.constData(), static_cast<std::size_t>(b.size()));
}
