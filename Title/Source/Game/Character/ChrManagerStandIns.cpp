/*
 * Keeps one table image per kind in a single process-wide set of slots and finds rows in them by
 * id. SetTable checks the image's row size before a slot takes it, and FindRow builds a ParamTable
 * view over the kept image on each call. A lookup on an empty slot gives null.
 */
#include "Title/Source/Game/Character/ChrManagerStandIns.h"

#include <cstdio>

#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/AppLog.h"

// ---- ChrStandInTables

namespace ChrManagerStandInsDetail {
ChrStandInTables& Tables() {
    static ChrStandInTables tables;
    return tables;
}
}  // namespace ChrManagerStandInsDetail

ChrStandInTables& GetChrStandInTables() {
    return ChrManagerStandInsDetail::Tables();
}

zk_size_t ChrStandInTables::GetRequiredRowSize(Kind kind) {
    // The landing row is 32 words of 4 bytes, hence 128. A kind without a case gets 0, so it sets
    // no minimum row length.
    switch (kind) {
        case kChrModeParam:
            return 12;
        case kChrLandingEffectParam:
            return 128;
        default:
            return 0;
    }
}

const char* ChrStandInTables::GetName(Kind kind) {
    static const char* const kNames[kKindCount] = {"ChrModeParam", "ChrKeyParam", "ChrLandingEffectParam"};
    return kind >= 0 && kind < kKindCount ? kNames[kind] : "?";
}

bool ChrStandInTables::SetTable(Kind kind, const void* image, zk_size_t size) {
    if (kind < 0 || kind >= kKindCount) return false;
    // Emptied before the checks, so a null or refused image also drops the table that was there
    // before.
    m_slots[kind] = Slot();
    if (image == nullptr) return false;
    if (!ParamTable::CheckRowSize(image, size, GetRequiredRowSize(kind))) {
        char line[160];
        std::snprintf(line, sizeof(line),
                      "Character tables: %s refused (rows shorter than %u bytes or a bad image)",
                      GetName(kind), static_cast<unsigned>(GetRequiredRowSize(kind)));
        AppLog::Line(line);
        return false;
    }
    m_slots[kind].image = image;
    m_slots[kind].size = size;
    return true;
}

const void* ChrStandInTables::FindRow(Kind kind, zk_int32 id) const {
    if (kind < 0 || kind >= kKindCount || m_slots[kind].image == nullptr) return nullptr;
    const ParamTable table(m_slots[kind].image, m_slots[kind].size);
    // The id is searched as unsigned: -1 looks for row 4294967295.
    return table.FindRow(static_cast<zk_uint32>(id));
}

const void* ChrStandInTables::FindModeRow(zk_int32 mode) const {
    if (mode < 1 || mode > 17) return nullptr;
    return FindRow(kChrModeParam, mode);
}

void ChrStandInTables::Clear() {
    for (Slot& slot : m_slots) slot = Slot();
}
