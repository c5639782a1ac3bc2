/*
 * Keeps every generator of the loaded map blocks in one linked list per state and decides each
 * frame which of them have a living character. Blocks are queued by RequestBlockCreate, built by
 * CreateBlock and taken apart by DestroyBlock. Update first tracks the player's zone, then runs
 * one pass per stage: registering, preparing, trimming the population, leaving, despawning,
 * spawning and waking. The passes change state through MoveToState, which relinks the generator
 * and carries out what the new state demands, such as removing its character or dropping its
 * resources. The passes share the state counts, the alive count and the per-frame spawn and
 * despawn counters, so their order in Update matters.
 */
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"

#include <cfloat>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
// The records first: the block's record table reads them inline.
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaChrStatus.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorPacketCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace EnemyGeneratorManagerDetail {

// Seconds the observer must be off the tracked part before TrackZone takes another one, so
// brushing a border does not switch zones at once.
constexpr zk_float32 kPartSettleTime = 0.5f;
// The event-running predicate of the generator conditions (event a of the generator's map).
constexpr zk_int32 kEventRunningPredicate = 13;

CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}
MapManager* Maps() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}
CharacterCtrlBase* Player() {
    CharacterManager* characters = Characters();
    return characters != nullptr ? characters->FindLocalPlayer() : nullptr;
}
// The player's position; (0, 0, 0, 1) without a player.
Vector4 PlayerPosition() {
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    if (CharacterCtrlBase* player = Player()) player->GetPosition(&position);
    return position;
}
// Where the generator's character is (or will be): its record's position, else its own.
zk_float32 DistanceSq(const Vector4& from, const EnemyGeneratorCtrl* generator) {
    zk_float32 x;
    zk_float32 y;
    zk_float32 z;
    if (const EnemyGeneratorChrRecord* record = generator->GetRecord()) {
        x = record->position[0];
        y = record->position[1];
        z = record->position[2];
    } else {
        const Vector4& own = generator->GetPosition();
        x = own.x;
        y = own.y;
        z = own.z;
    }
    const zk_float32 dx = x - from.x;
    const zk_float32 dy = y - from.y;
    const zk_float32 dz = z - from.z;
    // The square is enough for ordering and saves a root, but a limit compared with it has to be
    // squared too, as RunPopulation does with the swap distance.
    return dx * dx + dy * dy + dz * dz;
}

// A generator with its sort key: group first (0 sorts before 1), then ascending distance.
struct Ranked {
    EnemyGeneratorCtrl* generator;
    zk_float32 distanceSq;
    zk_uint32 group;
};
// Strictly less: equal keys give false both ways round, and the merge in Sort relies on that to
// keep their order.
bool Before(const Ranked& a, const Ranked& b) {
    if (a.group != b.group) return a.group < b.group;
    return a.distanceSq < b.distanceSq;
}

// A buffer of ranked generators on the calling thread's temporary heap, sorted stably (entries
// with equal keys keep the order they were added in), so the choices are repeatable.
class RankedBuffer {
public:
    explicit RankedBuffer(zk_size_t capacity) : m_capacity(capacity) {
        ZKKR::ZKAllocator* temporary = ZKKR::GetTemporaryAllocator();
        if (capacity == 0) return;
        // One allocation holds two halves, the items and the scratch space of Sort. With capacity
        // 0 or a failed allocation m_items stays null: Add then does nothing and Count stays 0, so
        // loops over the buffer simply do not run.
        void* block = temporary->AllocateAligned(sizeof(Ranked) * capacity * 2, alignof(Ranked));
        if (block == nullptr) return;
        m_block = block;
        m_items = static_cast<Ranked*>(block);
        m_scratch = m_items + capacity;
    }
    ~RankedBuffer() {
        // Frees through m_block and not m_items, because after an odd number of passes in Sort
        // m_items points at the second half, which is not the start of the allocation.
        if (m_block != nullptr) ZKKR::GetTemporaryAllocator()->Free(m_block);
    }
    RankedBuffer(const RankedBuffer&) = delete;
    RankedBuffer& operator=(const RankedBuffer&) = delete;

    bool IsValid() const { return m_items != nullptr; }
    void Add(EnemyGeneratorCtrl* generator, zk_float32 distanceSq, zk_uint32 group) {
        if (m_items != nullptr && m_count < m_capacity) m_items[m_count++] = Ranked{generator, distanceSq, group};
    }
    // Bottom-up merge sort: stable, O(n log n), no allocation beyond the scratch half.
    void Sort() {
        // Each pass merges neighbouring sorted runs of the given width into the scratch half. With
        // 5 entries the widths are 1, 2 and 4, leaving runs of 2+2+1, then 4+1, then 5. A last run
        // without a partner has mid and right clamped to the count and is just copied.
        for (zk_size_t width = 1; width < m_count; width *= 2) {
            for (zk_size_t left = 0; left < m_count; left += 2 * width) {
                const zk_size_t mid = left + width < m_count ? left + width : m_count;
                const zk_size_t right = left + 2 * width < m_count ? left + 2 * width : m_count;
                zk_size_t i = left;
                zk_size_t j = mid;
                zk_size_t k = left;
                while (i < mid && j < right) m_scratch[k++] = Before(m_items[j], m_items[i]) ? m_items[j++] : m_items[i++];
                while (i < mid) m_scratch[k++] = m_items[i++];
                while (j < right) m_scratch[k++] = m_items[j++];
            }
            // The merged half becomes the items for the next pass, so nothing is copied back.
            Ranked* swap = m_items;
            m_items = m_scratch;
            m_scratch = swap;
        }
    }
    zk_size_t Count() const { return m_count; }
    const Ranked& operator[](zk_size_t i) const { return m_items[i]; }

private:
    void* m_block = nullptr;
    Ranked* m_items = nullptr;
    Ranked* m_scratch = nullptr;
    zk_size_t m_capacity;
    zk_size_t m_count = 0;
};

