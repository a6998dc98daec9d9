// The least a batch can cost: map the samples, read each row's two heights with from_chars,
// solve one fixed 2x2 system, write the row with the same three columns appended. The batch
// of the program is measured against this loop (bench/batch_compare.sh).
// usage: batch_baseline samples.csv results.csv
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

void Fixed(double v, std::string& out) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%4.2f", v);
    for (int i = 0; i < n; ++i) out.push_back(buf[i] == '.' ? ',' : buf[i]);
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
    // The skewed example's straight lines: H1 = i1 C1 + s1 C2, H2 = i2 C2 + s2 C1.
    const double s1 = 2.3728813559322033, i1 = 9.6440677966101696, s2 = 1, i2 = 5;
    const double det = i1 * i2 - s1 * s2;
    const std::string_view text(data, size);
    std::string line;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(at, end - at);
        const bool cr = !row.empty() && row.back() == '\r';
        if (cr) row.remove_suffix(1);
        const std::size_t a = row.find(';'), b = row.find(';', a + 1);
        line.assign(row);
        if (a != std::string_view::npos && b != std::string_view::npos) {
            const double h1 = Height(row.substr(a + 1, b - a - 1)), h2 = Height(row.substr(b + 1));
            line.push_back(';');
            Fixed((h1 * i2 - s1 * h2) / det, line);
            line.push_back(';');
            Fixed((i1 * h2 - s2 * h1) / det, line);
            line.push_back(';');
        }
        if (cr) line.push_back('\r');
        if (end < text.size()) line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), out);
        at = end + 1;
    }
    return std::fclose(out) == 0 ? 0 : 2;
}
