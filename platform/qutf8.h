// A text of ours (UTF-8) as Qt's string, where it crosses into a widget, a chart or a setting.
#pragma once

#include <QString>
#include <string>

inline QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
