/*
 * Turns a list of standards into calibration rows, and sample files into results. MeasureChromFile
 * reads a file and measures its two heights; CalibrationOf groups the standards by C1 and C2 and
 * averages each group into one row. CalculateFile works out a sample from its measured heights and
 * a calibration already fitted. Measured files are matched to standards by index, so both lists
 * must keep one order. A file's failure travels as a message or note, while a bad list is refused
 * whole.
 */
#include "sequence.h"

#include <cmath>

#include "chromfile.h"
#include "fperror.h"
#include "numberread.h"
#include "shown.h"

MeasuredFile MeasureChromFile(const std::string& path, const SequenceWindows& windows) {
    MeasuredFile m;
    m.path = path;
    const ChromRead read = ReadChromatogram(path, windows.channel);
    if (read.ok) m.sampleName = read.chrom.sampleName;
    if (read.needsChannel) m.channelsToChoose = read.channels.size();
    // A copy, since windows serves every file of a run: a source changed for one file must not
    // reach the next.
    HeightSource used[2] = {windows.source[0], windows.source[1]};
    if (read.ok && windows.signalWithoutTable) SourcesFor(read.chrom, windows.source, used);
    m.heights = MeasureFile(read, windows.w, used);
    return m;
}

CalibTable::Row MixtureRow::Cells() const {
    return {HeightText(c1, kCommaStyle), HeightText(h[0], kCommaStyle), HeightText(c2, kCommaStyle),
            HeightText(h[1], kCommaStyle)};
}

CalibTable StandardsCalibration::Table() const {
    CalibTable t;
    for (const MixtureRow& r : rows) t.rows.push_back(r.Cells());
    return t;
}

// Numbers the mixtures in order of first appearance, comparing amounts exactly: (1, 2), (3, 4),
// (1, 2) gives 0, 1, 0 and two mixtures. Amounts that differ in the last digit are separate
// mixtures.
std::vector<int> MixtureOf(const std::vector<Standard>& standards, int& mixtures) {
    std::vector<int> of(standards.size(), -1);
    std::vector<std::size_t> first;  // each mixture's first standard
    for (std::size_t i = 0; i < standards.size(); ++i) {
        for (std::size_t m = 0; m < first.size() && of[i] < 0; ++m)
            if (standards[first[m]].c1 == standards[i].c1 &&
                standards[first[m]].c2 == standards[i].c2)
                of[i] = static_cast<int>(m);
        if (of[i] < 0) {
            of[i] = static_cast<int>(first.size());
            first.push_back(i);
        }
    }
    mixtures = static_cast<int>(first.size());
    return of;
}

std::string ListRefusal(const std::vector<Standard>& standards) {
    if (standards.empty()) return "Нет ни одного стандарта: задайте файлы смесей с C1 и C2.";
    // Written as !(x > 0) so that NaN, for which x > 0 is false, is refused too. This comes before
    // MixtureOf, where a NaN would match nothing, not even itself.
    for (const Standard& s : standards)
        if (!(s.c1 > 0) || !(s.c2 > 0) || !std::isfinite(s.c1) || !std::isfinite(s.c2))
            return "У стандарта " + BaseName(s.path) + " C1 и C2 должны быть больше нуля (" +
                   HeightText(s.c1, kCommaStyle) + " и " + HeightText(s.c2, kCommaStyle) + ").";
    int mixtures = 0;
    MixtureOf(standards, mixtures);
    // Mixtures count against the table's rows, not files: replicates share one row.
    if (mixtures > kMaxMixtures)
        return "Смесей " + std::to_string(mixtures) + ", а в таблице калибровки " +
               std::to_string(kMaxMixtures) + " строк: уберите лишние смеси. Ничего не записано.";
    return {};
}

namespace {
// A mixture's mean height over its replicates, with its two parts of u.
void Average(const std::vector<const HeightValue*>& v, double& mean, double& scatter, double& fit) {
    // v must not be empty; CalibrationOf sees to that by skipping mixtures with no files. Heights
    // 10 and 12 with u 0.3 and 0.4 give mean 11, scatter √2/√2 = 1 and fit √0.25/2 = 0.25.
    const double m = static_cast<double>(v.size());
    double sum = 0, u2 = 0;
    for (const HeightValue* h : v) sum += h->Written(), u2 += h->u * h->u;
    mean = sum / m;
    double ss = 0;
    for (const HeightValue* h : v) ss += (h->Written() - mean) * (h->Written() - mean);
    // The standard error of the mean; a single file shows no spread, and m - 1 would be a zero
    // divisor.
    scatter = v.size() > 1 ? std::sqrt(ss / (m - 1)) / std::sqrt(m) : 0;
    fit = std::sqrt(u2) / m;
}
}  // namespace

