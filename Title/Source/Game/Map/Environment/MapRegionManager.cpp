/*
 * Keeps the map's cube-environment boxes and turns their use into cube captures.
 * MapAreaCubeEnvSet::Build reads an area's points and has MapRegionManager make one region per
 * usable box; the manager steps them from Update. A step on a dirty region may queue a capture,
 * and OnCaptured later finds the state again through a pointer stored in the request. That pointer
 * is why a state must withdraw its request before it dies, and why a queue must be announced to
 * ForgetQueue before it goes. Pending states share one static list for that purpose.
 */
#include "Title/Source/Game/Map/Environment/MapRegionManager.h"

#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/World/Manager/CubeMapCaptureQueue.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapRegionManagerDetail {

// The wait between captures is r * 29 + 1 seconds, with r the distance over 100, held to 0..1. At
// 50 units that is 0.5 * 29 + 1 = 15.5 s.
constexpr zk_float32 kFarDistance = 100.0f;
constexpr zk_float32 kFarInterval = 29.0f;
constexpr zk_float32 kNearInterval = 1.0f;

// Allocation and release both resolve a null allocator here, so a block goes back to the heap it
// came from.
ZKKR::ZKAllocator* HeapOf(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? allocator : ZKKR::GetDefaultHeap();
}

// Gives null when the heap has no block. The caller takes the reference; none is added here.
template <class T>
T* MakeAligned(ZKKR::ZKAllocator* allocator, zk_int32 value) {
    ZKKR::ZKAllocator* heap = HeapOf(allocator);
    void* block = heap->AllocateAligned(sizeof(T), alignof(T));
    return block != nullptr ? ::new (block) T(heap, value) : nullptr;
}

// The allocator comes in by value because the member it was read from ends with the destructor.
// The destructor is virtual in both callers' types, so the derived part, cube state included, is
// destroyed before the block is freed.
template <class T>
void FreeSelf(T* self, ZKKR::ZKAllocator* allocator) {
    ZKKR::ZKAllocator* heap = HeapOf(allocator);
    self->~T();
    heap->Free(self);
}

}  // namespace MapRegionManagerDetail

// ---- Shared cube state.

zk_uint32 MapCubeEnvState::MipLevelsFor(zk_uint32 edge) {
    // An edge of 0 must leave before the logarithm, which would be minus infinity.
    if (edge == 0) return 0;
    // Edge 64 gives log2(8) + 1.0001 = 4.0001, so 4 levels; edge 4 gives 0.0001, floored to 0 and
    // raised to 1 below. The extra 0.0001 keeps a logarithm rounded just under a whole number from
    // losing a level.
    const zk_float32 levels = std::floor(std::log2(static_cast<zk_float32>(edge) / 8.0f) + 1.0001f);
    return levels < 1.0f ? 1u : static_cast<zk_uint32>(levels);
}

MapCubeEnvState::~MapCubeEnvState() { Reset(); }

// Head of the one list that links every state with a capture pending, whichever region or
// attribute owns it.
MapCubeEnvState*& MapCubeEnvState::PendingHead() {
    static MapCubeEnvState* head = nullptr;
    return head;
}

// An id of 0 means nothing is pending. A state is in the list exactly while its id is non-zero, so
// ids must be changed through here and not by writing m_pending.
void MapCubeEnvState::SetPending(zk_int32 id, CubeMapCaptureQueue* queue) {
    const bool wasPending = m_pending != 0;
    m_pending = id;
    m_pendingQueue = id != 0 ? queue : nullptr;
    // Replacing one non-zero id by another, or clearing an already clear state, leaves the links
    // alone; linking twice would corrupt the list.
    if (wasPending == (id != 0)) return;
    MapCubeEnvState*& head = PendingHead();
    if (id != 0) {
        m_previousPending = nullptr;
        m_nextPending = head;
        if (head != nullptr) head->m_previousPending = this;
        head = this;
    } else {
        // A state without a predecessor is the head, so the head itself has to move on.
        if (m_previousPending != nullptr)
            m_previousPending->m_nextPending = m_nextPending;
        else
            head = m_nextPending;
        if (m_nextPending != nullptr) m_nextPending->m_previousPending = m_previousPending;
        m_nextPending = m_previousPending = nullptr;
    }
}

