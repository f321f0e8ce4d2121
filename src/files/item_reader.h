#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pf {

// Takes the items of a model file one at a time, in file order. A comma or a
// line end (CR LF, LF or CR) ends an item; the line structure is not checked,
// so a line with too few items shifts every later item onto the next line.
//
// - A quoted item is the text between its opening double quote and the
//   closing one, where a doubled quote stands for one quote; it may hold
//   commas. Whatever follows the closing quote up to the next comma or line
//   end is not part of the item. A quote that is never closed is an error
//   (a cut-off file).
// - An item without a leading double quote is the text up to the next comma
//   or line end, blanks (space, tab) around it removed.
// - A line end that ends an item is part of that item, so an empty line is
//   one empty item and the end of the text after the last line end, or after
//   a last line without one, is the end of the items.
//
// Running out of items, and an unclosed quote, throw Failure(File).
class ItemReader {
public:
    explicit ItemReader(std::string_view text) : text_(text) {}

    std::string next();
    bool atEnd() const { return pos_ >= text_.size(); }

private:
    // Steps over the comma or line end that ends an item, if any.
    void skipDelimiter();

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace pf
