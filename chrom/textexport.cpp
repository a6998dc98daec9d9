#include "textexport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "textlines.h"

using namespace exporttext;

namespace {
// Far above any run; bounds what a damaged or hostile file makes us allocate.
constexpr std::size_t kMaxPoints = 20'000'000;

// What a heading names, in lower case.
bool NamesTime(const Heading& h) {
    const std::string& n = h.lower;
    return Has(n, "time") || Has(n, "время") || Has(n, "retention") || Has(n, "удерж") ||
           Has(n, "minute") || n == "t" || n == "rt" || n == "tr" || n == "мин" || n == "min" ||
           MinutesPer(h.unit);
}
bool NamesRetention(const Heading& h) {
    const std::string& n = h.lower;
    return Has(n, "r.time") || Has(n, "ret") || Has(n, "удерж") || n == "rt" || n == "tr" ||
           n == "t_r";
}
// The start or end of a peak, not its apex.
bool NamesPeakEdge(const Heading& h) {
    const std::string& n = h.lower;
    return n.starts_with("i.") || n.starts_with("f.") || Has(n, "start") || Has(n, "end") ||
           Has(n, "begin") || Has(n, "нач") || Has(n, "кон");
}
bool NamesHeight(const Heading& h) {
    const std::string& n = h.lower;
    return (Has(n, "height") || Has(n, "высота") || n == "hgt" || n == "h") && !Has(n, "%") &&
           !Has(h.unit, "%") && !Has(n, "ratio") && !Has(n, "отнош");
}
bool NamesCompound(const Heading& h) {
    const std::string& n = h.lower;
    return (Has(n, "name") || Has(n, "compound") || Has(n, "component") || Has(n, "имя") ||
            Has(n, "назван") || Has(n, "наимен") || Has(n, "компонент") || Has(n, "вещество")) &&
           !Has(n, "file") && !Has(n, "файл");
}

// ---- The file's parts ------------------------------------------------------------------------

// The separator that makes line the heading of a table over row: under it both split into two
// fields or more (empty ones at the end aside), the row into no more than the heading, no
// heading field is a number and the row's first field is one. 0 when none does.
char HeadingSeparator(std::string_view line, std::string_view row) {
    for (const char sep : {'\t', ';', ','}) {
        const std::vector<std::string_view> h = Fields(line, sep), r = Fields(row, sep);
        const std::size_t nh = Used(h), nr = Used(r);
        if (nh < 2 || nr < 2 || nr > nh) continue;
        double v = 0;
        if (!CellNumber(r[0], sep != ',', v)) continue;
        bool text = true;
        for (std::size_t i = 0; i < nh && text; ++i) text = !CellNumber(h[i], sep != ',', v);
        if (text) return sep;
    }
    return 0;
}

// A table: its heading, and its rows as the stretch of the text that holds them, one line
// each.
struct Table {
    char sep = 0;
    std::vector<Heading> heading;
    std::size_t line = 0;  // the heading's line number
    std::string_view rowText;
    std::size_t firstRow = 0, rows = 0;  // the first row's line number, and how many
    LineReader Rows() const { return LineReader(rowText, firstRow); }
};

struct KeyValue {
    std::string key;  // lower case, blanks squeezed
    std::string value;
};

// A part of the file: a section (from its name in brackets to the next), or in a file
// without sections the lines up to the end of a table; its «key, value» lines and its table.
struct FilePart {
    std::string section;  // the section's name as written; empty before the first
    std::string channel;  // the channel it names: in brackets after the section's name, or a key
    std::vector<KeyValue> keys;
    std::optional<Table> table;
    bool closed = false;  // its table has ended

