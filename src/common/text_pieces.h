#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace klv {

// The fields of a line between its tabs; a line without a tab is one field.
std::vector<std::string> splitTabs(std::string_view line);

// Characters, not bytes, of a UTF-8 text: a Chinese character counts once.
size_t utf8Characters(std::string_view text);

// The number a whole text holds as the station writes numbers (no blanks, no '+'); false when
// any character of it is not part of the number.
template <typename Number>
bool readWholeNumber(std::string_view text, Number& value)
{
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size();
}

}  // namespace klv
