#pragma once

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace pf {

// Switches LC_NUMERIC to a decimal-comma locale, compiling one from the
// C library's locale sources into a scratch folder when none is installed.
inline bool useDecimalCommaLocale(const std::filesystem::path& scratch) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        const std::string cmd =
            "localedef -i de_DE -f UTF-8 '" + (scratch / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == -1) return false;
        ::setenv("LOCPATH", scratch.c_str(), 1);
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) return false;
    }
    return std::string(std::localeconv()->decimal_point) == ",";
}

// A decimal comma for the life of the object, and the "C" locale after.
class DecimalCommaLocale {
public:
    DecimalCommaLocale()
        : scratch_(std::filesystem::temp_directory_path() / ("pf-locale-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(scratch_);
        active_ = useDecimalCommaLocale(scratch_);
    }
    ~DecimalCommaLocale() {
        std::setlocale(LC_NUMERIC, "C");
        ::unsetenv("LOCPATH");
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // The locale sources come with Debian's locales package (scripts/packages.txt).
    bool active() const { return active_; }

private:
    std::filesystem::path scratch_;
    bool active_ = false;
};

}  // namespace pf
