#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/failure.h"

namespace pf {

// A file that could not be read or written: which one, and why, in words a
// user can act on, in the program's Japanese ("/home/u/m.rix: フォルダに
// ファイルを作れません（アクセスが許可されていません）").
// The commands show their own fixed message; the path and the cause go
// beside it (the batch runner's extra line, the message box's detail).
class FileFailure : public Failure {
public:
    FileFailure(std::string path, std::string cause)
        : Failure(FailureKind::File, path + ": " + cause), path_(std::move(path)), cause_(std::move(cause)) {}
    const std::string& path() const noexcept { return path_; }
    const std::string& cause() const noexcept { return cause_; }

private:
    std::string path_;
    std::string cause_;
};

// The cause of a failed system call in the user's words: ENOSPC is
// ディスクに空きがありません. An error without words of its own is named as
// the system names it (システムのエラー EPROTO).
std::string systemCause(int err);

// The largest tables (10,000 nodes, 20,000 members) written as a model file
// take 1.4 MB with short remarks, 250,000 items; 32 MiB leaves each item
// 130 bytes. Anything larger is not a model file, and is refused before it
// is read into memory.
inline constexpr std::size_t kMaxModelFileBytes = 32u << 20;

// The bytes of a regular file of at most maxBytes bytes. A missing or
// unreadable file, a directory, a device or pipe, and a larger file throw
// FileFailure.
std::string readWholeFile(const std::string& path, std::size_t maxBytes);

// Whether two paths name one file: the same device and inode, or, where
// either does not exist, the same place once its folder is resolved and a
// link at the end is followed, so that x, ./x and sub/../x are one new file.
// planeframe-batch m.rix m.rix would otherwise replace the model with its
// own results, and --diagram x --reactions ./x keep only one of the two.
bool namesSameFile(const std::string& a, const std::string& b);

// The system calls that FileReplacement makes, each a plain forward to the
// call of the same name (-1 and errno on failure). A test derives from it to
// make one call fail as a full disk, a refused rename or a write that makes
// no progress would, which no real folder can be made to do on demand.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual int openat(int dir, const char* name, int flags, mode_t mode);
    virtual int fstatat(int dir, const char* name, struct stat* st, int flags);
    virtual ssize_t readlinkat(int dir, const char* name, char* buf, std::size_t size);
    virtual int faccessat(int dir, const char* name, int mode, int flags);
    virtual ssize_t write(int fd, const void* buf, std::size_t size);
    virtual int fsync(int fd);
    virtual int sync_file_range(int fd, off_t offset, off_t size, unsigned flags);
    virtual int ftruncate(int fd, off_t size);
    virtual int fallocate(int fd, int mode, off_t offset, off_t size);
    virtual int fstatvfs(int fd, struct statvfs* st);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fchown(int fd, uid_t owner, gid_t group);
    virtual int linkat(int fromDir, const char* from, int toDir, const char* to, int flags);
    virtual int renameat(int fromDir, const char* from, int toDir, const char* to);
    virtual int unlinkat(int dir, const char* name, int flags);
    virtual int close(int fd);
    // The names in a folder (not . and ..); empty when it cannot be listed.
    virtual std::vector<std::string> listFolder(int dir);
};

// The real calls.
FileSystem& systemFileSystem();

// Replaces the file at a path with new bytes, or leaves it exactly as it
// was. Opened first, before the bytes exist, so that a save which cannot
// succeed (a folder that does not exist, a read-only file) fails before the
// command has walked its grids; commit() then writes the bytes. The writing
// comes in two stages for several files replaced together (FileGroup):
// write() puts the bytes in the new file, commit() flushes it, renames it
// and flushes the folder.
//
// In the order tried:
// 1. A symbolic link is followed to its final target, also when that does
//    not exist yet (it is then created). Everything after works relative to
//    the target's folder, opened once, so any path the system takes for the
//    target also works for the temporary file beside it.
// 2. The bytes go to a new file in that folder: an unnamed one (O_TMPFILE)
//    where the file system has them, so that a kill leaves nothing behind,
//    else a hidden .planeframe-BOOT-PID-XXXXXX. It gets the mode and, where
//    the process may set them, the owner and group of the file it replaces.
//    It is flushed to disk, renamed over the target and the folder is
//    flushed. A failure at any point (a full disk, a write that makes no
//    progress) leaves an existing file as it was and no new name behind.
//    A kill between naming the new file and its rename does leave the
//    name; the next replacement in that folder removes it once the process
//    that made it is gone (its boot is over or its process id is free),
//    never a file that a live process may still be writing.
// 3. Only when the new file may not be created (a folder the user may not
//    write to) or the rename is refused (a sticky folder such as /tmp and a
//    file of another user), both for want of permission: an existing
//    regular file that the user may write is written in place, as a plain
//    overwrite would. Before its first byte changes, the space for the new
//    bytes is reserved (fallocate; where the file system cannot reserve,
//    its free space is checked instead) and the process's file-size limit
//    checked, so a full disk or the limit fails with the file untouched.
//    What this cannot promise: a kill, a power cut or an I/O error in the
//    middle of that write leaves part of the new bytes over the old.
//
// A target that exists must be a regular file the user may write, and is
// never replaced when it has no write permission bit at all (mode 0444),
// whoever runs the program: root passes every permission check, but a
// file made read-only is one its owner means to keep. Every failure throws
// FileFailure.
class FileReplacement {
public:
    explicit FileReplacement(const std::string& path, FileSystem& fs = systemFileSystem());
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // write(bytes) and then commit(), each at most once.
    void commit(std::string_view bytes);

