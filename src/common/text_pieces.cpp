/*
 * Splits a line into its tab-separated fields, and counts a UTF-8 text's characters rather than
 * its bytes.
 */
#include "common/text_pieces.h"

namespace klv {

std::vector<std::string> splitTabs(std::string_view line)
{
    std::vector<std::string> fields;
    size_t begin = 0;
    for (size_t tab; (tab = line.find('\t', begin)) != std::string_view::npos; begin = tab + 1)
        fields.emplace_back(line.substr(begin, tab - begin));
    // The text after the last tab is always a field, so "a\t" gives two fields and an empty line
    // gives one.
    fields.emplace_back(line.substr(begin));
    return fields;
}

size_t utf8Characters(std::string_view text)
{
    size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace klv
