// Arbitrary bytes read as an AIA chromatogram from memory, through the netCDF library, and
// checked as every reader's runs are (chromchecks.h).
#include <cstdint>

#include "chromchecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chromchecks::CheckRead(ReadAiaMemory("fuzz.cdf", data, size));
    return 0;
}
