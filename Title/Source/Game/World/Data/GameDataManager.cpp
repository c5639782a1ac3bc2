/*
 * Creates, replaces and destroys the player's game-data records on one allocator and feeds them
 * during the frame. Setup makes the status, options and save-slot records; CreateInventory makes
 * the inventory, which works with the item parameter container; CreateTempData and ReleaseTempData
 * bracket a play, and both reset the inventory. Update drives the inventory and then passes the
 * map's player placement to the status record. A record's pointer is null while the record does
 * not exist, and the methods test for that before they use it.
 */
#include "Title/Source/Game/World/Data/GameDataManager.h"

#include <memory>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapPlayerPlacement.h"
#include "Title/Source/Game/SaveData/GameDataPlayerTempData.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace GameDataManagerDetail {

// The records are plain data read by byte: 8-byte alignment is all they ask of the heap.
constexpr zk_size_t kRecordAlignment = 8;
constexpr zk_size_t kObjectAlignment = 16;

template <class T, class... Args>
T* NewRecord(ZKKR::ZKAllocator* allocator, zk_size_t alignment, Args... args) {
    if (allocator == nullptr) return nullptr;
    // The requested alignment is a minimum: a type that needs more gets its own, so asking 8 for a
    // type aligned to 16 allocates at 16.
    void* block = allocator->AllocateAligned(sizeof(T), alignment < alignof(T) ? alignof(T) : alignment);
    return block != nullptr ? ::new (block) T(args...) : nullptr;
}

}  // namespace GameDataManagerDetail

GameDataManager::GameDataManager(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_itemParams(std::make_unique<Item2ParamContainer>()) {}

// Takes the pointer by reference and nulls it, so a second call does nothing and the member is not
// left dangling. The destructor is called by hand because the record was built with placement new
// on memory from m_allocator.
template <class T>
void GameDataManager::DeleteRecord(T*& record) {
    if (record == nullptr) return;
    record->~T();
    m_allocator->Free(record);
    record = nullptr;
}

GameDataManager::~GameDataManager() {
    DeleteRecord(m_saveSlotSummaries);
    DeleteRecord(m_options);
    DeleteRecord(m_playerStatus);
    // The inventory was given a pointer to the item parameter container, so it goes before the
    // container's tables are released.
    ReleaseInventory();
    // A play that never reached its end leaves its temporary data behind: it goes with the manager.
    DeleteRecord(m_tempData);
    m_itemParams->ReleaseTables();
}

bool GameDataManager::Setup() {
    using GameDataManagerDetail::kRecordAlignment;
    // The old record is freed before the new one is allocated, so the two never need room
    // together; if the allocation then fails, the old data is gone as well.
    DeleteRecord(m_playerStatus);
    m_playerStatus = GameDataManagerDetail::NewRecord<PlayerStatusRecord>(m_allocator, kRecordAlignment);
    DeleteRecord(m_options);
    m_options = GameDataManagerDetail::NewRecord<GameOptionsRecord>(m_allocator, kRecordAlignment);
    DeleteRecord(m_saveSlotSummaries);
    m_saveSlotSummaries =
        GameDataManagerDetail::NewRecord<SaveSlotSummaryTable>(m_allocator, kRecordAlignment);
    return true;
}

void GameDataManager::LoadItemParams(AppResourceManagerBase* resources) {
    m_itemParams->LoadTables(resources);
}

ResourceLoadCount GameDataManager::GetItemParamLoadCount() const {
    return m_itemParams->GetTableCount();
}

zk_int32 GameDataManager::CreateInventory() {
    ReleaseInventory();
    m_itemInventory = GameDataManagerDetail::NewRecord<ItemInventory2>(m_allocator, GameDataManagerDetail::kObjectAlignment,
                                                                       m_allocator, m_itemParams.get());
    if (m_itemInventory == nullptr) return 0;
    // An inventory whose Initialize fails stays in m_itemInventory although the answer is 0,
    // unlike a failed allocation, which leaves the pointer null.
    return m_itemInventory->Initialize() ? 1 : 0;
}

void GameDataManager::CreateTempData() {
    if (m_itemInventory != nullptr) {
        m_itemInventory->Reset();
        m_itemInventory->PlayStartRefresh();
    }
    DeleteRecord(m_tempData);
    m_tempData = GameDataManagerDetail::NewRecord<GameDataPlayerTempData>(
        m_allocator, GameDataManagerDetail::kObjectAlignment);
}

void GameDataManager::MarkStatusDirty() {
    if (m_playerStatus != nullptr) m_playerStatus->RequestRestart();
}

void GameDataManager::Update(const GameFrameRecord& frame) {
    if (m_itemInventory != nullptr) m_itemInventory->Update(frame.frameTime);
    const GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps != nullptr) SamplePlacement(maps->GetPlayerPlacement());
}

void GameDataManager::SamplePlacement(const MapPlayerPlacement& placement) {
    if (m_playerStatus == nullptr) return;
    ProgressPlacementSample sample;
    sample.stateWord = placement.firstState;
    const zk_float32 position[3] = {placement.position.x, placement.position.y, placement.position.z};
    const zk_float32 direction[3] = {placement.direction.x, placement.direction.y, placement.direction.z};
    for (zk_int32 i = 0; i < 3; ++i) {
        sample.position[i] = position[i];
        sample.direction[i] = direction[i];
    }
    sample.areaNumber = placement.areaNumber;
    m_playerStatus->Sample(sample);
    const zk_uint32 mask = PlayerStatusRecord::kSampleStateMask;
    // Sample receives every placement, but the counter rises only when all mask bits are set: with
    // a mask of 6, states 6 and 7 would count and state 2 would not.
    if ((placement.firstState & mask) == mask) ++m_progressSamples;
}

zk_int32 GameDataManager::ReleaseTempData() {
    DeleteRecord(m_tempData);
    // The temporary data is already gone whatever this answers.
    return m_itemInventory != nullptr && m_itemInventory->Reset() ? 1 : 0;
}

void GameDataManager::ReleaseInventory() {
    // Finalize needs the object alive, so it runs before DeleteRecord destroys it and nulls the
    // pointer; a second call then does nothing.
    if (m_itemInventory != nullptr) m_itemInventory->Finalize();
    DeleteRecord(m_itemInventory);
}

zk_uint8 GameDataManager::GetPlayerCounter(zk_int32 key) const {
    return m_itemInventory != nullptr ? m_itemInventory->GetFlaskLevel(key) : 0;
}

void GameDataManager::SetPlayerCounter(zk_int32 key, zk_uint8 value) {
    if (m_itemInventory != nullptr) m_itemInventory->SetFlaskLevel(key, value);
}

zk_uint8 GameDataManager::GetOptionByte() const {
    return m_options != nullptr ? m_options->GetButtonAssign() : 0;
}
