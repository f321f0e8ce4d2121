#include "files/file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "model/failure.h"

namespace pf {

namespace {

[[noreturn]] void fileError(const std::string& what, const std::string& path, int err) {
    throw Failure(FailureKind::File, what + " " + path + ": " + std::strerror(err));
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

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file the user means: the target of a symbolic link, else the path.
std::string resolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr) fileError("cannot follow the link", path, errno);
        return resolved;
    }
    return path;
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string readWholeFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so that a pipe chosen by mistake does not hang the open;
    // it is refused below as not a regular file.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) fileError("cannot open", path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fileError("cannot examine", path, errno);
    if (!S_ISREG(st.st_mode)) throw Failure(FailureKind::File, path + " is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        throw Failure(FailureKind::File, path + " is too large for a model file");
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
            fileError("cannot read", path, errno);
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used > maxBytes) throw Failure(FailureKind::File, path + " is too large for a model file");
    bytes.resize(used);
    return bytes;
}

void replaceFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) throw Failure(FailureKind::File, "no file name");
    const std::string target = resolveTarget(path);

    mode_t mode = newFileMode();
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) throw Failure(FailureKind::File, target + " is not a regular file");
        if (::access(target.c_str(), W_OK) != 0) fileError("cannot write", target, errno);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        fileError("cannot examine", target, errno);
    }

    // A short name of its own: one built from the target's could pass the
    // length limit of a name that the target itself keeps within.
    std::string temp = folderOf(target) + "/.planeframe-XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) fileError("cannot create a file next to", target, errno);

    try {
        if (::fchmod(fd.get(), mode) != 0) fileError("cannot set the mode of", temp, errno);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                fileError("cannot write", temp, errno);
            }
            done += static_cast<std::size_t>(n);
        }
        if (::fsync(fd.get()) != 0) fileError("cannot flush", temp, errno);
        if (fd.close() != 0) fileError("cannot close", temp, errno);
        if (::rename(temp.c_str(), target.c_str()) != 0) fileError("cannot replace", target, errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
}

}  // namespace pf
