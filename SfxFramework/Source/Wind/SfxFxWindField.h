// The effects' wind field: numbered wind slots (one vector each, written by the wind controls) and
// 21 point sources, served to the effect library on the main thread, and its worker-side copy,
// refreshed once per frame through two commands of the update pass so that particles updated on
// other threads never read tables the main thread changes. Slot tables the copy retires after a
// resize travel back through a fixed queue and are freed by the field at the next snapshot.
// The field runs on the main thread; the copy's commands on whichever thread replays the pass.
// Queries are O(sources); the snapshot is O(slots).
#pragma once

#include <map>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterKernels.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"
#include "SfxFramework/Source/Wind/FXCGForceManager.h"
#include "SfxFramework/Source/Wind/FXFixedQueue.h"

namespace ZKKR {
class ZKAllocator;
}
namespace FFX {
class FXEffectInstance;
}
namespace FX4CG {
class FXCGEntityFactory;
}

// The point table handed to the copy each frame keeps its 32-byte entries.
static_assert(sizeof(FFX::FXWindField) == 32, "a snapshot entry is 32 bytes");

// The worker-side copy: its own point table and slot table, changed only by the field's commands.
class SfxFxWindFieldMirror final : public FFX::FXWindProvider, public FX4CG::FXCGEntity {
public:
    static constexpr zk_uint32 kPointsCommand = 8;
    static constexpr zk_uint32 kSlotsCommand = 9;
    static constexpr zk_uint32 kPointTableBytes =
        FX4CG::FXCGForceManager::kPointCount * sizeof(FFX::FXWindField);
    // The slots command: the count, the new table (or none), then the vectors from this offset.
    static constexpr zk_uint32 kSlotsHeaderBytes = 16;

    SfxFxWindFieldMirror(Vector4* slots, zk_int32 count, FXFixedQueue* queue);
    ~SfxFxWindFieldMirror() override = default;

    Vector4 GetWindAt(zk_float32 x, zk_float32 y, zk_float32 z, const zk_int32* indices,
                      zk_int32 count) const;
    Vector4 GetWindAt(const Vector4& position, const zk_int32* indices, zk_int32 count) const;
    // Entries 0 to 20; none for any other index.
    const FFX::FXWindField* GetPointEntry(zk_int32 index) const;
    const Vector4& GetSlotVector(zk_int32 index) const;
    zk_int32 GetSlotCount() const { return m_count; }
    Vector4* GetSlotTable() const { return m_slots; }

    Vector4 QueryWind() override { return Vector4{0.0f, 0.0f, 0.0f, 0.0f}; }
    const FFX::FXWindField* GetWindField(zk_int32 fieldId) override { return GetPointEntry(fieldId); }
    const Vector4& GetWind(zk_int32 windId) override { return GetSlotVector(windId); }

    // The field's commands: 8 copies the point table; 9 adopts a new slot table (handing the old
    // one back through the queue) and copies the slot vectors.
    void Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) override;
    zk_int32 GetKind() const override { return 19; }

private:
    FFX::FXWindField m_points[FX4CG::FXCGForceManager::kPointCount] = {};
    Vector4* m_slots;
    zk_int32 m_count;
    FXFixedQueue* m_queue;
};

class SfxFxWindField final : public FX4CG::FXCGForceManager {
public:
    // A point source: followed effect instances give their translation.
    struct Source {
        zk_uint8 active = 0;
        zk_uint8 attached = 0;
        Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
        const FFX::FXEffectInstance* object = nullptr;
    };

    SfxFxWindField() = default;
    ~SfxFxWindField() override;

    Vector4 GetWindAt(const Vector4& position, const zk_int32* indices, zk_int32 count) const override;
    const Vector4& GetSlotVector(zk_int32 index) const override;
    bool IsProvided() const override { return true; }
    zk_int32 GetSlotCount() const override { return m_count; }
    // Below the count, x, y and z of the slot (its w stays); otherwise nothing.
    void SetSlotVector(const Vector4& vector, zk_int32 index);

    // False with a copy already made, without an allocator or factory, or with a count of 0 or
    // less; any failed allocation shuts the field down and answers false.
    bool Initialise(FX4CG::FXCGEntityFactory* factory, ZKKR::ZKAllocator* allocator, zk_int32 count);
    // A zeroed slot table of count vectors, and its copy for the worker side at the next snapshot;
    // false (the old table kept) when either allocation fails.
    bool Resize(zk_int32 count);
    // The library's current wind field and copy.
    void MakeCurrent();
    // Frees the copy and every table, empties the queue and clears the sources; no longer current.
    void Shutdown();
    void Snapshot(FX4CG::FXCGDrawPass* pass) override;

    SfxFxWindFieldMirror* GetMirror() const { return m_mirror; }
    Source& GetSource(zk_int32 index) { return m_sources[index]; }
    const FFX::FXWindField& GetPoint(zk_int32 index) const { return m_points[index]; }
    bool HasPendingTable() const { return m_pending != nullptr; }
    FXFixedQueue& GetQueue() { return m_queue; }

private:
    void FreeRetired();

    SfxFxWindFieldMirror* m_mirror = nullptr;
    ZKKR::ZKAllocator* m_mirrorAllocator = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    Source m_sources[kPointCount];
    FFX::FXWindField m_points[kPointCount] = {};
    std::map<zk_int32, zk_int32> m_map;
    Vector4* m_slots = nullptr;
    zk_int32 m_count = 0;
    Vector4* m_pending = nullptr;
    FXFixedQueue m_queue;
};