// Gives null without a heap or when the allocation fails, and the constructor is then not run, so
// callers have to test the result. The alignment is at least 8.
template <class T, class... A>
T* NewOnHeap(ZKKR::ZKAllocator* heap, A&&... args) {
    if (heap == nullptr) return nullptr;
    void* block = heap->AllocateAligned(sizeof(T), alignof(T) < 8 ? 8 : alignof(T));
    if (block == nullptr) return nullptr;
    return new (block) T(static_cast<A&&>(args)...);
}
// Takes the pointer by reference and nulls it, so a second call does nothing. The heap must be the
// one the object was allocated from.
template <class T>
void DeleteOnHeap(ZKKR::ZKAllocator* heap, T*& object) {
    if (object == nullptr) return;
    object->~T();
    heap->Free(object);
    object = nullptr;
}

// Stops at 255 because a wrap to 0 would make RunDespawn believe that nothing had been removed
// this frame.
zk_uint8 SaturatingAdd(zk_uint8 value) { return value == 255 ? value : static_cast<zk_uint8>(value + 1); }

bool IsValidSlot(zk_int32 slot) { return slot >= 0 && slot < EnemyGeneratorManager::kSlotCount; }

// The released entries of a destroyed block go with it (an origin's slot is its low 8 bits).
void ForgetReleased(std::vector<zk_int32>* released, zk_int32 slot) {
    // For example, origin 0x0305 has the low byte 5 and is dropped when slot 5 goes, whatever its
    // upper bits hold.
    std::erase_if(*released, [slot](zk_int32 origin) { return (origin & 0xFF) == slot; });
}

}  // namespace EnemyGeneratorManagerDetail

// Without a heap the dead counter and the packet controller stay null, as they do when their
// allocation fails; this is why users of the dead counter test it first.
EnemyGeneratorManager::EnemyGeneratorManager(ZKKR::ZKAllocator* heap) : m_heap(heap) {
    if (heap != nullptr) m_resourceList = ZKUT::PODVector<EnemyGeneratorCtrl*>(heap);
    m_deadCounter = EnemyGeneratorManagerDetail::NewOnHeap<EnemyGeneratorDeadCounter>(heap);
    m_packetCtrl = EnemyGeneratorManagerDetail::NewOnHeap<EnemyGeneratorPacketCtrl>(heap, this);
}

EnemyGeneratorManager::~EnemyGeneratorManager() {
    // Blocks still standing at teardown go with the manager (their generators are the heap's).
    bool anyBlock = false;
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) anyBlock = anyBlock || m_areaCtrl[slot] || m_chrStatus[slot];
    if (anyBlock) DestroyAllBlocks();
    // The dead counter has to outlive the blocks, since its BindEntry hands out pointers into its
    // own storage for the records' item-pack words.
    EnemyGeneratorManagerDetail::DeleteOnHeap(m_heap, m_packetCtrl);
    EnemyGeneratorManagerDetail::DeleteOnHeap(m_heap, m_deadCounter);
    m_resourceList.Destroy();
}

// ---- Lists

void EnemyGeneratorManager::Unlink(EnemyGeneratorCtrl* generator) {
    // The generator's current state names the list to search, so it must still be the old state
    // here; PushHead writes the new one afterwards. A state outside the lists, or a generator not
    // found in its list, changes nothing.
    const zk_uint32 list = static_cast<zk_uint32>(generator->state);
    if (list >= kEnemyGeneratorStateCount) return;
    // Walks the links themselves rather than the generators, so removing the head needs no case of
    // its own.
    EnemyGeneratorCtrl** link = &m_stateHead[list];
    while (*link != nullptr && *link != generator) link = &(*link)->next;
    if (*link == nullptr) return;
    *link = generator->next;
    generator->next = nullptr;
    if (m_stateCount[list] > 0) --m_stateCount[list];
}

// Expects a generator that is in no list: its next pointer is overwritten, which would cut off the
// rest of a list it was still part of. The newest entry comes first.
void EnemyGeneratorManager::PushHead(EnemyGeneratorState state, EnemyGeneratorCtrl* generator) {
    const zk_uint32 list = static_cast<zk_uint32>(state);
    generator->next = m_stateHead[list];
    m_stateHead[list] = generator;
    ++m_stateCount[list];
    generator->state = state;
}

// A generator already held is not added again; a second entry would take two ranks in
// OrderResources and leave one behind after RemoveResource.
void EnemyGeneratorManager::AddResource(EnemyGeneratorCtrl* generator) {
    for (EnemyGeneratorCtrl* held : m_resourceList)
        if (held == generator) return;
    m_resourceList.TryPushBack(generator);
}

void EnemyGeneratorManager::RemoveResource(EnemyGeneratorCtrl* generator) {
    for (EnemyGeneratorCtrl** at = m_resourceList.begin(); at != m_resourceList.end(); ++at) {
        if (*at != generator) continue;
        m_resourceList.EraseBytes(at, at + 1);
        // Stops at the first match, which is enough because AddResource keeps entries unique, and
        // the iterator is not used again after the erase.
        return;
    }
}

zk_uint32 EnemyGeneratorManager::GetResourceCount() const { return static_cast<zk_uint32>(m_resourceList.size()); }

EnemyGeneratorCtrl* EnemyGeneratorManager::GetResource(zk_uint32 i) const {
    return i < m_resourceList.size() ? m_resourceList[i] : nullptr;
}

