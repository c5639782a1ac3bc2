#include "Title/Source/Game/World/GameDataStandIns.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/GameManager.h"

namespace GameDataStandIns {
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

zk_int32 ItemInventoryHolder::Initialize(ZKKR::ZKAllocator* allocator, Item2ParamContainer* params) {
    GameCallLog::Add("ItemInventoryHolder", "Initialize");
    if (allocator == nullptr) return 0;
    void* inventory = allocator->AllocateAligned(kInventoryBlockSize, 16);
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
zk_uint32 SaveSlotSummaryTable::GetCurrentFlags() const {
    return currentIndex >= 0 && currentIndex < kSlotCount ? flags[currentIndex] : 0u;
}
void SaveSlotSummaryTable::BeginNextCycle() {
    if (currentIndex < 0 || currentIndex >= kSlotCount) return;
    flags[currentIndex] &= static_cast<zk_uint8>(~0x40u);
}

GameDataPlayerTempData::GameDataPlayerTempData() {
    GameCallLog::Add("GameDataPlayerTempData", "Create");
}
GameDataPlayerTempData::~GameDataPlayerTempData() {
    GameCallLog::Add("GameDataPlayerTempData", "Destroy");
}