void MapCubeEnvState::ForgetQueue(const CubeMapCaptureQueue* queue) {
    for (MapCubeEnvState* state = PendingHead(); state != nullptr;) {
        // Read first, because SetPending clears the links of the state it takes out.
        MapCubeEnvState* next = state->m_nextPending;
        if (state->m_pendingQueue == queue) state->SetPending(0, nullptr);
        state = next;
    }
}

void MapCubeEnvState::Reset() {
    // The request is withdrawn while its id and queue are still known; the next line wipes both.
    if (m_pending != 0 && m_pendingQueue != nullptr) m_pendingQueue->Remove(m_pending);
    SetPending(0, nullptr);
    if (m_cube != nullptr) m_cube->Release();
    m_cube = nullptr;
    m_mipLevels = 0;
    m_state = 0;
    m_dirty = 0;
}

bool MapCubeEnvState::Setup(const MapRegionDesc& desc, CubeMapCaptureQueue* queue) {
    (void)queue;
    // Runs before the edge is checked, so a refused description still drops the old cube and
    // request. It also returns m_state to 0, which lets the first dirty step capture without
    // waiting.
    Reset();
    if (desc.edge == 0) return false;
    m_desc = desc;
    m_timer = 0.0f;
    m_mipLevels = MipLevelsFor(desc.edge);
    ZKKR::ZKAllocator* heap = MapRegionManagerDetail::HeapOf(m_allocator);
    m_cube = new (heap) TextureCube(heap);
    if (m_cube != nullptr && !m_cube->CreateRenderTarget(desc.edge, kTextureFormat, m_mipLevels)) {
        // Without a device the holder stays empty; the region still works, its captures land nowhere.
    }
    return true;
}

void MapCubeEnvState::Step(const MapRegionFrame& frame) {
    // Time counts on clean frames too, so a region that was out of use for longer than its
    // interval captures on its first dirty step.
    m_timer += frame.frameTime;
    if (m_dirty == 0) return;
    const zk_float32 dx = frame.observed.x - m_desc.minimum.x, dy = frame.observed.y - m_desc.minimum.y,
                     dz = frame.observed.z - m_desc.minimum.z;
    // Measured from the observed position to the box's minimum corner.
    zk_float32 r = std::sqrt(dx * dx + dy * dy + dz * dz) / MapRegionManagerDetail::kFarDistance;
    r = r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r);
    // One request at a time per state. Until a first capture has completed, m_state is 0 and the
    // interval is not applied.
    if (m_pending == 0 && frame.queue != nullptr &&
        (m_state == 0 || m_timer > r * MapRegionManagerDetail::kFarInterval + MapRegionManagerDetail::kNearInterval)) {
        CubeMapCaptureRequest request;
        request.position[0] = m_desc.centre.x;
        request.position[1] = m_desc.centre.y;
        request.position[2] = m_desc.centre.z;
        request.position[3] = 1.0f;
        request.nearDistance = kNear;
        request.farDistance = kFar;
        request.destination = m_cube != nullptr ? m_cube->GetTextureCube() : nullptr;
        request.completion = &MapCubeEnvState::OnCaptured;
        // The completion is a static function, so the state travels as a word in the request.
        request.userWords[0] = reinterpret_cast<zk_uintptr>(this);
        SetPending(frame.queue->Add(request), frame.queue);
    }
    // Cleared whether or not a capture was asked for: the mark counts for one step, and a region
    // in use has to be marked again each frame.
    m_dirty = 0;
}

void MapCubeEnvState::OnCaptured(const CubeMapCaptureRequest& request) {
    // A state that goes away withdraws its request first, so the word still names a live state.
    auto* state = reinterpret_cast<MapCubeEnvState*>(request.userWords[0]);
    // A completion whose id is not the one pending belongs to a withdrawn or replaced request and
    // is dropped.
    if (state == nullptr || state->m_pending != request.id) return;
    state->SetPending(0, nullptr);
    state->m_state = 1;
    // The interval runs from the finished capture, not from the request.
    state->m_timer = 0.0f;
}

