#include "tables/checked_array.h"

#include <gtest/gtest.h>

#include <string>

#include "tables/failure.h"

namespace pf {
namespace {

// A buffer of the largest table's shape takes memory only for the rows
// written, yet every index inside its bounds reads and every one outside
// them is a failure, never a read past the storage.
TEST(RowBlocks2, ReadsEveryIndexInsideItsBoundsAndRefusesTheRest) {
    RowBlocks2<std::string, 0, 20000, 0, 8> buffer;
    const auto& seen = buffer;
    EXPECT_EQ(seen(20000, 8), "");  // never written: empty, nothing made
    buffer(1, 1) = "first";
    buffer(20000, 8) = "last";
    const std::string& first = seen(1, 1);
    for (int r = 2; r < 20000; r += 7) buffer(r, r % 9) = std::to_string(r);
    EXPECT_EQ(&first, &seen(1, 1));  // rows written later move nothing
    EXPECT_EQ(first, "first");
    EXPECT_EQ(seen(20000, 8), "last");
    EXPECT_EQ(seen(9, 0), "9");
    EXPECT_EQ(seen(64, 1), "");
    const struct { int r, c; } outside[] = {{-1, 0}, {20001, 0}, {0, -1}, {0, 9}, {20001, 9}};
    for (const auto& [r, c] : outside) {
        EXPECT_THROW(buffer(r, c), Failure) << r << ", " << c;
        EXPECT_THROW(seen(r, c), Failure) << r << ", " << c;
    }
}

}  // namespace
}  // namespace pf