    const std::string* Key(const std::function<bool(const std::string&)>& is) const {
        for (const KeyValue& kv : keys)
            if (is(kv.key) && !kv.value.empty()) return &kv.value;
        return nullptr;
    }
};

// «key, value»: parted at the first tab, semicolon, comma, colon or equals sign; separators the
// export pads a line with cut off the value.
KeyValue KeyValueOf(std::string_view line) {
    const std::size_t cut = line.find_first_of("\t;,:=");
    KeyValue kv;
    std::string key;
    std::string_view name = Trim(line.substr(0, cut));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = Trim(name.substr(1, name.size() - 2));
    for (const char c : name)
        if (!Blank(c) || (!key.empty() && key.back() != ' ')) key += Blank(c) ? ' ' : c;
    kv.key = Lower(key);
    if (cut == std::string_view::npos) return kv;
    std::string_view value = line.substr(cut + 1);
    while (!value.empty() && (Blank(value.back()) || value.back() == ',' || value.back() == ';'))
        value.remove_suffix(1);
    value = Trim(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    kv.value = std::string(value);
    return kv;
}

bool IsSection(std::string_view t) {
    return t.size() > 2 && t.front() == '[' && t.back() == ']' &&
           t.find_first_of("\t;]") == t.size() - 1;
}

// The channel a section's name gives in brackets at its end: "LC Chromatogram(Detector B-Ch1)".
std::string ChannelOfSection(std::string_view name) {
    name = Trim(name);
    if (!name.ends_with(')')) return {};
    const std::size_t open = name.find_last_of('(');
    return open == std::string_view::npos
               ? std::string()
               : std::string(Trim(name.substr(open + 1, name.size() - open - 2)));
}

bool IsChannelKey(const std::string& k) {
    return k == "channel" || k == "канал" || k == "detector" || k == "детектор" ||
           k == "channel name" || k == "имя канала" || k == "signal" || k == "сигнал";
}

// What was seen that may explain a refusal.
struct Seen {
    std::size_t headless = 0;                  // a line of numbers with no heading over it
    std::size_t wideRow = 0, wideHeading = 0;  // a row with more fields than its heading
};

// Far above any export: a file of more parts is refused, and key lines past so many are
// read but not kept, so that no file makes the reader hold more than its own text.
constexpr std::size_t kMaxParts = 10'000, kMaxKeys = 100'000;

// The file parted into sections and tables; nothing when it holds more parts than any export.
std::optional<std::vector<FilePart>> Parse(std::string_view text, Seen& seen) {
    std::vector<FilePart> parts(1);
    std::size_t keys = 0;
    LineReader reader(text);
    for (Line line; reader.Next(line);) {
        const std::string_view t = Trim(line.text);
        FilePart* p = &parts.back();
        if (t.empty()) {
            if (p->table && p->table->rows > 0) p->closed = true;
            continue;
        }
        if (p->table && !p->closed) {
            if (StartsWithNumber(t, p->table->sep)) {
                Table& table = *p->table;
                if (table.rows++ == 0) {
                    table.firstRow = line.number;
                    table.rowText = text.substr(static_cast<std::size_t>(t.data() - text.data()));
                }
                const auto from = static_cast<std::size_t>(table.rowText.data() - text.data());
                table.rowText = text.substr(from, line.end - from);
                continue;
            }
            p->closed = true;
        }
        if (parts.size() >= kMaxParts) return std::nullopt;
        if (IsSection(t)) {
            FilePart next;
            next.section = std::string(Trim(t.substr(1, t.size() - 2)));
            next.channel = ChannelOfSection(next.section);
            parts.push_back(std::move(next));
            continue;
        }
        if (p->table) {
            // What follows a table is a part of its own, in the same section.
            FilePart next;
            next.section = p->section;
            next.channel = ChannelOfSection(p->section);
            parts.push_back(std::move(next));
            p = &parts.back();
        }
        Line next;
        for (LineReader ahead = reader; ahead.Next(next) && Trim(next.text).empty();) {
        }
        if (next.number > line.number) {
            const std::string_view row = Trim(next.text);
            if (const char sep = HeadingSeparator(t, row)) {
                Table table;
                table.sep = sep;
                table.line = line.number;
                const std::vector<std::string_view> h = Fields(t, sep);
                for (std::size_t k = 0; k < Used(h); ++k) table.heading.push_back(HeadingOf(h[k]));
                p->table = std::move(table);
                continue;
            }
            // A heading of text over a row of numbers that has more fields than it: a decimal
            // comma where the comma also parts the fields, most likely.
            for (const char sep : {'\t', ';', ','}) {
                double v = 0;
                const auto h = Fields(t, sep), r = Fields(row, sep);
                if (!seen.wideRow && Used(h) >= 2 && Used(r) > Used(h) &&
                    !CellNumber(h[0], sep != ',', v) && CellNumber(r[0], sep != ',', v))
                    seen.wideRow = next.number, seen.wideHeading = line.number;
            }
        }
        for (const char sep : {'\t', ';', ','})
            if (!seen.headless && Used(Fields(t, sep)) >= 2 && StartsWithNumber(t, sep))
                seen.headless = line.number;
        KeyValue kv = KeyValueOf(t);
        if (IsChannelKey(kv.key) && !kv.value.empty()) p->channel = kv.value;
        if (keys++ < kMaxKeys) p->keys.push_back(std::move(kv));
    }
    return parts;
}

// ---- What the tables hold --------------------------------------------------------------------

struct Columns {
    int time = -1;  // a trace's time, or a peak table's retention time
    int height = -1, name = -1;
    std::vector<int> signal;  // a trace's columns after its time
    bool Peaks() const { return height >= 0 && time >= 0; }
    bool Trace() const { return height < 0 && time >= 0 && !signal.empty(); }
};

Columns ColumnsOf(const Table& t) {
    Columns c;
    const int n = static_cast<int>(t.heading.size());
    const auto& h = t.heading;
    for (int i = 0; i < n; ++i) {
        const Heading& x = h[static_cast<std::size_t>(i)];
        if (c.height < 0 && NamesHeight(x)) c.height = i;
        if (c.name < 0 && NamesCompound(x)) c.name = i;
    }
    if (c.height >= 0) {
        for (int i = 0; i < n && c.time < 0; ++i)
            if (NamesRetention(h[static_cast<std::size_t>(i)]) &&
                !NamesPeakEdge(h[static_cast<std::size_t>(i)]))
                c.time = i;
        for (int i = 0; i < n && c.time < 0; ++i)
            if (NamesTime(h[static_cast<std::size_t>(i)]) &&
                !NamesPeakEdge(h[static_cast<std::size_t>(i)]))
                c.time = i;
        return c;
    }
    for (int i = 0; i < n && c.time < 0; ++i)
        if (NamesTime(h[static_cast<std::size_t>(i)])) c.time = i;
    // The signal: every column after the time but another time (a step, a second clock).
    for (int i = c.time + 1; c.time >= 0 && i < n; ++i)
        if (!NamesTime(h[static_cast<std::size_t>(i)])) c.signal.push_back(i);
    return c;
}

bool KeySample(const std::string& k) {
    return (Has(k, "sample") || Has(k, "образ") || Has(k, "проб")) &&
           (Has(k, "name") || Has(k, "имя") || Has(k, "назв") || Has(k, "наимен"));
}
bool KeySampleAlone(const std::string& k) {
    return k == "sample" || k == "образец" || k == "проба" || k == "sample id" || k == "sampleid";
}
bool KeyTimeUnit(const std::string& k) {
    return (Has(k, "unit") || Has(k, "единиц")) &&
           (Has(k, "time") || Has(k, "врем") || k.starts_with("x "));
}
bool KeySignalUnit(const std::string& k) {
    if (!(Has(k, "unit") || Has(k, "единиц")) || KeyTimeUnit(k)) return false;
    return Has(k, "intensity") || Has(k, "signal") || Has(k, "detector") || Has(k, "сигнал") ||
           Has(k, "интенсив") || Has(k, "детект") || k.starts_with("y ") || k == "units" ||
           k == "unit" || k == "единицы" || k == "единица";
}
bool KeyMultiplier(const std::string& k) {
    return Has(k, "multiplier") || Has(k, "множитель");
}
bool KeyPoints(const std::string& k) {
    return (Has(k, "points") || Has(k, "точек") || Has(k, "точки")) && !Has(k, "time") &&
           !Has(k, "врем");
}

// The refusal of a file that is neither kind of chromatogram file, with what was found.
std::string NotChromatogram(const std::string& name, const std::string& why) {
    return "Файл " + name +
           " не является файлом хроматограммы AIA (netCDF) или ее текстовой выгрузкой: " + why +
           ".";
}

// ---- Reading ---------------------------------------------------------------------------------

struct Channel {
    std::size_t part = 0;
    int column = 0;
    std::string name;  // as the file names it; empty when it names none
};

class Reader {
  public:
    Reader(std::string name, std::vector<FilePart> parts, const Seen& seen)
        : name_(std::move(name)), parts_(std::move(parts)), seen_(seen) {
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            if (!parts_[i].table) continue;
            const Columns c = ColumnsOf(*parts_[i].table);
            if (!c.Trace()) continue;
            for (const int col : c.signal) {
                Channel ch{i, col, {}};
                if (c.signal.size() > 1)
                    ch.name = parts_[i].table->heading[static_cast<std::size_t>(col)].name;
                else
                    ch.name = !parts_[i].channel.empty() ? parts_[i].channel : parts_[i].section;
                channels_.push_back(std::move(ch));
            }
        }
    }

    ChromRead Read(int channel) {
        ChromRead r;
        if (channels_.size() > 1 || (channels_.size() == 1 && !channels_[0].name.empty()))
            for (std::size_t i = 0; i < channels_.size(); ++i) r.channels.push_back(Listed(i));
        if (channels_.empty()) {
            r.message = NoTrace();
            return r;
        }
        if (channel == 0 && channels_.size() > 1) {
            r.needsChannel = true;
            r.message = "В файле " + name_ + " несколько каналов детектора: " + List() + ".";
            return r;
        }
        if (channel < 0 || channel > static_cast<int>(channels_.size())) {
            r.message = channels_.size() == 1
                            ? "В файле " + name_ + " один канал детектора, канала " +
                                  std::to_string(channel) + " в нем нет."
                            : "В файле " + name_ + " нет канала " + std::to_string(channel) +
                                  ": в нем каналы " + List() + ".";
            return r;
        }
        const std::size_t index = channel == 0 ? 0 : static_cast<std::size_t>(channel - 1);
        const Channel& ch = channels_[index];
        r.channel = static_cast<int>(index + 1);
        r.channelName = ch.name;
        Chromatogram& c = r.chrom;
        c.fileName = name_;
        c.sampleName = SampleName();
        if (c.sampleName.empty()) c.sampleName = name_;
        if (std::string why = Trace(ch, c); !why.empty()) return Refuse(r, why);
        if (std::string why = Peaks(ch, c); !why.empty()) return Refuse(r, why);
        r.ok = true;
        return r;
    }

  private:
    ChromRead& Refuse(ChromRead& r, const std::string& why) const {
        r.ok = false;
        r.message = "Файл " + name_ + " не читается как хроматограмма: " + why + ".";
        r.chrom = {};
        return r;
    }

    std::string Listed(std::size_t i) const {
        return channels_[i].name.empty() ? "канал " + std::to_string(i + 1) : channels_[i].name;
    }
    // "1 — «Detector A-Ch1», 2 — «Detector B-Ch1»"
    std::string List() const {
        std::string text;
        for (std::size_t i = 0; i < channels_.size(); ++i)
            text += (i ? ", " : "") + std::to_string(i + 1) + " — «" + Listed(i) + "»";
        return text;
    }

    // Why no trace was found, as the whole message: a file that may be some other table is
    // said to be neither kind of chromatogram file; one that looks like an export, what is
    // wrong with it.
    std::string NoTrace() const {
        const std::string unread = "Файл " + name_ + " не читается как хроматограмма: ";
        std::string why;
        for (const FilePart& p : parts_) {
            if (!p.table) continue;
            const Columns c = ColumnsOf(*p.table);
            if (c.Peaks())
                return unread + "в нем таблица пиков (строка " + std::to_string(p.table->line) +
                       "), но нет хроматограммы: таблицы со столбцами времени и сигнала.";
            if (why.empty()) {
                std::string heading;
                for (const Heading& h : p.table->heading)
                    heading += (heading.empty() ? "" : "; ") + h.name +
                               (h.unit.empty() ? "" : " (" + h.unit + ")");
                why = "в заголовке таблицы (строка " + std::to_string(p.table->line) + ": «" +
                      heading + "») нет столбца времени";
            }
        }
        if (!why.empty()) return NotChromatogram(name_, why);
        if (seen_.wideRow)
            return unread + "в строке " + std::to_string(seen_.wideRow) +
                   " полей больше, чем в заголовке над ней (строка " +
                   std::to_string(seen_.wideHeading) +
                   "): десятичная запятая там, где запятая разделяет поля?";
        if (seen_.headless)
            return unread + "над числами в строке " + std::to_string(seen_.headless) +
                   " нет заголовка столбцов (время и сигнал).";
        return NotChromatogram(name_, "в нем нет таблицы со столбцами времени и сигнала");
    }

    // A key of the part itself, else of the file's header: the parts without a table, then
    // the block the file begins with.
    const std::string* Key(std::size_t part, const std::function<bool(const std::string&)>& is,
                           bool header = true) const {
        if (const std::string* v = parts_[part].Key(is)) return v;
        if (!header) return nullptr;
        for (const FilePart& p : parts_)
            if (!p.table)
                if (const std::string* v = p.Key(is)) return v;
        return parts_.front().Key(is);
    }

    std::string SampleName() const {
        for (bool (*is)(const std::string&) : {&KeySample, &KeySampleAlone})
            for (const FilePart& p : parts_)
                if (const std::string* v = p.Key(*is)) return *v;
        return {};
    }

    // Minutes per unit of a time column: its heading's unit, else the part's or the header's
    // time unit, else fallback. Empty why when it is known.
    std::string TimeScale(std::size_t part, const Heading& h, double fallback, double& perUnit,
                          std::string& unit) const {
        unit = h.unit;
        if (unit.empty())
            if (const std::string* u = Key(part, KeyTimeUnit)) unit = *u;
        if (unit.empty()) {
            perUnit = fallback;
            return {};
        }
        const std::optional<double> m = MinutesPer(unit);
        if (!m) return "единица времени «" + unit + "» не понятна (нужны минуты или секунды)";
        perUnit = *m;
        return {};
    }

    std::string Multiplier(std::size_t part, double& m, bool& given) const {
        m = 1;
        const std::string* text = Key(part, KeyMultiplier);
        given = text != nullptr;
        if (given && (!CellNumber(*text, true, m) || m == 0))
            return "множитель сигнала «" + *text + "» не число";
        return {};
    }

    std::string Trace(const Channel& ch, Chromatogram& c) {
        const Table& t = *parts_[ch.part].table;
        const Columns cols = ColumnsOf(t);
        const Heading& th = t.heading[static_cast<std::size_t>(cols.time)];
        const Heading& sh = t.heading[static_cast<std::size_t>(ch.column)];
        double perUnit = 1;
        if (std::string why = TimeScale(ch.part, th, 1.0, perUnit, c.timeUnit); !why.empty())
            return why;
        timeScale_ = perUnit;
        double m = 1;
        bool multiplied = false;
        if (std::string why = Multiplier(ch.part, m, multiplied); !why.empty()) return why;
        multiplier_ = m;
        const std::string* keyUnit = Key(ch.part, KeySignalUnit);
        c.detectorUnit = multiplied && keyUnit ? *keyUnit
                         : !sh.unit.empty()    ? sh.unit
                         : keyUnit             ? *keyUnit
                                               : std::string();
        if (t.rows > kMaxPoints) return "в нем больше " + std::to_string(kMaxPoints) + " точек";
        const bool comma = t.sep != ',';
        const std::size_t need = static_cast<std::size_t>(std::max(cols.time, ch.column));
        c.times.reserve(t.rows);
        c.signal.reserve(t.rows);
        LineReader rows = t.Rows();
        std::vector<std::string_view> f;
        for (Line row; rows.Next(row);) {
            Fields(row.text, t.sep, f);
            const auto at = [&row] { return "в строке " + std::to_string(row.number); };
            if (f.size() <= need)
                return at() + " нет столбца «" + t.heading[need].name + "»: строка обрезана";
            for (const int col : {cols.time, ch.column})
                if (f[static_cast<std::size_t>(col)].empty())
                    return at() + " пусто в столбце «" +
                           t.heading[static_cast<std::size_t>(col)].name + "»";
            double time = 0, value = 0;
            if (!CellNumber(f[static_cast<std::size_t>(cols.time)], comma, time))
                return at() + " время «" + std::string(f[static_cast<std::size_t>(cols.time)]) +
                       "» не число";
            if (!CellNumber(f[static_cast<std::size_t>(ch.column)], comma, value))
                return at() + " сигнал «" + std::string(f[static_cast<std::size_t>(ch.column)]) +
                       "» не число";
            time *= perUnit;
            value *= m;
            if (!std::isfinite(time) || !std::isfinite(value)) return at() + " число вне пределов";
            if (!c.times.empty() && !(time > c.times.back()))
                return "время в строке " + std::to_string(row.number) +
                       " не больше, чем в строке над ней: времена точек должны возрастать";
            c.times.push_back(time);
            c.signal.push_back(value);
        }
        if (const std::string* n = Key(ch.part, KeyPoints, false)) {
            double declared = 0;
            if (CellNumber(*n, true, declared) && declared != static_cast<double>(c.times.size()))
                return "по его заголовку точек в хроматограмме " + *n + ", а в таблице " +
                       std::to_string(c.times.size()) +
                       (declared > static_cast<double>(c.times.size()) ? ": файл обрезан" : "");
        }
        return {};
    }

    // The peak table of the channel: the one that names it, else, where the channel is named
    // by nothing, the one nearest it (before the next trace, or after the last); a file of one
    // unnamed trace takes its table whatever the table is named.
    std::optional<std::size_t> PeakPart(const Channel& ch) const {
        const FilePart& trace = parts_[ch.part];
        std::vector<std::size_t> peaks, traces;
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            if (!parts_[i].table) continue;
            const Columns c = ColumnsOf(*parts_[i].table);
            if (c.Peaks()) peaks.push_back(i);
            if (c.Trace()) traces.push_back(i);
        }
        const std::string own = Lower(trace.channel), named = Lower(ch.name);
        for (const std::size_t i : peaks) {
            const std::string theirs = Lower(parts_[i].channel);
            if (!theirs.empty() && (theirs == own || theirs == named)) return i;
        }
        // One trace: an unnamed table is its, and so is any table when the trace has no name.
        if (channels_.size() == 1) {
            for (const std::size_t i : peaks)
                if (parts_[i].channel.empty() || own.empty()) return i;
            return std::nullopt;
        }
        if (!own.empty() || ColumnsOf(*trace.table).signal.size() > 1) return std::nullopt;
        for (const std::size_t i : peaks) {
            if (!parts_[i].channel.empty()) continue;
            const auto after = std::upper_bound(traces.begin(), traces.end(), i);
            const std::size_t nearest = after != traces.end() ? *after : traces.back();
            if (nearest == ch.part) return i;
        }
        return std::nullopt;
    }

