// Samples from a spreadsheet, calculated row by row against the prepared calibration: each
// input line gives one output line, the input with C1, C2 and a message appended in the
// input's own separator and decimal style.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct BatchResult {
    long rows = 0;    // sample rows calculated or refused
    long errors = 0;  // rows refused
};

// The calibration must be prepared (PrepareCalibration). The output goes to write in pieces;
// progress, when given, is called now and then with the number of lines done.
BatchResult RunBatch(std::string_view input, bool straight,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(long)>& progress = {});
