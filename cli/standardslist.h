// A list of standards as a spreadsheet saves it: a line per injection, file;C1;C2, in either
// style the samples batch reads (";" with decimal commas, "," with points, or tabs; quotes
// respected; an optional header line). The window's sequence and --standards both read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sequence.h"

struct StandardsList {
    std::string error;                  // UTF-8: why the list could not be read at all
    std::vector<Standard> standards;    // in the list's order
    std::vector<std::string> problems;  // UTF-8: each line that gives no standard, named
    bool Ok() const { return error.empty(); }
};

// The list's text, in UTF-8 or Windows-1251; a file named without its folder is the one beside
// the list (folder); name names the list in what is said.
StandardsList ReadStandardsList(std::string_view text, const std::string& folder,
                                const std::string& name);
// The same from a file.
StandardsList ReadStandardsFile(const std::string& path);
