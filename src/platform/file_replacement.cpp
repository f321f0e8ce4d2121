#include "platform/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace pf {

namespace {

const char* const kNotARegularFile = "通常のファイルではありません";
const char* const kTooLarge = "モデルファイルにしては大きすぎます";

[[noreturn]] void fileError(const std::string& what, const std::string& path, int err) {
    throw FileFailure(path, what + "（" + systemCause(err) + "）");
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the error that close may be the first to see.
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

bool permissionRefused(int err) { return err == EACCES || err == EPERM; }

// The folder part and the name of a path: "a/b/c" gives "a/b" and "c",
// "/c" gives "/" and "c", "c" gives "." and "c".
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

constexpr std::string_view kTemporaryPrefix = ".planeframe-";

// This boot of the system, as 32 hex digits; "x" where the system does not
// say. A process id means a process only within one boot.
const std::string& bootTag() {
    static const std::string tag = [] {
        char id[64] = {};
        const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
        const ssize_t n = fd < 0 ? -1 : ::read(fd, id, sizeof id - 1);
        if (fd >= 0) ::close(fd);
        std::string hex;
        for (ssize_t i = 0; i < n; ++i) {
            if (std::isxdigit(static_cast<unsigned char>(id[i]))) hex += id[i];
        }
        return hex.size() == 32 ? hex : std::string("x");
    }();
    return tag;
}

// The name of a new file beside the target: hidden, with the boot and the
// process that wrote it, so that a later process can tell a stray of a
// process that is gone from a file still being written. Not built from the
// target's name, which could pass the length limit of a name that the
// target itself keeps within.
std::string temporaryName() {
    static std::mt19937 random{std::random_device{}()};
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = std::string(kTemporaryPrefix) + bootTag() + "-" + std::to_string(::getpid()) + "-";
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    return name;
}

// Whether a name is a temporary file of ours that its writer left behind:
// written in an earlier boot, or by a process id that no process has now.
// Names of another form (older versions wrote .planeframe-XXXXXX, whose
// writer cannot be told) and ours while this system cannot tell its boot
// are kept. A live process of another user still counts as live (EPERM).
bool isStray(std::string_view name) {
    if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix || bootTag() == "x") return false;
    name.remove_prefix(kTemporaryPrefix.size());
    const auto dash = name.find('-');
    const auto dash2 = dash == std::string_view::npos ? dash : name.find('-', dash + 1);
    if (dash2 == std::string_view::npos || name.size() - dash2 - 1 != 6) return false;
    const std::string_view boot = name.substr(0, dash), pid = name.substr(dash + 1, dash2 - dash - 1);
    if (boot.size() != 32 || pid.empty() || pid.size() > 9 ||
        pid.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    if (boot != bootTag()) return true;
    const pid_t writer = static_cast<pid_t>(std::stol(std::string(pid)));
    return writer > 0 && writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH;
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Ignores SIGXFSZ while the bytes are written. A file that reaches the
// file-size limit of the process (ulimit -f) then fails its write with
// EFBIG, reported like a full disk, where the signal would end the program
// with the user's model unsaved.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore_ = ::sigaction(SIGXFSZ, &ignore, &old_) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (restore_) ::sigaction(SIGXFSZ, &old_, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction old_ {};
    bool restore_ = false;
};

// A link may name a link; past this many the chain is taken for a loop, as
// the system itself does.
constexpr int kMaxLinks = 40;

// Where a path leads that need not exist: its folder as the system resolves
// it (links and .. included) and the name in it, the link at the end
// followed, so that x, ./x and sub/../x give one place, and a link to a file
// not there yet gives the file it will create. A folder that does not exist
// leaves only the spelling to compare, made absolute and tidied.
std::string placeOf(const std::string& path) {
    std::string rest = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        const auto [folder, name] = splitPath(rest);
        if (name.empty() || name == "." || name == "..") break;
        char real[PATH_MAX];
        if (::realpath(folder.c_str(), real) == nullptr) break;
        const std::string place = (std::strcmp(real, "/") == 0 ? "" : std::string(real)) + "/" + name;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(place.c_str(), link, sizeof link);
        if (n < 0 || static_cast<std::size_t>(n) == sizeof link) return place;
        const std::string target(link, static_cast<std::size_t>(n));
        rest = target.front() == '/' ? target : std::string(real) + "/" + target;
    }
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(rest, failed);
    return (failed ? std::filesystem::path(rest) : absolute).lexically_normal().string();
}

}  // namespace

