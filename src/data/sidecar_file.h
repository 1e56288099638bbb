#pragma once

#include <string>
#include <vector>

namespace klv {

// A small file of key lines beside a file set (base.cell, base.early), kept for the set's files
// whose bytes never change. Empty text removes a stale one; false when the disk refused.
bool recordSidecar(const std::string& path, const std::string& text);
// Its lines; none when there is no readable file.
std::vector<std::string> sidecarLines(const std::string& path);

}  // namespace klv
