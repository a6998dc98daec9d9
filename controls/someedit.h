// The character-filtered edit field TSomeEdit, and TSedit, the measured-height field that
// marks the shown results stale when clicked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "stdctrls.h"

class TSomeEdit : public TEdit {
  public:
    explicit TSomeEdit(QWidget* owner);
    void Init(const char* allowed);
    void KeyPress(char& key) override;

    char Allowed[32];
};

class TSedit : public TSomeEdit {
  public:
    using TSomeEdit::TSomeEdit;
    void Click() override;
    // What a click does to the results shown: the main window sets it.
    std::function<void()> OnStale;
};

namespace Someedit {
// Puts TSomeEdit on the designer's palette page "My". Design time only: the running
// program never calls it.
void Register();
// What has been registered: page and class name.
const std::vector<std::pair<std::string, std::string>>& Registered();
}  // namespace Someedit
