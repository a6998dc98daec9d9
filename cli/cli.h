// The command line: the window with a data file, one calculation, a batch of samples, help
// and version. Everything but the window runs without a display.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <string>

#include "calibcheck.h"
#include "calibtable.h"
#include "fitted.h"
#include "heights.h"

struct CommandLine {
    enum Mode {
        Window,
        Calc,
        Batch,
        ChromBatch,
        Heights,
        Check,
        Help,
        Version,
        Usage
    } mode = Window;
    QString file;     // the window's data file, when one is given
    QString h1, h2;   // --calc
    QString samples;  // --batch: a file, or "-" for standard input
    QString table;    // --table; empty: what the window would load
    QString output;   // --output; empty: standard output
    QString report;   // --report
    QString sample;   // --sample: the sample's name on the report
    bool straight = true;
    bool uncertainty = false;      // --uncertainty
    int replicates = 1;            // --replicates: injections averaged for each height
    QStringList chromatograms;     // --batch or --heights with chromatogram files
    double retention[2] = {0, 0};  // --peaks, minutes
    double halfWidth = 0;          // --window, minutes; 0: each time's default
    HeightSource source = HeightSource::Automatic;  // --source
    double tolerance = kDefaultTolerance;           // --tolerance for --check, percent
    QString text;  // help, version, or what is wrong with the usage
};

// True when the arguments ask for more than the window (any option, or more than a file).
bool WantsCommandLine(int argc, char** argv);

// Parses without exiting; a Qt application object must exist.
CommandLine ParseCommandLine(const QStringList& arguments);

struct Calculation;
// Writes the report of a --calc from the calculation's table, its fitted calibration, the
// calculation (results and U) and the data file; false when the file could not be written.
// The program passes one in, as it has the report's painting; the command line itself draws
// nothing.
using ReportWriter = std::function<bool(const CommandLine& cl, const CalibTable& table,
                                        const FittedCalibration& fitted, const Calculation& calc,
                                        const std::string& tablePath)>;

// Runs a command-line mode and returns the exit code: 0 done, 1 refused or rows with errors,
// 2 a usage error or a file that cannot be read or written.
int RunCommandLine(const CommandLine& cl, std::FILE* out, std::FILE* err,
                   const ReportWriter& report = {});
