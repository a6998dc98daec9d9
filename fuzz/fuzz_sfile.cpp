// The text buffer's operations on arbitrary text and delimiter sets: the terminator stays
// inside the block and the cursor never passes it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sfile.h"

namespace {
void Check(const sfile& f) {
    const std::size_t len = std::strlen(f.start);
    if (len > f.capacity) std::abort();
    if (f.cursor < f.start || f.cursor > f.start + len) std::abort();
    if (f.mark < f.start || f.mark > f.start + len) std::abort();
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
    buf.Load(path);
    Check(buf);
    char out[200] = "";
    for (std::size_t i = 0; i < ops; ++i) {
        switch (script[i] % 7) {
            case 0:
                buf.GetToken(out, delims.c_str());
                break;
            case 1:
                buf.FindLine(text.substr(0, script[i] % 20).c_str(), delims.c_str());
                break;
            case 2:
                buf.PutToken(text.substr(0, script[i]).c_str(), delims.c_str());
                break;
            case 3:
                buf.Append(text.substr(std::min<std::size_t>(script[i] % 8, text.size())).c_str());
                break;
            case 4:
                buf.Rewind();
                break;
            case 5:
                buf.ToEnd();
                break;
            case 6:
                buf.GetToken(out, "\r\n");
                break;
        }
        Check(buf);
        if (std::strlen(out) > 80) std::abort();
    }
    std::remove(path);
    return 0;
}
