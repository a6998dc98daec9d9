// Entry of the GUI test programs: the application object on Qt's offscreen platform
// around GoogleTest.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>

#include "forms.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        QString dir = QDir::tempPath() + "/virdan-xdg";
        QDir().mkpath(dir);
        QFile::setPermissions(
            dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv("XDG_RUNTIME_DIR", dir.toLocal8Bit().constData(), 1);
    }
    // Settings the program keeps for itself (the plot's place) go to a test location, not to
    // the user's configuration.
    QStandardPaths::setTestModeEnabled(true);
    // The test programs run side by side, one process a test: each keeps its settings in a
    // folder of its own, shared only with the children it starts, so that one test's cleanup
    // of the windows it remembered never wipes what another is about to read back.
    std::optional<QTemporaryDir> settings;
    if (!std::getenv("VIRDAN_TEST_SETTINGS")) {
        settings.emplace();
        setenv("VIRDAN_TEST_SETTINGS", settings->path().toLocal8Bit().constData(), 1);
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromLocal8Bit(std::getenv("VIRDAN_TEST_SETTINGS")));
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
