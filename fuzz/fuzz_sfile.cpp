// The text buffer's operations on arbitrary text and delimiter sets, each checked against a
// plain model of the buffer written here once: the text (up to its first zero), the cursor
// and the mark as offsets. Every operation must return what the model returns and leave the
// text and both positions where the model leaves them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sfile.h"

namespace {
void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

constexpr std::size_t kLimit = 80;  // the token limit and the scratch size

std::string Upper(std::string s) {
    for (char& ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'a' && b <= 'z') || b >= 0xE0) ch = static_cast<char>(b - 32);
    }
    return s;
}

struct Model {
    std::string text;
    std::size_t cursor = 0, mark = 0;

    // The token's length, or -1 at the end; the token (at most kLimit characters) in out.
    int GetToken(std::string& out, const std::string& delims) {
        if (cursor == text.size()) return -1;
        mark = cursor;
        std::size_t p = cursor;
        while (p < text.size() && delims.find(text[p]) == std::string::npos) ++p;
        out = text.substr(cursor, std::min(p - cursor, kLimit));
        if (p == text.size()) {
            cursor = p;
        } else {
            cursor = p + 1;
            if (!delims.empty() && delims[0] == '\r' && cursor < text.size() &&
                text[cursor] == '\n')
                ++cursor;
        }
        return static_cast<int>(out.size());
    }
    // The offset of the matching line, or -1.
    long FindLine(const std::string& wanted, const std::string& delims) {
        const std::string w = Upper(wanted.substr(0, kLimit));
        std::string token;
        while (GetToken(token, delims) != -1)
            if (Upper(token).find(w) != std::string::npos) {
                cursor = mark;
                return static_cast<long>(mark);
            }
        return -1;
    }
    void Append(const std::string& t) {
        text = text.substr(0, cursor) + t;
        cursor = mark = text.size();
    }
    void PutToken(const std::string& t, const std::string& delims) {
        const long room = static_cast<long>(kLimit) - static_cast<long>(delims.size()) - 5;
        Append(t.substr(0, static_cast<std::size_t>(std::max(room, 0L))) + delims);
    }
};

void Same(const sfile& f, const Model& m) {
    Require(std::string(f.start) == m.text, "text");
    Require(static_cast<std::size_t>(f.cursor - f.start) == m.cursor, "cursor");
    Require(static_cast<std::size_t>(f.mark - f.start) == m.mark, "mark");
    Require(std::strlen(f.start) <= f.capacity, "the terminator inside the block");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // First bytes: the operations and a delimiter set; the rest: the file's text.
    const std::size_t ops = data[0] % 16 + 1;
    std::string delims(reinterpret_cast<const char*>(data + 1), 3);
    delims = delims.c_str();
    if (ops + 4 > size) return 0;
    const uint8_t* script = data + 4;
    std::string text(reinterpret_cast<const char*>(data + 4 + ops), size - 4 - ops);
    char path[] = "/tmp/virdan-sfile-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return 0;
    std::FILE* f = fdopen(fd, "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    sfile buf(6000, 80);
    Model m;
    const long loaded = buf.Load(path);
    Require(loaded == (text.empty() ? -1 : static_cast<long>(text.size())), "Load's size");
    m.text = text.c_str();  // a zero byte ends the text
    Same(buf, m);
    const std::string crlf = "\r\n";
    for (std::size_t i = 0; i < ops; ++i) {
        char out[200] = "";
        std::string expected;
        switch (script[i] % 7) {
            case 0:
            case 6: {
                const std::string& set = script[i] % 7 == 0 ? delims : crlf;
                const int got = buf.GetToken(out, set.c_str());
                const int want = m.GetToken(expected, set);
                Require(got == want, "GetToken's length");
                if (want != -1) Require(out == expected, "GetToken's token");
                break;
            }
            case 1: {
                const std::string wanted = text.substr(0, script[i] % 20).c_str();
                const char* got = buf.FindLine(wanted.c_str(), delims.c_str());
                const long want = m.FindLine(wanted, delims);
                Require(got ? got - buf.start == want : want == -1, "FindLine's line");
                break;
            }
            case 2: {
                const std::string t = text.substr(0, script[i]).c_str();
                buf.PutToken(t.c_str(), delims.c_str());
                m.PutToken(t, delims);
                break;
            }
            case 3: {
                const std::string t =
                    text.substr(std::min<std::size_t>(script[i] % 8, text.size())).c_str();
                buf.Append(t.c_str());
                m.Append(t);
                break;
            }
            case 4:
                buf.Rewind();
                m.cursor = m.mark = 0;
                break;
            case 5:
                buf.ToEnd();
                m.cursor = m.text.size(), m.mark = 0;
                break;
        }
        Same(buf, m);
    }
    std::remove(path);
    return 0;
}
