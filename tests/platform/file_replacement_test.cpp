#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_replacement.h"
#include "platform/temp_folder.h"
#include "tables/failure.h"

namespace pf::test {
namespace {

// One call of a kind that fails: the nth of its kind and the times-1 after
// it (all after it with times < 0), with errno err. A write told to fail
// with err 0 takes no byte and reports no error.
struct Fault {
    std::string call;
    int nth = 1;
    int times = 1;
    int err = EIO;
};

// The real calls, but for the faults it is given.
class FaultyFileSystem : public FileSystem {
public:
    explicit FaultyFileSystem(std::vector<Fault> faults) : faults_(std::move(faults)), seen_(faults_.size()) {}

    int openat(int dir, const char* name, int flags, mode_t mode) override {
        const char* kind = (flags & O_TMPFILE) == O_TMPFILE ? "tmpfile" : (flags & O_CREAT) ? "create" : "open";
        return hit(kind) ? -1 : FileSystem::openat(dir, name, flags, mode);
    }
    ssize_t write(int fd, const void* buf, std::size_t size) override {
        if (!hit("write")) return FileSystem::write(fd, buf, size);
        return errno == 0 ? 0 : -1;
    }
    int fsync(int fd) override {
        ++fsyncs;
        return hit("fsync") ? -1 : FileSystem::fsync(fd);
    }
    int sync_file_range(int fd, off_t offset, off_t size, unsigned flags) override {
        return hit("sync_file_range") ? -1 : FileSystem::sync_file_range(fd, offset, size, flags);
    }
    int ftruncate(int fd, off_t size) override { return hit("ftruncate") ? -1 : FileSystem::ftruncate(fd, size); }
    int fallocate(int fd, int mode, off_t offset, off_t size) override {
        return hit("fallocate") ? -1 : FileSystem::fallocate(fd, mode, offset, size);
    }
    int fstatvfs(int fd, struct statvfs* st) override { return hit("fstatvfs") ? -1 : FileSystem::fstatvfs(fd, st); }
    int fchmod(int fd, mode_t mode) override { return hit("fchmod") ? -1 : FileSystem::fchmod(fd, mode); }
    int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) override {
        return hit("linkat") ? -1 : FileSystem::linkat(fromDir, from, toDir, to, flags);
    }
    int renameat(int fromDir, const char* from, int toDir, const char* to) override {
        return hit("renameat") ? -1 : FileSystem::renameat(fromDir, from, toDir, to);
    }
    int close(int fd) override {
        // The descriptor is closed all the same, as the system does.
        const bool fails = hit("close");
        const int err = errno;
        FileSystem::close(fd);
        errno = err;
        return fails ? -1 : 0;
    }

    std::atomic<int> fsyncs = 0;  // files and folders, failed or not

private:
    // A group flushes its files in threads of their own.
    bool hit(const std::string& kind) {
        const std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < faults_.size(); ++i) {
            const Fault& f = faults_[i];
            if (f.call != kind) continue;
            const int n = ++seen_[i];
            if (n >= f.nth && (f.times < 0 || n < f.nth + f.times)) {
                errno = f.err;
                return true;
            }
        }
        return false;
    }

    std::vector<Fault> faults_;
    std::vector<int> seen_;
    std::mutex mutex_;
};

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

const std::string kOld = "\"old\"\r\n";
const std::string kNew = "\"new\"\r\n\"0\"\r\n";

