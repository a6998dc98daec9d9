// Number reading against the grammar: an optional sign, digits (in groups of three when asked
// for) with an optional decimal point or comma, an optional exponent with e; nothing else is
// taken, and what is taken reads as strtod reads the same number written plainly.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "numberread.h"

namespace {
void Check(const std::string& text, Grouping grouping, const std::regex& grammar) {
    const NumberRead r = ReadNumber(text, grouping);
    std::smatch m;
    if (!std::regex_search(text, m, grammar)) {
        if (r.value != 0.0 || r.used != 0) std::abort();
        return;
    }
    if (r.used != static_cast<std::size_t>(m.length(0))) std::abort();
    // The number written plainly: its sign, its digits without their separators, a point.
    std::string plain = m.str(1);
    for (char ch : m.str(2))
        if (ch >= '0' && ch <= '9') plain += ch;
    if (m.length(3)) plain += "." + m.str(3).substr(1);
    plain += m.str(4);
    const double want = std::strtod(plain.c_str(), nullptr);
    if (!(r.value == want || (std::isnan(r.value) && std::isnan(want)))) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64));
    // Sign; whole part; decimal mark with its digits; exponent. A mantissa needs a digit.
    static const std::regex plain(R"(^([+-]?)([0-9]*)([.,][0-9]*)?([eE][+-]?[0-9]+)?)");
    static const std::regex grouped(
        R"(^([+-]?)([0-9]{1,3}(?![0-9])(?:(?: |'|\xC2\xA0|\xE2\x80\xAF|\xA0)[0-9]{3}(?![0-9]))*|[0-9]*)([.,][0-9]*)?([eE][+-]?[0-9]+)?)");
    for (Grouping g : {Grouping::None, Grouping::Thousands}) {
        const std::regex& grammar = g == Grouping::None ? plain : grouped;
        std::smatch m;
        // No digit in the mantissa: no number at all.
        if (std::regex_search(text, m, grammar) &&
            m.str(2).find_first_of("0123456789") == std::string::npos &&
            m.str(3).find_first_of("0123456789") == std::string::npos) {
            const NumberRead r = ReadNumber(text, g);
            if (r.value != 0.0 || r.used != 0) std::abort();
            continue;
        }
        Check(text, g, grammar);
    }
    return 0;
}
