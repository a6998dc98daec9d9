// Starts the real program as a user's shell would, without DISPLAY, WAYLAND_DISPLAY or a Qt
// platform chosen, in a working directory of the test's own.
#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>

#include "ansistring.h"

struct Ran {
    int code;
    std::string out, err;
};

// The program at exe, for a copy of it made elsewhere.
inline Ran RunProgram(const QString& exe, const QString& dir, const QStringList& args,
                      const std::string& input = {}, const QStringList& setEnv = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
    for (const QString& v : setEnv) env.insert(v.section('=', 0, 0), v.section('=', 1));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.start(exe, args);
    p.waitForStarted();
    p.write(input.data(), static_cast<qint64>(input.size()));
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

inline Ran RunVirdan(const QString& dir, const QStringList& args, const std::string& input = {},
                     const QStringList& setEnv = {}) {
    return RunProgram(VIRDAN_EXE, dir, args, input, setEnv);
}

inline void Put(const QString& dir, const std::string& name, const std::string& bytes) {
    std::ofstream(dir.toStdString() + "/" + name, std::ios::binary) << bytes;
}

inline std::string Get(const QString& dir, const std::string& name) {
    std::ifstream f(dir.toStdString() + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A data file as the window writes it.
inline std::string DataFile(const std::vector<std::string>& lines) {
    std::string s = Ansi("[Данные virdn]").str() + "\r\n";
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}
inline const std::vector<std::string> kExact = {"2 22 1 7", "1 12 1 6", "1 14 2 11", "1 16 3 16"};
inline const std::vector<std::string> kSkewed = {"2 22 1 7", "1 12 1 6", "1 14 2 11", "1 17 3 16"};
