// The grid is a widget: the fuzz targets that use it need an application object, made once.
#pragma once

#include <QApplication>
#include <cstdlib>

inline void StartQt() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
}