// Moving to the state a generator already has does nothing, so the effects below run once per
// change. The generator leaves its old list and enters the new one before those effects, and its
// next pointer then belongs to the new list. Callers that walk a list must therefore read next
// before calling this.
void EnemyGeneratorManager::MoveToState(EnemyGeneratorState state, EnemyGeneratorCtrl* generator) {
    if (generator == nullptr || generator->state == state) return;
    Unlink(generator);
    PushHead(state, generator);
    EnemyGeneratorChrRecord* record = generator->GetRecord();
    switch (state) {
        case EnemyGeneratorState::Dormant:
        case EnemyGeneratorState::Leaving:
            // The character goes before the resources it uses are released. Leaving the resource
            // list also stops OrderResources from requesting them again.
            KillCharacter(record);
            RemoveResource(generator);
            generator->ReleaseResources();
            break;
        case EnemyGeneratorState::Preparing:
            AddResource(generator);
            break;
        case EnemyGeneratorState::Idle:
        case EnemyGeneratorState::Exhausted:
            KillCharacter(record);
            break;
        case EnemyGeneratorState::Ready:
            // A generator without a recorded state fills the population timer, so the next
            // RunPopulation makes its ranked pass instead of waiting out the period.
            if (record == nullptr || !(record->stateFlags & EnemyGeneratorChrRecord::kHasState))
                m_populationTimer = m_populationPeriod;
            break;
        case EnemyGeneratorState::Active:
            // Entering Active is what starts the spawn; RunSpawnSelect merely picks the generator.
            if (record != nullptr) SpawnFromRecord(record);
            break;
        default:
            break;
    }
}

// Does nothing without a record or a character, so the despawn and alive counters change just for
// a character that was really there.
void EnemyGeneratorManager::KillCharacter(EnemyGeneratorChrRecord* record) {
    if (record == nullptr) return;
    CharacterCtrlBase* character = record->GetCharacter();
    if (character == nullptr) return;
    // The pointer was fetched beforehand, because after this the record is no longer relied on to
    // reach the character whose deletion is requested next.
    record->ReleaseCharacter();
    character->RequestDelete();
    m_despawnsThisFrame = EnemyGeneratorManagerDetail::SaturatingAdd(m_despawnsThisFrame);
    --m_aliveCount;
}

// ---- Frame

void EnemyGeneratorManager::Update(const GameFrameRecord& frame) {
    // Without a character manager the whole frame is skipped, and the counters and timers keep
    // their values.
    if (EnemyGeneratorManagerDetail::Characters() == nullptr) return;
    const zk_float32 dt = frame.frameTime;
    // Both counters restart before any pass runs: RunSpawnSelect needs a spawn count of 0, and
    // RunDespawn uses the despawn count to limit itself.
    m_spawnsThisFrame = 0;
    m_despawnsThisFrame = 0;
    AgeRecentHits(dt);
    TrackZone(dt);
    // Queued blocks wait until no generator is in Leaving, so the lists are not rebuilt while
    // departing characters are still being followed.
    if (m_stateCount[static_cast<zk_uint32>(EnemyGeneratorState::Leaving)] == 0) {
        for (zk_uint32 i = 0; i < kPendingCount; ++i)
            if (m_pendingCreate[i] >= 0) CreateBlock(m_pendingCreate[i]);
        for (zk_uint32 i = 0; i < kPendingCount; ++i)
            if (m_pendingDestroy[i] >= 0) DestroyBlock(m_pendingDestroy[i]);
    }
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot)
        if (m_areaCtrl[slot] != nullptr) m_areaCtrl[slot]->Update(dt, m_zoneMapId, m_observedGroups);
    // Despawning runs before spawning so that freed room can be used in the same frame: with a
    // limit of 10 and 10 alive, one removal leaves 9 and a spawn is allowed. Waking runs after
    // spawning, so a generator woken now is a candidate from the next frame on, after
    // RunPopulation has seen it.
    RunRegister();
    RunPrepare();
    RunPopulation(dt);
    RunLeave();
    RunDespawn();
    RunSpawnSelect();
    RunWake();
    if (m_startPending) SpawnPlayer();
    // Comes last so that the requests follow the resource list as this frame's passes left it.
    OrderResources();
}

// Drops hits that have reached one second and closes the gaps in place, keeping the order. With
// ages 0.5, 0.99 and 0.2 and a step of 0.02 the second reaches 1.01 and goes, and the third moves
// to index 1. The write index cannot pass the read index, so no unread hit is overwritten.
void EnemyGeneratorManager::AgeRecentHits(zk_float32 dt) {
    zk_uint32 kept = 0;
    for (zk_uint32 i = 0; i < m_recentHitCount; ++i) {
        m_recentHits[i].age += dt;
        if (m_recentHits[i].age >= 1.0f) continue;
        m_recentHits[kept++] = m_recentHits[i];
    }
    m_recentHitCount = kept;
}

