/*
 * Edit fields that filter typed characters, and a list shared by the whole process that records
 * which controls were registered.
 */
#include "someedit.h"

#include <cstring>

#include "strutil.h"

TSomeEdit::TSomeEdit(QWidget* owner) : TEdit(owner) {
    std::strcpy(Allowed, " ");
}

void TSomeEdit::Init(const char* allowed) {
    CopyN(Allowed, allowed, 31);
}

void TSomeEdit::KeyPress(char& key) {
    // The base handler runs even for a refused key, but receives 0.
    if (!KeyPasses(Allowed, key)) key = 0;
    TEdit::KeyPress(key);
}

void TSedit::Click() {
    if (OnStale) OnStale();
}

namespace Someedit {
namespace {
std::vector<std::pair<std::string, std::string>>& Palette() {
    static std::vector<std::pair<std::string, std::string>> p;
    return p;
}
}  // namespace

void Register() {
    // Each call appends, so registering twice gives two entries.
    Palette().emplace_back("My", "TSomeEdit");
}
const std::vector<std::pair<std::string, std::string>>& Registered() {
    return Palette();
}
}  // namespace Someedit