StandardsCalibration CalibrationOf(const std::vector<Standard>& standards,
                                   const std::vector<MeasuredFile>& measured) {
    StandardsCalibration c;
    c.refusal = ListRefusal(standards);
    if (c.Refused()) return c;
    int mixtures = 0;
    const std::vector<int> of = MixtureOf(standards, mixtures);
    std::vector<std::vector<std::size_t>> files(static_cast<std::size_t>(mixtures));
    for (std::size_t i = 0; i < standards.size(); ++i) {
        const MeasuredFile* f = i < measured.size() ? &measured[i] : nullptr;
        if (f && f->Ok()) {
            files[static_cast<std::size_t>(of[i])].push_back(i);
            continue;
        }
        // A file that gives no pair of heights gives nothing: its mixture is made of the
        // others, or is left out.
        c.left.push_back(standards[i].path);
        c.notes.push_back("Файл " + BaseName(standards[i].path) + " не вошел в калибровку: " +
                          (f ? f->heights.message : std::string("не измерен.")));
    }
    // Automatic stands for no source seen yet. Each height's source is compared with the one
    // before it, across both heights and all mixtures, and mixed stays set after the first change.
    HeightSource seen = HeightSource::Automatic;
    bool mixed = false;
    for (const std::vector<std::size_t>& replicates : files) {
        // A mixture that lost all its files takes no row, so a row's place can differ from its
        // mixture's number; row.files leads back to the standards.
        if (replicates.empty()) continue;
        MixtureRow row;
        row.c1 = standards[replicates[0]].c1;
        row.c2 = standards[replicates[0]].c2;
        row.files = replicates;
        for (int k = 0; k < 2; ++k) {
            std::vector<const HeightValue*> values;
            for (std::size_t i : replicates) {
                values.push_back(&measured[i].heights.value[k]);
                const HeightSource s = measured[i].heights.value[k].source;
                mixed = mixed || (seen != HeightSource::Automatic && s != seen);
                seen = s;
            }
            Average(values, row.h[k], row.uScatter[k], row.uFit[k]);
            row.u[k] = std::hypot(row.uScatter[k], row.uFit[k]);
        }
        c.rows.push_back(row);
    }
    if (mixed)
        c.notes.push_back(
            "Высоты калибровки взяты из разных источников (таблица пиков, сигнал, подгонка): "
            "сравните их масштаб.");
    return c;
}

StandardsRun MeasureStandards(const std::vector<Standard>& standards,
                              const SequenceWindows& windows, const KeepGoing& going) {
    StandardsRun run;
    // Checked before any file is read, so a bad list costs no measuring.
    run.calibration.refusal = ListRefusal(standards);
    if (run.calibration.Refused()) return run;
    for (const Standard& s : standards) {
        run.files.push_back(MeasureChromFile(s.path, windows));
        // Asked after each file, the last one included, with the number done; false drops the
        // files already measured as well.
        if (going && !going(run.files.size())) {
            run = StandardsRun{};
            run.stopped = true;
            return run;
        }
    }
    run.calibration = CalibrationOf(standards, run.files);
    return run;
}

SampleResult CalculateFile(const FittedCalibration& fitted, const UncertaintyModel* model,
                           const MeasuredFile& file, bool straight, int replicates) {
    SampleResult r;
    r.file = file;
    const FileHeights& f = file.heights;
    std::string said;
    if (f.Ok()) {
        // Calculated from the heights as written, as --calc would be given them; fitted
        // heights bring their own uncertainty into U.
        SampleHeights heights;
        for (int k = 0; k < 2; ++k)
            heights.h[k] = f.value[k].Written(), heights.u[k] = f.value[k].u;
        try {
            r.calc = CalculateSample(fitted, model, heights, straight, replicates);
            said = r.calc.result.ok ? r.calc.result.Note(kCommaStyle) : r.calc.result.refusal;
        } catch (const EMathError& e) {
            // The exception stops here: the caller gets a failed result with the reason in its
            // message.
            r.calc.result.ok = false;
            said = e.Message.str();  // the platform's own text, UTF-8
        }
        r.ok = r.calc.result.ok;
    }
    r.message = said + (said.empty() || f.message.empty() ? "" : " ") + f.message;
    return r;
}

SampleResult MeasureSample(const FittedCalibration& fitted, const UncertaintyModel* model,
                           const std::string& path, const SequenceWindows& windows, bool straight,
                           int replicates) {
    return CalculateFile(fitted, model, MeasureChromFile(path, windows), straight, replicates);
}

namespace {
// out is written even when the answer is false, so the c1 and c2 of AmountsFromName are to be used
// only when it returns true.
bool Number(const std::string& text, double& out) {
    const NumberRead r = ReadNumber(text);
    out = r.value;
    return r.Whole(text) && out >= 0 && std::isfinite(out);
}
}  // namespace

bool AmountsFromName(const std::string& path, double& c1, double& c2) {
    std::string name = BaseName(path);
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    std::vector<std::string> parts(1);
    for (char ch : name) {
        if (ch == '_')
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    // A word, then the two amounts: a date or a run's number is no pair of amounts.
    double word = 0;
    // Only the last three parts count: "mix_3_20.txt" gives 3 and 20, while "run_2024_05_12.txt"
    // fails because 2024 stands in the word's place. n >= 3 is tested first, as n is unsigned and
    // n - 3 would wrap.
    const std::size_t n = parts.size();
    return n >= 3 && !Number(parts[n - 3], word) && Number(parts[n - 2], c1) &&
           Number(parts[n - 1], c2);
}
