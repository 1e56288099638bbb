/*
 * Keeps two backup files per running channel, samples in .bk0 and results in .bk1, under a base
 * name built from the port and slot. Each line is first queued in the slot's memory, then
 * appended. A failed append keeps that line and every later one queued, in order, until a retry or
 * the next append gets them out. syncBackups flushes the written files to disk, and backupDurable
 * says whether a slot has nothing left in memory or unsynced. createBackupFiles must run, with
 * backupBase set, before a test's first append.
 */
#include "run/backup_files.h"

#include "common/format.h"
#include "common/logs.h"
#include "common/screen_text.h"
#include "data/data_file.h"
#include "data/data_lines.h"
#include "platform/text_file.h"
#include "station.h"

namespace klv {

std::string backupBaseName(const Station& station, int slot)
{
    // The two extensions are added by the callers.
    return station.home + "/klv-com" + std::to_string(station.link.portNumber) + "-" + slotName(slot);
}

namespace {

// The waiting lines go first, all or none, so the file keeps its order.
bool writeWaiting(Station& station, int slot, const char* extension, std::vector<std::string>& waiting)
{
    RunSlot& run = station.run.slots.at(slot);
    // With nothing queued, or no base set for the slot, there is nothing to do, and that counts as
    // success.
    if (waiting.empty() || run.backupBase.empty())
        return true;
    const std::string path = run.backupBase + extension;
    if (appendLines(path, waiting)) {
        waiting.clear();
        run.backupUnsynced = true;
        // The failing state lasts while the slot's other queue still holds lines: samples written
        // while results stay queued keeps it set.
        run.backupFailing = !run.unwrittenSamples.empty() || !run.unwrittenResults.empty();
        return true;
    }
    // The failure is announced only on the first failing append, not on every retry.
    if (!run.backupFailing) {
        run.backupFailing = true;
        const std::string said = fillIn(screenText(KLV_TEXT("History", "备份写入失败 %1, 数据暂存在内存中")), {path});
        station.ui.history.push_back(logTime(station.clock.now()) + "  " + said);
        klvLog(station, "ErrBackup(" + path + ")", "cannot write");
        station.tell(said);
    }
    return false;
}

}  // namespace

bool createBackupFiles(Station& station, int slot)
{
    RunSlot& run = station.run.slots.at(slot);
    run.unwrittenSamples.clear();
    run.unwrittenResults.clear();
    run.backupFailing = false;
    const std::vector<std::string> data = dataHeaderLines(station, slot), results = resultHeaderLines(station, slot);
    // An old test's files must not be continued under the new header.
    if (!writeLines(run.backupBase + ".bk0", data)) {
        // A header that could not be written is removed and kept queued, so the file gets it first
        // once an append succeeds.
        removeFile(run.backupBase + ".bk0");
        run.unwrittenSamples = data;
    }
    if (!writeLines(run.backupBase + ".bk1", results)) {
        removeFile(run.backupBase + ".bk1");
        run.unwrittenResults = results;
    }
    // Retries every slot's queues, this slot's headers included. The result then says whether both
    // headers reached their files.
    retryBackups(station);
    return run.unwrittenSamples.empty() && run.unwrittenResults.empty();
}

bool appendSample(Station& station, int slot, const std::string& line)
{
    RunSlot& run = station.run.slots.at(slot);
    // Queued before writing, so a new line goes out only after any lines still waiting from
    // earlier failures.
    run.unwrittenSamples.push_back(line);
    return writeWaiting(station, slot, ".bk0", run.unwrittenSamples);
}

bool appendResult(Station& station, int slot, const std::string& line)
{
    RunSlot& run = station.run.slots.at(slot);
    run.unwrittenResults.push_back(line);
    return writeWaiting(station, slot, ".bk1", run.unwrittenResults);
}

void retryBackups(Station& station)
{
    for (int slot = 0; slot < kSlotTableSize; ++slot) {
        RunSlot& run = station.run.slots[slot];
        // Results are dropped here; whatever fails stays queued for the next call.
        writeWaiting(station, slot, ".bk0", run.unwrittenSamples);
        writeWaiting(station, slot, ".bk1", run.unwrittenResults);
    }
}

void syncBackups(Station& station)
{
    for (int slot = 0; slot < kSlotTableSize; ++slot) {
        RunSlot& run = station.run.slots[slot];
        if (!run.backupUnsynced || run.backupBase.empty())
            continue;
        // Both, or the flag stays and the next tick tries again.
        const bool samples = syncFile(run.backupBase + ".bk0"), results = syncFile(run.backupBase + ".bk1");
        run.backupUnsynced = !(samples && results);
    }
}

bool backupDurable(const Station& station, int slot)
{
    const RunSlot& run = station.run.slots.at(slot);
    // A slot without a base writes no backup, so it counts as durable.
    return run.backupBase.empty() ||
           (!run.backupUnsynced && run.unwrittenSamples.empty() && run.unwrittenResults.empty());
}

size_t unwrittenBackupLines(const Station& station)
{
    size_t lines = 0;
    for (int slot = 0; slot < kSlotTableSize; ++slot)
        lines += station.run.slots[slot].unwrittenSamples.size() + station.run.slots[slot].unwrittenResults.size();
    return lines;
}

std::string autoSaveBaseName(Station& station, int slot)
{
    const DeviceEntry& device = station.link.devices.at(deviceOfSlot(slot));
    return station.home + "/Data/" + dateTimeStamp(station.clock.now()) + "-" +
           channelName(device.busAddress, channelOfSlot(slot));
}

void autoSave(Station& station, int slot)
{
    // Does nothing when auto-save is off or the Data folder is absent; the folder is not created
    // here.
    if (!station.run.autoSave || !folderExists(station.home + "/Data"))
        return;
    saveDataFiles(station, slot, autoSaveBaseName(station, slot));
}

}  // namespace klv
