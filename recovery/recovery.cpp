/*
 * Keeps unsaved work in a small text file, one record to a line with its fields separated by tabs.
 * WriteRecovery escapes each text and ReadRecovery splits and unescapes it, so the two must agree
 * on record names and field counts. The file's name is a hash of a key, either the data file's
 * absolute path or, for a table without a file, the working folder. Both sides must therefore form
 * the key in the same way to find the same file.
 */
#include "recovery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// ReadRecovery compares the first line with this exactly, so a changed heading makes files already
// written unreadable.
constexpr const char* kHeading = "virdan recovery 1";

// A text on one line of the file: its tabs, line ends and backslashes escaped.
std::string Escaped(const std::string& s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

std::string Unescaped(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A lone backslash at the end has nothing to escape and is kept.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char next = s[++i];
        // Any other character stands for itself, which is also how a doubled backslash becomes a
        // single one.
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::vector<std::string> Fields(const std::string& line) {
    // Starting with one field means that even an empty line has an f[0] to look at.
    std::vector<std::string> out(1);
    for (char ch : line)
        if (ch == '\t')
            out.emplace_back();
        else
            out.back() += ch;
    // Unescaping waits until the line is split; done earlier, a tab inside a cell would count as a
    // separator.
    for (std::string& f : out) f = Unescaped(f);
    return out;
}
}  // namespace

QString RecoveryFolder() {
    if (QStandardPaths::isTestModeEnabled()) return QDir::homePath() + "/.qttest/state/virdan";
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path is ignored, since it would move the folder with the working directory.
    if (state.isEmpty() || !QDir::isAbsolutePath(state)) state = QDir::homePath() + "/.local/state";
    return state + "/virdan";
}

namespace {
QString KeyedPath(const QString& folder, const QByteArray& key) {
    const QByteArray hash =
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return folder + "/" + QString::fromLatin1(hash) + ".recovery";
}
}  // namespace

QString RecoveryPath(const QString& folder, const std::string& dataFile) {
    // The absolute path gives a file one key whether it was named relatively or in full. Symbolic
    // links are not resolved, so a link has a key of its own.
    return KeyedPath(folder, QFileInfo(QFile::decodeName(QByteArray::fromStdString(dataFile)))
                                 .absoluteFilePath()
                                 .toUtf8());
}

QString UntitledRecoveryPath(const QString& folder) {
    // No file name begins with a line end: the key is no data file's.
    return KeyedPath(folder, "\nновая таблица\n" + QDir::currentPath().toUtf8());
}

bool WriteRecovery(const QString& path, const Recovery& r) {
    std::string text = std::string(kHeading) + "\n";
    text += "file\t" + Escaped(r.dataFile) + "\n";
    text += "h1\t" + Escaped(r.h1) + "\n";
    text += "h2\t" + Escaped(r.h2) + "\n";
    for (std::size_t row = 0; row < r.table.rows.size(); ++row) {
        text += "row";
        for (const std::string& cell : r.table.rows[row]) text += "\t" + Escaped(cell);
        // The last field is the exclusion mark: cells 1, 2, 3, 4 of an excluded row become "row",
        // 1, 2, 3, 4, 1, the six fields ReadRecovery asks for.
        text += r.table.Excluded(row) ? "\t1\n" : "\t0\n";
    }
    // QSaveFile does not create folders, and on a first run this one may not exist.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text.data(), static_cast<qint64>(text.size()));
    // A failed write is remembered by QSaveFile: commit then returns false and the old file stays.
    return file.commit();
}

std::optional<Recovery> ReadRecovery(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // At most 1 MiB is read, so a huge file under this name cannot fill the memory.
    const QByteArray bytes = file.read(1 << 20);
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.front() != kHeading) return std::nullopt;
    Recovery r;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i].toStdString());
        // A line with an unknown name or the wrong number of fields is skipped and the rest still
        // read; so is the empty piece after the last line end. Rows beyond kDataRows are dropped.
        if (f[0] == "file" && f.size() == 2)
            r.dataFile = f[1];
        else if (f[0] == "h1" && f.size() == 2)
            r.h1 = f[1];
        else if (f[0] == "h2" && f.size() == 2)
            r.h2 = f[1];
        else if (f[0] == "row" && f.size() == 6 && r.table.rows.size() < kDataRows) {
            r.table.rows.push_back({f[1], f[2], f[3], f[4]});
            // The row must be in the table first, as its index is what gets marked.
            r.table.Exclude(r.table.rows.size() - 1, f[5] == "1");
        }
    }
    return r;
}

QDateTime RecoveryTime(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.lastModified() : QDateTime();
}
