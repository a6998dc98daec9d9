// Arbitrary bytes as a batch of samples against a fixed calibration: nothing crashes, and
// every input line gives exactly one output line, in order, starting with the input line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "batch.h"
#include "calculate.h"
#include "strutil.h"
#include "ukmas.h"

namespace {
const char* const kTable[5][4] = {{},
                                  {"2", "22", "1", "7"},
                                  {"1", "12", "1", "6"},
                                  {"1", "14", "2", "11"},
                                  {"1", "17", "3", "16"}};

void Require(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Seams.rowCount = [] { return 5; };
    Seams.cell = [](int col, int row, char* buf, int size) {
        CopyN(buf, kTable[row][col], size - 1);
    };
    std::string refusal;
    Require(PrepareCalibration(refusal));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    for (bool straight : {true, false}) {
        std::string out;
        const BatchResult r =
            RunBatch(in, straight, [&](std::string_view piece) { out.append(piece); });
        // Line for line: the same number of line feeds, each output line beginning with its
        // input line.
        std::size_t ia = 0, oa = 0;
        for (;;) {
            const std::size_t ie = in.find('\n', ia), oe = out.find('\n', oa);
            Require((ie == std::string_view::npos) == (oe == std::string::npos));
            std::string_view inLine =
                in.substr(ia, ie == std::string_view::npos ? std::string_view::npos : ie - ia);
            if (!inLine.empty() && inLine.back() == '\r') inLine.remove_suffix(1);
            Require(out.compare(oa, inLine.size(), inLine) == 0);
            if (ie == std::string_view::npos) break;
            ia = ie + 1;
            oa = oe + 1;
        }
        Require(r.errors <= r.rows);
    }
    return 0;
}
