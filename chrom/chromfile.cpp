#include "chromfile.h"

#include <netcdf.h>
#include <netcdf_mem.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

namespace {
constexpr std::size_t kMaxPoints = 20'000'000;  // far above any run; bounds what is allocated
constexpr double kFill = 9.9e36;                // netCDF's default fill values are above it

// The file's name without its folders.
std::string BaseName(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Text as AIA files hold it: padded with blanks, or ended by a zero byte.
std::string Clean(std::string s) {
    s.resize(std::strlen(s.c_str()));
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// An open netCDF file, closed however the reading ends.
class Nc {
  public:
    Nc(int id, std::size_t bytes) : id_(id), bytes_(bytes) {}
    ~Nc() { nc_close(id_); }
    Nc(const Nc&) = delete;
    Nc& operator=(const Nc&) = delete;

    std::optional<std::string> Text(const char* name) const {
        std::size_t len = 0;
        nc_type type = 0;
        if (nc_inq_att(id_, NC_GLOBAL, name, &type, &len) != NC_NOERR || type != NC_CHAR ||
            len > 4096)
            return std::nullopt;
        std::string s(len, '\0');
        if (len && nc_get_att_text(id_, NC_GLOBAL, name, s.data()) != NC_NOERR) return std::nullopt;
        return Clean(s);
    }
    int Variables() const {
        int n = 0;
        return nc_inq_nvars(id_, &n) == NC_NOERR ? n : 0;
    }
    int Var(const char* name) const {
        int v = -1;
        return nc_inq_varid(id_, name, &v) == NC_NOERR ? v : -1;
    }
    // The values of a variable, as many as its dimensions hold, bounded by what the file can
    // hold; false when the library or those bounds refuse it.
    bool Numbers(int var, std::vector<double>& out) const {
        std::size_t count = 1, first = 0;
        if (!Extent(var, count, first)) return false;
        out.assign(count, 0.0);
        return count == 0 || nc_get_var_double(id_, var, out.data()) == NC_NOERR;
    }
    bool Chars(int var, std::string& out, std::size_t& rows, std::size_t& width) const {
        std::size_t count = 1;
        if (!Extent(var, count, rows)) return false;
        width = rows ? count / rows : 0;
        out.assign(count, '\0');
        return count == 0 || nc_get_var_text(id_, var, out.data()) == NC_NOERR;
    }
    std::optional<double> Scalar(const char* name) const {
        std::vector<double> v;
        if (const int var = Var(name); var >= 0 && Numbers(var, v) && v.size() == 1) return v[0];
        double d = 0;  // some writers keep it as a global attribute
        std::size_t len = 0;
        nc_type type = 0;
        if (nc_inq_att(id_, NC_GLOBAL, name, &type, &len) == NC_NOERR && len == 1 &&
            type != NC_CHAR && nc_get_att_double(id_, NC_GLOBAL, name, &d) == NC_NOERR)
            return d;
        return std::nullopt;
    }

  private:
    bool Extent(int var, std::size_t& count, std::size_t& first) const {
        int dims = 0;
        nc_type type = 0;
        if (nc_inq_varndims(id_, var, &dims) != NC_NOERR || dims < 0 || dims > 2 ||
            nc_inq_vartype(id_, var, &type) != NC_NOERR)
            return false;
        int ids[2] = {0, 0};
        if (dims && nc_inq_vardimid(id_, var, ids) != NC_NOERR) return false;
        std::size_t item = 0;
        if (nc_inq_type(id_, type, nullptr, &item) != NC_NOERR || item == 0) return false;
        count = 1;
        first = 1;
        for (int d = 0; d < dims; ++d) {
            std::size_t len = 0;
            if (nc_inq_dimlen(id_, ids[d], &len) != NC_NOERR) return false;
            if (d == 0) first = len;
            if (len > kMaxPoints || (len && count > kMaxPoints / len)) return false;
            count *= len;
        }
        // A header that promises more values than the file has bytes is a damaged file.
        return count <= kMaxPoints && count * item <= bytes_;
    }

    int id_;
    std::size_t bytes_;
};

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

std::string Damaged(const std::string& name) {
    return "Файл " + name + " не читается как netCDF: он обрезан или поврежден.";
}

ChromRead Fail(const std::string& message) {
    ChromRead r;
    r.message = message;
    return r;
}

ChromRead Read(const Nc& nc, const std::string& name) {
    ChromRead r;
    Chromatogram& c = r.chrom;
    c.fileName = BaseName(name);
    c.sampleName = nc.Text("sample_name").value_or("");
    if (c.sampleName.empty()) c.sampleName = c.fileName;
    c.timeUnit = nc.Text("retention_unit").value_or("");
    c.detectorUnit = nc.Text("detector_unit").value_or(nc.Text("detector_units").value_or(""));
    // Minutes when the unit's text names them, seconds otherwise; every time of the file
    // shares the unit.
    const std::string unit = Lower(c.timeUnit);
    const double toMinutes =
        unit.find("min") != std::string::npos || unit.find("мин") != std::string::npos ? 1.0
                                                                                       : 1.0 / 60;

    const int ordinate = nc.Var("ordinate_values");
    // A header cut short reads as a file with nothing in it.
    if (ordinate < 0 && nc.Variables() == 0) return Fail(Damaged(c.fileName));
    if (ordinate < 0)
        return Fail("Файл netCDF " + c.fileName +
                    " не хроматограмма: в нем нет сигнала детектора (ordinate_values).");
    if (!nc.Numbers(ordinate, c.signal))
        return Fail("Сигнал в файле " + c.fileName + " не читается: файл обрезан или поврежден.");
    if (c.signal.empty()) return Fail("В файле " + c.fileName + " пустой сигнал.");
    for (double v : c.signal)
        if (!std::isfinite(v) || std::fabs(v) >= kFill)
            return Fail("В сигнале файла " + c.fileName +
                        " есть нечисловые или бесконечные значения.");

    const std::optional<std::string> uniform = nc.Text("uniform_sampling_flag");
    if (uniform && Lower(*uniform).starts_with("n")) {
        const int raw = nc.Var("raw_data_retention");
        if (raw < 0 || !nc.Numbers(raw, c.times) || c.times.size() != c.signal.size())
            return Fail("В файле " + c.fileName +
                        " нет времен точек (raw_data_retention) для неравномерной записи.");
        for (double& t : c.times) t *= toMinutes;
    } else {
        const std::optional<double> interval = nc.Scalar("actual_sampling_interval");
        const double delay = nc.Scalar("actual_delay_time").value_or(0.0);
        if (!interval || !std::isfinite(*interval) || *interval <= 0 || !std::isfinite(delay))
            return Fail("В файле " + c.fileName + " нет шага записи (actual_sampling_interval).");
        c.times.resize(c.signal.size());
        for (std::size_t i = 0; i < c.times.size(); ++i)
            c.times[i] = (delay + static_cast<double>(i) * *interval) * toMinutes;
    }
    for (std::size_t i = 0; i < c.times.size(); ++i)
        if (!std::isfinite(c.times[i]) || (i > 0 && !(c.times[i] > c.times[i - 1])))
            return Fail("Времена точек в файле " + c.fileName + " не возрастают или не числа.");

    // The peak table, when there is one; a peak without a usable time is no peak.
    std::vector<double> times, heights;
    const int rt = nc.Var("peak_retention_time");
    if (rt >= 0 && nc.Numbers(rt, times)) {
        const int h = nc.Var("peak_height");
        if (h < 0 || !nc.Numbers(h, heights) || heights.size() != times.size()) heights.clear();
        std::string names;
        std::size_t nameRows = 0, width = 0;
        const int n = nc.Var("peak_name");
        if (n < 0 || !nc.Chars(n, names, nameRows, width) || nameRows != times.size())
            names.clear(), width = 0;
        for (std::size_t i = 0; i < times.size(); ++i) {
            if (!std::isfinite(times[i]) || std::fabs(times[i]) >= kFill) continue;
            ChromPeak p;
            p.time = times[i] * toMinutes;
            if (width) p.name = Clean(names.substr(i * width, width));
            if (i < heights.size() && std::isfinite(heights[i]) && heights[i] >= 0 &&
                heights[i] < kFill)
                p.height = heights[i];
            c.peaks.push_back(std::move(p));
        }
    }
    r.ok = true;
    return r;
}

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
// What every way in checks before the library sees the bytes: the size, the classic layout and
// a header whose counts fit the file. Empty when the bytes may be opened.
std::string TooBig(const std::string& name, long long size) {
    return "Файл " + name + " слишком велик для хроматограммы (" + std::to_string(size >> 20) +
           " МБ).";
}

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

ChromRead ReadChromatogram(const std::string& path) {
    const std::string name = BaseName(path);
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return Fail("Не удалось открыть файл " + name + ".");
    const long long size = f.tellg();
    if (size > kMaxChromFileBytes) return Fail(TooBig(name, size));
    std::string bytes(static_cast<std::size_t>(std::max(0LL, size)), '\0');
    f.seekg(0);
    if (!f.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return Fail("Не удалось прочитать файл " + name + ".");
    if (std::string why = Refusal(name, bytes.data(), bytes.size()); !why.empty()) return Fail(why);
    int id = -1;
    if (nc_open(path.c_str(), NC_NOWRITE, &id) != NC_NOERR) return Fail(Damaged(name));
    const Nc nc(id, bytes.size());
    return Read(nc, path);
}

ChromRead ReadChromatogramMemory(const std::string& path, const void* data, std::size_t size) {
    const std::string name = BaseName(path);
    if (std::string why = Refusal(name, static_cast<const char*>(data), size); !why.empty())
        return Fail(why);
    // The library reads the memory and does not write it; its signature asks for a plain
    // pointer.
    int id = -1;
    if (nc_open_mem(name.c_str(), NC_NOWRITE, size, const_cast<void*>(data), &id) != NC_NOERR)
        return Fail(Damaged(name));
    const Nc nc(id, size);
    return Read(nc, path);
}

double DefaultHalfWidth(double retention) {
    return std::max(0.02 * std::fabs(retention), 0.05);
}

namespace {
// A time on a window's edge is inside it, the last bit of rounding forgiven.
double Slack(const PeakWindow& w) {
    return 1e-9 * std::max({1.0, std::fabs(w.From()), std::fabs(w.To())});
}
bool Inside(double t, const PeakWindow& w) {
    return t >= w.From() - Slack(w) && t <= w.To() + Slack(w);
}

// The window for the user: "1,9–2,1 мин".
std::string Span(const PeakWindow& w) {
    return HeightText(w.From(), ',') + "–" + HeightText(w.To(), ',') + " мин";
}

PeakHeight FromTable(const Chromatogram& c, const PeakWindow& w) {
    PeakHeight h;
    int found = 0;
    for (std::size_t i = 0; i < c.peaks.size(); ++i) {
        const ChromPeak& p = c.peaks[i];
        if (!p.height || !Inside(p.time, w)) continue;
        ++found;
        if (h.tablePeak < 0 || *p.height > h.height) {
            h.tablePeak = static_cast<int>(i);
            h.height = *p.height;
            h.apexTime = p.time;
        }
    }
    h.source = HeightSource::Table;
    h.ok = found > 0;
    if (!h.ok)
        h.message = "В таблице пиков нет пика с высотой в окне " + Span(w) + ".";
    else if (found > 1)
        h.message = "В окне " + std::to_string(found) + " пика таблицы: взят наибольший.";
    return h;
}

// The vertex of the parabola through three points, when it is a maximum between them and no
// lower than the middle point, as it must be; else the middle point stands.
void Vertex(const double t[3], const double y[3], double& at, double& top) {
    at = t[1], top = y[1];
    const double d1 = (y[1] - y[0]) / (t[1] - t[0]), d2 = (y[2] - y[1]) / (t[2] - t[1]);
    const double a = (d2 - d1) / (t[2] - t[0]);
    if (!(a < 0) || !std::isfinite(a)) return;
    const double b = d1 - a * (t[0] + t[1]);
    const double v = -b / (2 * a);
    if (!(v >= t[0] && v <= t[2])) return;
    const double value = y[0] + (v - t[0]) * (d1 + a * (v - t[1]));
    if (std::isfinite(value) && value >= y[1]) at = v, top = value;
}

PeakHeight FromSignal(const Chromatogram& c, const PeakWindow& w) {
    PeakHeight h;
    h.source = HeightSource::Signal;
    const auto begin = std::lower_bound(c.times.begin(), c.times.end(), w.From() - Slack(w));
    const auto end = std::upper_bound(c.times.begin(), c.times.end(), w.To() + Slack(w));
    const auto from = static_cast<std::size_t>(begin - c.times.begin()),
               to = static_cast<std::size_t>(end - c.times.begin());
    if (c.times.empty() || w.To() < c.times.front() || w.From() > c.times.back()) {
        h.message = "Окно " + Span(w) + " вне времени записи.";
        return h;
    }
    if (to < from + 7) {
        h.message = "В окне " + Span(w) + " слишком мало точек сигнала.";
        return h;
    }
    // The baseline: through the means of the three points at each edge.
    double bt[2] = {0, 0}, by[2] = {0, 0};
    for (int k = 0; k < 3; ++k) {
        bt[0] += c.times[from + static_cast<std::size_t>(k)] / 3;
        by[0] += c.signal[from + static_cast<std::size_t>(k)] / 3;
        bt[1] += c.times[to - 1 - static_cast<std::size_t>(k)] / 3;
        by[1] += c.signal[to - 1 - static_cast<std::size_t>(k)] / 3;
    }
    auto base = [&](double t) { return by[0] + (by[1] - by[0]) * (t - bt[0]) / (bt[1] - bt[0]); };
    // The apex: the highest point above the baseline, then the parabola through it and its
    // neighbours.
    std::size_t top = from;
    for (std::size_t i = from; i < to; ++i)
        if (c.signal[i] - base(c.times[i]) > c.signal[top] - base(c.times[top])) top = i;
    // The parabola goes through the heights above the baseline, whose highest point it refines.
    double at = c.times[top], above = c.signal[top] - base(at);
    if (top > from && top + 1 < to) {
        const double t[3] = {c.times[top - 1], c.times[top], c.times[top + 1]};
        const double y[3] = {c.signal[top - 1] - base(t[0]), above, c.signal[top + 1] - base(t[2])};
        Vertex(t, y, at, above);
    }
    h.apexTime = at;
    h.height = above;
    h.apexValue = above + base(at);
    for (int k = 0; k < 2; ++k) h.baseTime[k] = bt[k], h.baseValue[k] = by[k];
    // A peak rises inside the window, above its edges, by more than the rounding of the
    // values stored.
    double scale = 0;
    for (std::size_t i = from; i < to; ++i) scale = std::max(scale, std::fabs(c.signal[i]));
    if (top < from + 3 || top + 3 >= to || !(h.height > 1e-6 * scale) || !std::isfinite(h.height) ||
        !std::isfinite(h.apexValue)) {
        h.message = "В окне " + Span(w) + " нет пика: сигнал не поднимается над базовой линией.";
        return h;
    }
    h.ok = true;
    return h;
}
}  // namespace

PeakHeight MeasureHeight(const Chromatogram& c, const PeakWindow& w, HeightSource source) {
    if (!(w.halfWidth > 0) || !std::isfinite(w.centre) || !std::isfinite(w.halfWidth)) {
        PeakHeight h;
        h.message = "Окно пика задано неверно.";
        return h;
    }
    if (source == HeightSource::Table) return FromTable(c, w);
    if (source == HeightSource::Signal) return FromSignal(c, w);
    PeakHeight table = FromTable(c, w);
    return table.ok ? table : FromSignal(c, w);
}

const char* SourceName(HeightSource s) {
    return s == HeightSource::Signal ? "сигнал" : "таблица пиков";
}
const char* SourceWord(HeightSource s) {
    return s == HeightSource::Signal ? "signal" : "table";
}

std::string HeightText(double h, char decimal) {
    // As "%.6g" would write it in the C locale, whatever the user's locale says.
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, h, std::chars_format::general, 6).ptr;
    std::string s(buf, end);
    std::replace(s.begin(), s.end(), '.', decimal);
    return s;
}
