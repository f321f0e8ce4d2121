#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pf {

// A model file is at most a few tens of kilobytes; anything larger than this
// is not one, and is refused before it is read into memory.
inline constexpr std::size_t kMaxModelFileBytes = 4u << 20;

// The bytes of a regular file of at most maxBytes bytes. A missing or
// unreadable file, a directory, a device or pipe, and a larger file throw
// Failure(File).
std::string readWholeFile(const std::string& path, std::size_t maxBytes);

// Replaces the file at path with bytes, or leaves it exactly as it was.
// The bytes go to a new file in the same folder, which is flushed to disk and
// only then renamed over the target, so a failure at any point (a full disk,
// a folder without write access) never leaves a half-written file behind: an
// existing file keeps its bytes, a new name is not created, and the new file
// is removed. An existing file that may not be written (read-only) is not
// replaced. A symbolic link is followed, so the file it points to is the one
// replaced. Throws Failure(File) on any failure.
void replaceFile(const std::string& path, std::string_view bytes);

}  // namespace pf
