// The part of the chromatogram reader that calls the netCDF library, built as a module the
// program loads the first time a chromatogram is opened: the library and all it pulls in
// (HDF5, curl, TLS) cost every start of the program otherwise. The bytes were checked before
// they reach here (aiafile.cpp).
#include <netcdf.h>
#include <netcdf_mem.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>

#include "chromread.h"
#include "netcdfmodule.h"

namespace {
constexpr std::size_t kMaxPoints = 20'000'000;  // far above any run; bounds what is allocated
constexpr double kFill = 9.9e36;                // netCDF's default fill values are above it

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

// The signal, or why it cannot be read (empty when it can).
std::string ReadSignal(const Nc& nc, Chromatogram& c) {
    const int ordinate = nc.Var("ordinate_values");
    // A header cut short reads as a file with nothing in it.
    if (ordinate < 0 && nc.Variables() == 0) return Damaged(c.fileName);
    if (ordinate < 0)
        return "Файл netCDF " + c.fileName +
               " не хроматограмма: в нем нет сигнала детектора (ordinate_values).";
    if (!nc.Numbers(ordinate, c.signal))
        return "Сигнал в файле " + c.fileName + " не читается: файл обрезан или поврежден.";
    if (c.signal.empty()) return "В файле " + c.fileName + " пустой сигнал.";
    for (double v : c.signal)
        if (!std::isfinite(v) || std::fabs(v) >= kFill)
            return "В сигнале файла " + c.fileName + " есть нечисловые или бесконечные значения.";
    return {};
}

// Each point's time in minutes, or why there are none (empty when there are).
std::string ReadTimes(const Nc& nc, double toMinutes, Chromatogram& c) {
    const std::optional<std::string> uniform = nc.Text("uniform_sampling_flag");
    if (uniform && Lower(*uniform).starts_with("n")) {
        const int raw = nc.Var("raw_data_retention");
        if (raw < 0 || !nc.Numbers(raw, c.times) || c.times.size() != c.signal.size())
            return "В файле " + c.fileName +
                   " нет времен точек (raw_data_retention) для неравномерной записи.";
        for (double& t : c.times) t *= toMinutes;
    } else {
        const std::optional<double> interval = nc.Scalar("actual_sampling_interval");
        const double delay = nc.Scalar("actual_delay_time").value_or(0.0);
        if (!interval || !std::isfinite(*interval) || *interval <= 0 || !std::isfinite(delay))
            return "В файле " + c.fileName + " нет шага записи (actual_sampling_interval).";
        c.times.resize(c.signal.size());
        for (std::size_t i = 0; i < c.times.size(); ++i)
            c.times[i] = (delay + static_cast<double>(i) * *interval) * toMinutes;
    }
    for (std::size_t i = 0; i < c.times.size(); ++i)
        if (!std::isfinite(c.times[i]) || (i > 0 && !(c.times[i] > c.times[i - 1])))
            return "Времена точек в файле " + c.fileName + " не возрастают или не числа.";
    return {};
}

// The peak table, when there is one; a peak without a usable time is no peak.
void ReadPeaks(const Nc& nc, double toMinutes, Chromatogram& c) {
    std::vector<double> times, heights;
    const int rt = nc.Var("peak_retention_time");
    if (rt < 0 || !nc.Numbers(rt, times)) return;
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
    if (std::string why = ReadSignal(nc, c); !why.empty()) return Fail(why);
    if (std::string why = ReadTimes(nc, toMinutes, c); !why.empty()) return Fail(why);
    ReadPeaks(nc, toMinutes, c);
    r.ok = true;
    return r;
}

ChromRead ReadFile(const std::string& path, std::size_t bytes) {
    int id = -1;
    if (nc_open(path.c_str(), NC_NOWRITE, &id) != NC_NOERR) return Fail(Damaged(BaseName(path)));
    const Nc nc(id, bytes);
    return Read(nc, path);
}

ChromRead ReadMemory(const std::string& path, const void* data, std::size_t size) {
    const std::string name = BaseName(path);
    // The library reads the memory and does not write it; its signature asks for a plain
    // pointer.
    int id = -1;
    if (nc_open_mem(name.c_str(), NC_NOWRITE, size, const_cast<void*>(data), &id) != NC_NOERR)
        return Fail(Damaged(name));
    const Nc nc(id, size);
    return Read(nc, path);
}

constexpr NetcdfModuleApi kApi{kNetcdfModuleAbi, ReadFile, ReadMemory};
}  // namespace

extern "C" __attribute__((visibility("default"))) const NetcdfModuleApi* virdan_netcdf_module() {
    return &kApi;
}
