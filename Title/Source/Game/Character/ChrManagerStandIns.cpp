#include "Title/Source/Game/Character/ChrManagerStandIns.h"

#include <cstdio>

#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/App/AppLog.h"

void CharacterResourceList::AddEntry(zk_int32 id, zk_int32 kind3Id, zk_int32 kind0Id, zk_int32 kind1Id,
                                     ZKKR::ZKAllocator* heap, zk_int32 priority, zk_uint8 loadFlag,
                                     bool registerTextures) {
    (void)kind3Id;
    (void)kind0Id;
    (void)kind1Id;
    (void)heap;
    (void)priority;
    (void)loadFlag;
    (void)registerTextures;
    LogValue("AddEntry", id);
    for (Entry& entry : entries) {
        if (entry.id != id) continue;
        ++entry.references;
        return;
    }
    Entry entry;
    entry.id = id;
    entry.references = 1;
    entries.push_back(entry);
}

void CharacterResourceList::DropReference(zk_int32 id) {
    LogValue("DropReference", id);
    for (Entry& entry : entries) {
        if (entry.id == id && entry.references > 0) --entry.references;
    }
}

void CharacterResourceList::DropUnreferencedEntries() {
    Log("DropUnreferencedEntries");
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->references == 0)
            it = entries.erase(it);
        else
            ++it;
    }
}

void CharacterResourceList::DestroyEntries() {
    Log("DestroyEntries");
    entries.clear();
}

zk_int32 CharacterResourceList::GetReferences(zk_int32 id) const {
    for (const Entry& entry : entries)
        if (entry.id == id) return entry.references;
    return 0;
}

bool CharacterResourceList::IsResidentReady() const {
    return GetGameStandInControl().characterResourcesLoaded;
}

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
    return table.FindRow(static_cast<zk_uint32>(id));
}

const void* ChrStandInTables::FindModeRow(zk_int32 mode) const {
    if (mode < 1 || mode > 17) return nullptr;
    return FindRow(kChrModeParam, mode);
}

void ChrStandInTables::Clear() {
    for (Slot& slot : m_slots) slot = Slot();
}
