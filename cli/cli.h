// The command line: the window with a data file, or one of the modes that run without a
// display (a calculation, batches, the heights of a chromatogram, the calibration's check),
// help and version. Each mode is a file of its own (mode.h).
#pragma once

#include <QString>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "calibtable.h"
#include "fitted.h"

class Mode;

// What the arguments ask for: the window, a mode to run, or a text to print.
struct CommandLine {
    enum Kind { Window, Run, Help, Version, Usage } kind = Window;
    QString file;  // the window's data file, when one is given
    QString text;  // help, version, or what is wrong with the usage
    std::shared_ptr<const Mode> mode;
    // Whether the mode draws pages (a report), which takes Qt's widgets.
    bool DrawsPages() const;
};

// True when the arguments ask for more than the window (any option, or more than a file).
bool WantsCommandLine(int argc, char** argv);

// Parses without exiting; a Qt application object must exist.
CommandLine ParseCommandLine(const QStringList& arguments);

// What a --calc asks of its report: the heights as typed, the method, the file, the sample.
struct ReportRequest {
    QString h1, h2;
    bool straight = true;
    QString file;
    QString sample;
};
struct Calculation;
// Writes the report of a --calc from the calibration fitted from the table (with its rows), the
// calculation (results and U) and the data file; false when the file could not be written.
// The program passes one in, as it has the report's painting; the command line itself draws
// nothing.
using ReportWriter = std::function<bool(const ReportRequest& asked, const FittedCalibration& fitted,
                                        const Calculation& calc, const std::string& tablePath)>;

// Runs a command-line mode and returns the exit code: 0 done, 1 refused or rows with errors,
// 2 a usage error or a file that cannot be read or written.
int RunCommandLine(const CommandLine& cl, std::FILE* out, std::FILE* err,
                   const ReportWriter& report = {});
