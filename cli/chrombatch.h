// Chromatograms as a batch: the two peak heights of each file measured in the same retention
// windows and calculated against the prepared calibration, one output row a file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "heights.h"
#include "sequence.h"

struct PeakWindows {
    PeakWindow w[2];
    HeightSource source = HeightSource::Automatic;
};

// Retention times as given after --peaks: two numbers separated by ";", blanks, or a comma
// when both are written with decimal points; "2,5,3,1" is read as 2.5 and 3.1. False with a
// reason (UTF-8) when they cannot be told apart or are not numbers.
bool ReadRetentionTimes(std::string_view text, double out[2], std::string& why);
// A half-width or a time written with a decimal comma or point; false when it is no number.
bool ReadMinutes(std::string_view text, double& out);

// The batch's heading, after its byte order mark, and one file's row, each with its line end:
// sample name; file name; H1; H2; C1; C2; message, ";" and decimal commas; U(C1) and U(C2)
// after them with the uncertainty, a fitted pair's figures with figures. The window's
// samples are written by the same two.
std::string ChromBatchHeading(bool uncertainty, bool figures);
std::string ChromBatchRow(const SampleResult& s, bool uncertainty, bool figures);

// A chromatogram file as the command line reads it: the detector channel --channel gave (0:
// none); a file of several read without one is refused with their names and how to choose.
ChromRead ReadChromatogramChannel(const std::string& path, int channel);
// How the command line chooses among a file's channels, for a file of that many.
std::string ChannelHint(std::size_t channels);

// Against the fitted calibration: a heading, then for each file in
// order: sample name; file name; H1; H2; C1; C2; message, ";" and decimal commas; a file that
// cannot be read or measured or calculated has its message in its row and counts as an error.
// With the uncertainty's model, two columns more after the message: U(C1) and U(C2), as the
// samples batch has them. Every file is read in the detector channel given
// (ReadChromatogramChannel). done, when given, is told the number of files done after each.
BatchResult RunChromBatch(const FittedCalibration& calib, const std::vector<std::string>& files,
                          int channel, const PeakWindows& windows, bool straight,
                          const std::function<void(std::string_view)>& write,
                          const BatchUncertainty& unc = {},
                          const std::function<void(long)>& done = {});
