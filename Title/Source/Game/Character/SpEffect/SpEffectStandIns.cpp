/*
 * Holds one process-wide state behind the free functions and static tables that give effect code
 * the local player, the network managers, team types, vow displays and queued damage. Those
 * functions reach the state through Get, while the PlayerGameData and NetPlayerManager methods
 * work on their own object's members. The player data and the registry are borrowed pointers: they
 * are set from outside and not freed here, so they must be replaced or cleared before their
 * objects die. Access is not locked. ResetSpEffectStandIns puts the shared state back to its
 * initial values.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectStandIns.h"

#include <map>

#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

namespace SpEffectStandInsState {

// The damage queues are keyed by character address and stay until they are cleared, whatever
// happens to the character, so a key must not be dereferenced.
struct State {
    PlayerGameData* localData = nullptr;
    NetManagerRegistry* registry = nullptr;
    zk_uint8 teamTypes[256] = {};
    std::map<zk_int32, ChrVowDisplayTable::Row> vowDisplays;
    std::map<const CharacterCtrl*, std::vector<ChrQueuedDamage>> queued;
};

State& Get() {
    // Built at the first call, so code running during static initialization can use it as well.
    static State state;
    return state;
}

// Gives GetChrQueuedDamage something lasting to refer to when a character has no queue.
const std::vector<ChrQueuedDamage>& Empty() {
    static const std::vector<ChrQueuedDamage> empty;
    return empty;
}

}  // namespace SpEffectStandInsState

// ---- The player

void PlayerGameData::SetEquipSlot(zk_int32 slot, const EquipEntry& entry) {
    // An entry needs an id and a count of at least 1, so a slot cannot be emptied this way;
    // ClearEquipSlot does that.
    if (slot < 0 || slot >= kEquipSlotCount || entry.count < 1 || entry.id < 1) return;
    equipSlots[slot] = entry;
    // Records accepted writes in order, repeats included: setting slot 3 twice adds 3 twice.
    setSlots.push_back(slot);
}

void PlayerGameData::ClearEquipSlot(zk_int32 slot) {
    if (slot < 0 || slot >= kEquipSlotCount) return;
    equipSlots[slot] = EquipEntry();
    // Recorded even when the slot was already empty.
    clearedSlots.push_back(slot);
}

bool PlayerGameData::IsRepairableCategory(zk_int32 category) const {
    for (zk_int32 each : repairableCategories)
        if (each == category) return true;
    return false;
}

zk_int32 PlayerGameData::GetEquipSpEffectId(zk_int32 slot, zk_int32 selector) const {
    // The first entry matching both slot and selector wins; 0 means no effect.
    for (const EquipEffect& effect : equipEffects)
        if (effect.slot == slot && effect.selector == selector) return effect.effectId;
    return 0;
}

PlayerGameData* GetLocalPlayerGameData() {
    return SpEffectStandInsState::Get().localData;
}
void SetLocalPlayerGameData(PlayerGameData* data) {
    SpEffectStandInsState::Get().localData = data;
}

ZKRF::ZKRuntimeClass* PlayerCtrl::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<PlayerCtrl>();
}

// ---- Progression

namespace PlayerGameDataDetail {

// Guards the indexing of the vow arrays; every method that takes a vow number goes through it.
bool IsVow(zk_int32 vow) {
    return vow >= 0 && vow < PlayerGameData::kVowCount;
}

// Takes 64 bits so that callers can add or subtract a full 32-bit amount without overflow before
// the clamp: 32000 + 1000 gives 32767, and 30 - 50 gives 0.
zk_int16 ClampPoints(zk_int64 points) {
    if (points < 0) return 0;
    if (points > 32767) return 32767;
    return static_cast<zk_int16>(points);
}

}  // namespace PlayerGameDataDetail

void PlayerGameData::AddSouls(zk_uint32 amount) {
    // Summed in 64 bits, since a 32-bit sum could wrap to a small number and slip under the cap.
    const zk_uint64 sum = static_cast<zk_uint64>(souls) + amount;
    souls = sum > kMaxSouls ? kMaxSouls : static_cast<zk_uint32>(sum);
}

void PlayerGameData::SubtractSouls(zk_uint32 amount) {
    // Compared before subtracting because the values are unsigned: taking 150 from 100 must give
    // 0, not wrap around.
    souls = amount >= souls ? 0u : souls - amount;
}

void PlayerGameData::SetHollowLevel(zk_int32 level) {
    // Clamped before narrowing, so 200 is stored as 127 rather than as a negative level.
    hollowLevel = static_cast<zk_int8>(level < -128 ? -128 : (level > 127 ? 127 : level));
}

void PlayerGameData::SetCurrentVow(zk_int32 vow) {
    if (!PlayerGameDataDetail::IsVow(vow)) return;
    currentVow = static_cast<zk_int8>(vow);
    // The mark is kept when the player changes to another vow, so several vows can be marked as
    // joined. An invalid vow changes nothing.
    vowJoined[vow] = 1;
}

void PlayerGameData::SetVowRank(zk_int32 vow, zk_uint8 rank) {
    if (PlayerGameDataDetail::IsVow(vow)) vowRanks[vow] = rank;
}

zk_uint8 PlayerGameData::GetVowRank(zk_int32 vow) const {
    return PlayerGameDataDetail::IsVow(vow) ? vowRanks[vow] : 0;
}

zk_int16 PlayerGameData::GetVowPoints(zk_int32 vow) const {
    return PlayerGameDataDetail::IsVow(vow) ? vowPoints[vow] : 0;
}

void PlayerGameData::SetVowPoints(zk_int32 vow, zk_int32 points) {
    // A negative value is ignored, not clamped to 0, so the old points remain.
    if (PlayerGameDataDetail::IsVow(vow) && points >= 0)
        vowPoints[vow] = PlayerGameDataDetail::ClampPoints(points);
}

void PlayerGameData::AddVowPoints(zk_int32 vow, zk_int32 amount) {
    // Negative amounts are refused here and in SubtractVowPoints, so neither method can do the
    // other's work.
    if (PlayerGameDataDetail::IsVow(vow) && amount >= 0)
        vowPoints[vow] = PlayerGameDataDetail::ClampPoints(static_cast<zk_int64>(vowPoints[vow]) + amount);
}

void PlayerGameData::SubtractVowPoints(zk_int32 vow, zk_int32 amount) {
    if (PlayerGameDataDetail::IsVow(vow) && amount >= 0)
        vowPoints[vow] = PlayerGameDataDetail::ClampPoints(static_cast<zk_int64>(vowPoints[vow]) - amount);
}

void PlayerGameData::AddKill(zk_int32 kind) {
    // The kind's counter stops at its largest value instead of wrapping to 0. The total below also
    // counts a kill of an unknown kind, so it can exceed the sum of the kinds.
    if (kind >= 0 && kind < kKillKinds && killCounts[kind] != 0xFFFFFFFFu) ++killCounts[kind];
    if (killTotal < kMaxKillTotal) ++killTotal;
}

zk_uint32 PlayerGameData::GetKillCount(zk_int32 kind) const {
    return kind >= 0 && kind < kKillKinds ? killCounts[kind] : 0u;
}

// ---- Enemy generators

CharacterCtrl* FindCharacterByEntityId(zk_int32 placementReference) {
    // -1 means no reference and must be caught first, since its bits would otherwise be split like
    // those of any other value.
    if (placementReference == -1) return nullptr;
    const zk_uint32 word = static_cast<zk_uint32>(placementReference);
    // The low 8 bits give the first part and the top 10 bits the second; bits 8 to 21 are ignored.
    // 0x00C00005 gives 5 and 3. The unsigned word makes the shift fill with zeros, so the second
    // part is at most 1023.
    const GameEntityHandle generator = GameEntityHandle::MakeGenerated(static_cast<zk_int8>(word & 0xFFu),
                                                                       static_cast<zk_uint16>(word >> 22));
    CharacterCtrlBase* character = generator.GetGeneratedCharacter().GetCharacter();
    return character != nullptr ? CharacterCtrl::CastFrom(character) : nullptr;
}

// ---- Character core

zk_uint8 ChrTeamTypeTable::Get(zk_uint8 kind) {
    // The table has 256 entries, one for each value of the 8-bit kind, so no range test is needed.
    return SpEffectStandInsState::Get().teamTypes[kind];
}
void ChrTeamTypeTable::Set(zk_uint8 kind, zk_uint8 teamType) {
    SpEffectStandInsState::Get().teamTypes[kind] = teamType;
}
void ChrTeamTypeTable::Reset() {
    for (zk_uint8& type : SpEffectStandInsState::Get().teamTypes) type = 0;
}

const ChrVowDisplayTable::Row* ChrVowDisplayTable::Find(zk_int32 displayId) {
    const auto& rows = SpEffectStandInsState::Get().vowDisplays;
    const auto it = rows.find(displayId);
    // The pointer leads into the map: it survives the adding of other rows, shows a later Set of
    // the same id, and dangles after Reset.
    return it != rows.end() ? &it->second : nullptr;
}
void ChrVowDisplayTable::Set(zk_int32 displayId, const Row& row) {
    SpEffectStandInsState::Get().vowDisplays[displayId] = row;
}
void ChrVowDisplayTable::Reset() {
    SpEffectStandInsState::Get().vowDisplays.clear();
}

bool ChrQueueDamage(CharacterCtrl* character, const ChrQueuedDamage& record) {
    if (character == nullptr || record.word == 0 || record.damageParamId == 0) return false;
    // Creates the queue at the character's first record, so it comes after the checks: a refused
    // record adds no map entry.
    std::vector<ChrQueuedDamage>& queue = SpEffectStandInsState::Get().queued[character];
    // A character holds at most four records; a fifth is refused and the earlier ones stay.
    if (queue.size() >= 4) return false;
    queue.push_back(record);
    return true;
}

const std::vector<ChrQueuedDamage>& GetChrQueuedDamage(const CharacterCtrl* character) {
    auto& queued = SpEffectStandInsState::Get().queued;
    // Uses find because indexing would add an empty queue for every character asked about. A
    // reference to a real queue shows records added later, until the queues are cleared; the
    // shared empty one never does.
    auto it = queued.find(character);
    return it != queued.end() ? it->second : SpEffectStandInsState::Empty();
}

void ClearChrQueuedDamage() {
    SpEffectStandInsState::Get().queued.clear();
}

const zk_wchar* ChrParamDisplayName(const void* row) {
    (void)row;
    return u"";
}

void ChrDeliverSelfHit(CharacterCtrl* character, zk_int32 damageParamId) {
    if (character != nullptr) GameCallLog::AddValue("ChrDeliverSelfHit", "Deliver", damageParamId);
}

// ---- Multiplayer

bool NetPlayerManager::GetPlayerIndex(const CharacterCtrl* character, zk_uint16* index) const {
    // The index is written only when the character is found; on false the caller's variable keeps
    // its old value.
    for (const Player& player : players) {
        if (player.character != character) continue;
        *index = player.index;
        return true;
    }
    return false;
}

CharacterCtrl* NetPlayerManager::FindCharacterById(zk_int32 index) const {
    for (const Player& player : players)
        if (player.index == index) return player.character;
    return nullptr;
}

NetManagerRegistry* GetNetManagerRegistry() {
    return SpEffectStandInsState::Get().registry;
}
void SetNetManagerRegistry(NetManagerRegistry* registry) {
    SpEffectStandInsState::Get().registry = registry;
}

NetP2pPacketRegistry* NetGetP2pPacketRegistry() {
    // This accessor and the similar ones below give null both without a registry and when the
    // registry lacks that manager, so one null test covers both cases.
    return GetNetManagerRegistry() ? GetNetManagerRegistry()->packets : nullptr;
}
NetPlayerManager* NetGetPlayerManager() {
    return GetNetManagerRegistry() ? GetNetManagerRegistry()->players : nullptr;
}
NetSummonPendingStore* NetGetSummonManager() {
    return GetNetManagerRegistry() ? GetNetManagerRegistry()->summons : nullptr;
}
NetEnemyManager* NetGetEnemyManager() {
    return GetNetManagerRegistry() ? GetNetManagerRegistry()->enemies : nullptr;
}
NetSvrManager* NetGetSvrManager() {
    return GetNetManagerRegistry() ? GetNetManagerRegistry()->server : nullptr;
}
NetParamBlock* NetGetCurrentParam() {
    return GetNetManagerRegistry() ? GetNetManagerRegistry()->currentParam : nullptr;
}
NetMultiplayManager* NetGetMultiplayManager() {
    return GetNetManagerRegistry() ? GetNetManagerRegistry()->multiplay : nullptr;
}
bool NetIsMultiplayIdle() {
    // Without a registry multiplayer counts as idle.
    return GetNetManagerRegistry() ? GetNetManagerRegistry()->multiplayIdle : true;
}

CharacterCtrl* NetFindMultiplayCharacter(zk_uint16 key) {
    NetManagerRegistry* registry = GetNetManagerRegistry();
    if (registry == nullptr) return nullptr;
    for (const NetMultiplayCharacter& entry : registry->characters) {
        // The first entry with the key decides: if its handle gives no character the answer is
        // null, and later entries are not tried.
        if (entry.key != key) continue;
        CharacterCtrlBase* character = entry.handle.GetCharacter();
        return character != nullptr ? CharacterCtrl::CastFrom(character) : nullptr;
    }
    return nullptr;
}

// Drops the two borrowed pointers without touching the objects behind them, so the player data
// keeps its souls, vows and slot records.
void ResetSpEffectStandIns() {
    SpEffectStandInsState::State& state = SpEffectStandInsState::Get();
    state.localData = nullptr;
    state.registry = nullptr;
    ChrTeamTypeTable::Reset();
    ChrVowDisplayTable::Reset();
    state.queued.clear();
}