TEST(FileReplacement, EachFailureKeepsTheFileOrFallsBackAsItShould) {
    enum class Outcome {
        Replaced,  // a new file in the old one's place
        InPlace,   // the old file itself holds the new bytes
        Kept,      // refused; the old file (or no file) as it was
        Reported,  // replaced, but the failure to make it last is reported
    };
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        Outcome outcome;
        bool exists = true;
    };
    const std::vector<Case> cases = {
        {"nothing fails", {}, Outcome::Replaced},
        {"nothing fails, a new file", {}, Outcome::Replaced, false},
        {"no unnamed files on this file system", {{"tmpfile", 1, 1, EOPNOTSUPP}}, Outcome::Replaced},
        {"a kernel older than unnamed files", {{"tmpfile", 1, 1, EISDIR}}, Outcome::Replaced},
        {"a folder the user may not write to", {{"tmpfile", 1, 1, EACCES}}, Outcome::InPlace},
        {"the same, no unnamed files", {{"tmpfile", 1, 1, EOPNOTSUPP}, {"create", 1, 1, EACCES}}, Outcome::InPlace},
        {"the same, and no file to write in place", {{"tmpfile", 1, 1, EACCES}}, Outcome::Kept, false},
        {"a read-only file system", {{"tmpfile", 1, 1, EROFS}, {"create", 1, 1, EROFS}}, Outcome::Kept},
        {"a full disk", {{"write", 1, 1, ENOSPC}}, Outcome::Kept},
        {"a full disk, no unnamed files", {{"tmpfile", 1, 1, EOPNOTSUPP}, {"write", 1, 1, ENOSPC}}, Outcome::Kept},
        {"the file-size limit", {{"write", 1, 1, EFBIG}}, Outcome::Kept},
        {"a write that takes no byte", {{"write", 1, -1, 0}}, Outcome::Kept},
        {"a write interrupted by a signal", {{"write", 1, 3, EINTR}}, Outcome::Replaced},
        {"the flush fails", {{"fsync", 1, 1, EIO}}, Outcome::Kept},
        {"the close reports a lost write", {{"close", 1, 1, EIO}}, Outcome::Kept},
        {"the mode cannot be set", {{"fchmod", 1, 1, EPERM}}, Outcome::Kept},
        {"no /proc and no privilege to name an unnamed file", {{"linkat", 1, 2, ENOENT}}, Outcome::Replaced},
        {"the rename fails", {{"renameat", 1, 1, EIO}}, Outcome::Kept},
        {"a new file whose rename is refused", {{"renameat", 1, 1, EPERM}}, Outcome::Kept, false},
        {"a sticky folder refuses the rename", {{"renameat", 1, 1, EPERM}}, Outcome::InPlace},
        // In place, the space for the new bytes is reserved before the first
        // old byte is overwritten.
        {"in place on a full disk", {{"tmpfile", 1, 1, EACCES}, {"fallocate", 1, 1, ENOSPC}}, Outcome::Kept},
        {"the rename is refused and the disk is full",
         {{"renameat", 1, 1, EACCES}, {"fallocate", 1, 1, ENOSPC}},
         Outcome::Kept},
        {"in place where space cannot be reserved",
         {{"tmpfile", 1, 1, EACCES}, {"fallocate", 1, 1, EOPNOTSUPP}},
         Outcome::InPlace},
        {"the same, and its free space cannot be told",
         {{"tmpfile", 1, 1, EACCES}, {"fallocate", 1, 1, EOPNOTSUPP}, {"fstatvfs", 1, 1, EIO}},
         Outcome::Kept},
        {"the folder cannot be flushed", {{"fsync", 2, 1, EIO}}, Outcome::Reported},
        {"a file system that does not flush folders", {{"fsync", 2, 1, EINVAL}}, Outcome::Replaced},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("model.rix");
        if (c.exists) writeBytes(path, kOld);
        const ino_t before = inodeOf(path);
        FaultyFileSystem fs(c.faults);

        bool failed = false;
        try {
            FileReplacement file(path, fs);
            file.commit(kNew);
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::File) << c.name;
            failed = true;
        }

        const bool written = c.outcome != Outcome::Kept;
        EXPECT_EQ(failed, c.outcome == Outcome::Kept || c.outcome == Outcome::Reported) << c.name;
        if (written || c.exists) {
            EXPECT_EQ(readBytes(path), written ? kNew : kOld) << c.name;
            EXPECT_EQ(dir.names(), std::vector<std::string>{"model.rix"}) << c.name;
        } else {
            EXPECT_TRUE(dir.names().empty()) << c.name;
        }
        if (c.exists) {
            const bool sameFile = c.outcome == Outcome::InPlace || c.outcome == Outcome::Kept;
            EXPECT_EQ(inodeOf(path) == before, sameFile) << c.name;
        }
    }
}

