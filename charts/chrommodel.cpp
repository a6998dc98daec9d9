#include "chrommodel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QSettings>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include "numbertext.h"
#include "qutf8.h"
#include "shown.h"

ChromModel::ChromModel(const QString& key)
    : key_(key),
      pairMeasure_(
          [](const Chromatogram& c, const std::array<PeakWindow, 2>& w,
             const std::array<HeightSource, 2>& s) { return MeasurePair(c, w.data(), s.data()); }) {
    Recall();
    Measure();
}

// How long the window waits for a measurement before it shows it as pending: well inside the
// tenth of a second a key or a click is answered in.
constexpr int kQuickMs = 40;

// A fit still running keeps its copies and ends on its own; its result goes nowhere.
ChromModel::~ChromModel() = default;

void ChromModel::SetFiles(const QStringList& files) {
    files_ = files;
    current_ = -1;
    channel_.clear();
}

bool ChromModel::Load(int index, int channel) {
    if (index < 0 || index >= files_.size()) return false;
    const std::string path = QFile::encodeName(files_[index]).toStdString();
    read_ = ReadChromatogram(path, channel);
    if (read_.needsChannel) {
        const auto& names = read_.channels;
        if (const auto at = std::find(names.begin(), names.end(), channel_); at != names.end())
            read_ = ReadChromatogram(path, static_cast<int>(at - names.begin()) + 1);
    } else if (read_.ok && channel > 0 &&
               static_cast<std::size_t>(read_.channel) <= read_.channels.size()) {
        channel_ = read_.channels[static_cast<std::size_t>(read_.channel - 1)];
    }
    current_ = index;
    selection_.reset();
    tableRatio_ = read_.ok ? TableToSignalRatio(read_.chrom) : NAN;
    Measure();
    return read_.ok;
}

void ChromModel::SetWindow(int k, const PeakWindow& w) {
    window_[k] = w;
    hasWindow_[k] = true;
    Measure();
}

void ChromModel::SetSource(int k, HeightSource s) {
    // The pair is fitted as one: both windows take the fit together, and leave it together.
    if (s == HeightSource::Fit || source_[1 - k] == HeightSource::Fit) source_[1 - k] = s;
    source_[k] = s;
    Measure();
}

namespace {
// A window made from a time: the default width, reaching the valleys around its peak when it
// is measured.
PeakWindow FromTime(double t) {
    PeakWindow w{t, DefaultHalfWidth(t)};
    w.toValleys = true;
    return w;
}
}  // namespace

bool ChromModel::SelectPeak(int row) {
    if (!read_.ok || row < 0 || row >= static_cast<int>(read_.chrom.peaks.size())) return false;
    const double t = read_.chrom.peaks[static_cast<std::size_t>(row)].time;
    selection_ = FromTime(t);
    return true;
}

int ChromModel::SelectAt(double minutes) {
    if (!read_.ok) return -1;
    // The nearest table peak within reach, else the highest point of the signal near the click.
    const auto& peaks = read_.chrom.peaks;
    const double reach = DefaultHalfWidth(minutes);
    int best = -1;
    for (int i = 0; i < static_cast<int>(peaks.size()); ++i) {
        const double d = std::fabs(peaks[static_cast<std::size_t>(i)].time - minutes);
        if (d <= reach &&
            (best < 0 || d < std::fabs(peaks[static_cast<std::size_t>(best)].time - minutes)))
            best = i;
    }
    if (best >= 0) {
        SelectPeak(best);
        return best;
    }
    const auto& t = read_.chrom.times;
    const auto& y = read_.chrom.signal;
    const auto a = std::lower_bound(t.begin(), t.end(), minutes - reach);
    const auto b = std::upper_bound(t.begin(), t.end(), minutes + reach);
    if (a == b) return -1;
    const auto top = std::max_element(y.begin() + (a - t.begin()), y.begin() + (b - t.begin()));
    const double at = t[static_cast<std::size_t>(top - y.begin())];
    selection_ = FromTime(at);
    return -1;
}

void ChromModel::SelectRange(double from, double to) {
    if (from > to) std::swap(from, to);
    if (!(to > from)) {
        SelectAt(from);
        return;
    }
    selection_ = PeakWindow{(from + to) / 2, (to - from) / 2};
}

