// A calibration from a sequence of chromatograms: the standards' files with the amounts of
// their mixtures, measured in one pair of windows, give the calibration table's rows (the
// replicate injections of a mixture one row, their mean); the samples' files measured the
// same way give their concentrations. No Qt: the window and the command line both call it,
// and neither measures a height itself.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "calibtable.h"
#include "fitted.h"
#include "heights.h"
#include "uncertainty.h"

// One injection of a standard: its file and the amounts of its mixture. Several injections
// with the same amounts are replicates of one mixture.
struct Standard {
    std::string path;  // the file system's bytes
    double c1 = 0, c2 = 0;
};

// The windows every file is measured in, and each window's source as chosen.
struct SequenceWindows {
    PeakWindow w[2];
    HeightSource source[2] = {HeightSource::Automatic, HeightSource::Automatic};
    // As the chromatogram window measures: a run whose peak table holds no heights has them
    // from the signal where the table was chosen (SourcesFor). Else each source as given.
    bool signalWithoutTable = false;
    // The detector channel read in a file that holds several, counted from 1 in the file's
    // order; 0: none, and such a file is refused with its channels named.
    int channel = 0;
};

// One file as measured: the sample's name it gives (its file name when it names none), both
// heights with their sources, or why not.
struct MeasuredFile {
    std::string path;
    std::string sampleName;  // empty when the file could not be read
    FileHeights heights;
    // The file's detector channels when it holds several and none was chosen; else 0.
    std::size_t channelsToChoose = 0;
    bool Ok() const { return heights.Ok(); }
};
// Reads the file and measures both heights in the windows.
MeasuredFile MeasureChromFile(const std::string& path, const SequenceWindows& windows);

// One mixture: a row of the calibration table.
struct MixtureRow {
    double c1 = 0, c2 = 0;
    double h[2] = {0, 0};            // the mean of the replicates' heights
    double u[2] = {0, 0};            // its standard uncertainty: both parts below together
    double uScatter[2] = {0, 0};     // from the replicates' scatter, s/√m; 0 for one injection
    double uFit[2] = {0, 0};         // from the fits' own u, √Σu²/m; 0 for heights not fitted
    std::vector<std::size_t> files;  // the replicates measured, by index into the list
    int Replicates() const { return static_cast<int>(files.size()); }
    // The row as the table's grid holds it: C1, H1, C2, H2 with decimal commas.
    CalibTable::Row Cells() const;
};

// What a list of standards gives: the rows in the order their mixtures first appear, what is
// said of files left out and of the whole, or the refusal of the whole list.
struct StandardsCalibration {
    std::string refusal;             // UTF-8; empty when the list can be used
    std::vector<MixtureRow> rows;    // empty when refused
    std::vector<std::string> notes;  // UTF-8: each file left out, named, with why
    std::vector<std::string> left;   // the files left out, by path, in order
    bool Refused() const { return !refusal.empty(); }
    CalibTable Table() const;  // the rows as the table's grid holds them
};

// The table holds this many mixtures; a list of more is refused before anything is measured.
constexpr int kMaxMixtures = kDataRows;
// The mixtures a list holds, by first appearance; each standard's index into them.
std::vector<int> MixtureOf(const std::vector<Standard>& standards, int& mixtures);
// Why the list cannot be used whatever its files give (no standards, more mixtures than the
// table holds, an amount not above zero); empty when it can.
std::string ListRefusal(const std::vector<Standard>& standards);

// The rows from the standards and their files as measured (measured[i] is standards[i]'s).
StandardsCalibration CalibrationOf(const std::vector<Standard>& standards,
                                   const std::vector<MeasuredFile>& measured);

// Called after each file with the number done; false stops the work.
using KeepGoing = std::function<bool(std::size_t done)>;

// The whole list: refused before anything is read when ListRefusal says so, else each file
// measured in turn. Stopped, it gives nothing but stopped.
struct StandardsRun {
    bool stopped = false;
    std::vector<MeasuredFile> files;
    StandardsCalibration calibration;
};
StandardsRun MeasureStandards(const std::vector<Standard>& standards,
                              const SequenceWindows& windows, const KeepGoing& going = {});

// A sample's file measured and calculated against the fitted calibration, with its U when a
// model is given.
struct SampleResult {
    MeasuredFile file;
    Calculation calc;     // when both heights were measured
    bool ok = false;      // both heights and the concentrations
    std::string message;  // UTF-8: the calculation's note or refusal, then the file's message
};
SampleResult CalculateFile(const FittedCalibration& fitted, const UncertaintyModel* model,
                           const MeasuredFile& file, bool straight, int replicates = 1);
SampleResult MeasureSample(const FittedCalibration& fitted, const UncertaintyModel* model,
                           const std::string& path, const SequenceWindows& windows, bool straight,
                           int replicates = 1);

// The amounts a file's name holds, as mix_02_10.cdf does: a word, then two numbers, each
// after "_"; false when it holds no such two. A guess for the user to confirm, never taken as
// given.
bool AmountsFromName(const std::string& path, double& c1, double& c2);
