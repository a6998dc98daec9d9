// A save that fails must leave the old file exactly as it was and say so.
#include "safesave.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafile.h"
#include "exception.h"
#include "file_helpers.h"
#include "filestamp.h"
#include "grid.h"
#include "gridfile.h"
#include "gui_helpers.h"
#include "sfile.h"

namespace {
const std::string kOld = "old table, byte for byte\r\n";

// Runs f in a child process (with the setup done first there) and returns its exit code.
int InChild(const std::function<void()>& setup, const std::function<bool()>& f) {
    pid_t pid = fork();
    if (pid == 0) {
        setup();
        _exit(f() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal reports 128 and the signal's number, as a shell does.
    return WIFEXITED(status)     ? WEXITSTATUS(status)
           : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                 : -1;
}

bool Save(const char* path, const SaveSteps& steps = {}) {
    std::string big(100000, 'x');
    return SaveFileSafely(path, big.data(), big.size(), steps);
}

int Leftovers(const QString& dir) {
    return static_cast<int>(QDir(dir).entryList(QDir::Files | QDir::Hidden).size());
}
}  // namespace

TEST(SafeSave, AWriteThatFailsPartWayKeepsTheOldFile) {
    ScopedWorkDir dir;
    WriteBytes("t.dbp", kOld);
    // The file size limit makes the write fail after a few bytes, as a full disk would.
    int rc = InChild(
        [] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim{1000, 1000};
            setrlimit(RLIMIT_FSIZE, &lim);
        },
        [] { return Save("t.dbp"); });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(ReadBytes("t.dbp"), kOld);
    EXPECT_EQ(Leftovers(dir.Path()), 1);  // no temporary file left behind
}

TEST(SafeSave, ADirectoryWithoutWritePermissionKeepsTheOldFile) {
    ScopedWorkDir dir;
    QDir().mkdir("ro");
    WriteBytes("ro/t.dbp", kOld);
    chmod("ro", 0555);
    // Root writes anywhere: the child gives up root first when it has it.
    int rc = InChild(
        [] {
            if (geteuid() == 0) {
                passwd* nobody = getpwnam("nobody");
                if (nobody && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
                    _exit(100);
            }
        },
        [] { return Save("ro/t.dbp"); });
    chmod("ro", 0755);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(ReadBytes("ro/t.dbp"), kOld);
}

TEST(SafeSave, AProcessKilledBeforeTheReplaceLeavesTheOldFile) {
    ScopedWorkDir dir;
    WriteBytes("t.dbp", kOld);
    int rc = InChild([] {},
                     [] {
                         return Save("t.dbp", [](const char* step) {
                             if (std::strcmp(step, "rename") == 0) raise(SIGKILL);
                         });
                     });
    EXPECT_EQ(rc, 128 + SIGKILL);  // killed where it was meant to be, not crashed
    EXPECT_EQ(ReadBytes("t.dbp"), kOld);
}

// The new bytes reach the disk before they replace the old file, and the replacement itself
// after: a power cut at any moment leaves one whole file.
TEST(SafeSave, TheNewFileIsOnDiskBeforeItReplacesTheOld) {
    ScopedWorkDir dir;
    WriteBytes("t.dbp", kOld);
    std::vector<std::string> steps;
    ASSERT_TRUE(Save("t.dbp", [&](const char* step) { steps.emplace_back(step); }));
    EXPECT_EQ(steps, (std::vector<std::string>{"fsync", "rename", "fsync directory"}));
}

TEST(SafeSave, PathsThatAreNotRegularFilesAreRefused) {
    ScopedWorkDir dir;
    QDir().mkdir("adir");
    EXPECT_FALSE(Save("adir"));
    EXPECT_TRUE(QFileInfo("adir").isDir());
    struct stat before {};
    ASSERT_EQ(stat("/dev/full", &before), 0);
    EXPECT_FALSE(Save("/dev/full"));  // a device is never replaced
    struct stat after {};
    ASSERT_EQ(stat("/dev/full", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_FALSE(Save(""));
}

TEST(SafeSave, KeepsPermissionsAndWritesThroughALink) {
    ScopedWorkDir dir;
    WriteBytes("t.dbp", kOld);
    chmod("t.dbp", 0640);
    ASSERT_EQ(symlink("t.dbp", "link.dbp"), 0);
    ASSERT_TRUE(SaveFileSafely("link.dbp", "new", 3));
    EXPECT_EQ(ReadBytes("t.dbp"), "new");
    EXPECT_TRUE(QFileInfo("link.dbp").isSymLink());
    struct stat st {};
    stat("t.dbp", &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SafeSave, DataFileAndSettingsReportFailure) {
    ScopedWorkDir dir;
    auto g = std::make_unique<TGrid>(nullptr);
    g->SetColCount(4);
    g->InitCell(11);
    g->SetRowCount(11);
    QDir().mkdir("adir");
    EXPECT_FALSE(WriteDataFile(g.get(), "adir"));
    EXPECT_FALSE(WriteDataFile(g.get(), "no/such/dir/t.dbp"));
    QDir().mkdir("virdn.ini");
    EXPECT_FALSE(WriteSettings("x.dbp"));
}

#if defined(__SANITIZE_ADDRESS__)
#define VIRDAN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIRDAN_ASAN 1
#endif
#endif

// A data file bigger than the memory the process may have: the read is refused with a message
// for the user, before the caller's table changes, and nothing is freed twice.
TEST(SafeSave, AFileTooBigForMemoryIsRefusedAndChangesNothing) {
#ifdef VIRDAN_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#endif
    ScopedWorkDir dir;
    WriteBytes("big.dbp", "x");
    ASSERT_EQ(truncate("big.dbp", 1500L << 20), 0);  // sparse: no disk is used
    TGrid grid(nullptr);
    grid.SetColCount(4);
    grid.InitCell(11);
    grid.SetRowCount(11);
    grid.PutCell(0, 1, "2");
    int rc = InChild(
        [] {
            long pages = 0;
            if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
                std::fclose(f);
            }
            rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
            rlimit lim{now + (256 << 20), now + (256 << 20)};
            setrlimit(RLIMIT_AS, &lim);
        },
        [&] {
            {
                sfile f(6000, 80);
                if (f.Load("big.dbp") != sfile::kNoMemory) return false;
            }  // its destructor frees the one block it holds
            bool loaded = false;
            std::string message;
            try {
                ReadDataFile(&grid, "big.dbp", true, [&] { loaded = true; });
            } catch (const Exception& e) {
                message = e.Message.str();
            }
            char cell[600];
            grid.GetCell(0, 1, cell);
            return !loaded &&
                   message == Ansi("Недостаточно памяти для чтения файла данных").str() &&
                   std::strcmp(cell, "2") == 0;
        });
    EXPECT_EQ(rc, 0);
}

// Another program's rewrite is seen even when it keeps the size and puts the modification
// time back; a file nobody touched is unchanged.
TEST(FileStamp, ARewriteOfTheSameSizeWithItsTimeRestoredIsAChange) {
    ScopedWorkDir dir;
    const std::string path = dir.File("t.dbp");
    WriteBytes(path, "1 12 1 6\r\n");
    const FileStamp stamp = StampOf(path.c_str());
    EXPECT_FALSE(ChangedSince(stamp, path.c_str()));
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    WriteBytes(path, "1 13 1 6\r\n");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_TRUE(ChangedSince(stamp, path.c_str()));
}