void ChromModel::Measure() {
    Measured m;
    if (current_ >= 0 && !read_.ok) m.notes << Q(read_.message);
    // A run without heights in its table has only its signal to give: for this run alone, the
    // sources the user chose stay as they are for the next.
    HeightSource used[2] = {source_[0], source_[1]};
    if (read_.ok) SourcesFor(read_.chrom, source_, used);
    const auto& peaks = read_.chrom.peaks;
    const bool noHeights = read_.ok && std::none_of(peaks.begin(), peaks.end(),
                                                    [](const ChromPeak& p) { return p.height; });
    // Said only where a source asked for the table: heights fitted or from the signal take
    // nothing from it.
    const bool fromTable = source_[0] == HeightSource::Table || source_[1] == HeightSource::Table;
    if (read_.ok && peaks.empty() && fromTable)
        m.notes << "В файле нет таблицы пиков: высоты берутся по сигналу.";
    else if (noHeights && fromTable)
        m.notes << "В таблице пиков файла нет высот: для него высоты берутся по сигналу.";
    if (read_.ok && TableInOtherUnit(tableRatio_)) {
        const bool larger = tableRatio_ > 1;
        const double times = larger ? tableRatio_ : 1 / tableRatio_;
        const double rounded = std::pow(10.0, std::floor(std::log10(times)) - 1);
        m.notes << QString(
                       "Высоты таблицы пиков примерно в %1 раз %2 сигнала: таблица и сигнал "
                       "в разных единицах.")
                       .arg(Q(HeightText(std::round(times / rounded) * rounded, kCommaStyle)),
                            larger ? "больше" : "меньше");
    }
    // Both windows are measured together, so that they never take one peak.
    const bool both = hasWindow_[0] && hasWindow_[1] && read_.ok;
    const unsigned request = ++*latest_;
    if (watcher_) {  // an older fit's result, if it comes, is not this request's
        watcher_->disconnect();
        watcher_.release()->deleteLater();
    }
    busy_ = false;
    if (!both) {
        Complete(m, nullptr, used);
        measured_ = m;
        return;
    }
    // The pair is measured away from the window, on copies: a fit (chosen, or taken by the
    // automatic choice for fused peaks) takes its time. A measurement done within a moment is
    // shown at once; a longer one comes when it is done, the heights pending meanwhile.
    QFuture<std::optional<PairHeights>> future = QtConcurrent::run(
        [measure = pairMeasure_, latest = latest_, request, chrom = read_.chrom,
         windows = std::array<PeakWindow, 2>{window_[0], window_[1]},
         sources = std::array<HeightSource, 2>{used[0], used[1]}]() -> std::optional<PairHeights> {
            if (*latest != request) return std::nullopt;  // replaced before its turn came
            return measure(chrom, windows, sources);
        });
    QElapsedTimer waited;
    waited.start();
    while (!future.isFinished() && waited.elapsed() < kQuickMs) QThread::usleep(500);
    if (future.isFinished()) {
        const std::optional<PairHeights> pair = future.result();
        Complete(m, pair ? &*pair : nullptr, used);
        measured_ = m;
        return;
    }
    Measured pending = m;
    pending.fitting = true;
    for (int k = 0; k < 2; ++k) pending.window[k] = window_[k];
    measured_ = pending;
    busy_ = true;
    watcher_ = std::make_unique<QFutureWatcher<std::optional<PairHeights>>>();
    QObject::connect(watcher_.get(), &QFutureWatcherBase::finished, watcher_.get(),
                     [this, request, m, used0 = used[0], used1 = used[1]]() mutable {
                         if (*latest_ != request) return;
                         const std::optional<PairHeights> pair = watcher_->result();
                         if (!pair) return;
                         const HeightSource used[2] = {used0, used1};
                         Complete(m, &*pair, used);
                         measured_ = m;
                         busy_ = false;
                         if (OnMeasured) OnMeasured();
                     });
    watcher_->setFuture(future);
}

