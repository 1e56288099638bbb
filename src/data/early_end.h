#pragma once

#include <string>
#include <vector>

#include "common/screen_text.h"

namespace klv {

// A step the unit ended before its cut-off while the station accepted the stop: the step's
// result row (loop pass, step number), its start mode code (0 discharge, 1 charge), the last
// running readings and the cut-off they had not reached (V for discharge, A for charge).
struct EarlyEnd {
    int loopPass = 0, step = 0;
    int mode = 0;
    float voltage = 0, current = 0, limit = 0;
    bool operator==(const EarlyEnd&) const = default;
};

// What a marked result row shows after its cells: the cells themselves stay as files hold them.
inline constexpr const char* kEarlyEndMark = " !";

// The marks beside a file set: base + ".early" for base.dat or the backups of base.
std::string earlyEndFilePath(const std::string& base);
// Writes the marks, or removes a stale file when there are none; false when the disk refused.
bool recordEarlyEnds(const std::string& base, const std::vector<EarlyEnd>& ends);
// The marks beside base; a line that does not read is left out.
std::vector<EarlyEnd> recordedEarlyEnds(const std::string& base);

// The mark of the result row whose loop-pass and step cells are these; null when none.
const EarlyEnd* earlyEndOfRow(const std::vector<EarlyEnd>& ends, const std::string& loopCell,
                              const std::string& stepCell);
// "提前结束：电压 3.71 V，电流 1 A，未到截止电压 3 V", in the screen's or the files' form.
std::string earlyEndReason(const EarlyEnd& end, Say say);
// The readings and the limit alone, as the history line names them.
std::string earlyEndReadings(const EarlyEnd& end, Say say);

}  // namespace klv
