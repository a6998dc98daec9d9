// The two peak heights a calculation needs, measured in retention windows of a chromatogram
// read: from the file's own peak table, from the detector signal, or both from one fit of the
// pair. No Qt, no widgets: the window, the command line and the fuzzer share it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chromfile.h"
#include "numbertext.h"
#include "pairfit.h"

enum class HeightSource { Automatic, Table, Signal, Fit };

// Every name a source goes by: the word scripts use (and a Russian one they accept), the name
// a record gives it, the choice in the window's box and the chart's legend. Automatic, what
// a script gets when it names none and the window's first choice, has no word: a height it
// gave names the source it took.
struct SourceNames {
    HeightSource source;
    const char* word;     // "table", "signal", "fit"
    const char* russian;  // accepted after --source as well
    const char* name;     // "таблица пиков", "сигнал"
    const char* choice;   // "из таблицы пиков", "по сигналу"
    const char* legend;   // beside a window's band on the chart
};
const SourceNames& NamesOf(HeightSource s);
// The source a word names (either language); nothing when it names none.
std::optional<HeightSource> SourceFromWord(std::string_view word);
// The sources a user chooses from, in the order the window's box lists them.
constexpr HeightSource kChosenSources[] = {HeightSource::Automatic, HeightSource::Table,
                                           HeightSource::Signal, HeightSource::Fit};

struct PeakHeight {
    bool ok = false;
    PeakWindow window;    // the window it was measured in
    std::string message;  // UTF-8: why there is no height, or a note (two table peaks)
    double height = 0;
    HeightSource source = HeightSource::Table;  // Table, Signal or Fit: where it came from
    double apexTime = 0, apexValue = 0;         // the apex on the trace
    // The straight baseline under a signal height: two points (time, value), the valleys
    // where it starts and ends; and the peak's own valleys, its drop lines where its group
    // holds more than one peak (fused).
    double baseTime[2] = {0, 0}, baseValue[2] = {0, 0};
    double valleyTime[2] = {0, 0};
    bool fused = false;
    int tablePeak = -1;  // the peak table's row that gave the height
    // A fitted height: its standard uncertainty, and beside it the window's signal height
    // (NaN when the signal gives none).
    double u = 0;
    double signalHeight = 0;
    double quality = 0;  // the fit's residual against the run's noise
};

// The height of the peak in the window. Fit needs both windows (MeasurePair). Table: the table's
// peak there (the one nearest the window's centre, the time the user chose, when several are).
// Signal: as a data system measures it (valleys.h): the highest apex of the signal in the
// window, its top a Gaussian's, above the straight baseline between its valleys, or, in a
// group of fused peaks, between the group's first and last valley (and said so); the window
// says which peak, never where its baseline runs. Automatic: the table's when it has a peak
// with a height in the window, else the signal's.
PeakHeight MeasureHeight(const Chromatogram& c, const PeakWindow& w, HeightSource source);

// How the peak table's heights compare with the signal: the median, over the table's peaks
// with a height, of the height divided by the signal there above the run's median; NaN when
// no peak gives one. Near 1 when both are in the detector's unit; some data systems keep the
// table in another (a million times larger, say).
double TableToSignalRatio(const Chromatogram& c);
// Whether that ratio says another unit: beyond a factor of three either way.
bool TableInOtherUnit(double ratio);

// The two windows a pair of retention times gets when none is given: each the default of its
// own time, but never reaching past the midpoint between the two, so that they never overlap.
void DefaultWindows(const double times[2], PeakWindow out[2]);

// Both heights of a pair, measured together so that the two windows never take one peak.
// When either window asks for the fit, the pair is fitted as one (both heights fitted). The
// automatic choice takes, for each window, the table's height where the table has its peak,
// else the signal's where the peak stands alone and the fit's where it is fused, and says
// which it took where it took more than the table. Windows made from times reach the valleys
// around their peaks and meet in the valley between them; windows that overlap are narrowed to
// meet at the midpoint between their times (and the message says so), and two windows that
// still take the same table peak or the same signal apex give no height at all.
struct PairHeights {
    PeakWindow window[2];  // as measured, narrowed where they overlapped
    PeakHeight h[2];
    bool narrowed = false;
    bool samePeak = false;
    PairFit fit;  // when the heights were fitted: the model, for drawing
    bool Ok() const { return h[0].ok && h[1].ok; }
    // UTF-8: each window's own message, the narrowing, the refusal, and which source gave
    // which height when they differ.
    std::string message;
    // The same without each window's own message, for who says those apart.
    std::string pairNote;
};
PairHeights MeasurePair(const Chromatogram& c, const PeakWindow windows[2],
                        const HeightSource sources[2]);

// A height on its way from a chromatogram to a calculation: the number measured, its standard
// uncertainty (a fit's; 0 for the others), where it came from and the window it was measured
// in. Fields and batch rows show it as HeightText writes it; the calculation is given the
// number that text stands for (Written), so what is read is what was calculated.
struct HeightValue {
    double height = 0;
    double u = 0;
    HeightSource source = HeightSource::Table;
    PeakWindow window;
    double Written() const;
    bool Fitted() const { return source == HeightSource::Fit; }
};
HeightValue ValueOf(const PeakHeight& h);

// Both heights of a file as read: its reading's message when it could not be read.
struct FileHeights {
    bool has[2] = {false, false};  // each height measured
    bool Ok() const { return has[0] && has[1]; }
    HeightValue value[2];
    // A fitted pair's figures: each peak's retention time, width and area, and Rs.
    bool fitted = false;
    FittedPeak peak[2];
    double resolution = 0;
    double quality = 0;   // a fit's residual against the run's noise; 0 when nothing was fitted
    std::string message;  // UTF-8
};
FileHeights MeasureFile(const ChromRead& read, const PeakWindow windows[2],
                        const HeightSource sources[2]);

// The sources a run is measured with: those chosen, except that a run whose peak table holds
// no height has only its signal to give, so a window that asks for the table takes the signal.
void SourcesFor(const Chromatogram& c, const HeightSource chosen[2], HeightSource used[2]);

// A fitted peak as a chromatographer reads it (PeakFiguresText).
std::string FiguresText(int k, const FittedPeak& p, NumberStyle style);
// What is said of one window's height, named for it: "H1: " and the message.
std::string WindowNote(int k, const std::string& message);
