// Random writes, reads and row operations on a grid, checked against a plain model: a text
// reads back as written (cut to its slot) and no other cell changes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_qt.h"
#include "grid.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto g = std::make_unique<TGrid>(nullptr);
    g->SetColCount(4);
    g->SetOptions(g->Options() & ~goRowSelect);
    g->InitCell(11);
    g->SetRowCount(11);
    std::vector<std::vector<std::string>> model(11, std::vector<std::string>(4));
    std::size_t i = 0;
    auto next = [&] { return i < size ? data[i++] : 0; };
    char buf[600];
    while (i < size) {
        const int op = next() % 4, col = next() % 5, row = next() % 13;
        if (op == 0) {  // write a text of up to 80 bytes, no zero inside
            std::string text;
            for (int n = next() % 81; n > 0 && i < size; --n) {
                char c = static_cast<char>(next());
                if (c) text += c;
            }
            g->PutCell(col, row, text.c_str());
            if (col < 4) model[std::min(row, 10)][col] = text.substr(0, 62);
        } else if (op == 1) {  // delete a data row and add a blank one back
            if (row >= 1 && row <= 10) {
                g->DelLine(row);
                g->InsLine(g->RowCount());
                model.erase(model.begin() + row);
                model.push_back(std::vector<std::string>(4, " "));
                model[10] = std::vector<std::string>(4, " ");
            }
        } else if (op == 2) {
            g->ClearLine(std::min(row, 10));
            model[std::min(row, 10)] = std::vector<std::string>(4, " ");
        }
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 4; ++c) {
                g->GetCell(c, r, buf);
                if (model[r][c] != buf) std::abort();
            }
        if (g->RowCount() != 11) std::abort();
    }
    return 0;
}
