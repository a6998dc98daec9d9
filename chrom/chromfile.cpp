/*
 * Recognises a chromatogram by how its bytes begin, and reads one whole, within the size limit,
 * before the netCDF signature decides whether the AIA reader or the text reader gets the bytes.
 */
#include "chromfile.h"

#include <algorithm>
#include <fstream>

namespace {
// Enough of a text export's beginning to find its first section or its table's heading.
constexpr std::size_t kHeadBytes = 64 << 10;
}  // namespace

bool LooksLikeChromatogramFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string head(kHeadBytes, '\0');
    f.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer fails the read, yet gcount still tells how much arrived; a
    // file that did not open leaves nothing.
    head.resize(static_cast<std::size_t>(f.gcount()));
    return LooksLikeNetcdf(head.data(), head.size()) || LooksLikeTextExport(head);
}

ChromRead ReadChromatogram(const std::string& path, int channel) {
    const std::string name = BaseName(path);
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return Fail("Не удалось открыть файл " + name + ".");
    const long long size = f.tellg();
    if (size > kMaxChromFileBytes) return Fail(TooBig(name, size));
    std::string bytes(static_cast<std::size_t>(std::max(0LL, size)), '\0');
    f.seekg(0);
    if (!f.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return Fail("Не удалось прочитать файл " + name + ".");
    if (!LooksLikeNetcdf(bytes.data(), bytes.size())) return ReadTextExport(name, bytes, channel);
    // An AIA file has one channel, so 0 and 1 both read it.
    if (channel > 1)
        return Fail("В файле " + name + " один канал детектора, канала " + std::to_string(channel) +
                    " в нем нет.");
    ChromRead r = ReadAiaFile(path, bytes);
    if (r.ok) r.channel = 1;
    return r;
}
