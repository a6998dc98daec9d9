// Arbitrary bytes read as a chromatogram text export, each of its channels in turn, and
// checked as every reader's runs are (chromchecks.h): a file of several channels read without
// a choice names them all and reads nothing; a channel read is one the file has.
#include <cstdint>
#include <string_view>

#include "chromchecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using chromchecks::Require;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ChromRead first = ReadTextExport("fuzz.txt", bytes, 0);
    chromchecks::CheckRead(first);
    if (first.needsChannel) {
        Require(!first.ok && first.channels.size() > 1, "several channels named");
        for (const int k : {1, static_cast<int>(first.channels.size())}) {
            const ChromRead r = ReadTextExport("fuzz.txt", bytes, k);
            Require(!r.ok || (r.channel == k && r.channels == first.channels), "the channel read");
            chromchecks::CheckRead(r);
        }
    }
    if (first.ok) Require(first.channel == 1, "the only channel is the first");
    return 0;
}
