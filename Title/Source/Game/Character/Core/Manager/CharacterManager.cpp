#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"

#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderOccupancy.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Framework/Source/Draw/System/MtTaskList.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Morpheme/NMPMemory.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/Manager/ChrHeapSet.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Network/ChrDamagePacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrDeadPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrGrabPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrLockOnPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrMotionPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrStatusPacketReceiver.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterPairTable.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResidentResManager.h"

namespace CharacterManagerDetail {

constexpr zk_uint32 kPairTableReserve = 64;
// Finished frames Reset waits for: the draw command thread may still hold lists of three drawn
// frames that name characters.
constexpr zk_int32 kResetFinishedFrames = 3;

typedef TMtTaskItem1<CharacterManager, CharacterManager::MORPHEME_TASK_INFO> MorphemeItem;
typedef TMtTaskItem1<CharacterManager, CharacterManager::POST_PHYSICS_TASK_INFO> PostPhysicsItem;
static_assert(sizeof(MorphemeItem) + sizeof(MtTaskNode) + 2 * alignof(MtTaskNode) <=
                  CharacterManager::kTaskBytesPerCharacter,
              "an animation item and its node fit a character's share of the task buffer");
static_assert(sizeof(PostPhysicsItem) + sizeof(MtTaskNode) + 2 * alignof(MtTaskNode) <=
                  CharacterManager::kTaskBytesPerCharacter,
              "a post-physics item and its node fit a character's share of the task buffer");

// A character's type decides that it registers through a player slot: player-bodied, role 0
// (local player), 1 (network player or phantom) or 2 (ghost).
bool NeedsPlayerSlot(const CharacterCtrlBase* character) {
    const zk_int8 type = character->GetChrType();
    if (ChrType::GetClass(type) != kChrTypeClassPlayerBody) return false;
    const zk_uint8 role = ChrType::GetRole(type);
    return role == kChrTypeRoleLocalPlayer || role == kChrTypeRolePhantom || role == kChrTypeRoleGhost;
}

zk_uint32 HandleSlot(const CharacterCtrlBase* character) {
    return ChrHandle::FromWord(character->GetHandleWord()).GetSlot();
}

template <class T>
void Destroy(ZKKR::ZKAllocator* allocator, T*& object) {
    if (object != nullptr) DeleteGameObject(allocator, object);
}

// The task buffer size of a list of count characters, at least minimum characters' worth.
zk_uint32 TaskBufferSize(zk_size_t count, zk_uint32 minimum) {
    const zk_size_t characters = count < minimum ? minimum : count;
    return static_cast<zk_uint32>(characters * CharacterManager::kTaskBytesPerCharacter);
}

// One entry of the animation order: the network memory is read once per frame.
struct MotionOrderEntry {
    CharacterCtrlBase* character;
    zk_float32 memory;
};

}  // namespace CharacterManagerDetail

