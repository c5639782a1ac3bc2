/*
 * Keeps player game data in plain memory and answers the rest of the game from it. The life-cycle
 * hooks of the parameter container, inventory holder and records mostly just append to the game
 * call log, while the player methods change fields after checking slot, vow or kind and clamping
 * amounts. Process-wide state sits in function-local statics reached through accessors: the
 * load-state answers, the local player's data, the status notices, the inventory and its entries.
 * Loading reports done only after a file request, and the inventory holder has blocks to free only
 * after a successful initialize.
 */
#include "Title/Source/Game/World/GameDataStandIns.h"

#include <cstring>
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

namespace GameDataStandIns {
// Hands out the static pointer itself by reference, so the setter assigns through the same
// function that the readers call. It starts null, which readers must check for.
const PlayerDataStandInAnswers*& Answers() {
    static const PlayerDataStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace GameDataStandIns

void SetPlayerDataStandInAnswers(const PlayerDataStandInAnswers* answers) { GameDataStandIns::Answers() = answers; }

Item2ParamContainer::Item2ParamContainer() {
    GameCallLog::Add("Item2ParamContainer", "Create");
}
Item2ParamContainer::~Item2ParamContainer() {
    GameCallLog::Add("Item2ParamContainer", "Destroy");
}
// A null pointer or a size that fails the row check also drops the table set earlier, so after
// false the container holds no rows rather than stale ones.
bool Item2ParamContainer::SetItemTable(const void* data, zk_size_t size) {
    if (data == nullptr || !ParamTable::CheckRowSize(data, size, kItemRowSize)) {
        m_itemTable.SetData(nullptr, 0);
        return false;
    }
    m_itemTable.SetData(data, size);
    return true;
}

bool Item2ParamContainer::Setup() {
    return true;
}
void Item2ParamContainer::RequestFiles() {
    m_requested = true;
    GameCallLog::Add("Item2ParamContainer", "RequestFiles");
}
// No loading takes place here: the answer depends only on whether RequestFiles has run, so the
// first step after a request already reports loaded.
zk_int32 Item2ParamContainer::StepLoad(const GameFrameRecord& context) {
    GameCallLog::Add("Item2ParamContainer", "StepLoad", context.frameTime);
    return m_requested ? kLoaded : kNotRequested;
}

ItemInventoryHolder::ItemInventoryHolder() {
    GameCallLog::Add("ItemInventoryHolder", "Create");
}
ItemInventoryHolder::~ItemInventoryHolder() {
    GameCallLog::Add("ItemInventoryHolder", "Destroy");
}

// Answers 1 on success and 0 on failure. The members are written only once both blocks exist, so a
// failed call leaves the holder as it was.
zk_int32 ItemInventoryHolder::Initialize(ZKKR::ZKAllocator* allocator, Item2ParamContainer* params) {
    GameCallLog::Add("ItemInventoryHolder", "Initialize");
    if (allocator == nullptr) return 0;
    void* inventory = allocator->AllocateAligned(kInventoryBlockSize, 16);
    // The second block is tried only if the first succeeded, so a null list covers both failures,
    // and the first block is given back when only the second failed.
    void* list = inventory != nullptr ? allocator->AllocateAligned(kListContainerSize, 16) : nullptr;
    if (list == nullptr) {
        if (inventory != nullptr) allocator->Free(inventory);
        return 0;
    }
    m_allocator = allocator;
    m_params = params;
    m_inventoryBlock = inventory;
    m_listContainer = list;
    return 1;
}

void ItemInventoryHolder::ResetContents() {
    GameCallLog::Add("ItemInventoryHolder", "ResetContents");
}
zk_int32 ItemInventoryHolder::ReloadContents() {
    GameCallLog::Add("ItemInventoryHolder", "ReloadContents");
    return 1;
}
void ItemInventoryHolder::Update(const GameFrameRecord& frame) {
    GameCallLog::Add("ItemInventoryHolder", "Update", frame.frameTime);
}

// Frees the blocks in the reverse order of their allocation, through the allocator kept by
// Initialize. Clearing both pointers afterwards makes a repeated call free nothing.
void ItemInventoryHolder::Finalize() {
    GameCallLog::Add("ItemInventoryHolder", "Finalize");
    if (m_allocator != nullptr) {
        if (m_listContainer != nullptr) m_allocator->Free(m_listContainer);
        if (m_inventoryBlock != nullptr) m_allocator->Free(m_inventoryBlock);
    }
    m_listContainer = nullptr;
    m_inventoryBlock = nullptr;
}

PlayerStatusRecord::PlayerStatusRecord() {
    GameCallLog::Add("PlayerStatusRecord", "Create");
}
PlayerStatusRecord::~PlayerStatusRecord() {
    GameCallLog::Add("PlayerStatusRecord", "Destroy");
}
void PlayerStatusRecord::Update(const GameFrameRecord& frame) {
    GameCallLog::Add("PlayerStatusRecord", "Update", frame.frameTime);
}
zk_int32 PlayerStatusRecord::GetLoadState() const {
    const PlayerDataStandInAnswers* answers = GameDataStandIns::Answers();
    return answers != nullptr ? answers->GetLoadState() : 0;
}
void PlayerStatusRecord::Refresh(bool option) {
    GameCallLog::AddValue("PlayerStatusRecord", "Refresh", option ? 1 : 0);
}
void PlayerStatusRecord::RecordLeave(zk_int32 reason) {
    lastLeaveReason = reason;
    GameCallLog::AddValue("PlayerStatusRecord", "RecordLeave", reason);
}
// Reading consumes the flag: after it is set once, the first call answers true and the next false
// until it is set again.
bool PlayerStatusRecord::TakeEventStartFlag() {
    const bool set = eventStartFlag;
    eventStartFlag = false;
    return set;
}
void PlayerStatusRecord::ResetCycle() {
    GameCallLog::Add("PlayerStatusRecord", "ResetCycle");
}

GameOptionsRecord::GameOptionsRecord() {
    GameCallLog::Add("GameOptionsRecord", "Create");
}
GameOptionsRecord::~GameOptionsRecord() {
    GameCallLog::Add("GameOptionsRecord", "Destroy");
}
void GameOptionsRecord::SetMapLoadByte(zk_uint8 value) {
    mapLoadByte = value;
    GameCallLog::AddValue("GameOptionsRecord", "SetMapLoadByte", value);
}

SaveSlotSummaryTable::SaveSlotSummaryTable() {
    GameCallLog::Add("SaveSlotSummaryTable", "Create");
}
SaveSlotSummaryTable::~SaveSlotSummaryTable() {
    GameCallLog::Add("SaveSlotSummaryTable", "Destroy");
}
// The index is a public field that can hold anything, so the range is tested on each read before
// the array is touched.
zk_uint32 SaveSlotSummaryTable::GetCurrentFlags() const {
    return currentIndex >= 0 && currentIndex < kSlotCount ? flags[currentIndex] : 0u;
}
void SaveSlotSummaryTable::BeginNextCycle() {
    if (currentIndex < 0 || currentIndex >= kSlotCount) return;
    // The mask is 0xBF once narrowed to a byte, so the other flags survive: 0xC1 becomes 0x81.
    flags[currentIndex] &= static_cast<zk_uint8>(~0x40u);
}

GameDataPlayerTempData::GameDataPlayerTempData() {
    GameCallLog::Add("GameDataPlayerTempData", "Create");
}
GameDataPlayerTempData::~GameDataPlayerTempData() {
    GameCallLog::Add("GameDataPlayerTempData", "Destroy");
}


namespace GameDataStandInsCharacterState {

PlayerGameData*& LocalData() {
    static PlayerGameData* data = nullptr;
    return data;
}

}  // namespace GameDataStandInsCharacterState

// ---- The player

void PlayerGameData::SetEquipSlot(zk_int32 slot, const EquipEntry& entry) {
    // An entry needs a count and an id of at least 1. A rejected one leaves the slot's old content
    // and is not noted in setSlots, which therefore lists accepted changes in call order.
    if (slot < 0 || slot >= kEquipSlotCount || entry.count < 1 || entry.id < 1) return;
    equipSlots[slot] = entry;
    setSlots.push_back(slot);
}

// A valid slot is noted in clearedSlots even if it was already empty.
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

// The first entry matching both slot and selector wins, so a later duplicate has no effect.
zk_int32 PlayerGameData::GetEquipSpEffectId(zk_int32 slot, zk_int32 selector) const {
    for (const EquipEffect& effect : equipEffects)
        if (effect.slot == slot && effect.selector == selector) return effect.effectId;
    return 0;
}

PlayerGameData* GetLocalPlayerGameData() {
    return GameDataStandInsCharacterState::LocalData();
}

// Stores the pointer without taking ownership; the caller must keep the data alive until it sets
// another or null.
void SetLocalPlayerGameData(PlayerGameData* data) {
    GameDataStandInsCharacterState::LocalData() = data;
}

// ---- Progression

namespace PlayerGameDataDetail {

// Guards the indexing of the per-vow arrays; the methods below ignore a vow outside the range or
// answer 0 for it.
bool IsVow(zk_int32 vow) {
    return vow >= 0 && vow < PlayerGameData::kVowCount;
}

// Takes 64 bits so that callers can add or subtract any 32-bit amount without overflow before the
// result is limited to 0 to 32767, the largest 16-bit value.
zk_int16 ClampPoints(zk_int64 points) {
    if (points < 0) return 0;
    if (points > 32767) return 32767;
    return static_cast<zk_int16>(points);
}

}  // namespace PlayerGameDataDetail

void PlayerGameData::AddSouls(zk_uint32 amount) {
    // Summing in 64 bits keeps the cap test valid: 10 souls plus 0xFFFFFFFF would wrap to 9 in 32
    // bits and slip under the cap.
    const zk_uint64 sum = static_cast<zk_uint64>(souls) + amount;
    souls = sum > kMaxSouls ? kMaxSouls : static_cast<zk_uint32>(sum);
}

void PlayerGameData::SubtractSouls(zk_uint32 amount) {
    // Compares first because the subtraction is unsigned: taking 150 from 100 gives 0 instead of
    // wrapping to a huge number.
    souls = amount >= souls ? 0u : souls - amount;
}

void PlayerGameData::SetHollowLevel(zk_int32 level) {
    // Limits the level before narrowing it to 8 bits; narrowed first, 300 would turn into 44 and
    // pass as a valid level.
    hollowLevel = static_cast<zk_int8>(level < 0 ? 0 : (level > kMaxHollowLevel ? kMaxHollowLevel : level));
}

// Also marks the vow as joined, and that mark stays when another vow becomes current.
void PlayerGameData::SetCurrentVow(zk_int32 vow) {
    if (!PlayerGameDataDetail::IsVow(vow)) return;
    currentVow = static_cast<zk_int8>(vow);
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

// A negative value is ignored, leaving the old points, whereas one above 32767 is stored as 32767.
void PlayerGameData::SetVowPoints(zk_int32 vow, zk_int32 points) {
    if (PlayerGameDataDetail::IsVow(vow) && points >= 0)
        vowPoints[vow] = PlayerGameDataDetail::ClampPoints(points);
}

// Stops at the upper limit: 32000 points plus 1000 gives 32767. Negative amounts are ignored, so
// this cannot be used to take points away.
void PlayerGameData::AddVowPoints(zk_int32 vow, zk_int32 amount) {
    if (PlayerGameDataDetail::IsVow(vow) && amount >= 0)
        vowPoints[vow] = PlayerGameDataDetail::ClampPoints(static_cast<zk_int64>(vowPoints[vow]) + amount);
}

// Stops at zero: 50 points minus 80 gives 0.
void PlayerGameData::SubtractVowPoints(zk_int32 vow, zk_int32 amount) {
    if (PlayerGameDataDetail::IsVow(vow) && amount >= 0)
        vowPoints[vow] = PlayerGameDataDetail::ClampPoints(static_cast<zk_int64>(vowPoints[vow]) - amount);
}

// Each counter stops at its own maximum instead of wrapping to 0. The total also rises for a kind
// outside the table, so it can exceed the sum of the per-kind counts.
void PlayerGameData::AddKill(zk_int32 kind) {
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

// Appends a notice in call order; the list keeps the bare character pointer and grows until its
// user clears it.
void PlayerStatusHolderReceive(const CharacterCtrl* character, zk_int32 value) {
    GetPlayerStatusNotices().push_back({character, value});
}

// Answers how many entries match both the id and the category, not a position: two equal entries
// give 2, and 0 means none or an id below 1.
zk_int32 ItemInventory::FindItemByCategory(zk_int32 itemId, zk_int32 category) {
    if (itemId < 1) return 0;
    zk_int32 count = 0;
    for (const Entry& entry : Entries())
        if (entry.itemId == itemId && entry.category == category) ++count;
    return count;
}

// One list serves all inventory objects, so a change made through it is seen everywhere.
std::vector<ItemInventory::Entry>& ItemInventory::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

zk_int32 PlayerRewardForLevel(zk_int32 level) {
    return level * 100;
}

bool PlayerGameData::Setup(zk_int16 a0, zk_int16 a1, zk_int16 b0, zk_int16 b1, zk_int16 c0, zk_int16 c1,
                           zk_int16 d0, zk_int16 d1, zk_int16 e0, zk_int16 e1, zk_int16 last) {
    const zk_int16 values[kBaseStatCount] = {a0, a1, b0, b1, c0, c1, d0, d1, e0, e1, last};
    // Counted before the checks, so rejected calls are included.
    ++setups;
    // All values must lie in 1 to 99 before anything is copied, so one bad value leaves the
    // earlier attributes whole.
    for (zk_int16 value : values)
        if (value < 1 || value > 99) return false;
    if (failSetup) return false;
    std::memcpy(setupAttributes, values, sizeof(values));
    return true;
}

// The buffer must have room for kSaveRecordSize bytes, as only null is checked. On false it is
// left untouched.
bool PlayerGameData::WriteSaveRecord(zk_uint8* record) const {
    if (failWrite || record == nullptr) return false;
    std::memcpy(record, saveRecord, kSaveRecordSize);
    return true;
}

// Copies the bytes into saveRecord only; the other fields, such as souls and vows, are not updated
// from them.
bool PlayerGameData::ReadSaveRecord(const zk_uint8* record) {
    if (failRead || record == nullptr) return false;
    std::memcpy(saveRecord, record, kSaveRecordSize);
    return true;
}

ItemInventory* GetItemInventory() {
    static ItemInventory s_inventory;
    return &s_inventory;
}
