// The least a batch can cost: map the samples, read each row's two heights with from_chars,
// solve one fixed 2x2 system, write the row with the same three columns appended (to_chars
// into one buffer, written in large pieces). The program's batch is measured against this
// loop (bench/batch_compare.sh).
// usage: batch_baseline samples.csv results.csv
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {
double Height(std::string_view field) {
    char buf[64];
    const std::size_t n = std::min(field.size(), sizeof buf);
    for (std::size_t i = 0; i < n; ++i) buf[i] = field[i] == ',' ? '.' : field[i];
    double v = 0;
    std::from_chars(buf, buf + n, v);
    return v;
}

void Fixed(double v, char decimal, std::string& out) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    for (char* p = buf; p < end; ++p) out.push_back(*p == '.' ? decimal : *p);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return 2;
    const auto size = static_cast<std::size_t>(st.st_size);
    const char* data =
        static_cast<const char*>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out || data == MAP_FAILED) return 2;
    // The exact example's straight lines: H1 = i1 C1 + s1 C2, H2 = i2 C2 + s2 C1.
    const double s1 = 2, i1 = 10, s2 = 1, i2 = 5;
    const double det = i1 * i2 - s1 * s2;
    const std::string_view text(data, size);
    std::string buffer;
    buffer.reserve(1 << 21);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(at, end - at);
        const bool cr = !row.empty() && row.back() == '\r';
        if (cr) row.remove_suffix(1);
        const std::size_t a = row.find(';'), b = row.find(';', a + 1);
        buffer.append(row);
        if (a != std::string_view::npos && b != std::string_view::npos) {
            const std::string_view h2text = row.substr(b + 1);
            const char decimal = h2text.find(',') != std::string_view::npos ? ',' : '.';
            const double h1 = Height(row.substr(a + 1, b - a - 1)), h2 = Height(h2text);
            buffer.push_back(';');
            Fixed((h1 * i2 - s1 * h2) / det, decimal, buffer);
            buffer.push_back(';');
            Fixed((i1 * h2 - s2 * h1) / det, decimal, buffer);
            buffer.push_back(';');
        }
        if (cr) buffer.push_back('\r');
        if (end < text.size()) buffer.push_back('\n');
        if (buffer.size() > (1 << 20)) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
        at = end + 1;
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    return std::fclose(out) == 0 ? 0 : 2;
}