TEST(FileReplacement, FollowsLinksToTheirLastTargetEvenWhenItDoesNotExistYet) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // name in the folder, what it points to
        std::string saved;                                       // the file that gets the bytes; empty: refused
    };
    const std::vector<Case> cases = {
        {"to a file", {{"l.rix", "sub/file.rix"}}, "sub/file.rix"},
        {"to a file not there yet", {{"l.rix", "sub/new.rix"}}, "sub/new.rix"},
        {"taken from the link's own folder", {{"sub/l.rix", "../other.rix"}}, "other.rix"},
        {"through a chain, one absolute", {{"l.rix", "<dir>/sub/l2.rix"}, {"sub/l2.rix", "new.rix"}}, "sub/new.rix"},
        {"into a folder that does not exist", {{"l.rix", "none/new.rix"}}, ""},
        {"to a folder", {{"l.rix", "sub"}}, ""},
        {"a loop", {{"l.rix", "sub/l2.rix"}, {"sub/l2.rix", "../l.rix"}}, ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ::mkdir(dir.file("sub").c_str(), 0755);
        writeBytes(dir.file("sub/file.rix"), kOld);
        for (const auto& [name, to] : c.links) {
            std::string target = to;
            if (target.rfind("<dir>", 0) == 0) target = dir.path() + target.substr(5);
            ASSERT_EQ(::symlink(target.c_str(), dir.file(name).c_str()), 0) << c.name;
        }
        const std::string start = dir.file(c.links.front().first);
        if (c.saved.empty()) {
            EXPECT_THROW(replaceFile(start, kNew), Failure) << c.name;
            EXPECT_EQ(readBytes(dir.file("sub/file.rix")), kOld) << c.name;
            continue;
        }
        ASSERT_NO_THROW(replaceFile(start, kNew)) << c.name;
        EXPECT_EQ(readBytes(dir.file(c.saved)), kNew) << c.name;
        // The links stay links.
        for (const auto& link : c.links) {
            struct stat st {};
            EXPECT_EQ(::lstat(dir.file(link.first).c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name << ": " << link.first;
        }
    }
}

// A target whose path the system takes must save even when the path of a
// temporary file beside it would be longer than PATH_MAX.
TEST(FileReplacement, SavesToAPathJustWithinTheLimit) {
    TempDir dir;
    std::string folder = dir.path();
    const std::string name = "m.rix";
    // The folder's length that makes the path PATH_MAX - 1 bytes long.
    const std::size_t want = PATH_MAX - 2 - name.size();
    while (folder.size() < want) {
        const std::size_t left = want - folder.size();
        folder += '/';
        folder.append(left > 250 ? 200 : left - 1, 'd');
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0) << folder.size();
    }
    const std::string path = folder + "/" + name;
    ASSERT_LT(path.size(), static_cast<std::size_t>(PATH_MAX));
    ASSERT_GE(folder.size() + std::string("/.planeframe-XXXXXX").size(), static_cast<std::size_t>(PATH_MAX));
    ASSERT_NO_THROW(replaceFile(path, kNew));
    EXPECT_EQ(readWholeFile(path, 100), kNew);
    ASSERT_NO_THROW(replaceFile(path, kOld));
    EXPECT_EQ(readWholeFile(path, 100), kOld);
}

// Kills and the file-size signal, in a child process so that the test lives
// on: nothing of the new file stays in the folder.
TEST(FileReplacement, AKillOrTheFileSizeLimitLeavesNothingBehind) {
    // Kills itself when half of the bytes are written.
    class KilledMidWrite : public FileSystem {
    public:
        ssize_t write(int fd, const void* buf, std::size_t size) override {
            FileSystem::write(fd, buf, size / 2);
            ::kill(::getpid(), SIGKILL);
            return -1;
        }
    };
    struct Case {
        const char* name;
        std::function<int(const std::string&)> save;  // the child's exit status
        bool killed;
    };
    const std::string large(64 * 1024, 'x');
    const std::vector<Case> cases = {
        {"killed in the middle of the write",
         [&](const std::string& path) {
             KilledMidWrite fs;
             FileReplacement file(path, fs);
             file.commit(large);
             return 0;
         },
         true},
        {"past the file-size limit",
         [&](const std::string& path) {
             const rlimit limit{4096, 4096};
             if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
             try {
                 replaceFile(path, large);
             } catch (const Failure&) {
                 // Failed, and the signal's handling is back as it was.
                 struct sigaction now {};
                 ::sigaction(SIGXFSZ, nullptr, &now);
                 return now.sa_handler == SIG_DFL ? 1 : 4;
             }
             return 0;
         },
         false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("model.rix");
        writeBytes(path, kOld);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) ::_exit(c.save(path));
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (c.killed) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.name;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.name << ": " << status;
        }
        EXPECT_EQ(readBytes(path), kOld) << c.name;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"model.rix"}) << c.name;
    }
}

