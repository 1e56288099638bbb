/*
 * Writes a sidecar file, or removes any existing one when the text is empty. A missing or
 * unreadable file reads as no lines.
 */
#include "data/sidecar_file.h"

#include "platform/file_replacement.h"
#include "platform/text_file.h"

namespace klv {

bool recordSidecar(const std::string& path, const std::string& text)
{
    if (text.empty())
        return !fileExists(path) || removeFile(path);
    return replaceFile(path, text);
}

std::vector<std::string> sidecarLines(const std::string& path)
{
    return readRawLines(path).value_or(std::vector<std::string>{});
}

}  // namespace klv
