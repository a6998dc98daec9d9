/*
 * Composes the short texts for display and export, from CSV fields and method names to peak
 * figures and the status message.
 */
#include "shown.h"

#include "version.h"

std::string CsvField(const std::string& text, char separator) {
    const char special[] = {'"', '\r', '\n', separator};
    // The length is passed because the array has no terminating zero.
    if (text.find_first_of(special, 0, sizeof special) == std::string::npos) return text;
    std::string q = "\"";
    // A quote inside is doubled, so a"b is written as "a""b".
    for (char ch : text) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
}

const char* MethodName(bool straight) {
    return straight ? "Прямая линия" : "Ломаная линия";
}

std::string VersionLine() {
    return std::string("Вирдан ver.") + kVersion;
}

std::string PeakFiguresText(int k, double apexTime, double halfWidth, double area,
                            NumberStyle style) {
    const std::string n = std::to_string(k + 1);
    return "t" + n + " = " + MinutesText(apexTime, style) + " мин, W½" + n + " = " +
           MinutesText(halfWidth, style) + " мин, S" + n + " = " + HeightText(area, style);
}

std::string StatusText(const std::string& message) {
    return message.empty() ? std::string() : "  " + message;
}