void ChromModel::Complete(Measured& m, const PairHeights* pair, const HeightSource used[2]) const {
    if (pair && !pair->pairNote.empty()) m.notes << Q(pair->pairNote);
    if (pair) m.fit = pair->fit;
    for (int k = 0; k < 2; ++k) {
        m.window[k] = pair ? pair->window[k] : window_[k];
        if (!hasWindow_[k] || !read_.ok) continue;
        m.h[k] = pair ? pair->h[k] : MeasureHeight(read_.chrom, m.window[k], used[k]);
        if (!m.h[k].message.empty()) m.notes << Q(WindowNote(k, m.h[k].message));
    }
}

QString ChromModel::Origin() const {
    if (!read_.ok || !measured_.Both()) return {};
    QStringList windows;
    for (int k = 0; k < 2; ++k) {
        const PeakWindow& w = measured_.h[k].window;
        windows << QString("H%1 — окно %2–%3 мин, %4")
                       .arg(k + 1)
                       .arg(Q(MinutesText(w.From(), kCommaStyle)),
                            Q(MinutesText(w.To(), kCommaStyle)),
                            NamesOf(measured_.h[k].source).name);
    }
    return "Хроматограмма " + Q(read_.chrom.fileName) + ":\n" + windows.join(";\n");
}

std::optional<ChromModel::Sent> ChromModel::ToSend() const {
    if (!read_.ok || !measured_.Both()) return std::nullopt;
    Sent s;
    for (int k = 0; k < 2; ++k) s.h[k] = ValueOf(measured_.h[k]);
    s.origin = Origin();
    return s;
}

std::optional<ChromModel::Question> ChromModel::ReplaceQuestion(int row, const QString& old1,
                                                                const QString& old2) const {
    // Heights already in the row are a calibration's; there is no undo, so ask first.
    const std::optional<Sent> s = ToSend();
    if (!s || (old1.isEmpty() && old2.isEmpty())) return std::nullopt;
    return Question{QString("В строке %1 уже есть высоты %2 и %3.").arg(row).arg(old1, old2),
                    QString("Заменить их высотами %1 и %2 из хроматограммы?")
                        .arg(Q(HeightText(s->h[0].height, kCommaStyle)),
                             Q(HeightText(s->h[1].height, kCommaStyle)))};
}

// The windows are kept for the calibration's data file, apart from the program's settings.
QString ChromModel::SettingsKey(const QString& key) {
    // A table not yet saved has a name of its own, apart from every path's.
    return "windows/" +
           (key.isEmpty() ? QString("untitled") : QString::fromLatin1(key.toUtf8().toHex()));
}

void ChromModel::CarryWindows(const QString& from, const QString& to) {
    if (from == to) return;
    QSettings settings("virdan", "chromatogram");
    const QVariant kept = settings.value(SettingsKey(from));
    if (!kept.isValid()) return;
    settings.setValue(SettingsKey(to), kept);
    if (from.isEmpty()) settings.remove(SettingsKey(from));
}

void ChromModel::Remember() const {
    QSettings settings("virdan", "chromatogram");
    QStringList v;
    for (int k = 0; k < 2; ++k)
        v << (hasWindow_[k] ? QString::number(window_[k].centre, 'g', 17) : "") + ";" +
                 QString::number(window_[k].halfWidth, 'g', 17) + ";" + NamesOf(source_[k]).word +
                 (window_[k].toValleys ? ";valleys" : "");
    settings.setValue(SettingsKey(key_), v);
}

void ChromModel::Recall() {
    QSettings settings("virdan", "chromatogram");
    const QStringList v = settings.value(SettingsKey(key_)).toStringList();
    for (int k = 0; k < 2 && k < v.size(); ++k) {
        const QStringList f = v[k].split(';');
        if (f.size() != 3 && f.size() != 4) continue;
        bool c = false, h = false;
        PeakWindow w{f[0].toDouble(&c), f[1].toDouble(&h)};
        w.toValleys = f.size() == 4 && f[3] == "valleys";
        if (c && h && w.halfWidth > 0) window_[k] = w, hasWindow_[k] = true;
        // The automatic choice is kept without a word.
        source_[k] = SourceFromWord(f[2].toStdString()).value_or(HeightSource::Automatic);
    }
}
