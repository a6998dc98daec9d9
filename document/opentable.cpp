#include "opentable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "datafile.h"
#include "strutil.h"

namespace {
QString Decoded(const std::filesystem::path& p) {
    return QFile::decodeName(QByteArray::fromStdString(p.native()));
}

// When the data file was last written; invalid when there is none.
QDateTime WrittenAt(const std::filesystem::path& file) {
    const QFileInfo info(Decoded(file));
    return info.exists() ? info.lastModified() : QDateTime();
}
}  // namespace

OpenTable::OpenTable(QString recoveryFolder) : folder_(std::move(recoveryFolder)) {}

AnsiString OpenTable::ShortName() const {
    return ::ShortName(AnsiString(path_.c_str()));
}

QString OpenTable::DisplayName() const {
    return Untitled() ? QString("новая таблица") : QFileInfo(Decoded(path_)).fileName();
}

QString OpenTable::FullPath() const {
    return Untitled() ? QString() : QFileInfo(Decoded(path_)).absoluteFilePath();
}

QString OpenTable::Title() const {
    const AnsiString name = ShortName();
    return name.Length() ? "Вирдан - " + QFile::decodeName(name.c_str()) : QString("Вирдан");
}

void OpenTable::StartWith(const std::filesystem::path& path,
                          const std::filesystem::path& settingsNamed) {
    settingsNamed_ = settingsNamed;
    settingsKnown_ = true;
    // No table was open before this one: whatever a recovery file holds, a new table's
    // included, waits to be offered.
    SetCurrentFile(path, true);
}

void OpenTable::SetCurrentFile(const std::filesystem::path& path, bool keepPrevious) {
    if (path != path_ && !keepPrevious) DropRecovery();
    path_ = path;
    stamp_ = StampOf(path_.c_str());
    modified_ = false;
    // The settings name the table at once: a program killed later still finds it at the next
    // start, and its recovery file with it.
    if (!settingsKnown_ || settingsNamed_ != path_) {
        WriteSettings(path_);
        settingsNamed_ = path_;
        settingsKnown_ = true;
    }
}

bool OpenTable::ChangedOnDisk() const {
    return !Untitled() && ChangedSince(stamp_, path_.c_str());
}

void OpenTable::Saved() {
    stamp_ = StampOf(path_.c_str());
    modified_ = false;
    DropRecovery();
}

QString OpenTable::SaveQuestion() const {
    return Untitled() ? QString("Сохранить новую таблицу?")
                      : "Сохранить изменения в " + DisplayName() + "?";
}

bool OpenTable::MaybeSave(const std::function<Choice(const QString&)>& ask,
                          const std::function<bool()>& save) const {
    if (!modified_) return true;
    switch (ask(SaveQuestion())) {
        case Choice::Save:
            return save();
        case Choice::Discard:
            return true;
        case Choice::Cancel:
            break;
    }
    return false;
}

QString OpenTable::RecoveryFileOf(const std::filesystem::path& file) const {
    return file.empty() ? UntitledRecoveryPath(folder_) : RecoveryPath(folder_, file.native());
}

QString OpenTable::RecoveryFile() const {
    return RecoveryFileOf(path_);
}

void OpenTable::KeepRecovery(const CalibTable& table, const std::string& h1,
                             const std::string& h2) {
    if (holding_) return;
    // The full path, so that the next start can name the file and open it from anywhere.
    const std::string file =
        Untitled() ? std::string() : QFile::encodeName(FullPath()).toStdString();
    WriteRecovery(RecoveryFile(), Recovery{file, table, h1, h2});
}

void OpenTable::DropRecovery() {
    QFile::remove(RecoveryFile());
}

std::optional<OpenTable::Found> OpenTable::Newer(const QString& recoveryFile,
                                                 const std::filesystem::path& file) const {
    const QDateTime written = RecoveryTime(recoveryFile);
    if (!written.isValid()) return std::nullopt;
    // A file this program cannot read (another version's, say) is not its to delete.
    std::optional<Recovery> r = ReadRecovery(recoveryFile);
    if (!r) return std::nullopt;
    const QDateTime saved = file.empty() ? QDateTime() : WrittenAt(file);
    // Not newer than the data file: that file was saved since, by this program or another.
    if (saved.isValid() && saved >= written) {
        QFile::remove(recoveryFile);
        return std::nullopt;
    }
    return Found{file, written, std::move(*r), recoveryFile};
}

std::optional<OpenTable::Found> OpenTable::FoundFor(const std::filesystem::path& file) const {
    return Newer(RecoveryFileOf(file), file);
}

std::vector<OpenTable::Found> OpenTable::FoundAtStart() const {
    std::vector<Found> found;
    const QStringList names = QDir(folder_).entryList({"*.recovery"}, QDir::Files);
    for (const QString& name : names) {
        const QString path = folder_ + "/" + name;
        const std::optional<Recovery> r = ReadRecovery(path);
        if (!r) continue;
        const std::filesystem::path file = r->dataFile;
        // Only a file's own: a new table of another working folder, or a file named relative
        // to one, is left for the start that belongs to it.
        if (RecoveryFileOf(file) != path) continue;
        if (std::optional<Found> f = Newer(path, file)) found.push_back(std::move(*f));
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.written > b.written; });
    return found;
}

QString OpenTable::OfferText(const Found& f) {
    const QString name = f.file.empty() ? QString("Новая таблица (не сохранена)")
                                        : "Таблица " + QFileInfo(Decoded(f.file)).fileName();
    return name + ": несохраненные изменения от " + f.written.toString("dd.MM.yyyy HH:mm") + ".";
}

QString OpenTable::OfferQuestion() {
    return "Эти изменения не были сохранены. Восстановить их?";
}