// Runs save in a process of the unprivileged user "nobody" where this test
// runs as root (root passes every permission check, so would not show what
// a user meets), else in a child as the user running the test. The child's
// exit status: 0 saved, 1 refused.
int saveAsUser(const std::function<void()>& save) {
    const passwd* nobody = ::getpwnam("nobody");
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::geteuid() == 0) {
            if (nobody == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0) {
                ::_exit(3);
            }
        }
        try {
            save();
        } catch (const Failure&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileReplacement, PermissionsAsAUserMeetsThem) {
    const bool root = ::geteuid() == 0;
    const passwd* nobody = ::getpwnam("nobody");
    if (root && nobody == nullptr) GTEST_SKIP() << "no user nobody to run as";
    const uid_t user = root ? nobody->pw_uid : ::geteuid();
    const gid_t group = root ? nobody->pw_gid : ::getegid();

    struct Case {
        const char* name;
        mode_t folderMode;
        bool fileOfAnother;  // owned by root; only root can set that up
        mode_t fileMode;     // 0: no file
        int status;          // 0 saved, 1 refused
        bool inPlace;
    };
    const std::vector<Case> cases = {
        {"a folder the user may not write to, a file the user may", 0555, false, 0666, 0, true},
        {"the same, the folder not even listable", 0111, false, 0666, 0, true},
        {"a folder the user may write to but not list", 0333, false, 0666, 0, false},
        {"a folder the user may not write to, a new file", 0555, false, 0, 1, false},
        {"a sticky folder and another user's file the user may write", 01777, true, 0666, 0, true},
        {"a read-only file in a folder the user may write to", 0777, false, 0444, 1, false},
        {"the user's own file in the user's folder", 0755, false, 0644, 0, false},
    };
    for (const auto& c : cases) {
        if (c.fileOfAnother && !root) {
            std::cout << "skipped \"" << c.name << "\": only root can give a file to another user\n";
            continue;
        }
        TempDir top;
        ::chmod(top.path().c_str(), 0755);  // the user must reach the folder below
        const std::string folder = top.file("folder");
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::string path = folder + "/model.rix";
        if (c.fileMode != 0) {
            writeBytes(path, kOld);
            ::chmod(path.c_str(), c.fileMode);
            if (root && !c.fileOfAnother) {
                ASSERT_EQ(::chown(path.c_str(), user, group), 0);
            }
        }
        // A folder of the user's own, but where the sticky case needs one of
        // root's (the user could always rename in a folder of their own).
        if (root && !c.fileOfAnother) {
            ASSERT_EQ(::chown(folder.c_str(), user, group), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const ino_t before = inodeOf(path);

        EXPECT_EQ(saveAsUser([&] { replaceFile(path, kNew); }), c.status) << c.name;

        ::chmod(folder.c_str(), 0755);
        std::vector<std::string> names;
        if (c.fileMode != 0 || c.status == 0) names.push_back("model.rix");
        EXPECT_EQ(namesIn(folder), names) << c.name;
        if (c.fileMode == 0) continue;
        EXPECT_EQ(readBytes(path), c.status == 0 ? kNew : kOld) << c.name;
        EXPECT_EQ(inodeOf(path) == before, c.inPlace || c.status != 0) << c.name;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.fileMode) << c.name;
        EXPECT_EQ(st.st_uid, c.fileOfAnother ? 0u : user) << c.name;
    }
}

TEST(FileReplacement, RootKeepsTheOwnerAndGroupOfAUsersFile) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "only root can save another user's file";
    TempDir dir;
    const std::string path = dir.file("model.rix");
    writeBytes(path, kOld);
    ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const ino_t before = inodeOf(path);

    replaceFile(path, kNew);

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_NE(st.st_ino, before);  // replaced, not written in place
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, nobody->pw_gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readBytes(path), kNew);
}

