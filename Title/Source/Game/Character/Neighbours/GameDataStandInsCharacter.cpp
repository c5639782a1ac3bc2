/*
 * Keeps the local player's data pointer and implements the rules for equipment slots, souls, vows
 * and kills, next to shared lists of status notices and inventory entries. Setters ignore a bad
 * slot or vow, and getters answer 0 for a bad vow or kind. Sums are limited before they are
 * stored, so counters stop at their bounds instead of wrapping. The shared lists and the pointer
 * are function-local statics that keep their contents between calls.
 */
#include "Title/Source/Game/Character/Neighbours/GameDataStandInsCharacter.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

namespace GameDataStandInsCharacterState {

// Returns a reference to the pointer itself, so the setter can assign through it. The data is not
// owned here; null until set.
PlayerGameData*& LocalData() {
    static PlayerGameData* data = nullptr;
    return data;
}

}  // namespace GameDataStandInsCharacterState

// ---- The player

void PlayerGameData::SetEquipSlot(zk_int32 slot, const EquipEntry& entry) {
    // A rejected entry leaves the slot's old contents and is not logged; emptying a slot takes
    // ClearEquipSlot.
    if (slot < 0 || slot >= kEquipSlotCount || entry.count < 1 || entry.id < 1) return;
    equipSlots[slot] = entry;
    setSlots.push_back(slot);
}

void PlayerGameData::ClearEquipSlot(zk_int32 slot) {
    if (slot < 0 || slot >= kEquipSlotCount) return;
    equipSlots[slot] = EquipEntry();
    clearedSlots.push_back(slot);
}

bool PlayerGameData::IsRepairableCategory(zk_int32 category) const {
    for (zk_int32 each : repairableCategories)
        if (each == category) return true;
    return false;
}

zk_int32 PlayerGameData::GetEquipSpEffectId(zk_int32 slot, zk_int32 selector) const {
    // The first effect matching both slot and selector wins; later duplicates are never reached.
    for (const EquipEffect& effect : equipEffects)
        if (effect.slot == slot && effect.selector == selector) return effect.effectId;
    return 0;
}

PlayerGameData* GetLocalPlayerGameData() {
    return GameDataStandInsCharacterState::LocalData();
}

void SetLocalPlayerGameData(PlayerGameData* data) {
    GameDataStandInsCharacterState::LocalData() = data;
}

// ---- Progression

namespace PlayerGameDataDetail {

bool IsVow(zk_int32 vow) {
    return vow >= 0 && vow < PlayerGameData::kVowCount;
}

// Takes 64 bits so callers can pass a sum or difference that has already left the 16-bit range.
zk_int16 ClampPoints(zk_int64 points) {
    if (points < 0) return 0;
    if (points > 32767) return 32767;
    return static_cast<zk_int16>(points);
}

}  // namespace PlayerGameDataDetail

void PlayerGameData::AddSouls(zk_uint32 amount) {
    // Added in 64 bits, since a 32-bit sum could wrap to a small number and slip under the cap.
    const zk_uint64 sum = static_cast<zk_uint64>(souls) + amount;
    souls = sum > kMaxSouls ? kMaxSouls : static_cast<zk_uint32>(sum);
}

void PlayerGameData::SubtractSouls(zk_uint32 amount) {
    // Compared before subtracting because the values are unsigned: taking 150 from 100 gives 0,
    // not a huge number.
    souls = amount >= souls ? 0u : souls - amount;
}

void PlayerGameData::SetHollowLevel(zk_int32 level) {
    hollowLevel = static_cast<zk_int8>(level < -128 ? -128 : (level > 127 ? 127 : level));
}

void PlayerGameData::SetCurrentVow(zk_int32 vow) {
    if (!PlayerGameDataDetail::IsVow(vow)) return;
    currentVow = static_cast<zk_int8>(vow);
    // The joined mark stays when another vow becomes current.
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
    if (PlayerGameDataDetail::IsVow(vow) && points >= 0)
        vowPoints[vow] = PlayerGameDataDetail::ClampPoints(points);
}

void PlayerGameData::AddVowPoints(zk_int32 vow, zk_int32 amount) {
    // For example 32000 + 1000 is 33000, stored as 32767. A negative amount is ignored, not
    // subtracted.
    if (PlayerGameDataDetail::IsVow(vow) && amount >= 0)
        vowPoints[vow] = PlayerGameDataDetail::ClampPoints(static_cast<zk_int64>(vowPoints[vow]) + amount);
}

void PlayerGameData::SubtractVowPoints(zk_int32 vow, zk_int32 amount) {
    // For example 5 - 8 is -3, stored as 0.
    if (PlayerGameDataDetail::IsVow(vow) && amount >= 0)
        vowPoints[vow] = PlayerGameDataDetail::ClampPoints(static_cast<zk_int64>(vowPoints[vow]) - amount);
}

void PlayerGameData::AddKill(zk_int32 kind) {
    // A kind outside the table skips only its own counter; the total below still rises.
    if (kind >= 0 && kind < kKillKinds && killCounts[kind] != 0xFFFFFFFFu) ++killCounts[kind];
    if (killTotal < kMaxKillTotal) ++killTotal;
}

zk_uint32 PlayerGameData::GetKillCount(zk_int32 kind) const {
    return kind >= 0 && kind < kKillKinds ? killCounts[kind] : 0u;
}

std::vector<PlayerStatusNotice>& GetPlayerStatusNotices() {
    static std::vector<PlayerStatusNotice> notices;
    return notices;
}

void PlayerStatusHolderReceive(const CharacterCtrl* character, zk_int32 value) {
    GetPlayerStatusNotices().push_back({character, value});
}

zk_int32 ItemInventory::FindItemByCategory(zk_int32 itemId, zk_int32 category) {
    if (itemId < 1) return 0;
    zk_int32 count = 0;
    // Counts matching entries, so the same item listed twice gives 2.
    for (const Entry& entry : Entries())
        if (entry.itemId == itemId && entry.category == category) ++count;
    return count;
}

std::vector<ItemInventory::Entry>& ItemInventory::Entries() {
    static std::vector<Entry> entries;
    return entries;
}
