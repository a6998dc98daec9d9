/*
 * Edit fields that pass each typed key through a list of allowed characters, plus a process-wide
 * list of registered controls.
 */
#include "filterededit.h"

#include <cstring>

#include "numberread.h"
#include "strutil.h"

TFilteredEdit::TFilteredEdit(QWidget* owner) : TEdit(owner) {
    std::strcpy(Allowed, " ");
}

void TFilteredEdit::Init(const char* allowed) {
    CopyN(Allowed, allowed, 31);
}

void TFilteredEdit::KeyPress(char& key) {
    // A refused key becomes 0, and the base class still gets the call.
    if (!KeyPasses(Allowed, key)) key = 0;
    TEdit::KeyPress(key);
}

void THeightEdit::Click() {
    // Tested first, because calling an empty std::function throws.
    if (OnStale) OnStale();
}

namespace FilteredEdit {
namespace {
std::vector<std::pair<std::string, std::string>>& Palette() {
    static std::vector<std::pair<std::string, std::string>> p;
    return p;
}
}  // namespace

void Register() {
    Palette().emplace_back("My", "TFilteredEdit");
}
const std::vector<std::pair<std::string, std::string>>& Registered() {
    return Palette();
}
}  // namespace FilteredEdit
