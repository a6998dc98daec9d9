// Arbitrary bytes read as a data file: the table written from them, read into a fresh grid
// and written again, gives the same file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "datafile.h"
#include "fuzz_qt.h"
#include "grid.h"

namespace {
std::unique_ptr<TGrid> Fresh() {
    auto g = std::make_unique<TGrid>(nullptr);
    g->SetColCount(4);
    g->SetOptions(g->Options() & ~goRowSelect);
    g->InitCell(11);
    g->SetRowCount(11);
    return g;
}
std::string Bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
std::string dir;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartQt();
    char tmpl[] = "/tmp/virdan-fuzz-XXXXXX";
    dir = mkdtemp(tmpl);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = dir + "/in.dbp", a = dir + "/a.dbp", b = dir + "/b.dbp";
    std::FILE* f = std::fopen(in.c_str(), "wb");
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    auto g = Fresh();
    ReadDataFile(g.get(), in.c_str(), size % 2 == 0);
    if (!WriteDataFile(g.get(), a.c_str())) std::abort();
    auto h = Fresh();
    ReadDataFile(h.get(), a.c_str(), false);
    auto k = Fresh();
    if (!WriteDataFile(h.get(), b.c_str())) std::abort();
    // One save and load makes the table canonical: blank rows and cells move up and left.
    ReadDataFile(k.get(), b.c_str(), false);
    const std::string c = dir + "/c.dbp";
    if (!WriteDataFile(k.get(), c.c_str())) std::abort();
    if (Bytes(b) != Bytes(c)) std::abort();
    return 0;
}