CharacterManager::CharacterManager(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_active(allocator != nullptr ? allocator : GetSystemHeapAllocator()),
      m_pending(allocator != nullptr ? allocator : GetSystemHeapAllocator()) {
    m_active.TryReserveElements(kListReserve);
    m_pending.TryReserveElements(kListReserve);
}

CharacterManager::~CharacterManager() {
    FinalizeAll();
    if (m_resourceList != nullptr) m_resourceList->ReleaseTextures();
    ClearAll();
    for (zk_int32 slot = kChrParamSlotCount - 1; slot >= 0; --slot) m_params[slot].Assign(nullptr);
}

// ---- Lists

zk_size_t CharacterManager::Find(const ZKUT::PODVector<CharacterCtrlBase*>& list,
                                 const CharacterCtrlBase* character) {
    for (zk_size_t i = 0; i < list.size(); ++i)
        if (list[i] == character) return i;
    return list.size();
}

bool CharacterManager::Append(ZKUT::PODVector<CharacterCtrlBase*>& list, CharacterCtrlBase* character) {
    if (!list.TryPushBack(character)) return false;
    character->AddReference();
    return true;
}

void CharacterManager::RemoveAt(ZKUT::PODVector<CharacterCtrlBase*>& list, zk_size_t index) {
    CharacterCtrlBase* character = list[index];
    list.erase(list.begin() + index);
    GameObject::ReleaseReference(character);
}

void CharacterManager::ReleaseAll(ZKUT::PODVector<CharacterCtrlBase*>& list) {
    // Releasing may destroy a character whose destruction reaches the manager again: take the
    // entries off the list first.
    while (!list.empty()) RemoveAt(list, list.size() - 1);
}

void CharacterManager::ClearTables() {
    for (CharacterCtrlBase*& slot : m_slots) slot = nullptr;
    for (CharacterCtrlBase*& player : m_players) player = nullptr;
    m_registeredCount = 0;
    m_playerCount = 0;
}

// ---- Registration

void CharacterManager::NextSerial() {
    m_serial = m_serial >= kLastSerial ? 1 : m_serial + 1;
}

bool CharacterManager::RegisterPlayerSlot(CharacterCtrlBase* character, zk_uint32 slot) {
    if (character == nullptr || m_playerCount >= kPlayerSlotCount || slot >= kPlayerSlotCount) return false;
    if (m_slots[slot] != nullptr || m_players[slot] != nullptr) return false;
    // The character is stored at its handle's slot: that entry must exist and be free as well, or
    // an occupant would lose its slot while its handles still name it.
    const zk_uint32 handleSlot = CharacterManagerDetail::HandleSlot(character);
    if (handleSlot >= kSlotCount || m_slots[handleSlot] != nullptr) return false;
    if (!Append(m_active, character)) return false;
    m_slots[handleSlot] = character;
    m_players[slot] = character;
    ++m_registeredCount;
    ++m_playerCount;
    NextSerial();
    return true;
}

bool CharacterManager::RegisterCharacter(CharacterCtrlBase* character) {
    if (character == nullptr) return false;
    const zk_uint32 slot = CharacterManagerDetail::HandleSlot(character);
    if (slot >= kSlotCount || CharacterManagerDetail::NeedsPlayerSlot(character)) return false;
    // An occupied slot is refused: overwriting it would orphan its occupant, whose handles would
    // stop resolving while it still lives in the active list.
    if (m_slots[slot] != nullptr) return false;
    if (!Append(m_active, character)) return false;
    m_slots[slot] = character;
    ++m_registeredCount;
    NextSerial();
    return true;
}

zk_uint32 CharacterManager::UnregisterCharacter(CharacterCtrlBase* character) {
    if (character == nullptr) return kSlotCount;
    const zk_uint32 slot = CharacterManagerDetail::HandleSlot(character);
    // Cleared before the reference goes: the release may destroy the character.
    if (slot < kSlotCount && m_slots[slot] == character) m_slots[slot] = nullptr;
    const zk_size_t at = Find(m_active, character);
    if (at < m_active.size()) RemoveAt(m_active, at);
    return slot;
}

zk_uint32 CharacterManager::FindFreePlayerSlot() const {
    for (zk_uint32 i = 0; i < kPlayerSlotCount; ++i)
        if (m_players[i] == nullptr) return i;
    return kPlayerSlotCount;
}

zk_uint32 CharacterManager::FindFreeSlot() const {
    for (zk_uint32 i = kPlayerSlotCount; i < kSlotCount; ++i)
        if (m_slots[i] == nullptr) return i;
    return kSlotCount;
}

ZKKR::ZKAllocator* CharacterManager::GetPlayerHeap(zk_uint32 slot) const {
    if (slot >= kPlayerSlotCount) return nullptr;
    GameWorld* game = GetGameWorld();
    ChrHeapSet* heaps = game != nullptr ? game->GetPlayerHeapSet() : nullptr;
    PlayerHeapContainer* container =
        heaps != nullptr ? heaps->GetPlayerHeapContainer(static_cast<zk_int32>(slot)) : nullptr;
    return container != nullptr ? container->GetControlAllocator() : nullptr;
}

// ---- Deletion

void CharacterManager::DeleteCharacter(CharacterCtrlBase* character) {
    if (character == nullptr) return;
    // A request that did not come through the character's own RequestDelete marks it as that
    // would, and goes on as its call back here would.
    if (!character->IsDeleteRequested()) character->MarkDeleteRequested();
    const zk_size_t active = Find(m_active, character);
    if (active >= m_active.size()) return;
    if (Find(m_pending, character) < m_pending.size()) return;
    if (!Append(m_pending, character)) return;
    const zk_uint32 slot = CharacterManagerDetail::HandleSlot(character);
    const ChrHandle own = ChrHandle::FromWord(character->GetHandleWord());
    for (GameEntityHandle& handle : m_cachedHandles) {
        if (handle.IsEmpty() || handle.GetKind() != kGameEntityHandleCharacter) continue;
        // The handle resolves to this character through this manager's table.
        const zk_uint32 word = handle.GetWord();
        const ChrHandle named((word >> 4) & ChrHandle::kSlotMask, word >> 11);
        if (named.GetSlot() == slot && slot < kSlotCount && m_slots[slot] == character && named.Equals(own))
            handle = GameEntityHandle();
    }
    if (!m_inUpdate) RemoveAt(m_active, active);
}

void CharacterManager::ProcessPendingDeletes() {
    zk_size_t i = 0;
    while (i < m_pending.size()) {
        CharacterCtrlBase* character = m_pending[i];
        if (!character->IsPreDestroyed()) {
            character->PreDestroy();
            UnregisterCharacter(character);
        }
        const zk_uint8 delay = character->GetDeleteDelay();
        if (delay != 0) {
            character->SetDeleteDelay(static_cast<zk_uint8>(delay - 1));
            ++i;
            continue;
        }
        if (m_registeredCount > 0) --m_registeredCount;
        // The player slot goes with whoever holds it, whatever its type: a network player's type
        // comes from its peer, and a slot left naming a character of another class would outlive it.
        for (CharacterCtrlBase*& player : m_players) {
            if (player != character) continue;
            player = nullptr;
            if (m_playerCount > 0) --m_playerCount;
        }
        RemoveAt(m_pending, i);
    }
}

// ---- Life cycle

bool CharacterManager::Initialize() {
    FinalizeAll();
    if (m_resourceList != nullptr) m_resourceList->ReleaseTextures();
    ClearAll();
    ZKKR::ZKAllocator* heap = m_allocator;
    m_resourceList = NewGameObject<CharacterResourceList>(heap, "CharacterResourceList", heap);
    if (m_resourceList != nullptr) {
        m_resourceList->SetResidentId(m_residentCharacterId);
        if (!m_resourceList->Init()) CharacterManagerDetail::Destroy(m_allocator, m_resourceList);
    }
    {
        // The resident models live on the players' resident equipment heap.
        GameWorld* game = GetGameWorld();
        ChrHeapSet* heaps = game != nullptr ? game->GetPlayerHeapSet() : nullptr;
        m_residentResources = NewGameObject<ChrAsmResidentResManager>(
            heap, "ChrAsmResidentResManager", heap, heaps != nullptr ? heaps->GetResidentEquipAllocator() : nullptr);
    }
    m_pairTable = NewGameObject<CharacterPairTable>(heap, "CharacterPairTable", heap);
    if (m_pairTable != nullptr) m_pairTable->Reserve(CharacterManagerDetail::kPairTableReserve);
    m_grabSync = NewGameObject<ChrGrabSync>(heap, "ChrGrabSync");
    if (m_grabSync != nullptr) m_grabSync->Init(heap);
    m_ladderOccupancy = NewGameObject<ChrLadderOccupancy>(heap, "ChrLadderOccupancy");
    if (m_ladderOccupancy != nullptr) m_ladderOccupancy->Init();
    // The character packet receivers, each registered with the session for its types (none
    // offline); the grab, damage and dead receivers:
    m_receivers[0] = NewGameObject<ChrGrabPacketReceiver>(heap, "ChrGrabPacketReceiver");
    m_receivers[1] = NewGameObject<ChrDamagePacketReceiver>(heap, "ChrDamagePacketReceiver");
    m_receivers[2] = NewGameObject<ChrDeadPacketReceiver>(heap, "ChrDeadPacketReceiver");
    // The equipment, motion, lock-on and status receivers:
    m_receivers[3] = NewGameObject<ChrEquipPacketReceiver>(heap, "ChrEquipPacketReceiver");
    m_receivers[4] = NewGameObject<ChrMotionPacketReceiver>(heap, "ChrMotionPacketReceiver");
    m_receivers[5] = NewGameObject<ChrLockOnPacketReceiver>(heap, "ChrLockOnPacketReceiver");
    m_receivers[6] = NewGameObject<ChrStatusPacketReceiver>(heap, "ChrStatusPacketReceiver");
    for (ChrPacketReceiver* receiver : m_receivers)
        if (receiver != nullptr) receiver->Register();
    return true;
}

void CharacterManager::Shutdown() {
    FinalizeAll();
    if (m_resourceList != nullptr) m_resourceList->ReleaseTextures();
}

void CharacterManager::Reset() {
    FinalizeAll();
    if (GameApplication* app = GetGameApplication())
        for (zk_int32 i = 0; i < CharacterManagerDetail::kResetFinishedFrames; ++i) app->FinishFrame();
    ClearLists();
    if (m_resourceList != nullptr) m_resourceList->LoaderStep();
}

void CharacterManager::FinalizeAll() {
    // Pending characters leave their slots first; each character is finalised once, even when a
    // later call comes again before the lists are emptied.
    for (zk_size_t i = 0; i < m_pending.size(); ++i) UnregisterCharacter(m_pending[i]);
    for (zk_size_t i = 0; i < m_active.size(); ++i)
        if (!m_active[i]->IsPreDestroyed()) m_active[i]->PreDestroy();
    for (zk_size_t i = 0; i < m_pending.size(); ++i)
        if (!m_pending[i]->IsPreDestroyed()) m_pending[i]->PreDestroy();
    for (GameEntityHandle& handle : m_cachedHandles) handle = GameEntityHandle();
}

void CharacterManager::ClearAll() {
    for (zk_int32 i = kPacketReceiverCount - 1; i >= 0; --i) {
        if (m_receivers[i] == nullptr) continue;
        m_receivers[i]->Unregister();
        CharacterManagerDetail::Destroy(m_allocator, m_receivers[i]);
    }
    if (m_ladderOccupancy != nullptr) m_ladderOccupancy->Release();
    CharacterManagerDetail::Destroy(m_allocator, m_ladderOccupancy);
    if (m_grabSync != nullptr) {
        m_grabSync->ClearAll();
        m_grabSync->Release();
    }
    CharacterManagerDetail::Destroy(m_allocator, m_grabSync);
    if (m_pairTable != nullptr) m_pairTable->Clear();
    CharacterManagerDetail::Destroy(m_allocator, m_pairTable);
    CharacterManagerDetail::Destroy(m_allocator, m_residentResources);
    if (m_resourceList != nullptr) {
        m_resourceList->PruneUnreferenced();
        m_resourceList->DestroyAll();
    }
    CharacterManagerDetail::Destroy(m_allocator, m_resourceList);
    ClearLists();
}

void CharacterManager::ClearLists() {
    ClearTables();
    ReleaseAll(m_active);
    ReleaseAll(m_pending);
}

// ---- Shared values

void CharacterManager::UpdateQualityFlags() {
    const GraphicsConfig* current = GetCurrentGraphicsConfig();
    const zk_int32 level = current != nullptr ? current->textureQuality : GraphicsConfig().textureQuality;
    m_highQuality = level >= 3 ? 1 : 0;
    m_mediumQuality = level >= 2 ? 1 : 0;
}

bool CharacterManager::HasRequestedResources() const {
    return m_resourceList != nullptr && m_resourceList->GetEntryCount() > 1;
}

void CharacterManager::ActivateResidentEquipment() {
    // Once the common binder has loaded: its cloth entries (tried once) and the resident models.
    if (m_residentResources == nullptr) return;
    m_residentResources->InsertCommonCloth();
    m_residentResources->CreateResidentResources();
}

void CharacterManager::ReleaseResidentEquipment() {
    if (m_residentResources != nullptr) m_residentResources->Unload();
}

void CharacterManager::ReleaseResidentEquipmentCopies() {
    if (m_residentResources != nullptr) m_residentResources->DestroyResidents();
}

// ---- Frame phases

void CharacterManager::Update(const GameFrameRecord& frame) {
    m_inUpdate = true;
    if (m_resourceList != nullptr) m_resourceList->Update(frame, m_pending.empty());
    GameWorld* game = GetGameWorld();
    NetBasicManager* online = game != nullptr ? game->GetNetBasicManager() : nullptr;
    // The remote players of a session with others in it.
    if (online != nullptr && NetAnyRemoteConnected())
        m_multiplayCount = static_cast<zk_uint8>(online->GetRemotePlayerCount());
    // A session started since the last frame gets the packet receivers (nothing otherwise).
    for (ChrPacketReceiver* receiver : m_receivers)
        if (receiver != nullptr) receiver->Register();

    // The steps run over a counted copy: deletions and registrations meanwhile change the lists,
    // never the characters this frame steps, and none of them is destroyed under its step.
    ZKUT::PODVector<CharacterCtrlBase*> copy(ZKKR::GetTemporaryAllocator());
    copy.assign(m_active.begin(), m_active.end());
    for (CharacterCtrlBase* character : copy) character->AddReference();

    for (CharacterCtrlBase* character : copy) character->UpdateControl(frame);
    RunMorphemeTasks(frame);
    for (CharacterCtrlBase* character : copy) character->UpdateAfterMotion(frame);
    NoteModels(copy);
    while (!copy.empty()) {
        CharacterCtrlBase* character = copy[copy.size() - 1];
        copy.pop_back();
        GameObject::ReleaseReference(character);
    }
    copy.Destroy();

    ProcessPendingDeletes();
    if (m_grabSync != nullptr) m_grabSync->Update(frame.frameTime);
}

void CharacterManager::NoteModels(const ZKUT::PODVector<CharacterCtrlBase*>& characters) {
    zk_int32 loaded = 0;
    for (CharacterCtrlBase* character : characters) {
        if (!character->HasLoadedModel()) continue;
        ++loaded;
        const zk_uint32 bones = character->GetPosedBoneCount();
        if (bones == 0) continue;
        zk_int32 at = 0;
        while (at < m_posedBoneRecordCount && m_posedBones[at].paramId != character->GetParamId()) ++at;
        if (at == kPosedBoneRecordCount) continue;
        if (at == m_posedBoneRecordCount) ++m_posedBoneRecordCount;
        m_posedBones[at].paramId = character->GetParamId();
        m_posedBones[at].bones = bones;
    }
    if (loaded > m_mostModelsLoaded) m_mostModelsLoaded = loaded;
}

void CharacterManager::RunMorphemeTasks(const GameFrameRecord& frame) {
    using namespace CharacterManagerDetail;
    ZKKR::ZKAllocator* temp = GetTempHeapAllocator();
    NMP::TempMemoryAllocator* scratch[kScratchAllocatorCount] = {};
    zk_int32 created = 0;
    for (zk_int32 i = 0; i < kScratchAllocatorCount; ++i) {
        NMP::TempMemoryAllocator* allocator =
            temp != nullptr ? CreateMorphemeTempAllocator(temp, kScratchAllocatorSize) : nullptr;
        if (allocator != nullptr) scratch[created++] = allocator;
    }

    // Largest network memory first; equal ones keep their registration order (a stable insertion
    // sort: at most 80 characters, and no buffer to allocate).
    ZKUT::PODVector<MotionOrderEntry> order(ZKKR::GetTemporaryAllocator());
    order.resize(m_active.size());
    for (zk_size_t i = 0; i < m_active.size(); ++i) {
        const MotionOrderEntry entry{m_active[i], m_active[i]->GetMotionNetworkMemory()};
        zk_size_t at = i;
        while (at > 0 && order[at - 1].memory < entry.memory) {
            order[at] = order[at - 1];
            --at;
        }
        order[at] = entry;
    }

    MtTaskList list;
    if (temp != nullptr && list.Init(temp, TaskBufferSize(order.size(), kMinAnimationTasks))) {
        for (const MotionOrderEntry& entry : order) {
            const MORPHEME_TASK_INFO info{entry.character, &frame, scratch};
            MorphemeItem* item = list.NewItem<MorphemeItem>(this, &CharacterManager::MorphemeTask, info);
            // A character whose item finds no room misses its animation this frame.
            if (item != nullptr && !list.Append(item, 0)) item->~MorphemeItem();
        }
        MtTaskWorkerPool* pool = GameWorld::GetTaskWorkerPool();
        if (pool == nullptr || !pool->Execute(&list, nullptr, created, true))
            MtTaskWorkerPool::ExecuteOnCallingThread(&list, nullptr);
        list.Release();
    }
    order.Destroy();
    for (zk_int32 i = 0; i < created; ++i) temp->Free(scratch[i]->destroy());
}

void CharacterManager::MorphemeTask(MtTaskContext* context, MORPHEME_TASK_INFO* info) {
    const GameFrameRecord frame = *info->frame;
    const zk_uint32 index = context != nullptr ? context->workerIndex : 0;
    // The pool runs at most as many threads as allocators were made, so every index has its own.
    NMP::TempMemoryAllocator* scratch =
        index < static_cast<zk_uint32>(kScratchAllocatorCount) ? info->allocators[index] : nullptr;
    CharacterCtrlBase* character = info->character;
    character->UpdateMotion(frame, scratch);
    do {
        character->StepMotion(frame);
    } while (!character->IsMotionStepDone());
    character->ApplyMotion(frame);
}

void CharacterManager::PostPhysicsUpdate(const GameFrameRecord& frame) {
    using namespace CharacterManagerDetail;
    ZKKR::ZKAllocator* temp = GetTempHeapAllocator();
    MtTaskList list;
    if (temp != nullptr && list.Init(temp, TaskBufferSize(m_active.size(), kMinPostPhysicsTasks))) {
        for (zk_size_t i = 0; i < m_active.size(); ++i) {
            const POST_PHYSICS_TASK_INFO info{m_active[i], &frame};
            PostPhysicsItem* item =
                list.NewItem<PostPhysicsItem>(this, &CharacterManager::PostPhysicsTask, info);
            if (item != nullptr && !list.Append(item, 0)) item->~PostPhysicsItem();
        }
        // These items touch the physics world: one after another on this thread.
        MtTaskWorkerPool::ExecuteOnCallingThread(&list, nullptr);
    }
    for (zk_size_t i = 0; i < m_active.size(); ++i) m_active[i]->UpdateEffects(frame);
    list.Release();
}

void CharacterManager::PostPhysicsTask(MtTaskContext* context, POST_PHYSICS_TASK_INFO* info) {
    (void)context;
    info->character->UpdateMovement(*info->frame);
}

void CharacterManager::EndFrameUpdate(const GameFrameRecord& frame) {
    for (zk_size_t i = 0; i < m_active.size(); ++i) m_active[i]->UpdateTransform(frame);
    m_inUpdate = false;
}

void CharacterManager::DrawModels(RaveloDrawPassContext* context) {
    for (zk_size_t i = 0; i < m_active.size(); ++i) m_active[i]->DrawModel(context);
}

void CharacterManager::DrawModelsPass2(RaveloDrawPassContext* context) {
    for (zk_size_t i = 0; i < m_active.size(); ++i) m_active[i]->DrawModelPass2(context);
}

void CharacterManager::RunEquipmentPass(IDrawContext* context) {
    for (zk_size_t i = 0; i < m_active.size(); ++i) m_active[i]->EquipmentPass(context);
}

void CharacterManager::LateFrameStep() {
    for (zk_size_t i = 0; i < m_active.size(); ++i) m_active[i]->LateFrameStep();
}