void EnemyGeneratorManager::TrackZone(zk_float32 dt) {
    // States 1 and 3 each announce the zone once: 1 then becomes 2, which suspends the tracking
    // below, and 3 becomes 0, which resumes it. Both fill the population timer, so this frame's
    // RunPopulation ranks for the announced zone.
    switch (m_overrideState) {
        case 1:
        case 3:
            OnZoneChanged(m_prevZoneMapId, m_prevZone, m_zoneMapId, m_zone);
            m_overrideState = m_overrideState == 1 ? 2 : 0;
            m_populationTimer = m_populationPeriod;
            return;
        case 0:
            break;
        default:
            return;
    }
    MapManager* maps = EnemyGeneratorManagerDetail::Maps();
    MapEntity* part = maps != nullptr && maps->GetObserverState() == 2 ? maps->GetObserverEntity() : nullptr;
    // A part that cannot be named by a handle (its area not loaded) cannot be tracked either.
    const GameEntityHandle handle = GameEntityHandle::FromEntity(part);
    if (part == nullptr || handle.IsEmpty()) {
        m_partTimer = 0.0f;
        return;
    }
    GameEntity* tracked = m_observedPart.GetEntity();
    // Coming back to the tracked part restarts the wait, so short trips across a border do not add
    // up.
    if (tracked == part) {
        m_partTimer = 0.0f;
        return;
    }
    m_partTimer += dt;
    // The timer measures time away from the tracked part, not time on the new one: after 0.3 s on
    // one part and 0.2 s on another, the second is taken. With no part tracked yet the new one is
    // taken at once.
    if (m_partTimer < EnemyGeneratorManagerDetail::kPartSettleTime && tracked != nullptr) return;
    // The old zone has to be saved before the lines below overwrite it.
    if (m_zoneMapId != m_prevZoneMapId || m_zone != m_prevZone) {
        m_prevZoneMapId = m_zoneMapId;
        m_prevZone = m_zone;
    }
    const GameEntityHandle oldPart = m_observedPart;
    m_observedPart = handle;
    part->GetMapId(&m_zoneMapId);
    m_zone = part->zoneByte;
    m_observedGroups = EnemyGeneratorGroupMask{part->drawGroups[0], part->drawGroups[1]};
    m_partTimer = 0.0f;
    OnObservedPartChanged(oldPart, handle);
    // A full timer makes RunPopulation rank again in this same frame, now for the new zone.
    m_populationTimer = m_populationPeriod;
}

void EnemyGeneratorManager::RunRegister() {
    MapManager* maps = EnemyGeneratorManagerDetail::Maps();
    // This return also skips the update of m_prevAreaState. An area that reached load state 1
    // while nothing waited here therefore still counts as newly ready once generators arrive.
    if (maps == nullptr || m_stateHead[0] == nullptr) return;
    bool slotReady[kSlotCount];
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        const MapAreaCtrl* area = maps->GetAreaCtrl(slot);
        const zk_uint8 loadState = area != nullptr ? area->generatorLoadState : 0;
        // True for a single pass, when the load state is 1 and was 0 at the last look; after that
        // the area must be active for its generators to register.
        const bool newlyReady = loadState == 1 && m_prevAreaState[slot] == 0;
        m_prevAreaState[slot] = loadState;
        slotReady[slot] = (area != nullptr && area->active) || newlyReady;
    }
    const bool host = GetNetManagerRegistry() != nullptr && !NetGetGameManagerFlag();
    zk_uint32 moved = 0;
    EnemyGeneratorCtrl* next = nullptr;
    // The limit counts generators that moved, not those looked at, so ones still waiting for their
    // area or event do not use it up. The next pointer is read first because MoveToState relinks
    // the generator.
    for (EnemyGeneratorCtrl* g = m_stateHead[0]; g != nullptr && moved < kRegistrationsPerFrame; g = next) {
        next = g->next;
        const zk_int32 slot = g->GetBlockSlot();
        if (!EnemyGeneratorManagerDetail::IsValidSlot(slot) || !slotReady[slot]) continue;
        const void* param = g->GetParam();
        // Event 0, or a generator without parameters, means there is no event to wait for.
        const zk_int32 event = param != nullptr ? ReadRow(param, EnemyGeneratorParamRow::kActivationEvent) : 0;
        if (event != 0 && !g->EvaluatePredicate(EnemyGeneratorManagerDetail::kEventRunningPredicate, event))
            continue;
        // On failure the generator stays in this list and is tried again next frame.
        if (!g->ResolveSpawnPoint()) continue;
        const bool inZone = g->GetMapId() == m_zoneMapId && g->HasZone(m_zone);
        // A generator outside the current zone goes straight to Dormant, so it does not enter the
        // resource list.
        MoveToState(inZone ? EnemyGeneratorState::Preparing : EnemyGeneratorState::Dormant, g);
        ++moved;
        const EnemyGeneratorChrRecord* record = g->GetRecord();
        if (host && record != nullptr && !record->IsDead() && g->CanSpawnMore()) g->AddAreaWeight(1.0f);
    }
    // Whatever is still waiting gives up its resources and its place in the resource list.
    for (EnemyGeneratorCtrl* g = m_stateHead[0]; g != nullptr; g = g->next) {
        RemoveResource(g);
        g->ReleaseResources();
    }
}

void EnemyGeneratorManager::RunPrepare() {
    EnemyGeneratorCtrl* next = nullptr;
    for (EnemyGeneratorCtrl* g = GetStateHead(EnemyGeneratorState::Preparing); g != nullptr; g = next) {
        next = g->next;
        // The flag shows that the generator has its resources, while IsGeneratorReady checks the
        // character and scripts behind them. One that fails either stays in Preparing and is
        // looked at again next frame.
        if (!(g->flags & EnemyGeneratorCtrl::kFlagResources) || !IsGeneratorReady(g)) continue;
        MoveToState(g->CanSpawnMore() ? EnemyGeneratorState::Idle : EnemyGeneratorState::Exhausted, g);
    }
}