// The system's own texts are in English whatever the user reads; these are
// the causes a user can act on, said in the program's words: a full disk,
// a folder without permission, a file that is gone.
std::string systemCause(int err) {
    switch (err) {
        case ENOSPC: return "ディスクに空きがありません";
        case EDQUOT: return "ディスクの使用量の制限を超えます";
        case EACCES:
        case EPERM: return "アクセスが許可されていません";
        case ENOENT: return "ファイルまたはフォルダがありません";
        case ENOTDIR: return "途中の名前がフォルダではありません";
        case EROFS: return "読み取り専用の場所です";
        case EISDIR: return "フォルダです";
        case EEXIST: return "同じ名前のものが既にあります";
        case ENAMETOOLONG: return "名前が長すぎます";
        case ELOOP: return "リンクが多すぎるか、循環しています";
        case EFBIG: return "ファイルの大きさの上限を超えます";
        case EIO: return "ディスクの読み書きに失敗しました";
        case EBUSY:
        case ETXTBSY: return "使用中です";
        case EMFILE:
        case ENFILE: return "開いているファイルが多すぎます";
        case ENOMEM: return "メモリが足りません";
        case EXDEV: return "別のディスクをまたいでいます";
        case EAGAIN: return "今は使えません";
        case EINVAL:
        case EOPNOTSUPP: return "この場所では使えない操作です";
        case ESTALE: return "ネットワーク上のファイルが見えなくなりました";
        default: break;
    }
    // A cause without words of its own is still one the system can name,
    // for someone who looks it up.
    const char* name = ::strerrorname_np(err);
    return "システムのエラー " + (name ? std::string(name) : std::to_string(err));
}

std::string readWholeFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so that a pipe chosen by mistake does not hang the open;
    // it is refused below as not a regular file.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) fileError("開けません", path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fileError("状態を調べられません", path, errno);
    if (!S_ISREG(st.st_mode)) throw FileFailure(path, kNotARegularFile);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        throw FileFailure(path, kTooLarge);
    }

    // Read to the end rather than trusting the size: the file may change
    // under us, and it must not grow past the limit while it is read. The
    // buffer has room for one byte more than the file held, so the end is
    // seen in one pass, and grows (to one byte past the limit) if it grew.
    const std::size_t limit = maxBytes + 1;
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t used = 0;
    while (used < limit) {
        if (used == bytes.size()) bytes.resize(std::min(limit, bytes.size() * 2));
        const ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            fileError("読み込めません", path, errno);
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used > maxBytes) throw FileFailure(path, kTooLarge);
    bytes.resize(used);
    return bytes;
}

bool namesSameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    return placeOf(a) == placeOf(b);
}

int FileSystem::openat(int dir, const char* name, int flags, mode_t mode) { return ::openat(dir, name, flags, mode); }
int FileSystem::fstatat(int dir, const char* name, struct stat* st, int flags) {
    return ::fstatat(dir, name, st, flags);
}
ssize_t FileSystem::readlinkat(int dir, const char* name, char* buf, std::size_t size) {
    return ::readlinkat(dir, name, buf, size);
}
int FileSystem::faccessat(int dir, const char* name, int mode, int flags) {
    return ::faccessat(dir, name, mode, flags);
}
ssize_t FileSystem::write(int fd, const void* buf, std::size_t size) { return ::write(fd, buf, size); }
int FileSystem::fsync(int fd) { return ::fsync(fd); }
int FileSystem::sync_file_range(int fd, off_t offset, off_t size, unsigned flags) {
    return ::sync_file_range(fd, offset, size, flags);
}
int FileSystem::ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int FileSystem::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileSystem::fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int FileSystem::linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    return ::linkat(fromDir, from, toDir, to, flags);
}
int FileSystem::renameat(int fromDir, const char* from, int toDir, const char* to) {
    return ::renameat(fromDir, from, toDir, to);
}
int FileSystem::unlinkat(int dir, const char* name, int flags) { return ::unlinkat(dir, name, flags); }
int FileSystem::fallocate(int fd, int mode, off_t offset, off_t size) { return ::fallocate(fd, mode, offset, size); }
int FileSystem::fstatvfs(int fd, struct statvfs* st) { return ::fstatvfs(fd, st); }
int FileSystem::close(int fd) { return ::close(fd); }
std::vector<std::string> FileSystem::listFolder(int dir) {
    std::vector<std::string> names;
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* d = ::fdopendir(fd);
    if (d == nullptr) {
        ::close(fd);
        return names;
    }
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(d);
    return names;
}