// ---- Regions and attributes.

void MapRegionBase::DeleteSelf() { MapRegionManagerDetail::FreeSelf(this, m_allocator); }

bool MapRegionCubeEnv::Setup(const MapRegionDesc& desc, CubeMapCaptureQueue* queue) {
    if (!m_cube.Setup(desc, queue)) return false;
    m_priority = desc.priority;
    return true;
}

// The faces belong to the box, so a point on a face shared by two boxes is in both and list order
// decides.
bool MapRegionCubeEnv::Contains(const Vector4& p) const {
    const MapRegionDesc& d = m_cube.GetDesc();
    return d.minimum.x <= p.x && p.x <= d.maximum.x && d.minimum.y <= p.y && p.y <= d.maximum.y &&
           d.minimum.z <= p.z && p.z <= d.maximum.z;
}

void MapRegionAttribute::DeleteSelf() { MapRegionManagerDetail::FreeSelf(this, m_allocator); }

// ---- The manager.

MapRegionManager::MapRegionManager(ZKKR::ZKAllocator* allocator)
    : m_allocator(MapRegionManagerDetail::HeapOf(allocator)), m_regions(m_allocator), m_others(m_allocator),
      m_scratch(m_allocator) {}

MapRegionManager::~MapRegionManager() {
    Clear();
    m_regions.Deallocate();
    m_others.Deallocate();
    m_scratch.Deallocate();
}

CubeMapCaptureQueue* MapRegionManager::GetCaptureQueue() const {
    if (m_queue != nullptr) return m_queue;
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCubeMapCaptureQueue() : nullptr;
}

MapRegionCubeEnv* MapRegionManager::AddCubeEnv(const MapRegionDesc& desc) {
    void* block = m_allocator->AllocateAligned(sizeof(MapRegionCubeEnv), alignof(MapRegionCubeEnv));
    if (block == nullptr) return nullptr;
    MapRegionCubeEnv* region = ::new (block) MapRegionCubeEnv(m_allocator);
    // This reference becomes the list's own; on failure the Unref below gives it back.
    region->AddRef();
    MapRegionBase* base = region;
    // Passing over equal priorities keeps the order of adding: with 5, 3, 1 listed, a new 3 goes
    // between 3 and 1. The new region's own priority is not set until Setup, so the description's
    // is compared.
    MapRegionBase** at = m_regions.begin();
    while (at != m_regions.end() && (*at)->GetPriority() >= desc.priority) ++at;
    if (!region->Setup(desc, GetCaptureQueue()) || m_regions.TryInsert(at, &base, &base + 1) == nullptr) {
        region->Unref();
        return nullptr;
    }
    return region;
}

void MapRegionManager::Remove(MapRegionBase* region) {
    for (MapRegionBase** at = m_regions.begin(); at != m_regions.end(); ++at) {
        if (*at != region) continue;
        // Off the list before the reference goes, since Unref may destroy the region. The loop
        // must end here because the erase shifts the entries under the iterator.
        m_regions.erase(at);
        region->Unref();
        return;
    }
}

MapRegionCubeEnv* MapRegionManager::FindContaining(const Vector4& position) const {
    for (MapRegionBase* region : m_regions) {
        // The cast relies on AddCubeEnv being the only method that inserts into m_regions; another
        // region kind there would break it.
        auto* cube = static_cast<MapRegionCubeEnv*>(region);
        if (cube->Contains(position)) return cube;
    }
    return nullptr;
}

void MapRegionManager::Update(const MapRegionFrame& frame) {
    for (MapRegionBase* region : m_regions) region->Update(frame);
}

void MapRegionManager::Clear() {
    // Emptied before the references go, so nothing reached from a destructor finds a stale entry.
    for (ZKUT::PODVector<MapRegionBase*>* list : {&m_regions, &m_others}) {
        // Without this the second pass would swap the first list's released pointers into
        // m_others.
        m_scratch.clear();
        m_scratch.swap(*list);
        for (MapRegionBase* region : m_scratch) region->Unref();
    }
    m_scratch.clear();
}