// Works in three steps. Every frame it sends away active generators whose character is lost, held,
// hidden or suppressed, then cuts the active ones down to m_maxAlive. Once per period it also
// ranks the ready and active ones together, so that nearer or priority generators can replace
// distant ones. Generators are just marked Despawning here; RunDespawn removes the characters.
void EnemyGeneratorManager::RunPopulation(zk_float32 dt) {
    using EnemyGeneratorManagerDetail::RankedBuffer;
    const zk_uint32 active = static_cast<zk_uint32>(EnemyGeneratorState::Active);
    const zk_uint32 ready = static_cast<zk_uint32>(EnemyGeneratorState::Ready);
    EnemyGeneratorCtrl* next = nullptr;
    for (EnemyGeneratorCtrl* g = m_stateHead[active]; g != nullptr; g = next) {
        next = g->next;
        EnemyGeneratorChrRecord* record = g->GetRecord();
        const bool shown = record != nullptr && (record->stateFlags & (EnemyGeneratorChrRecord::kStatic |
                                                                        EnemyGeneratorChrRecord::kVisible)) != 0;
        if (record == nullptr || record->GetCharacter() == nullptr || record->holdByte != 0 || !shown ||
            g->CheckSuppressCondition())
            MoveToState(EnemyGeneratorState::Despawning, g);
        else
            record->Snapshot();
    }
    const Vector4 player = EnemyGeneratorManagerDetail::PlayerPosition();
    // Priority generators rank first, then the nearest. With a limit of 10 and 12 active, the
    // entries at index 10 and 11 are sent away.
    if (m_stateCount[active] > m_maxAlive) {
        RankedBuffer ranked(m_stateCount[active]);
        for (EnemyGeneratorCtrl* g = m_stateHead[active]; g != nullptr; g = g->next)
            ranked.Add(g, EnemyGeneratorManagerDetail::DistanceSq(player, g), g->HasSpawnPriority() ? 0 : 1);
        ranked.Sort();
        for (zk_size_t i = m_maxAlive; i < ranked.Count(); ++i)
            MoveToState(EnemyGeneratorState::Despawning, ranked[i].generator);
    }
    m_populationTimer += dt;
    if (m_populationTimer < m_populationPeriod) return;
    // Subtracting keeps the overshoot: with a period of 1.0, a timer at 1.25 carries on from 0.25,
    // so the average rate holds at uneven frame times.
    m_populationTimer -= m_populationPeriod;
    // When everyone ready and active fits under the limit, nobody has to make room.
    if (static_cast<zk_uint32>(m_maxAlive) >= static_cast<zk_uint32>(m_stateCount[ready]) + m_stateCount[active]) return;
    RankedBuffer ranked(static_cast<zk_size_t>(m_stateCount[ready]) + m_stateCount[active]);
    if (!ranked.IsValid()) return;
    for (EnemyGeneratorCtrl* g = m_stateHead[ready]; g != nullptr; g = g->next)
        ranked.Add(g, EnemyGeneratorManagerDetail::DistanceSq(player, g), g->HasSpawnPriority() ? 0 : 1);
    for (EnemyGeneratorCtrl* g = m_stateHead[active]; g != nullptr; g = g->next)
        ranked.Add(g, EnemyGeneratorManagerDetail::DistanceSq(player, g), g->HasSpawnPriority() ? 0 : 1);
    ranked.Sort();
    const zk_size_t count = ranked.Count();
    // Group 0 sorts first, so p ends as the number of priority generators, and f below as the
    // first other generator at or beyond the swap distance.
    zk_size_t p = 0;
    while (p < count && ranked[p].group == 0) ++p;
    const zk_float32 swapSq = m_swapDistance * m_swapDistance;
    zk_size_t f = p;
    while (f < count && ranked[f].distanceSq < swapSq) ++f;
    // Active generators past the limit give way here only if they are also beyond the swap
    // distance. Nearer ones stay, which avoids exchanging characters close to the player.
    for (zk_size_t i = f; i < count; ++i)
        if (i >= m_maxAlive && ranked[i].generator->state == EnemyGeneratorState::Active)
            MoveToState(EnemyGeneratorState::Despawning, ranked[i].generator);
    zk_int32 waitingPriority = 0;
    for (zk_size_t i = 0; i < p; ++i)
        if (ranked[i].generator->state == EnemyGeneratorState::Ready) ++waitingPriority;
    // How many more must go so that each waiting priority generator finds room: with 3 waiting, 9
    // active and a limit of 10, k is 2. The active count already excludes those sent away just
    // above; zero or less means there is room enough.
    zk_int32 k = waitingPriority + m_stateCount[active] - m_maxAlive;
    // Goes from the worst rank upwards and stops at p, so no priority generator is sent away to
    // admit another. Entries that are ready or already despawning are skipped without lowering k.
    for (zk_size_t i = count; k > 0 && i > p; --i) {
        EnemyGeneratorCtrl* g = ranked[i - 1].generator;
        if (g->state != EnemyGeneratorState::Active) continue;
        MoveToState(EnemyGeneratorState::Despawning, g);
        --k;
    }
}

void EnemyGeneratorManager::RunLeave() {
    EnemyGeneratorCtrl* next = nullptr;
    for (EnemyGeneratorCtrl* g = GetStateHead(EnemyGeneratorState::Leaving); g != nullptr; g = next) {
        next = g->next;
        const EnemyGeneratorChrRecord* record = g->GetRecord();
        // A generator stays in Leaving while its record still has a character; Update holds back
        // queued blocks for that long.
        if (record == nullptr || record->GetCharacter() == nullptr) MoveToState(EnemyGeneratorState::Dormant, g);
    }
}

void EnemyGeneratorManager::RunDespawn() {
    // One removal a frame below the limit, as many as it takes above it; the walk always ends at
    // the list's end, whatever the removals counted.
    EnemyGeneratorCtrl* next = nullptr;
    // With a limit of 10 and 13 alive, three are removed and the walk stops at 10. A generator
    // whose character is already gone moves on without being counted, so the walk continues past
    // it. Removals made earlier in the frame count as well.
    for (EnemyGeneratorCtrl* g = GetStateHead(EnemyGeneratorState::Despawning);
         g != nullptr && (m_aliveCount > m_maxAlive || m_despawnsThisFrame == 0); g = next) {
        next = g->next;
        EnemyGeneratorChrRecord* record = g->GetRecord();
        // The snapshot has to come first, because the move to Idle removes the character it is
        // taken from.
        if (record != nullptr && record->GetCharacter() != nullptr) record->Snapshot();
        MoveToState(EnemyGeneratorState::Idle, g);
    }
}