    std::string Peaks(const Channel& ch, Chromatogram& c) const {
        const std::optional<std::size_t> part = PeakPart(ch);
        if (!part) return {};
        const Table& t = *parts_[*part].table;
        const Columns cols = ColumnsOf(t);
        const Heading& th = t.heading[static_cast<std::size_t>(cols.time)];
        const Heading& hh = t.heading[static_cast<std::size_t>(cols.height)];
        double perUnit = 1;
        std::string unit;
        if (std::string why = TimeScale(*part, th, timeScale_, perUnit, unit); !why.empty())
            return "в таблице пиков " + why;
        // Heights in a unit of their own are brought to the signal's where the two are of one
        // kind; without a unit they are the trace's own numbers, before its multiplier.
        double scale = multiplier_;
        if (!hh.unit.empty()) {
            const std::optional<Scale> from = ScaleOf(hh.unit), to = ScaleOf(c.detectorUnit);
            scale = from && to && from->base == to->base ? from->factor / to->factor : 1.0;
        }
        const bool comma = t.sep != ',';
        LineReader rows = t.Rows();
        for (Line row; rows.Next(row);) {
            const std::vector<std::string_view> f = Fields(row.text, t.sep);
            const auto cell = [&](int col) {
                return col >= 0 && static_cast<std::size_t>(col) < f.size()
                           ? f[static_cast<std::size_t>(col)]
                           : std::string_view();
            };
            const std::string at = "в таблице пиков в строке " + std::to_string(row.number);
            double time = 0, height = 0;
            if (cell(cols.time).empty()) continue;  // a peak without a time is no peak
            if (!CellNumber(cell(cols.time), comma, time) || !std::isfinite(time * perUnit))
                return at + " время удерживания «" + std::string(cell(cols.time)) + "» не число";
            ChromPeak p;
            p.time = time * perUnit;
            p.name = std::string(cell(cols.name));
            if (!cell(cols.height).empty()) {
                if (!CellNumber(cell(cols.height), comma, height) || !std::isfinite(height * scale))
                    return at + " высота «" + std::string(cell(cols.height)) + "» не число";
                // A negative height is the system's word for one not measured.
                if (height >= 0) p.height = height * scale;
            }
            c.peaks.push_back(std::move(p));
        }
        return {};
    }