// ---- An area's set.

void MapAreaCubeEnvSet::Build(const MapAreaLayout& layout, MapRegionManager* manager) {
    Clear();
    const zk_int32 count = layout.GetPointCount(MsbPointEntry::kCubeEnvPoint);
    if (count <= 0) return;
    ZKKR::ZKAllocator* heap = MapRegionManagerDetail::HeapOf(m_allocator);
    void* block = heap->AllocateAligned(sizeof(Entry) * static_cast<zk_size_t>(count), alignof(Entry));
    if (block == nullptr) return;
    m_entries = static_cast<Entry*>(block);
    // Entries are constructed before m_count is set, because Clear reads the pointers of every
    // counted entry.
    for (zk_int32 i = 0; i < count; ++i) ::new (&m_entries[i]) Entry();
    m_count = count;
    m_manager = manager;
    const MsbData* msb = layout.GetMsbData();
    for (zk_int32 i = 0; i < count; ++i) {
        Entry& entry = m_entries[i];
        entry.index = i;
        const MapPoint* point = layout.GetPoint(MsbPointEntry::kCubeEnvPoint, i);
        // A skipped point keeps its entry with null pointers, so entry i still stands for point i.
        if (point == nullptr || point->GetShape() != MsbPointEntry::kBox || msb == nullptr) continue;
        const zk_uint32 kindData = point->GetEntry().GetKindDataOffset();
        if (kindData == 0 || !msb->Contains(kindData, 1)) continue;
        MapRegionDesc desc;
        point->GetBox(true, &desc.minimum, &desc.maximum);
        desc.centre = {(desc.minimum.x + desc.maximum.x) * 0.5f, (desc.minimum.y + desc.maximum.y) * 0.5f,
                       (desc.minimum.z + desc.maximum.z) * 0.5f, 1.0f};
        desc.edge = kEdge;
        desc.priority = msb->ReadU8(kindData);
        if (manager != nullptr) entry.region = manager->AddCubeEnv(desc);
        // A second reference beside the list's, so the entry's pointer stays valid even if the
        // manager is cleared first.
        if (entry.region != nullptr) entry.region->AddRef();
        entry.attribute = MapRegionManagerDetail::MakeAligned<MapRegionCubeEnvAttribute>(heap, 0);
        if (entry.attribute != nullptr) {
            entry.attribute->AddRef();
            entry.attribute->Setup(desc, nullptr);
        }
    }
}

// The count goes on past the capacity: with 5 regions and room for 3, 3 are written and 5
// returned. A null out just counts.
zk_int32 MapAreaCubeEnvSet::CollectEntries(MapCubeEnvEntry* out, zk_int32 capacity) const {
    zk_int32 found = 0;
    for (zk_int32 i = 0; i < m_count; ++i) {
        const MapRegionCubeEnv* region = m_entries[i].region;
        if (region == nullptr) continue;
        if (out != nullptr && found < capacity) {
            const MapRegionDesc& desc = region->GetCubeState().GetDesc();
            out[found] = MapCubeEnvEntry{i, desc.priority, desc.centre};
        }
        ++found;
    }
    return found;
}

void MapAreaCubeEnvSet::Release(Entry& entry) {
    if (entry.region != nullptr) {
        // m_manager is a plain pointer, so the manager must outlive the set or the set must be
        // cleared first. The entry's own reference keeps the region alive through this call.
        if (m_manager != nullptr) m_manager->Remove(entry.region);
        ZKUT::DropRef(entry.region);
    }
    if (entry.attribute != nullptr) {
        // Marked first, so another holder of the attribute can see that its area has let it go.
        entry.attribute->Detach();
        ZKUT::DropRef(entry.attribute);
    }
}

void MapAreaCubeEnvSet::Clear() {
    for (zk_int32 i = m_count - 1; i >= 0; --i) Release(m_entries[i]);
    if (m_entries != nullptr) MapRegionManagerDetail::HeapOf(m_allocator)->Free(m_entries);
    // With the fields reset a repeated call does nothing, which Build and the destructor rely on.
    m_entries = nullptr;
    m_count = 0;
    m_manager = nullptr;
}
