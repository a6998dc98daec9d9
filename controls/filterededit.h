// The character-filtered edit field TFilteredEdit, and THeightEdit, the measured-height field that
// marks the shown results stale when clicked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "stdctrls.h"

class TFilteredEdit : public TEdit {
  public:
    explicit TFilteredEdit(QWidget* owner);
    void Init(const char* allowed);
    void KeyPress(char& key) override;

    char Allowed[32];
};

class THeightEdit : public TFilteredEdit {
  public:
    using TFilteredEdit::TFilteredEdit;
    void Click() override;
    // What a click does to the results shown: the main window sets it.
    std::function<void()> OnStale;
};

namespace FilteredEdit {
// Puts TFilteredEdit on the designer's palette page "My". Design time only: the running
// program never calls it.
void Register();
// What has been registered: page and class name.
const std::vector<std::pair<std::string, std::string>>& Registered();
}  // namespace FilteredEdit