// Three files replaced together, one of them in another folder: a failure
// before the renames keeps every old file; each folder is flushed once.
TEST(FileGroup, AFailureBeforeTheRenamesKeepsEveryFile) {
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        std::vector<bool> replaced;  // a.csv, b.svg, sub/c.csv
        bool failed;
        int fsyncs = -1;  // -1: not counted
    };
    const std::vector<bool> all = {true, true, true}, none = {false, false, false};
    const std::vector<Case> cases = {
        {"nothing fails: three files, two folders", {}, all, false, 5},
        {"the third file's write fails", {{"write", 3, 1, ENOSPC}}, none, true},
        {"starting the second's way to the disk fails", {{"sync_file_range", 2, 1, EIO}}, none, true},
        {"waiting for the first file's bytes fails", {{"sync_file_range", 4, 1, EIO}}, none, true},
        {"a file system that cannot write out early", {{"sync_file_range", 1, -1, EINVAL}}, all, false, 5},
        {"a kernel without the call", {{"sync_file_range", 1, -1, ENOSYS}}, all, false, 5},
        // The files are flushed at once: which one fails is left to chance.
        {"one file's flush fails", {{"fsync", 2, 1, EIO}}, none, true},
        {"every file's flush fails", {{"fsync", 1, 3, EIO}}, none, true},
        {"the second close reports a lost write", {{"close", 2, 1, EIO}}, none, true},
        // Written in place only after every other file is on disk.
        {"the first in place, the second's flush fails", {{"tmpfile", 1, 1, EACCES}, {"fsync", 1, 1, EIO}}, none, true},
        {"the first in place", {{"tmpfile", 1, 1, EACCES}}, all, false, 5},
        {"no /proc and no privilege to name unnamed files", {{"linkat", 1, -1, ENOENT}}, all, false},
        {"the second rename fails", {{"renameat", 2, 1, EIO}}, {true, false, false}, true},
        {"a folder cannot be flushed", {{"fsync", 4, 1, EIO}}, all, true},
    };
    const std::vector<std::string> names = {"a.csv", "b.svg", "sub/c.csv"};
    for (const auto& c : cases) {
        TempDir dir;
        ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
        for (const auto& n : names) writeBytes(dir.file(n), kOld);
        FaultyFileSystem fs(c.faults);

        bool failed = false;
        try {
            FileGroup group(fs);
            std::vector<FileReplacement*> files;
            for (const auto& n : names) files.push_back(&group.add(dir.file(n)));
            for (std::size_t i = 0; i < files.size(); ++i) files[i]->write(kNew + std::to_string(i));
            group.commit();
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::File) << c.name;
            failed = true;
        }

        EXPECT_EQ(failed, c.failed) << c.name;
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(readBytes(dir.file(names[i])), c.replaced[i] ? kNew + std::to_string(i) : kOld)
                << c.name << ": " << names[i];
        }
        EXPECT_EQ(dir.names().size(), 3u) << c.name;
        EXPECT_EQ(namesIn(dir.file("sub")), std::vector<std::string>{"c.csv"}) << c.name;
        if (c.fsyncs >= 0) {
            EXPECT_EQ(fs.fsyncs.load(), c.fsyncs) << c.name;
        }
    }
}

