/*
 * Holds process-wide tables and damage queues for the character core, and answers a set of
 * character queries with fixed values. Team types, display rows and queued damage share one state
 * object, which the static functions read and write; parameter images sit in a separate
 * ChrStandInTables object. Each store has its own reset or clear function, so emptying one leaves
 * the others filled. The functions at the end keep no state: they return constants, do nothing or
 * write a log entry.
 */
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"

#include <cstdio>
#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace ChrCoreStandInsState {

struct State {
    // Indexed by an 8-bit kind, so 256 slots cover every possible value and the accessors need no
    // range check.
    zk_uint8 teamTypes[256] = {};
    std::map<zk_int32, ChrVowDisplayTable::Row> vowDisplays;
    std::map<const CharacterCtrl*, std::vector<ChrQueuedDamage>> queued;
};

// Built on first use, so it can be called during static initialisation of other code.
State& Get() {
    static State state;
    return state;
}

// Gives GetChrQueuedDamage something lasting to refer to when a character has no queue.
const std::vector<ChrQueuedDamage>& Empty() {
    static const std::vector<ChrQueuedDamage> empty;
    return empty;
}

}  // namespace ChrCoreStandInsState

// ---- Character core

zk_uint8 ChrTeamTypeTable::Get(zk_uint8 kind) {
    return ChrCoreStandInsState::Get().teamTypes[kind];
}

void ChrTeamTypeTable::Set(zk_uint8 kind, zk_uint8 teamType) {
    ChrCoreStandInsState::Get().teamTypes[kind] = teamType;
}

void ChrTeamTypeTable::Reset() {
    for (zk_uint8& type : ChrCoreStandInsState::Get().teamTypes) type = 0;
}

// The pointer leads into the map: it survives adding other ids, shows the new values if the same
// id is set again, and ends with Reset.
const ChrVowDisplayTable::Row* ChrVowDisplayTable::Find(zk_int32 displayId) {
    const auto& rows = ChrCoreStandInsState::Get().vowDisplays;
    const auto it = rows.find(displayId);
    return it != rows.end() ? &it->second : nullptr;
}

void ChrVowDisplayTable::Set(zk_int32 displayId, const Row& row) {
    ChrCoreStandInsState::Get().vowDisplays[displayId] = row;
}

void ChrVowDisplayTable::Reset() {
    ChrCoreStandInsState::Get().vowDisplays.clear();
}

// A record needs both a non-zero word and a non-zero damage parameter id. Each character holds up
// to four records; with four waiting, the fifth is refused and the queue stays as it was.
bool ChrQueueDamage(CharacterCtrl* character, const ChrQueuedDamage& record) {
    if (character == nullptr || record.word == 0 || record.damageParamId == 0) return false;
    std::vector<ChrQueuedDamage>& queue = ChrCoreStandInsState::Get().queued[character];
    if (queue.size() >= 4) return false;
    queue.push_back(record);
    return true;
}

// Looks the character up without creating a queue for it. The pointer serves only as a key and is
// not followed. A reference to a real queue is valid until ClearChrQueuedDamage.
const std::vector<ChrQueuedDamage>& GetChrQueuedDamage(const CharacterCtrl* character) {
    auto& queued = ChrCoreStandInsState::Get().queued;
    auto it = queued.find(character);
    return it != queued.end() ? it->second : ChrCoreStandInsState::Empty();
}

void ClearChrQueuedDamage() {
    ChrCoreStandInsState::Get().queued.clear();
}

const zk_wchar* ChrParamDisplayName(const void* row) {
    (void)row;
    return u"";
}

// ---- ChrStandInTables

namespace ChrCoreStandInsTables {
ChrStandInTables& Tables() {
    static ChrStandInTables tables;
    return tables;
}
}  // namespace ChrCoreStandInsTables

ChrStandInTables& GetChrStandInTables() {
    return ChrCoreStandInsTables::Tables();
}

// The minimum row size SetTable demands. A kind without a case here has a minimum of 0.
zk_size_t ChrStandInTables::GetRequiredRowSize(Kind kind) {
    switch (kind) {
        case kChrModeParam:
            return 12;
        default:
            return 0;
    }
}

const char* ChrStandInTables::GetName(Kind kind) {
    static const char* const kNames[kKindCount] = {"ChrModeParam", "ChrKeyParam"};
    return kind >= 0 && kind < kKindCount ? kNames[kind] : "?";
}

bool ChrStandInTables::SetTable(Kind kind, const void* image, zk_size_t size) {
    if (kind < 0 || kind >= kKindCount) return false;
    // Emptied before the checks, so a null or refused image leaves the kind without a table
    // instead of keeping the former one.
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
    // Only the pointer is stored, so the caller must keep the image alive until the slot is
    // replaced or cleared.
    m_slots[kind].image = image;
    m_slots[kind].size = size;
    return true;
}

const void* ChrStandInTables::FindRow(Kind kind, zk_int32 id) const {
    if (kind < 0 || kind >= kKindCount || m_slots[kind].image == nullptr) return nullptr;
    const ParamTable table(m_slots[kind].image, m_slots[kind].size);
    // The id is looked up as unsigned, so -1 searches for 4294967295.
    return table.FindRow(static_cast<zk_uint32>(id));
}

const void* ChrStandInTables::FindModeRow(zk_int32 mode) const {
    // Modes 1 to 17 are looked up; 0 and 18 return null without touching the table.
    if (mode < 1 || mode > 17) return nullptr;
    return FindRow(kChrModeParam, mode);
}

// The row must come from the table of the same kind, since it is measured against that image.
zk_size_t ChrStandInTables::GetRowBytes(Kind kind, const void* row) const {
    if (kind < 0 || kind >= kKindCount || m_slots[kind].image == nullptr) return 0;
    return ParamTable(m_slots[kind].image, m_slots[kind].size).GetRowBytes(row);
}

void ChrStandInTables::Clear() {
    for (Slot& slot : m_slots) slot = Slot();
}

// ---- Small records, triggers, vitals

zk_int32 ChrModeDeadTypeId(const CharacterCtrl*) {
    // This and the following queries ignore their arguments, so a null character is accepted.
    return 0;
}

zk_int32 ChrTeamRelation(const CharacterCtrl*, const CharacterCtrl*) {
    return 1;
}

bool ChrIsInNoDamageState(const CharacterCtrl*) {
    return false;
}

bool ChrCanTakeEventDamage(const CharacterCtrl*, const void*) {
    return true;
}

void ChrChanceRoll(CharacterCtrl*) {}

void ChrChanceClearSuccess(CharacterCtrl*) {}

bool ChrChanceSuccess(const CharacterCtrl*) {
    return false;
}

const ChrRateRecord* ChrRateRecordOf(const CharacterCtrl*) {
    // Always null, so callers must handle a character without a rate record.
    return nullptr;
}

bool ChrPrepareAttack(CharacterCtrl*, zk_int32, AttackRequest*, zk_float32*) {
    // False comes back with the request and the other output left unwritten, so callers must not
    // read them.
    return false;
}

bool ChrPrepareBulletEmission(CharacterCtrl*, zk_int32, ChrBulletRequest*, zk_int32*) {
    return false;
}

bool ChrStateOperation(CharacterCtrl*) {
    return false;
}

void ChrRefreshAffiliationEffects(CharacterCtrl* character) {
    (void)character;
    GameCallLog::Add("ChrAffiliation", "Refresh");
}