void EnemyGeneratorManager::RunSpawnSelect() {
    // Either hold freezes the Ready list entirely: nothing is demoted and nothing spawns.
    if (m_holdFlags & (kHoldCutScene | kHoldGameManager)) return;
    EnemyGeneratorCtrl* next = nullptr;
    // Runs even when no spawn is possible below, so the Ready list holds just generators that may
    // still spawn.
    for (EnemyGeneratorCtrl* g = GetStateHead(EnemyGeneratorState::Ready); g != nullptr; g = next) {
        next = g->next;
        if (!g->MaySpawn()) MoveToState(EnemyGeneratorState::Idle, g);
    }
    CharacterCtrlBase* player = EnemyGeneratorManagerDetail::Player();
    // One spawn a frame at most, and none while characters are leaving, the limit is reached or
    // there is no player to measure from.
    if (GetStateCount(EnemyGeneratorState::Leaving) != 0 || !(m_holdFlags & kSpawningEnabled) ||
        m_aliveCount >= m_maxAlive || m_spawnsThisFrame != 0 || player == nullptr)
        return;
    CharacterManager* characters = EnemyGeneratorManagerDetail::Characters();
    const bool fourPlayers = characters != nullptr && characters->GetPlayerCount() >= 4;
    Vector4 from{0.0f, 0.0f, 0.0f, 1.0f};
    player->GetPosition(&from);
    EnemyGeneratorCtrl* best = nullptr;
    bool bestPriority = false;
    zk_float32 bestDistance = FLT_MAX;
    for (EnemyGeneratorCtrl* g = GetStateHead(EnemyGeneratorState::Ready); g != nullptr; g = g->next) {
        // With four or more players, generators with a nonzero mode column 1 are passed over; they
        // stay in Ready.
        if (fourPlayers && g->GetModeColumn1() != 0) continue;
        const bool priority = g->HasSpawnPriority();
        const zk_float32 distance = EnemyGeneratorManagerDetail::DistanceSq(from, g);
        // Priority outweighs distance: a priority generator at squared distance 900 beats an
        // ordinary one at 25. Among equals the nearer one wins, and on a tie the one met first in
        // the list stays.
        if ((priority && !bestPriority) || (priority == bestPriority && distance < bestDistance)) {
            best = g;
            bestPriority = priority;
            bestDistance = distance;
        }
    }
    if (best != nullptr) MoveToState(EnemyGeneratorState::Active, best);
}

// Tests just the enable bit, so generators still become Ready during a cut-scene hold and can be
// chosen as soon as it ends.
void EnemyGeneratorManager::RunWake() {
    if (!(m_holdFlags & kSpawningEnabled)) return;
    EnemyGeneratorCtrl* next = nullptr;
    for (EnemyGeneratorCtrl* g = GetStateHead(EnemyGeneratorState::Idle); g != nullptr; g = next) {
        next = g->next;
        if (g->MaySpawn()) MoveToState(EnemyGeneratorState::Ready, g);
    }
}

// Ranks the generators that need resources and passes each its rank as the request order, nearest
// first, with those whose mode flags are nonzero behind the rest. If the temporary buffer cannot
// be had, no new requests go out this frame.
void EnemyGeneratorManager::OrderResources() {
    if (m_resourceList.empty()) return;
    const Vector4 player = EnemyGeneratorManagerDetail::PlayerPosition();
    EnemyGeneratorManagerDetail::RankedBuffer ranked(m_resourceList.size());
    if (!ranked.IsValid()) return;
    for (EnemyGeneratorCtrl* g : m_resourceList)
        ranked.Add(g, EnemyGeneratorManagerDetail::DistanceSq(player, g), g->GetModeFlags() != 0 ? 1 : 0);
    ranked.Sort();
    for (zk_size_t i = 0; i < ranked.Count(); ++i)
        ranked[i].generator->RequestResources(static_cast<zk_uint8>(i < 255 ? i : 255));
}

bool EnemyGeneratorManager::IsGeneratorReady(const EnemyGeneratorCtrl* generator) const {
    // The zone is tested again because the player may have moved on since the generator entered
    // Preparing.
    if (generator == nullptr || !generator->HasZone(m_zone)) return false;
    CharacterManager* characters = EnemyGeneratorManagerDetail::Characters();
    const void* chrRow = generator->GetChrRow();
    if (characters == nullptr || chrRow == nullptr || generator->GetChrParamRow() == nullptr) return false;
    if (!characters->IsCharacterReady(ReadRow(chrRow, EnemyGeneratorChrRow::kChrParamId))) return false;
    GameWorld* game = GetGameWorld();
    AiManager* ai = game != nullptr ? game->GetAiManager() : nullptr;
    const zk_int32 aiIds[2] = {ReadRow(chrRow, EnemyGeneratorChrRow::kAiId1), ReadRow(chrRow, EnemyGeneratorChrRow::kAiId2)};
    // An id of 0 or below names no script and does not hold the generator back; without an AI
    // manager the scripts are not checked.
    for (zk_int32 id : aiIds)
        if (id > 0 && ai != nullptr && !ai->IsScriptReferenced(id)) return false;
    return true;
}

// ---- Blocks