// Once the renames have begun a failure leaves files new; the group tells
// which, and which renames are on disk: a folder's flush carries every
// rename into it.
TEST(FileGroup, OutcomesSayWhatEachFileHolds) {
    using O = FileGroup::Outcome;
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        std::vector<O> outcomes;  // a.csv, b.svg, sub/c.csv
    };
    const std::vector<Case> cases = {
        {"nothing fails", {}, {O::Replaced, O::Replaced, O::Replaced}},
        {"a failure before the renames", {{"fsync", 2, 1, EIO}}, {O::Kept, O::Kept, O::Kept}},
        {"the second rename fails", {{"renameat", 2, 1, EIO}}, {O::ReplacedUnsure, O::Kept, O::Kept}},
        // Three files flushed, then the folder of a and b.
        {"the first folder cannot be flushed",
         {{"fsync", 4, 1, EIO}},
         {O::ReplacedUnsure, O::ReplacedUnsure, O::ReplacedUnsure}},
        {"the second folder cannot be flushed", {{"fsync", 5, 1, EIO}}, {O::Replaced, O::Replaced, O::ReplacedUnsure}},
        // a.csv in place, written at the renames after the other two files'
        // writes: the third write.
        {"a write in place fails", {{"tmpfile", 1, 1, EACCES}, {"write", 3, 1, EIO}}, {O::Mixed, O::Kept, O::Kept}},
    };
    const std::vector<std::string> names = {"a.csv", "b.svg", "sub/c.csv"};
    for (const auto& c : cases) {
        TempDir dir;
        ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
        for (const auto& n : names) writeBytes(dir.file(n), kOld);
        FaultyFileSystem fs(c.faults);
        FileGroup group(fs);
        try {
            for (const auto& n : names) group.add(dir.file(n)).write(kNew);
            group.commit();
        } catch (const Failure&) {
        }
        const auto outcomes = group.outcomes();
        ASSERT_EQ(outcomes.size(), names.size()) << c.name;
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(outcomes[i].path, dir.file(names[i])) << c.name;
            EXPECT_EQ(outcomes[i].outcome, c.outcomes[i]) << c.name << ": " << names[i];
            if (c.outcomes[i] == O::Kept) {
                EXPECT_EQ(readBytes(dir.file(names[i])), kOld) << c.name << ": " << names[i];
            }
            if (c.outcomes[i] == O::Replaced || c.outcomes[i] == O::ReplacedUnsure) {
                EXPECT_EQ(readBytes(dir.file(names[i])), kNew) << c.name << ": " << names[i];
            }
        }
    }
}

// This boot's id as the temporary names carry it: 32 hex digits.
std::string bootTag() {
    std::string id = readBytes("/proc/sys/kernel/random/boot_id"), hex;
    for (const char c : id) {
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    }
    return hex;
}

