#include "aiafile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "chromread.h"
#include "netcdfmodule.h"

namespace {
// The classic header walked before the library sees it: every count it gives (dimensions,
// attributes, variables, name lengths, attribute values, a variable's dimensions) must fit in
// the bytes that follow. The library allocates what the header says before it checks it
// against the file, so a few damaged bytes could ask it for gigabytes.
class HeaderWalk {
  public:
    HeaderWalk(const unsigned char* p, std::size_t size) : p_(p), size_(size) {}

    bool Fits() {
        if (size_ < 8) return false;
        const bool offset64 = p_[3] == 2;
        at_ = 8;  // magic and the number of records
        std::vector<std::uint32_t> lengths;
        if (!List(0x0A, [&] {
                std::uint32_t length = 0;
                if (!Name() || !Word(length)) return false;
                lengths.push_back(length);
                return true;
            }))
            return false;
        // Only one dimension grows with the records, and only a variable's first dimension
        // may be it: the library divides by the others' lengths.
        if (std::count(lengths.begin(), lengths.end(), 0u) > 1) return false;
        if (!Attributes()) return false;
        return List(0x0B, [&] {
            std::uint32_t dims = 0;
            if (!Name() || !Count(dims, 4)) return false;
            for (std::uint32_t d = 0; d < dims; ++d) {
                std::uint32_t id = 0;
                if (!Word(id) || id >= lengths.size() || (d > 0 && lengths[id] == 0)) return false;
            }
            std::uint32_t type = 0;
            return Attributes() && Word(type) && type >= 1 && type <= 6 && Skip(4) &&
                   Skip(offset64 ? 8 : 4);
        });
    }

  private:
    bool Word(std::uint32_t& v) {
        if (size_ - at_ < 4) return false;
        v = (std::uint32_t{p_[at_]} << 24) | (std::uint32_t{p_[at_ + 1]} << 16) |
            (std::uint32_t{p_[at_ + 2]} << 8) | std::uint32_t{p_[at_ + 3]};
        at_ += 4;
        return true;
    }
    bool Skip(unsigned long long n) {
        if (n > size_ - at_) return false;
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    // A count of items at least `each` bytes long, all of which fit in what is left.
    bool Count(std::uint32_t& n, std::size_t each) {
        return Word(n) && static_cast<unsigned long long>(n) * each <= size_ - at_;
    }
    bool Name() {
        std::uint32_t n = 0;
        return Count(n, 1) && Skip((n + 3ULL) / 4 * 4);
    }
    template <class Item>
    bool List(std::uint32_t tag, Item item) {
        std::uint32_t kind = 0, n = 0;
        if (!Word(kind)) return false;
        if (kind == 0) return Word(n) && n == 0;  // absent
        if (kind != tag || !Count(n, 8)) return false;
        for (std::uint32_t i = 0; i < n; ++i)
            if (!item()) return false;
        return true;
    }
    bool Attributes() {
        return List(0x0C, [this] {
            std::uint32_t type = 0, n = 0;
            if (!Name() || !Word(type)) return false;
            static constexpr std::size_t kSize[] = {0, 1, 1, 2, 4, 4, 8};
            if (type < 1 || type > 6 || !Count(n, kSize[type])) return false;
            return Skip((static_cast<unsigned long long>(n) * kSize[type] + 3) / 4 * 4);
        });
    }

    const unsigned char* p_;
    std::size_t size_, at_ = 0;
};

// Only the classic layouts: an AIA file is one of them, and the HDF5 layer is not exposed to
// arbitrary bytes.
bool Classic(const char* bytes, std::size_t size) {
    return size >= 4 && std::memcmp(bytes, "CDF", 3) == 0 && (bytes[3] == 1 || bytes[3] == 2);
}

std::string NotNetcdf(const std::string& name) {
    return "Файл " + name + " не является файлом хроматограммы AIA (netCDF).";
}
}  // namespace

bool LooksLikeNetcdf(const char* bytes, std::size_t size) {
    constexpr char kHdf5[] = "\x89HDF\r\n\x1a\n";
    return (size >= 4 && std::memcmp(bytes, "CDF", 3) == 0 &&
            (bytes[3] == 1 || bytes[3] == 2 || bytes[3] == 5)) ||
           (size >= 8 && std::memcmp(bytes, kHdf5, 8) == 0);
}

bool LooksLikeNetcdfFile(const std::string& path) {
    char head[8] = {};
    std::ifstream f(path, std::ios::binary);
    f.read(head, sizeof head);
    return LooksLikeNetcdf(head, static_cast<std::size_t>(f.gcount()));
}

namespace {
// The netCDF library keeps state of its own between calls and is not safe to call from two
// threads at once: the window measures files on a worker while the chromatogram window reads
// on the GUI thread.
std::mutex& LibraryInUse() {
    static std::mutex m;
    return m;
}

// What every way in checks before the library sees the bytes: the size, the classic layout and
// a header whose counts fit the file. Empty when the bytes may be opened.
std::string Refusal(const std::string& name, const char* bytes, std::size_t size) {
    if (static_cast<long long>(size) > kMaxChromFileBytes)
        return TooBig(name, static_cast<long long>(size));
    if (!Classic(bytes, size))
        return LooksLikeNetcdf(bytes, size)
                   ? "Файл " + name +
                         " записан в формате netCDF-4, а хроматограммы AIA — в классическом netCDF."
                   : NotNetcdf(name);
    if (!HeaderWalk(reinterpret_cast<const unsigned char*>(bytes), size).Fits())
        return Damaged(name);
    return {};
}
}  // namespace

ChromRead ReadAiaFile(const std::string& path, std::string_view bytes) {
    const std::string name = BaseName(path);
    if (std::string why = Refusal(name, bytes.data(), bytes.size()); !why.empty()) return Fail(why);
    const NetcdfModule& module = ProcessNetcdfModule();
    if (!module.api) return Fail(module.message);
    const std::lock_guard<std::mutex> one(LibraryInUse());
    return module.api->readFile(path, bytes.size());
}

ChromRead ReadAiaMemory(const std::string& path, const void* data, std::size_t size) {
    const std::string name = BaseName(path);
    if (std::string why = Refusal(name, static_cast<const char*>(data), size); !why.empty())
        return Fail(why);
    const NetcdfModule& module = ProcessNetcdfModule();
    if (!module.api) return Fail(module.message);
    const std::lock_guard<std::mutex> one(LibraryInUse());
    return module.api->readMemory(path, data, size);
}
