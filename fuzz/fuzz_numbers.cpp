// Number reading against the grammar: blanks, an optional sign, digits with an optional
// decimal point, an optional exponent with e; nothing else is taken.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64));
    text = text.c_str();
    static const std::regex grammar(
        R"(^[ \t\n\v\f\r]*([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?))");
    std::smatch m;
    const char* end = nullptr;
    const double v = ReadNumber(text.c_str(), &end);
    if (!std::regex_search(text, m, grammar)) {
        if (v != 0.0 || end != text.c_str()) std::abort();
        return 0;
    }
    if (end - text.c_str() != m.length(0)) std::abort();
    const double want = std::strtod(m.str(1).c_str(), nullptr);
    if (!(v == want || (std::isnan(v) && std::isnan(want)))) std::abort();
    return 0;
}
