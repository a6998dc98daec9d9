// Samples from a spreadsheet, calculated row by row against the prepared calibration: each
// input line gives one output line, the input with C1, C2 and a message appended in the
// input's own separator and decimal style.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fitted.h"
#include "numbertext.h"
#include "uncertainty.h"

struct BatchResult {
    long rows = 0;    // sample rows calculated or refused
    long errors = 0;  // rows refused
};

// How a samples file is written, as far as the batch needs to know.
struct BatchStyle {
    char separator = ';';
    bool header = false;                // the first line that holds something names the columns
    std::size_t headerAt = 0;           // where that line starts
    std::size_t h1 = 0, h2 = 1;         // the fields that hold the heights
    NumberStyle numbers = kCommaStyle;  // the results' style: their decimal mark
    bool quoted = false;                // results quoted, since their decimal mark separates fields
};

// The separator is the one that gives the same number of fields on the most lines (quotes
// respected); a header naming H1 and H2 places the heights, else they follow an optional
// name; the results take the decimal mark the heights are written with.
BatchStyle DetectBatchStyle(std::string_view input);

// The fields of one line in the separator given, a field's quotes taken off and its doubled
// quotes read as one.
std::vector<std::string> BatchFields(std::string_view line, char separator);
// The lines that hold something, each as its fields, the header left out, in the style
// DetectBatchStyle finds; each with its line number, from 1.
struct BatchRecord {
    int line = 0;
    std::vector<std::string> fields;
};
std::vector<BatchRecord> BatchRecords(std::string_view input, const BatchStyle& style);
// A workbook or any other binary file is no table: its bytes would come back as rows of
// garbage.
bool LooksBinary(std::string_view text);

// A height cell read whole: blanks around it, a sign, digits in groups of three separated by
// a blank, a no-break space, a narrow no-break space or an apostrophe, a decimal comma or
// point, an exponent. Nothing when anything else is left over.
std::optional<double> ReadBatchHeight(std::string_view cell);

// The uncertainty columns U(C1) and U(C2), when the model is given: heights averaged over
// `replicates` injections.
struct BatchUncertainty {
    const UncertaintyModel* model = nullptr;
    int replicates = 1;
};

// Each row against the fitted calibration. The output goes to write in pieces; progress, when
// given, is called now and then with the number of lines done.
BatchResult RunBatch(const FittedCalibration& calib, std::string_view input, bool straight,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(long)>& progress = {},
                     const BatchUncertainty& uncertainty = {});
