// The floor for a whole durable run of planeframe-batch: a process that does
// only what any program writing the same results file safely must do. It
// opens the CP932 converter the model file needs, reads the model, writes a
// file of the results file's size beside the target, flushes it, renames it
// over the target and flushes the folder. Linked with the C++ runtime
// static, as the batch runner is, so the two differ only in the batch
// runner's own work: reading the tables, the analysis, formatting, checking.
//
//   durable_floor MODEL.rix RESULTS.csv SIZE
//
// Timed side by side with the batch runner (bench/batch_floor.sh).

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

bool readAll(const char* path, std::string& bytes) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t used = 0;
    while (used < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n <= 0) return false;
        used += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 1;
    std::string model;
    if (!readAll(argv[1], model)) return 1;
    iconv_close(cd);

    const std::string target = argv[2];
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string temp = folder + "/.durable-floor-" + std::to_string(::getpid());
    const std::string bytes(std::strtoul(argv[3], nullptr, 10), 'x');

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return 1;
    if (::fsync(fd) != 0 || ::close(fd) != 0) return 1;
    if (::rename(temp.c_str(), target.c_str()) != 0) return 1;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) return 1;
    ::close(dir);
    return 0;
}