FileSystem& systemFileSystem() {
    static FileSystem calls;
    return calls;
}

FileReplacement::FileReplacement(const std::string& path, FileSystem& fs) : fs_(fs), path_(path) {
    try {
        if (path.empty()) throw FileFailure(path, "ファイル名がありません");
        findTarget(path);
        if (exists_) {
            if (!S_ISREG(target_.st_mode)) throw FileFailure(path, kNotARegularFile);
            if ((target_.st_mode & 0222) == 0) throw FileFailure(path, "読み取り専用のファイルです");
            if (fs_.faccessat(dir_, name_.c_str(), W_OK, AT_EACCESS) != 0) fail("書き込めません", errno);
        }
        createNewFile();
    } catch (...) {
        abandon();
        throw;
    }
}

FileReplacement::~FileReplacement() { abandon(); }

// Opens the folder of each path in turn, from the path given to the end of
// its chain of links, and keeps the last: the target's folder and name.
// A relative link is taken from the folder of the link, as the system does.
void FileReplacement::findTarget(const std::string& path) {
    std::string rest = path;
    for (int links = 0;; ++links) {
        const auto [folder, name] = splitPath(rest);
        if (name.empty() || name == "." || name == "..") fail("ファイルの名前ではありません", EISDIR);
        const int base = dir_ < 0 ? AT_FDCWD : dir_;
        int dir = fs_.openat(base, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        dirSyncable_ = dir >= 0;
        if (dir < 0 && errno == EACCES) {
            // A folder the user may enter and write to but not list: it
            // takes the files, but cannot be opened to be flushed.
            dir = fs_.openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
        }
        const int err = errno;
        if (dir_ >= 0) fs_.close(dir_);
        dir_ = dir;
        if (dir_ < 0) fail("フォルダを開けません", err);
        name_ = name;

        if (fs_.fstatat(dir_, name_.c_str(), &target_, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) fail("状態を調べられません", errno);
            exists_ = false;
            return;
        }
        exists_ = true;
        if (!S_ISLNK(target_.st_mode)) return;
        if (links == kMaxLinks) fail("リンクをたどれません", ELOOP);

        std::string link(PATH_MAX, '\0');
        const ssize_t n = fs_.readlinkat(dir_, name_.c_str(), link.data(), link.size());
        if (n < 0) fail("リンクをたどれません", errno);
        if (static_cast<std::size_t>(n) >= link.size()) fail("リンクをたどれません", ENAMETOOLONG);
        link.resize(static_cast<std::size_t>(n));
        rest = link;
    }
}

void FileReplacement::createNewFile() {
    removeStrays();
    fd_ = fs_.openat(dir_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    int err = errno;
    if (fd_ >= 0) {
        way_ = Way::Unnamed;
    } else if (!permissionRefused(err) && createNamedFile()) {
        // A file system without unnamed files (EOPNOTSUPP), or a kernel
        // older than them (EISDIR).
        way_ = Way::Named;
    } else {
        if (!permissionRefused(err)) err = errno;
        // A user who may write the file but not the folder (a shared folder
        // of another user's) could not save at all, where a plain overwrite
        // works: then the file is written in place. Only for want of
        // permission: on a full disk or a read-only file system writing in
        // place would only destroy the file.
        if (permissionRefused(err) && exists_) {
            openInPlace();
            return;
        }
        fail("フォルダにファイルを作れません", err);
    }
    takeOverOwnerAndMode();
}

// The files that a killed process of ours left in this folder. Only where
// the folder can be listed; a name that cannot be removed stays, which
// costs nothing but the space.
void FileReplacement::removeStrays() {
    if (!dirSyncable_) return;
    for (const std::string& name : fs_.listFolder(dir_)) {
        if (isStray(name)) fs_.unlinkat(dir_, name.c_str(), 0);
    }
}

bool FileReplacement::createNamedFile() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName();
        const int fd = fs_.openat(dir_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void FileReplacement::openInPlace() {
    way_ = Way::InPlace;
    fd_ = fs_.openat(dir_, name_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd_ < 0) fail("開けません", errno);
    struct stat st {};
    if (fs_.fstatat(fd_, "", &st, AT_EMPTY_PATH) != 0) fail("状態を調べられません", errno);
    if (!S_ISREG(st.st_mode) || st.st_dev != target_.st_dev || st.st_ino != target_.st_ino) {
        throw FileFailure(path_, "保存の途中で別のファイルに置き換えられました");
    }
}

// The new file takes the place of the old one, so it takes its mode, and
// its owner and group where the process may set them: root saving a user's
// model must not leave a file the user can no longer replace. A user may
// still keep the group when a member of it. A new file gets the mode any
// program would give it.
void FileReplacement::takeOverOwnerAndMode() {
    mode_t mode = newFileMode();
    if (exists_) {
        mode = target_.st_mode & 07777;
        if (target_.st_uid != ::geteuid() || target_.st_gid != ::getegid()) {
            if (fs_.fchown(fd_, target_.st_uid, target_.st_gid) != 0 && permissionRefused(errno)) {
                fs_.fchown(fd_, static_cast<uid_t>(-1), target_.st_gid);
            }
        }
    }
    // After the owner: a change of owner clears the set-user-ID bit.
    if (fs_.fchmod(fd_, mode) != 0) fail("ファイルの属性を設定できません", errno);
}

// Gives the unnamed file a temporary name for the rename: through /proc,
// which any process may, else by the descriptor itself, which needs a
// privilege.
bool FileReplacement::linkUnnamed() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName();
        int rc = fs_.linkat(AT_FDCWD, self.c_str(), dir_, name.c_str(), AT_SYMLINK_FOLLOW);
        if (rc != 0 && errno != EEXIST) rc = fs_.linkat(fd_, "", dir_, name.c_str(), AT_EMPTY_PATH);
        if (rc == 0) {
            temp_ = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void FileReplacement::commit(std::string_view bytes) {
    write(std::string(bytes));
    commit();
}

void FileReplacement::write(std::string bytes) {
    if (written_ || fd_ < 0) throw FileFailure(path_, "既に書き込みを終えたファイルです");
    written_ = true;
    try {
        bytes_ = std::move(bytes);
        // In place the old bytes are lost from the first write on: not
        // before the other files of a group are safely on disk. Whether
        // they will fit is known now, before any file of a group is renamed.
        if (way_ == Way::InPlace) {
            reserveInPlace();
        } else {
            writeBytes(bytes_);
        }
    } catch (...) {
        abandon();
        throw;
    }
}

void FileReplacement::commit() {
    try {
        claimCommit();
        flush();
        put();
        flushFolder();
    } catch (...) {
        abandon();
        throw;
    }
}

void FileReplacement::claimCommit() {
    if (!written_) throw FileFailure(path_, "書き込む内容がありません");
    if (done_ || fd_ < 0) throw FileFailure(path_, "既に書き込みを終えたファイルです");
    done_ = true;
}

// Starts the bytes on their way to the disk (SYNC_FILE_RANGE_WRITE) or
// waits until they are there (with the WAIT flags), before the file is
// flushed. Only a help to the flushes of a group: fsync waits for the bytes
// in any case, so a file system that cannot do this (EINVAL, or no such
// call) is no fault.
void FileReplacement::writeOut(unsigned how) {
    if (way_ == Way::InPlace) return;
    if (fs_.sync_file_range(fd_, 0, 0, how) != 0 && errno != EINVAL && errno != ENOSYS) fail("書き込めません", errno);
}

void FileReplacement::flush() {
    if (const int err = syncFile()) fail("ディスクに書き出せません", err);
    nameNewFile();
}

// 0 or the error; no exception, so that it may run in a thread of its own.
int FileReplacement::syncFile() {
    if (way_ == Way::InPlace) return 0;
    return fs_.fsync(fd_) == 0 ? 0 : errno;
}

void FileReplacement::nameNewFile() {
    if (way_ == Way::InPlace) return;
    if (way_ == Way::Unnamed && !linkUnnamed()) {
        // Neither way to name it works here (no /proc): the bytes go to a
        // named file after all.
        closeFile();
        if (!createNamedFile()) fail("フォルダにファイルを作れません", errno);
        way_ = Way::Named;
        takeOverOwnerAndMode();
        writeAndFlush(bytes_);
    }
    closeFile();
}

void FileReplacement::put() {
    if (way_ == Way::InPlace) {
        writeInPlace(bytes_);
        return;
    }
    if (fs_.renameat(dir_, temp_.c_str(), dir_, name_.c_str()) != 0) {
        const int err = errno;
        removeTemporary();
        // A sticky folder (/tmp) refuses to let one user rename over
        // another's file, which the user may still write: in place, as
        // above.
        if (!permissionRefused(err) || !exists_) fail("元のファイルと置き換えられません", err);
        openInPlace();
        reserveInPlace();
        writeInPlace(bytes_);
        return;
    }
    temp_.clear();
    renamed_ = true;
}

// The rename itself lives in the folder: until the folder is on disk, a
// power cut may bring back the old file (or none).
void FileReplacement::flushFolder() {
    if (!renamed_ || !dirSyncable_) return;
    if (fs_.fsync(dir_) != 0 && errno != EINVAL) fail("フォルダをディスクに書き出せません", errno);
    folderFlushed_ = true;
}

// Makes sure that the new bytes will fit before the first old byte is
// overwritten: within the file-size limit (where the write would stop at the
// limit with the file cut there), and on the disk. The space is reserved
// beyond the old end without changing the file (FALLOC_FL_KEEP_SIZE); a file
// system that cannot reserve (EOPNOTSUPP) has its free space checked, which
// another process may still take before the write.
void FileReplacement::reserveInPlace() {
    const auto size = static_cast<unsigned long long>(bytes_.size());
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur) {
        fail("元のファイルに上書きできません", EFBIG);
    }
    if (size == 0) return;
    if (fs_.fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return;
    if (errno != EOPNOTSUPP && errno != ENOSYS) fail("上書きする領域を確保できません", errno);
    struct statvfs vfs {};
    if (fs_.fstatvfs(fd_, &vfs) != 0) fail("上書きする領域を確保できません", errno);
    const auto held = static_cast<unsigned long long>(target_.st_blocks) * 512;
    const auto free = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
    if (size > held + free) fail("上書きする領域を確保できません", ENOSPC);
}

// Over the old bytes from the start, then cut to the new size: the file is
// never empty on the way, and the reserved space is not given back by
// emptying it first.
void FileReplacement::writeInPlace(std::string_view bytes) {
    inPlaceBegun_ = true;
    writeBytes(bytes);
    if (static_cast<unsigned long long>(target_.st_size) > bytes.size() &&
        fs_.ftruncate(fd_, static_cast<off_t>(bytes.size())) != 0) {
        fail("新しい大きさに切り詰められません", errno);
    }
    if (fs_.fsync(fd_) != 0) fail("ディスクに書き出せません", errno);
    closeFile();
    inPlaceDone_ = true;
}

void FileReplacement::writeBytes(std::string_view bytes) {
    const FileSizeSignalIgnored noSignal;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fs_.write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("書き込めません", errno);
        }
        // No progress and no error: asking again would only spin.
        if (n == 0) throw FileFailure(path_, "書き込めません（1 バイトも書き込まれませんでした）");
        done += static_cast<std::size_t>(n);
    }
}

void FileReplacement::writeAndFlush(std::string_view bytes) {
    writeBytes(bytes);
    if (fs_.fsync(fd_) != 0) fail("ディスクに書き出せません", errno);
}

void FileReplacement::closeFile() {
    const int fd = fd_;
    fd_ = -1;
    // Some file systems (NFS) report a failed write only here.
    if (fs_.close(fd) != 0) fail("閉じられません", errno);
}

void FileReplacement::removeTemporary() {
    if (temp_.empty()) return;
    fs_.unlinkat(dir_, temp_.c_str(), 0);
    temp_.clear();
}

void FileReplacement::abandon() {
    if (fd_ >= 0) fs_.close(fd_);
    fd_ = -1;
    removeTemporary();
    if (dir_ >= 0) fs_.close(dir_);
    dir_ = -1;
}

void FileReplacement::fail(const std::string& what, int err) const { fileError(what, path_, err); }

void replaceFile(const std::string& path, std::string_view bytes) { FileReplacement(path).commit(bytes); }

FileReplacement& FileGroup::add(const std::string& path) {
    files_.push_back(std::make_unique<FileReplacement>(path, fs_));
    return *files_.back();
}

void FileGroup::commit() {
    try {
        for (const auto& f : files_) f->claimCommit();
        // All bytes go to the disk at once, and every file's are there
        // before the first flush: the file system may record where they
        // went (ext4 marks the space written only then) after that flush
        // has committed its journal, and every later flush would wait for
        // a commit of its own.
        for (const auto& f : files_) f->writeOut(SYNC_FILE_RANGE_WRITE);
        for (const auto& f : files_) {
            f->writeOut(SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        }
        syncAll();
        for (const auto& f : files_) f->nameNewFile();
        for (const auto& f : files_) f->put();
        // One flush per folder, after all the renames into it: it carries
        // every one of them, so each file in it is then on disk, also when
        // a later folder's flush fails.
        for (const auto& f : files_) {
            if (!f->renamed_ || !f->dirSyncable_) continue;
            struct stat st {};
            f->folderKnown_ = fs_.fstatat(f->dir_, "", &st, AT_EMPTY_PATH) == 0;
            f->folder_ = {st.st_dev, st.st_ino};
        }
        for (const auto& f : files_) {
            if (!f->renamed_ || !f->dirSyncable_ || f->folderFlushed_) continue;
            f->flushFolder();
            for (const auto& g : files_) {
                if (g->renamed_ && f->folderKnown_ && g->folderKnown_ && g->folder_ == f->folder_) {
                    g->folderFlushed_ = true;
                }
            }
        }
    } catch (...) {
        // Every new file not yet renamed goes, not only the failed one's.
        for (const auto& f : files_) f->abandon();
        throw;
    }
}

std::vector<FileGroup::FileOutcome> FileGroup::outcomes() const {
    std::vector<FileOutcome> all;
    for (const auto& f : files_) {
        Outcome o = Outcome::Kept;
        if (f->inPlaceDone_) {
            o = Outcome::Replaced;
        } else if (f->inPlaceBegun_) {
            o = Outcome::Mixed;
        } else if (f->renamed_) {
            o = f->folderFlushed_ ? Outcome::Replaced : Outcome::ReplacedUnsure;
        }
        all.push_back({f->path_, o});
    }
    return all;
}

// Every file's flush at once, each but the first in a thread of its own.
// One after the other, each flush after the first finds its journal commit
// done and still makes the disk empty its cache, which on a busy disk costs
// as much as the commit; flushes that run together share the commit and its
// one cache flush. Where no thread can be started, the rest go in turn.
void FileGroup::syncAll() {
    std::vector<int> errs(files_.size(), 0);
    std::vector<std::thread> threads;
    threads.reserve(files_.size());  // so that only a thread's start can fail below
    try {
        for (std::size_t i = 1; i < files_.size(); ++i) {
            threads.emplace_back([this, &errs, i] { errs[i] = files_[i]->syncFile(); });
        }
    } catch (const std::system_error&) {
    }
    for (std::size_t i = threads.size() + 1; i < files_.size(); ++i) errs[i] = files_[i]->syncFile();
    if (!files_.empty()) errs[0] = files_[0]->syncFile();
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (errs[i] != 0) files_[i]->fail("ディスクに書き出せません", errs[i]);
    }
}

}  // namespace pf