// A kill between naming the new file and its rename leaves the name; the
// next replacement in that folder removes it, and only such names: never
// one whose writer still runs, nor one whose writer cannot be told.
TEST(FileReplacement, ALaterWriteRemovesWhatAKilledProcessLeft) {
    const std::string boot = bootTag();
    if (boot.size() != 32) GTEST_SKIP() << "the system does not tell its boot";
    // Named, and killed just before the rename.
    class KilledBeforeTheRename : public FileSystem {
    public:
        int renameat(int, const char*, int, const char*) override {
            ::kill(::getpid(), SIGKILL);
            return -1;
        }
    };
    TempDir dir;
    const std::string path = dir.file("out.csv");
    writeBytes(path, kOld);
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        KilledBeforeTheRename fs;
        FileReplacement file(path, fs);
        file.commit(kNew);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> strays;
    for (const auto& n : dir.names()) {
        if (n != "out.csv") strays.push_back(n);
    }
    ASSERT_EQ(strays.size(), 1u) << "the kill left no named file to clear up";
    EXPECT_EQ(strays[0].rfind(".planeframe-" + boot + "-" + std::to_string(killed) + "-", 0), 0u) << strays[0];
    EXPECT_EQ(readBytes(path), kOld);

    // A process that lives on while the later write runs.
    const pid_t alive = ::fork();
    ASSERT_GE(alive, 0);
    if (alive == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string otherBoot(32, boot[0] == '0' ? '1' : '0');
    const std::string live = ".planeframe-" + boot + "-" + std::to_string(alive) + "-Abc123";
    const std::string older = ".planeframe-" + otherBoot + "-" + std::to_string(alive) + "-Abc123";
    const std::string oldForm = ".planeframe-Abc123";  // written by an earlier version: whose, unknown
    for (const auto& n : {live, older, oldForm}) writeBytes(dir.file(n), kOld);

    replaceFile(path, kNew);
    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);

    std::vector<std::string> left = dir.names();
    std::sort(left.begin(), left.end());
    std::vector<std::string> kept = {live, oldForm, "out.csv"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    EXPECT_EQ(readBytes(path), kNew);
}

// Written in place (a folder the user may not write to), a file that would
// pass the file-size limit or not fit on the disk fails before its first
// byte changes, also as one of a group, whose other files stay as they were.
TEST(FileReplacement, InPlaceTheNewBytesMustFitBeforeAByteChanges) {
    const bool root = ::geteuid() == 0;
    const passwd* nobody = ::getpwnam("nobody");
    if (root && nobody == nullptr) GTEST_SKIP() << "no user nobody to run as";
    const std::string old(1000, 'o');
    const std::string large(10000, 'n');
    struct Case {
        const char* name;
        bool group;
    };
    for (const Case& c : {Case{"one file", false}, Case{"in a group", true}}) {
        TempDir top;
        ::chmod(top.path().c_str(), 0755);
        const std::string folder = top.file("folder"), open = top.file("open");
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
        const std::string path = folder + "/out.csv", other = open + "/frame.svg";
        writeBytes(path, old);
        writeBytes(other, old);
        ::chmod(path.c_str(), 0666);
        ::chmod(other.c_str(), 0666);
        if (root) {
            ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
            ASSERT_EQ(::chown(other.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
            ASSERT_EQ(::chown(open.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        } else {
            ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        }
        const ino_t before = inodeOf(path);

        const int status = saveAsUser([&] {
            const rlimit limit{4096, 4096};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
            if (!c.group) {
                replaceFile(path, large);
                return;
            }
            FileGroup group;
            group.add(other).write(kNew);
            group.add(path).write(large);
            group.commit();
        });

        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(status, 1) << c.name;
        EXPECT_EQ(readBytes(path), old) << c.name;
        EXPECT_EQ(inodeOf(path), before) << c.name;
        EXPECT_EQ(readBytes(other), old) << c.name;
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"out.csv"}) << c.name;
        EXPECT_EQ(namesIn(open), std::vector<std::string>{"frame.svg"}) << c.name;

        // Within the limit the same write goes through, in place.
        EXPECT_EQ(saveAsUser([&] { replaceFile(path, kNew); }), 0) << c.name;
        EXPECT_EQ(readBytes(path), kNew) << c.name;
        EXPECT_EQ(inodeOf(path), before) << c.name;
    }
}

// A file made read-only is one its owner means to keep; root passes every
// permission check but must not replace it either.
TEST(FileReplacement, AFileWithoutAWriteBitIsNeverReplaced) {
    for (const mode_t mode : {0444, 0400, 0555}) {
        TempDir dir;
        const std::string path = dir.file("out.csv");
        writeBytes(path, kOld);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        try {
            replaceFile(path, kNew);
            ADD_FAILURE() << std::oct << mode << " was replaced";
        } catch (const FileFailure& f) {
            EXPECT_EQ(f.path(), path);
            EXPECT_EQ(f.cause(), "読み取り専用のファイルです");
        }
        EXPECT_EQ(readBytes(path), kOld) << std::oct << mode;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"out.csv"});
    }
    // One write bit is enough for its owner.
    TempDir dir;
    writeBytes(dir.file("out.csv"), kOld);
    ASSERT_EQ(::chmod(dir.file("out.csv").c_str(), 0244), 0);
    ASSERT_NO_THROW(replaceFile(dir.file("out.csv"), kNew));
    EXPECT_EQ(readBytes(dir.file("out.csv")), kNew);
}

TEST(FileReplacement, NamesSameFileByInodeOrPlace) {
    TempDir dir;
    writeBytes(dir.file("m.rix"), kOld);
    writeBytes(dir.file("other.rix"), kOld);
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("sub/deeper").c_str(), 0755), 0);
    ASSERT_EQ(::link(dir.file("m.rix").c_str(), dir.file("hard.rix").c_str()), 0);
    ASSERT_EQ(::symlink("m.rix", dir.file("soft.rix").c_str()), 0);
    ASSERT_EQ(::symlink("gone.rix", dir.file("dangling.rix").c_str()), 0);
    ASSERT_EQ(::symlink("sub/deeper", dir.file("into").c_str()), 0);
    const std::string here = std::filesystem::current_path().string();
    const std::string relative = std::filesystem::relative(dir.file("gone.rix"), here).string();
    struct Case {
        std::string a, b;
        bool same;
    };
    const std::vector<Case> cases = {
        {dir.file("m.rix"), dir.file("m.rix"), true},
        {dir.file("m.rix"), dir.path() + "/./m.rix", true},
        {dir.file("m.rix"), dir.file("hard.rix"), true},
        {dir.file("m.rix"), dir.file("soft.rix"), true},
        {dir.file("m.rix"), dir.file("other.rix"), false},
        {dir.file("m.rix"), dir.file("gone.rix"), false},
        // Files not there yet, spelt in different ways.
        {dir.file("gone.rix"), dir.file("gone.rix"), true},
        {dir.file("gone.rix"), dir.path() + "/./gone.rix", true},
        {dir.file("gone.rix"), dir.path() + "/sub/../gone.rix", true},
        {dir.file("gone.rix"), dir.path() + "//gone.rix", true},
        {dir.file("gone.rix"), relative, true},
        {dir.file("gone.rix"), dir.file("dangling.rix"), true},
        {dir.file("gone.rix"), dir.file("sub/gone.rix"), false},
        {dir.file("gone.rix"), dir.file("gone2.rix"), false},
        // .. after a link leaves the folder the link leads to.
        {dir.file("sub/gone.rix"), dir.path() + "/into/../gone.rix", true},
        {dir.file("gone.rix"), dir.path() + "/into/../gone.rix", false},
        // In a folder that does not exist either: by the tidied spelling.
        {dir.file("no/gone.rix"), dir.path() + "/no/./gone.rix", true},
        {dir.file("no/gone.rix"), dir.file("no/gone2.rix"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(namesSameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(namesSameFile(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

}  // namespace
}  // namespace pf::test