void EnemyGeneratorManager::CreateBlock(zk_int32 slot) {
    using namespace EnemyGeneratorManagerDetail;
    if (!IsValidSlot(slot)) return;
    // The queue entry is cleared before the checks, so a request is used up by one attempt,
    // whether or not a block results.
    for (zk_int8& entry : m_pendingCreate)
        if (entry == slot) entry = -1;
    MapManager* maps = Maps();
    const MapAreaCtrl* area = maps != nullptr ? maps->GetAreaCtrl(slot) : nullptr;
    // A slot keeps its block until it is destroyed: building over it would strand the old one's
    // generators in the lists.
    if (area == nullptr || m_areaCtrl[slot] != nullptr || m_chrStatus[slot] != nullptr) return;
    zk_uint8* storedBytes = nullptr;
    MapSnapDataManager* snaps = maps->GetSnapDataManager();
    // Stored enemy state is looked up just when a network registry exists and the game manager
    // flag is clear; otherwise the block starts without it.
    if (GetNetManagerRegistry() != nullptr && !NetGetGameManagerFlag() && snaps != nullptr)
        storedBytes = snaps->GetEnemySnapshot(area->mapId);
    EnemyGeneratorStoredEntry stored;
    const bool hasStored =
        storedBytes != nullptr &&
        EnemyGeneratorStoredEntry::Parse(storedBytes, MapSnapDataManager::kEnemySnapshotSize, &stored);

    EnemyGeneratorAreaCtrl::CreateInfo info;
    info.heap = m_heap;
    info.manager = this;
    info.area = area;
    info.generatorTable = area->generatorTable;
    info.characterTable = area->characterTable;
    info.placementTable = area->placementTable;
    // The two halves of a block refer to each other: Build fills the status from the area's
    // generators, and Bind then connects those generators to the status. Both objects must exist
    // before either call.
    m_chrStatus[slot] = NewOnHeap<EnemyGeneratorAreaChrStatus>(m_heap, m_heap, this);
    m_areaCtrl[slot] = NewOnHeap<EnemyGeneratorAreaCtrl>(m_heap, info);
    bool built = m_chrStatus[slot] != nullptr && m_areaCtrl[slot] != nullptr &&
                 m_chrStatus[slot]->Build(m_areaCtrl[slot], hasStored ? &stored : nullptr);
    built = built && m_areaCtrl[slot]->Bind(m_chrStatus[slot], hasStored ? stored.resetByte : 0);
    if (!built) {
        // No generator has entered a list yet, so deleting the objects is enough. Whichever half
        // was not allocated is null and is skipped.
        DeleteBlockObjects(slot);
        return;
    }
    EnemyGeneratorAreaCtrl* block = m_areaCtrl[slot];
    // Each one is pushed at the head, so the list runs backwards: generators 0, 1, 2 are later met
    // as 2, 1, 0.
    for (zk_uint32 i = 0; i < block->GetCount(); ++i)
        if (EnemyGeneratorCtrl* g = block->GetGenerator(i)) PushHead(EnemyGeneratorState::Registered, g);
    // Written only after the block stands, so a failed build leaves the stored flag byte as it
    // was.
    if (hasStored) storedBytes[MapSnapDataManager::kEnemyFlagOffset] = 0;
}

// Both pointers end up null, which is what CreateBlock takes as a free slot.
void EnemyGeneratorManager::DeleteBlockObjects(zk_int32 slot) {
    using namespace EnemyGeneratorManagerDetail;
    DeleteOnHeap(m_heap, m_areaCtrl[slot]);
    DeleteOnHeap(m_heap, m_chrStatus[slot]);
}

void EnemyGeneratorManager::UnlinkBlock(zk_int32 slot) {
    EnemyGeneratorAreaCtrl* block = m_areaCtrl[slot];
    if (block == nullptr) return;
    for (zk_uint32 i = 0; i < block->GetCount(); ++i) {
        EnemyGeneratorCtrl* g = block->GetGenerator(i);
        if (g == nullptr) continue;
        // Comes before the state is changed below, since Unlink finds the list by the state.
        Unlink(g);
        KillCharacter(g->GetRecord());
        RemoveResource(g);
        g->ReleaseResources();
        // Set directly and not through MoveToState, which would put the generator back into a list
        // just before it is deleted.
        g->state = EnemyGeneratorState::Dormant;
    }
}

void EnemyGeneratorManager::DestroyBlock(zk_int32 slot) {
    if (!EnemyGeneratorManagerDetail::IsValidSlot(slot)) return;
    for (zk_int8& entry : m_pendingDestroy)
        if (entry == slot) entry = -1;
    if (m_areaCtrl[slot] == nullptr && m_chrStatus[slot] == nullptr) return;
    // The generators leave the lists, lose their characters and give up their resources while both
    // halves of the block still exist; deleting first would leave the state lists pointing at
    // freed generators.
    UnlinkBlock(slot);
    if (m_chrStatus[slot] != nullptr) m_chrStatus[slot]->UnlinkVisible();
    if (m_areaCtrl[slot] != nullptr) m_areaCtrl[slot]->ReleaseTargets();
    if (m_chrStatus[slot] != nullptr) m_chrStatus[slot]->Clear();
    DeleteBlockObjects(slot);
    EnemyGeneratorManagerDetail::ForgetReleased(&m_released, slot);
}

// Only queues the block; Update builds it later, once no generator is leaving. The queue stores
// slots, so the area is looked up afresh at that time.
void EnemyGeneratorManager::RequestBlockCreate(const MapAreaCtrl* area, const ParamTable* generatorTable) {
    if (area == nullptr || !EnemyGeneratorManagerDetail::IsValidSlot(area->slot)) return;
    // The dead counter learns the block's ids before its records bind their item-pack words.
    if (m_deadCounter != nullptr) m_deadCounter->BuildTable(area->mapId, generatorTable);
    const zk_int8 slot = static_cast<zk_int8>(area->slot);
    zk_int8* entry = nullptr;
    // An entry already holding the slot is reused before a free one is looked for, so a slot is
    // queued at most once.
    for (zk_int8& pending : m_pendingCreate)
        if (pending == slot) entry = &pending;
    for (zk_int8& pending : m_pendingCreate)
        if (entry == nullptr && pending < 0) entry = &pending;
    // The newer request wins: a destruction still pending for this slot is cancelled.
    for (zk_int8& pending : m_pendingDestroy)
        if (pending == slot) pending = -1;
    if (entry != nullptr) *entry = slot;
}