    // The new bytes go to the new file; the target is not touched yet. A
    // file written in place keeps the bytes until commit().
    void write(std::string bytes);
    // Flushes the new file to disk, renames it over the target and flushes
    // the folder.
    void commit();

private:
    friend class FileGroup;
    enum class Way { Unnamed, Named, InPlace };

    // The stages of commit(), in its order.
    void claimCommit();
    void writeOut(unsigned how);
    void flush();
    int syncFile();
    void nameNewFile();
    void put();
    void flushFolder();

    void findTarget(const std::string& path);
    void createNewFile();
    bool createNamedFile();
    void openInPlace();
    void removeStrays();
    void takeOverOwnerAndMode();
    bool linkUnnamed();
    void reserveInPlace();
    void writeInPlace(std::string_view bytes);
    void writeBytes(std::string_view bytes);
    void writeAndFlush(std::string_view bytes);
    void closeFile();
    void removeTemporary();
    void abandon();
    [[noreturn]] void fail(const std::string& what, int err) const;

    FileSystem& fs_;
    std::string path_;  // as given, for messages
    int dir_ = -1;      // the target's folder
    bool dirSyncable_ = false;
    std::string name_;     // the target's name in that folder
    bool exists_ = false;  // and then its stat:
    struct stat target_ {};
    Way way_ = Way::Unnamed;
    int fd_ = -1;        // the new file, or the target itself in place
    std::string temp_;   // the new file's name, once it has one
    std::string bytes_;  // kept for a file written in place after all
    bool written_ = false;
    bool done_ = false;
    bool renamed_ = false;
    bool folderFlushed_ = false;  // with the rename in it
    bool folderKnown_ = false;    // and then which folder, for a group's one flush each:
    std::pair<dev_t, ino_t> folder_{};
    bool inPlaceBegun_ = false;  // the first old byte may be overwritten
    bool inPlaceDone_ = false;   // every new byte written and flushed
};

// Several files replaced together, as the results of one run: every file is
// written and flushed to disk before any is renamed, so a failure up to
// there (a full disk) leaves every old file as it was. It is also faster on
// a disk than one file after the other, where every file waited for two
// journal commits of its own: the system writes all files at once, they are
// flushed at once (in threads, see syncAll) so that one journal commit
// carries them all, and each folder is flushed once after all the renames
// into it.
//
// A rename refused at the end leaves the files renamed before it replaced,
// and a folder that cannot be flushed leaves every file renamed, but the
// renames perhaps not on disk: after a power cut such a folder may show the
// old file again. outcomes() tells which, for the user to be told.
class FileGroup {
public:
    // What a file of the group holds after a commit() that threw.
    enum class Outcome {
        Kept,            // the old bytes, untouched
        Replaced,        // the new bytes, on disk
        ReplacedUnsure,  // the new bytes (on disk) under its name, its folder not flushed
        Mixed,           // written in place and stopped: part new, part old
    };
    struct FileOutcome {
        std::string path;  // as added
        Outcome outcome;
    };

    explicit FileGroup(FileSystem& fs = systemFileSystem()) : fs_(fs) {}

    // Opens path for replacement (see FileReplacement); the caller writes
    // the bytes to it. Throws FileFailure.
    FileReplacement& add(const std::string& path);

    // Commits every file, in the order they were added, each written first.
    // At most once. Throws FileFailure; files not yet renamed then stay as
    // they were.
    void commit();

    // Every file in the order added, with what it holds now: after a commit
    // that threw, Kept for each unless the failure came at the renames or
    // after them; after one that succeeded, Replaced or ReplacedUnsure (a
    // folder that may not be listed cannot be flushed).
    std::vector<FileOutcome> outcomes() const;

private:
    void syncAll();

    FileSystem& fs_;
    std::vector<std::unique_ptr<FileReplacement>> files_;
};

// Opens path for replacement and commits bytes at once.
void replaceFile(const std::string& path, std::string_view bytes);

}  // namespace pf