    std::string name_;
    std::vector<FilePart> parts_;
    Seen seen_;
    std::vector<Channel> channels_;
    double timeScale_ = 1, multiplier_ = 1;
};
}  // namespace

bool LooksLikeTextExport(std::string_view head) {
    std::string storage;
    const std::optional<std::string_view> text = Decode(head, storage);
    if (!text) return false;
    LineReader reader(*text);
    Line line, next;
    for (bool more = reader.Next(line); more; line = next) {
        const std::string_view t = Trim(line.text);
        more = reader.Next(next);
        if (IsSection(t)) {
            const std::string s = Lower(t);
            if (Has(s, "chromatogram") || Has(s, "хроматограмм") || Has(s, "peak") || Has(s, "пик"))
                return true;
            continue;
        }
        if (!more) break;
        if (const char sep = HeadingSeparator(t, Trim(next.text))) {
            Table table;
            for (const std::string_view h : Fields(t, sep)) table.heading.push_back(HeadingOf(h));
            const Columns c = ColumnsOf(table);
            if (c.Trace() || c.Peaks()) return true;
        }
    }
    return false;
}

ChromRead ReadTextExport(const std::string& name, std::string_view bytes, int channel) {
    if (static_cast<long long>(bytes.size()) > kMaxChromFileBytes)
        return Fail(TooBig(name, static_cast<long long>(bytes.size())));
    std::string storage;
    const std::optional<std::string_view> text = Decode(bytes, storage);
    if (!text) return Fail(NotChromatogram(name, "в нем двоичные данные"));
    if (Trim(*text).empty()) return Fail("Файл " + name + " пуст.");
    Seen seen;
    std::optional<std::vector<FilePart>> parts = Parse(*text, seen);
    if (!parts)
        return Fail("Файл " + name + " не читается как хроматограмма: в нем больше " +
                    std::to_string(kMaxParts) + " разделов и таблиц.");
    return Reader(name, std::move(*parts), seen).Read(channel);
}