// Unlike creation, this takes effect at once. The queued creation is dropped as well, or the next
// Update could bring the block back.
void EnemyGeneratorManager::RequestBlockDestroy(zk_int32 slot) {
    DestroyBlock(slot);
    for (zk_int8& pending : m_pendingCreate)
        if (pending == slot) pending = -1;
}

// Resets the heads and counts but not the generators' own next pointers, so it suits a moment when
// no listed generator will be used again.
void EnemyGeneratorManager::ClearLists() {
    for (zk_uint32 i = 0; i < kEnemyGeneratorStateCount; ++i) {
        m_stateHead[i] = nullptr;
        m_stateCount[i] = 0;
    }
}

void EnemyGeneratorManager::ClearPending() {
    for (zk_uint32 i = 0; i < kPendingCount; ++i) {
        m_pendingCreate[i] = -1;
        m_pendingDestroy[i] = -1;
    }
}

void EnemyGeneratorManager::DestroyAllBlocks() {
    // Has to come before ClearLists, because DestroyBlock still needs the lists to unlink each
    // generator and remove its character.
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) DestroyBlock(slot);
    ClearPending();
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        m_areaCtrl[slot] = nullptr;
        m_chrStatus[slot] = nullptr;
        // With 0 here, an area found at load state 1 counts as newly ready again in RunRegister.
        m_prevAreaState[slot] = 0;
    }
    ClearLists();
    m_observedPart = GameEntityHandle();
    // A timer that starts at the settle time lets the first part be taken without a wait.
    m_partTimer = EnemyGeneratorManagerDetail::kPartSettleTime;
    m_observedGroups = EnemyGeneratorGroupMask::All();
    // Clears the two holds but leaves the spawning-enabled bit as it was.
    m_holdFlags = static_cast<zk_uint8>(m_holdFlags & ~(kHoldCutScene | kHoldGameManager));
    m_zoneMapId = -1;
    m_prevZoneMapId = -1;
    m_zone = 0;
    m_prevZone = 0;
    m_spawnsThisFrame = 0;
    m_despawnsThisFrame = 0;
    m_overrideState = 0;
    m_startPosition = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    m_startRotation = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    m_startMapId = -1;
    m_startFlag = 0;
    m_startPending = false;
    // Only the storage goes: the list keeps its heap, so the blocks of the next map can append to
    // it (assigning an empty vector would keep the forgotten allocator of a destroyed one).
    m_resourceList.Deallocate();
    m_aliveCount = 0;
    for (bool& mark : m_inBattle) mark = false;
    m_released.clear();
}

// Forgets the blocks without taking them apart: no generator is unlinked, no character is removed
// and no memory is freed. Blocks that need a proper teardown must go through DestroyAllBlocks
// first. The tracked zone, the observed part and the resource list are kept.
void EnemyGeneratorManager::ResetForNewMap() {
    ClearPending();
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        m_areaCtrl[slot] = nullptr;
        m_chrStatus[slot] = nullptr;
        m_prevAreaState[slot] = 0;
    }
    ClearLists();
    m_startPosition = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    m_startRotation = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    m_aliveCount = 0;
    m_holdFlags = static_cast<zk_uint8>(m_holdFlags & ~(kHoldCutScene | kHoldGameManager));
    m_recentHitCount = 0;
    for (bool& mark : m_inBattle) mark = false;
    m_released.clear();
}

// Tells whether the population has come to rest: a player exists, nothing spawned this frame and
// no generator is preparing, despawning or leaving.
bool EnemyGeneratorManager::IsSettled() const {
    if (EnemyGeneratorManagerDetail::Player() == nullptr || m_spawnsThisFrame != 0) return false;
    // A full population counts as settled even if generators are still waiting, since none of them
    // could spawn.
    if (m_aliveCount >= m_maxAlive) return true;
    if (GetStateCount(EnemyGeneratorState::Preparing) != 0 || GetStateCount(EnemyGeneratorState::Despawning) != 0 ||
        GetStateCount(EnemyGeneratorState::Leaving) != 0)
        return false;
    // The final word belongs to the block of the player's current map; with no zone known the id
    // is -1, no block is found and the answer is false.
    const EnemyGeneratorAreaCtrl* block = GetAreaCtrl(m_zoneMapId);
    return block != nullptr && block->IsSettled();
}

// The map id is read from the area half, and the status half at the same slot is returned. The id
// -1 stands for no map and is refused before the search.
EnemyGeneratorAreaChrStatus* EnemyGeneratorManager::GetBlock(zk_int32 mapId) const {
    if (mapId == -1) return nullptr;
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot)
        if (m_areaCtrl[slot] != nullptr && m_areaCtrl[slot]->GetMapId() == mapId) return m_chrStatus[slot];
    return nullptr;
}

EnemyGeneratorAreaCtrl* EnemyGeneratorManager::GetAreaCtrl(zk_int32 mapId) const {
    if (mapId == -1) return nullptr;
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot)
        if (m_areaCtrl[slot] != nullptr && m_areaCtrl[slot]->GetMapId() == mapId) return m_areaCtrl[slot];
    return nullptr;
}

EnemyGeneratorAreaChrStatus* EnemyGeneratorManager::GetBlockAt(zk_int32 slot) const {
    return EnemyGeneratorManagerDetail::IsValidSlot(slot) ? m_chrStatus[slot] : nullptr;
}

EnemyGeneratorAreaCtrl* EnemyGeneratorManager::GetAreaCtrlAt(zk_int32 slot) const {
    return EnemyGeneratorManagerDetail::IsValidSlot(slot) ? m_areaCtrl[slot] : nullptr;
}
