// Cube-environment regions: boxes of the map inside which shiny surfaces reflect a cube captured in
// the map itself. The map manager keeps them in one region manager, sorted by priority (highest
// first, equal priorities in the order added); a model's follower component finds the region that
// holds it and marks it dirty while the model is drawn, and a dirty region asks the game's cube
// capture queue for a new capture: at most once a second near the observer, every 30 s from 100
// units away. Regions, attributes and the manager are reference counted; everything here runs on
// the main thread. Look-ups are O(regions).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}
class CubeMapCaptureQueue;
class MapAreaLayout;
class TextureCube;
struct CubeMapCaptureRequest;

// Where a region is valid and how its cube is made.
struct MapRegionDesc {
    Vector4 minimum{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 maximum{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
    zk_uint32 edge = 0;
    zk_int32 priority = 0;
};

// What a region's per-frame step reads: the frame time, the observed position (the player's, else
// the camera's) and the queue captures go to (null: none is asked for).
struct MapRegionFrame {
    zk_float32 frameTime = 0.0f;
    Vector4 observed{0.0f, 0.0f, 0.0f, 1.0f};
    CubeMapCaptureQueue* queue = nullptr;
};

class MapRegionBase : public ZKUT::ZKReferenceCountObject {
public:
    explicit MapRegionBase(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    void DeleteSelf() override;
    ~MapRegionBase() override = default;
    virtual void Update(const MapRegionFrame& frame) { (void)frame; }

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_int32 GetPriority() const { return m_priority; }

protected:
    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_priority = 0;
};

// The cube fields a region and an attribute share: set-up, the capture step and the completion.
class MapCubeEnvState {
public:
    static constexpr zk_int32 kTextureFormat = 6;
    static constexpr zk_float32 kNear = 0.1f;
    static constexpr zk_float32 kFar = 100.0f;
    // Mip levels of an edge: floor(log2(edge / 8) + 1.0001) in floating point, at least 1.
    static zk_uint32 MipLevelsFor(zk_uint32 edge);

    explicit MapCubeEnvState(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~MapCubeEnvState();
    MapCubeEnvState(const MapCubeEnvState&) = delete;
    MapCubeEnvState& operator=(const MapCubeEnvState&) = delete;

    // Cancels a pending capture and releases the cube, then takes the description and makes its
    // cube; false for an edge of 0 (the state stays cleared). A device that gives no cube leaves
    // the region without one: captures then render into nothing.
    bool Setup(const MapRegionDesc& desc, CubeMapCaptureQueue* queue);
    // Steps the timer and, when dirty, asks for a capture as the distance allows.
    void Step(const MapRegionFrame& frame);
    // Cancels the pending capture (through the queue it went to) and releases the cube.
    void Reset();
    void MarkDirty() { m_dirty = 1; }
    // The queue is about to go: every state with a capture pending there forgets it (without a
    // callback), so none reaches into the queue afterwards. Its owner calls this before deleting it.
    static void ForgetQueue(const CubeMapCaptureQueue* queue);

    zk_uint8 GetState() const { return m_state; }
    zk_float32 GetTimer() const { return m_timer; }
    zk_int32 GetPending() const { return m_pending; }
    bool IsDirty() const { return m_dirty != 0; }
    zk_uint32 GetMipLevels() const { return m_mipLevels; }
    const MapRegionDesc& GetDesc() const { return m_desc; }
    TextureCube* GetCube() const { return m_cube; }

private:
    static void OnCaptured(const CubeMapCaptureRequest& request);
    // The states with a pending capture, linked through these (main thread only).
    void SetPending(zk_int32 id, CubeMapCaptureQueue* queue);
    static MapCubeEnvState*& PendingHead();
    MapCubeEnvState* m_nextPending = nullptr;
    MapCubeEnvState* m_previousPending = nullptr;

    ZKKR::ZKAllocator* m_allocator;
    zk_uint8 m_state = 0;
    zk_float32 m_timer = 0.0f;
    MapRegionDesc m_desc;
    TextureCube* m_cube = nullptr;
    zk_uint32 m_mipLevels = 0;
    zk_int32 m_pending = 0;
    CubeMapCaptureQueue* m_pendingQueue = nullptr;
    zk_uint8 m_dirty = 0;
};

class alignas(16) MapRegionCubeEnv : public MapRegionBase {
public:
    explicit MapRegionCubeEnv(ZKKR::ZKAllocator* allocator) : MapRegionBase(allocator), m_cube(allocator) {}
    bool Setup(const MapRegionDesc& desc, CubeMapCaptureQueue* queue);
    void Update(const MapRegionFrame& frame) override { m_cube.Step(frame); }
    // The minimum <= position <= maximum in x, y and z.
    bool Contains(const Vector4& position) const;
    MapCubeEnvState& GetCubeState() { return m_cube; }
    const MapCubeEnvState& GetCubeState() const { return m_cube; }
    void MarkDirty() { m_cube.MarkDirty(); }

private:
    MapCubeEnvState m_cube;
};

class MapRegionAttribute : public ZKUT::ZKReferenceCountObject {
public:
    MapRegionAttribute(ZKKR::ZKAllocator* allocator, zk_int32 value) : m_allocator(allocator), m_value(value) {}
    void DeleteSelf() override;
    ~MapRegionAttribute() override = default;
    virtual void Update(const MapRegionFrame& frame) { (void)frame; }

    zk_int32 GetValue() const { return m_value; }
    bool IsDetached() const { return m_detached != 0; }
    void Detach() { m_detached = 1; }

protected:
    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_value;
    zk_uint8 m_detached = 0;
};

class alignas(16) MapRegionCubeEnvAttribute : public MapRegionAttribute {
public:
    MapRegionCubeEnvAttribute(ZKKR::ZKAllocator* allocator, zk_int32 value)
        : MapRegionAttribute(allocator, value), m_cube(allocator) {}
    bool Setup(const MapRegionDesc& desc, CubeMapCaptureQueue* queue) { return m_cube.Setup(desc, queue); }
    void Update(const MapRegionFrame& frame) override { m_cube.Step(frame); }
    const MapCubeEnvState& GetCubeState() const { return m_cube; }

private:
    MapCubeEnvState m_cube;
};

class MapRegionManager {
public:
    explicit MapRegionManager(ZKKR::ZKAllocator* allocator);
    ~MapRegionManager();
    MapRegionManager(const MapRegionManager&) = delete;
    MapRegionManager& operator=(const MapRegionManager&) = delete;

    // A new region of the description, listed before the first region of lower priority (after
    // those of equal priority); null when it cannot be made or its set-up fails. The list holds
    // one reference; the pointer answered is borrowed.
    MapRegionCubeEnv* AddCubeEnv(const MapRegionDesc& desc);
    // Takes the region off the list (its reference goes); nothing when it is not listed.
    void Remove(MapRegionBase* region);
    // The first listed cube region whose box holds the position; null when none does.
    MapRegionCubeEnv* FindContaining(const Vector4& position) const;
    // Every listed region's step in list order.
    void Update(const MapRegionFrame& frame);
    void Clear();

    // The queue captures go to; null: the game manager's.
    void SetCaptureQueue(CubeMapCaptureQueue* queue) { m_queue = queue; }
    CubeMapCaptureQueue* GetCaptureQueue() const;
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_size_t GetRegionCount() const { return m_regions.size(); }
    MapRegionBase* GetRegion(zk_size_t index) const { return index < m_regions.size() ? m_regions[index] : nullptr; }

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKUT::PODVector<MapRegionBase*> m_regions;
    ZKUT::PODVector<MapRegionBase*> m_others;
    ZKUT::PODVector<MapRegionBase*> m_scratch;
    CubeMapCaptureQueue* m_queue = nullptr;
};

// A cube-environment region of a loaded area as the capture tool lists it: its index among the
// area's cube points, its priority and its centre.
struct MapCubeEnvEntry {
    zk_int32 index = 0;
    zk_int32 priority = 0;
    Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
};

// The cube regions of one area's layout: one entry per cube-environment point, each with its
// region in the map manager's region manager and an attribute set up with the same description.
class MapAreaCubeEnvSet {
public:
    static constexpr zk_uint32 kEdge = 64;
    struct Entry {
        MapRegionCubeEnv* region = nullptr;
        MapRegionCubeEnvAttribute* attribute = nullptr;
        zk_int32 index = 0;
    };

    explicit MapAreaCubeEnvSet(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~MapAreaCubeEnvSet() { Clear(); }
    MapAreaCubeEnvSet(const MapAreaCubeEnvSet&) = delete;
    MapAreaCubeEnvSet& operator=(const MapAreaCubeEnvSet&) = delete;

    // Clears, then builds from the layout's cube-environment points: a box point (shape 5) with
    // kind data gives the box moved by the point's position, edge 64 and the kind data's first
    // byte as priority. Other points keep an empty entry. Without a manager no region is made.
    void Build(const MapAreaLayout& layout, MapRegionManager* manager);
    // Every entry's region off the manager and its attribute detached, from the last to the first.
    void Clear();

    zk_int32 GetCount() const { return m_count; }
    // The entries that have a region, in index order: at most capacity written, the number of
    // such entries answered.
    zk_int32 CollectEntries(MapCubeEnvEntry* out, zk_int32 capacity) const;
    const Entry* GetEntry(zk_int32 i) const { return i >= 0 && i < m_count ? &m_entries[i] : nullptr; }

private:
    void Release(Entry& entry);

    ZKKR::ZKAllocator* m_allocator;
    Entry* m_entries = nullptr;
    zk_int32 m_count = 0;
    MapRegionManager* m_manager = nullptr;
};
