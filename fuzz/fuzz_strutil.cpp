// The string utilities against their stated results.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "strutil.h"

namespace {
void Require(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();  // texts end at their first zero

    std::string s = text;
    SqueezeSpaces(s.data());
    std::string sq = s.c_str();
    Require(sq.empty() || (sq.front() != ' ' && sq.back() != ' '));
    Require(sq.find("  ") == std::string::npos);
    std::string a = text, b = sq;
    a.erase(std::remove(a.begin(), a.end(), ' '), a.end());
    b.erase(std::remove(b.begin(), b.end(), ' '), b.end());
    Require(a == b);

    AnsiString fields[4];
    int n = SplitFields(text.c_str(), fields, 4, "|");
    Require(n >= 0 && n <= 4);
    Require((n == 0) == text.empty());
    if (text.size() <= 512 && n < 4) {
        std::string joined;
        for (int i = 0; i < n; ++i) joined += (i ? "|" : "") + fields[i].str();
        Require(joined == text || joined + "|" == text);
    }

    // CutField against a plain model: the fields between commas, in order; a comma at the
    // very end gives no further field.
    std::vector<std::string> expectedFields;
    if (!text.empty()) {
        std::size_t at = 0;
        for (;;) {
            const std::size_t comma = text.find(',', at);
            expectedFields.push_back(
                text.substr(at, comma == std::string::npos ? comma : comma - at));
            if (comma == std::string::npos || comma + 1 == text.size()) break;
            at = comma + 1;
        }
    }
    std::string cut = text, field(text.size() + 1, '\0');
    std::vector<std::string> gotFields;
    while (gotFields.size() <= expectedFields.size() && CutField(cut.data(), field.data(), ","))
        gotFields.emplace_back(field.c_str());
    Require(gotFields == expectedFields);
    Require(cut.c_str()[0] == 0);

    char dst[64];
    CopyN(dst, text.c_str(), 40);
    Require(std::strlen(dst) == std::min<std::size_t>(text.size(), 40));
    Require(std::strncmp(dst, text.c_str(), 40) == 0);

    // UpStr against a plain model: Latin a to z and Windows-1251 а to я raised by 32, every
    // other byte (ё among them) unchanged.
    std::string up = text, model = text;
    UpStr(up.data());
    for (char& ch : model) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'a' && b <= 'z') || b >= 0xE0) ch = static_cast<char>(b - 32);
    }
    Require(up == model);

    FileOut parts = SplitPath(text);
    for (const AnsiString* p : {&parts.drive, &parts.dir, &parts.name, &parts.ext})
        Require(p->Length() <= 255);
    std::string whole = (parts.drive + parts.dir + parts.name + parts.ext).str();
    if (text.size() <= 255) Require(whole == text);
    // The short name is what follows the last separator, whatever the path's length.
    const std::string name = ShortName(text).str();
    Require(name.find_first_of("/\\") == std::string::npos);
    Require(text.size() >= name.size() &&
            text.compare(text.size() - name.size(), name.size(), name) == 0);
    if (!name.empty()) {
        Require(text.size() == name.size() || text[text.size() - name.size() - 1] == '/' ||
                text[text.size() - name.size() - 1] == '\\' || text.size() == name.size() + 2);
        Require(ShortName(std::string(300, 'd') + "/" + name).str() == name);
    }
    return 0;
}
