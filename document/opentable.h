// The table open in the window as a document: which data file it is (none for a new table not
// yet saved), whether it changed since it was read or written, what the disk held when this
// window last read or wrote it, its recovery file, and the settings file's entry. Every change
// of the current file goes through SetCurrentFile, and every changed table about to be dropped
// through MaybeSave; what is kept where is decided here and nowhere else. Qt Core only: the
// window asks its questions for it.
#pragma once

#include <QDateTime>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ansistring.h"
#include "calibtable.h"
#include "filestamp.h"
#include "recovery.h"

class OpenTable {
  public:
    // folder: where the recovery files are kept (RecoveryFolder(), or a test's own).
    explicit OpenTable(QString recoveryFolder);

    // The data file; empty for a new table not yet saved.
    const std::filesystem::path& Path() const { return path_; }
    bool Untitled() const { return path_.empty(); }
    // Its name without folders, in the file system's bytes, as the dialogs propose it.
    AnsiString ShortName() const;
    // Its name as the user reads it: "t9.dbp", or «новая таблица» for one not yet saved.
    QString DisplayName() const;
    // Its full path, as the report and the chromatogram window name it.
    QString FullPath() const;
    // "Вирдан - t9.dbp", or "Вирдан" for a table without a name.
    QString Title() const;

    // The one way a table becomes the current one: its name, the disk's stamp of it, the
    // settings file naming it at once, its own recovery file from now on, and the changed
    // flag cleared. The previous file's recovery goes (its changes were saved, or the user
    // chose to drop them) unless keepPrevious: changes that wait to be offered, or that a
    // save under the new name has still to take.
    void SetCurrentFile(const std::filesystem::path& path, bool keepPrevious = false);
    // At the start, the file the settings name (or the command line gives) before anything is
    // written: the settings file is written only when it names another, and no recovery file
    // goes.
    void StartWith(const std::filesystem::path& path, const std::filesystem::path& settingsNamed);

    void SetModified(bool changed = true) { modified_ = changed; }
    bool Modified() const { return modified_; }

    // Another program (or another window of this one) wrote the file since this window last
    // read or wrote it.
    bool ChangedOnDisk() const;
    // The table was written to its file now: its stamp taken, the flag cleared, the recovery
    // file gone.
    void Saved();

    // What the user chose when asked whether to save a changed table before it goes.
    enum class Choice { Save, Discard, Cancel };
    // "Сохранить изменения в t9.dbp?"
    QString SaveQuestion() const;
    // Before a changed table is dropped (a load, a new table): true to go on, when the table
    // is unchanged, the user drops the changes, or save() wrote them; false when the user
    // cancelled or the save failed, and nothing is to change.
    bool MaybeSave(const std::function<Choice(const QString& question)>& ask,
                   const std::function<bool()>& save) const;

    // What is typed and not saved, kept on disk at once; nothing is written while Holding.
    void KeepRecovery(const CalibTable& table, const std::string& h1, const std::string& h2);
    void DropRecovery();
    QString RecoveryFile() const;
    void Hold(bool holding) { holding_ = holding; }

    // Unsaved changes found on disk: the data file they belong to (empty for a new table),
    // when they were written, and what they hold.
    struct Found {
        std::filesystem::path file;
        QDateTime written;
        Recovery recovery;
        QString recoveryFile;
    };
    // At the start: every recovery file newer than its data file, newest first; a new table's
    // only in the working folder it was typed in. Those older than their files (saved since,
    // by this program or another) are dropped; none other is.
    std::vector<Found> FoundAtStart() const;
    // When a file is opened: its recovery file when newer than the file; dropped when older.
    std::optional<Found> FoundFor(const std::filesystem::path& file) const;
    // The question that offers them: "Таблица t9.dbp: несохраненные изменения от 17.12.2026
    // 10:12.", "Новая таблица (не сохранена): …" for a table never saved, and what it asks.
    static QString OfferText(const Found& f);
    static QString OfferQuestion();

  private:
    QString RecoveryFileOf(const std::filesystem::path& file) const;
    std::optional<Found> Newer(const QString& recoveryFile,
                               const std::filesystem::path& file) const;
    QString folder_;
    std::filesystem::path path_;
    std::filesystem::path settingsNamed_;  // what the settings file names now
    bool settingsKnown_ = false;
    FileStamp stamp_;
    bool modified_ = false;
    bool holding_ = false;
};
