// What the chromatogram window works on, without a widget: the files stepped through, the
// chromatogram read, the two retention windows and their sources, the selection, and the
// heights measured from them; the windows and sources are remembered for each calibration's
// data file. The window shows this and turns clicks into its calls.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "heights.h"

template <class T>
class QFutureWatcher;

class ChromModel {
  public:
    // key names the calibration the windows are remembered for (its data file's full path;
    // empty for a new table not yet saved); what was remembered for it is recalled.
    explicit ChromModel(const QString& key);
    ~ChromModel();
    ChromModel(const ChromModel&) = delete;
    ChromModel& operator=(const ChromModel&) = delete;

    // A pair is measured away from the thread that asks (the window's), on copies of the run
    // and the windows; what is done within a moment is shown at once. A longer one (a fit)
    // leaves the model Busy, its heights pending, until it is done; then OnMeasured is called
    // on the asking thread. A result that a newer request (another window, source or file)
    // replaced is dropped, and a request still waiting its turn when it is replaced is never
    // started.
    bool Busy() const { return busy_; }
    std::function<void()> OnMeasured;
    // What measures a pair: MeasurePair, unless a test stands in for it with a timing of its
    // own. Called on the worker thread with the request's copies.
    using PairMeasure = std::function<PairHeights(
        const Chromatogram&, const std::array<PeakWindow, 2>&, const std::array<HeightSource, 2>&)>;
    void SetPairMeasure(PairMeasure measure) { pairMeasure_ = std::move(measure); }

    // The windows and sources belong to the calibration's table. They are remembered for it
    // when its heights are sent (Keep), not while other runs are looked at; and they follow
    // the table to a new name: the model is given it (Rekey) and what was remembered under
    // the old one is carried there (CarryWindows: copied, or moved from a table not yet
    // saved, which leaves nothing behind for the next new one).
    void Keep() const { Remember(); }
    void Rekey(const QString& key) { key_ = key; }
    const QString& Key() const { return key_; }
    static void CarryWindows(const QString& from, const QString& to);

    // The files to step through; the channel chosen for the last ones is forgotten.
    void SetFiles(const QStringList& files);
    const QStringList& Files() const { return files_; }
    int Current() const { return current_; }
    // Reads the file at index and makes it the current one: its chromatogram, or its reading's
    // message. The windows, their sources and what is remembered never change by a read; a
    // file without heights in its peak table has its windows measured from the signal.
    // channel counts a file's detector channels from 1; with 0, a file of several channels
    // shows the one of the name chosen last, or asks (Read().needsChannel) when it has none
    // of that name.
    bool Load(int index, int channel = 0);
    const ChromRead& Read() const { return read_; }
    // The peak table's heights against the signal (TableToSignalRatio) for the file read.
    double TableRatio() const { return tableRatio_; }

    bool HasWindow(int k) const { return hasWindow_[k]; }
    const PeakWindow& Window(int k) const { return window_[k]; }
    HeightSource Source(int k) const { return source_[k]; }
    void SetWindow(int k, const PeakWindow& w);
    void SetSource(int k, HeightSource s);

    // The selection: a peak of the table, the highest point near a time, or a range.
    const std::optional<PeakWindow>& Selection() const { return selection_; }
    bool SelectPeak(int row);
    // The table row taken, or -1 when the signal's highest point near the time was.
    int SelectAt(double minutes);
    void SelectRange(double from, double to);
    void ClearSelection() { selection_.reset(); }

    // The heights as the windows give them now, and what to say of them.
    struct Measured {
        PeakHeight h[2];
        PeakWindow window[2];  // as measured: narrowed where the two overlapped
        QStringList notes;     // for the window's message area, in order
        PairFit fit;           // the fitted pair, when the heights were fitted
        bool fitting = false;  // the pair is being fitted: no height yet
        bool Both() const { return h[0].ok && h[1].ok; }
    };
    const Measured& Heights() const { return measured_; }

    // Where the heights shown come from, for a record: the file, then each window and its
    // source, a line each; empty when the two are not both measured.
    QString Origin() const;

    // The heights as they leave for the calculation or a calibration row, each as a value,
    // with where they came from; when both are measured.
    struct Sent {
        HeightValue h[2];
        QString origin;
    };
    std::optional<Sent> ToSend() const;

    // What «В строку калибровки» asks before it replaces the heights a calibration row already
    // holds (old1, old2, as the row shows them); nothing when the row holds none.
    struct Question {
        QString text, informative;
    };
    std::optional<Question> ReplaceQuestion(int row, const QString& old1,
                                            const QString& old2) const;

  private:
    void Measure();
    // The heights from the pair measured (none when the windows are not both set): the
    // windows as measured, each height and the notes in their order.
    void Complete(Measured& m, const PairHeights* pair, const HeightSource used[2]) const;
    void Remember() const;
    void Recall();
    static QString SettingsKey(const QString& key);

    QString key_;
    QStringList files_;
    int current_ = -1;
    std::string channel_;  // the name of the channel chosen last, in a file of several
    ChromRead read_;
    double tableRatio_ = NAN;
    bool hasWindow_[2] = {false, false};
    PeakWindow window_[2];
    HeightSource source_[2] = {HeightSource::Automatic, HeightSource::Automatic};
    std::optional<PeakWindow> selection_;
    Measured measured_;
    bool busy_ = false;
    PairMeasure pairMeasure_;
    // The latest request's number, shared with the work it started.
    std::shared_ptr<std::atomic<unsigned>> latest_ = std::make_shared<std::atomic<unsigned>>(0);
    std::unique_ptr<QFutureWatcher<std::optional<PairHeights>>> watcher_;
};
