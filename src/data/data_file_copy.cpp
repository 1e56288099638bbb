#include "data/data_file_copy.h"

#include <algorithm>
#include <functional>
#include <future>
#include <stdexcept>

#include "data/data_lines.h"
#include "platform/file_replacement.h"
#include "platform/text_file.h"
#include "station.h"

namespace klv {

namespace {

// The channel's two curves. False when the current curve lacks a point of the voltage curve.
bool copyRecords(const Station& station, int slot, DataFileCopy& copy)
{
    const int device = slot / kChannelsPerDevice;
    const int voltageCurve = 2 * (slot % kChannelsPerDevice);
    const CurveGraph& graph = station.ui.graphs.at(device);
    copy.readingCurrentScale = station.link.devices.at(device).readingCurrentScale;
    graph.copyPoints(voltageCurve, copy.voltages);
    graph.copyPoints(voltageCurve + 1, copy.currents);
    return copy.voltages.size() <= copy.currents.size();
}

size_t recordCount(const DataFileCopy& copy) { return std::min(copy.voltages.size(), copy.currents.size()); }

// Records made into lines a chunk at a time: about 2.5 MB of text each.
constexpr size_t kChunkRecords = 1 << 17;

// The lines of records [from, to), each ended as every line of the file is.
std::string recordLines(const DataFileCopy& copy, size_t from, size_t to)
{
    std::string lines;
    lines.reserve((to - from) * 24);
    for (size_t i = from; i < to; ++i) {
        const CurvePoint& voltage = copy.voltages[i];
        appendSampleLine(lines, voltage.x, copy.currents[i].y, voltage.y, copy.readingCurrentScale);
        lines += "\r\n";
    }
    return lines;
}

// base.dat written as it is made; it takes the place of an earlier file only when the last
// chunk is on disk. Making the lines is most of the work, so two cores share it: a helper
// thread makes the second chunk of each pair while this thread makes the first. Both only
// read the copy, which no one changes while it is written.
bool writeDat(const DataFileCopy& copy)
{
    FileReplacement dat(copy.base + ".dat");
    std::string header;
    for (const std::string& line : copy.dataHeader)
        header += utf8ToGbk(line) + "\r\n";
    dat.write(header);
    const size_t records = recordCount(copy);
    for (size_t from = 0; from < records && dat.ok(); from += 2 * kChunkRecords) {
        const size_t middle = std::min(from + kChunkRecords, records);
        const size_t to = std::min(middle + kChunkRecords, records);
        // Deferred as well: where no thread can be started, the second chunk is made here.
        auto second = std::async(std::launch::async | std::launch::deferred, recordLines, std::cref(copy), middle, to);
        dat.write(recordLines(copy, from, middle));
        dat.write(second.get());
    }
    return dat.commit();
}

}  // namespace

DataFileCopy copyDataFiles(const Station& station, int slot, const std::string& base)
{
    DataFileCopy copy;
    copy.base = base;
    try {
        copy.cell = station.run.slots.at(slot).cell;
        copy.earlyEnds = station.run.slots.at(slot).earlyEnds;
        copy.dataHeader = dataHeaderLines(station, slot);
        copy.recordsWhole = copyRecords(station, slot, copy);
    } catch (const std::exception&) {
        copy.recordsWhole = false;
    }
    if (copy.dataHeader.empty() || !copy.recordsWhole || copy.voltages.empty())
        return copy;
    try {
        copy.resultLines = resultHeaderLines(station, slot);
        const TextGrid& gridList = station.run.slots.at(slot).gridList;
        for (int row = 1; row < gridList.rows && !gridList.at(row, 0).empty(); ++row)
            copy.resultLines.push_back(resultLine(gridList, row));
    } catch (const std::exception&) {
    }
    return copy;
}

bool writeDataFiles(const DataFileCopy& copy)
{
    if (copy.dataHeader.empty())
        return true;
    if (!writeDat(copy))
        return false;
    // A cell file left by an earlier test under this name would name the wrong cell.
    if (!recordCell(copy.base, copy.cell) || !recordEarlyEnds(copy.base, copy.earlyEnds))
        return false;
    if (!copy.recordsWhole || copy.voltages.empty()) {
        // A result file left by an earlier test under this name would be read with these data.
        removeFile(copy.base + ".run");
        return true;
    }
    return copy.resultLines.empty() || writeLines(copy.base + ".run", copy.resultLines);
}

}  // namespace klv
