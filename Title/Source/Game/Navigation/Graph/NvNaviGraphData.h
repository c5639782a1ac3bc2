// The navigation graph of one map area, loaded from its NGP file, with the run-time state that
// belongs to that area: per-profile cost tables of the gate links and the editable triangle flags.
//
// The file is copied once into a 16-byte aligned buffer and used in place; its 32-bit offsets
// stay offsets, read through the part and gate views. Load checks the whole layout before it
// accepts the image (every count x size and offset + length against the file, and each kd-tree a
// tree: no child outside the image, none reached twice), so the views never read outside it.
// Load, Translate, the profile and flag edits run on the main thread; searches read the image and
// the link states from the task workers between those edits.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKMap.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"

// Why a load failed (Load answers only true or false).
enum class NgpLoadResult : zk_int32 {
    kOk = 0,
    kNoData,          // null bytes or no size: nothing loaded, and the read fails
    kNoMemory,        // the image buffer or the part and gate views could not be allocated
    kTruncated,       // the header or the part offset table runs past the end
    kBadVersion,      // only version 1 is defined
    kBadCount,        // a negative count, more than 128 parts or 1023 gates
    kBadOffset,       // an array or record lies (partly) outside the file
    kBadTree,         // a kd-tree whose children loop or are shared
};

// One gate link's cost for one profile: cost in hundredths (0xFFFF impassable), flag bit 0 stale
// (the file's cost is used until the state is recomputed).
struct NvLinkState {
    static constexpr zk_uint16 kImpassable = 0xFFFF;
    static constexpr zk_uint16 kStale = 1;
    zk_uint16 cost;
    zk_uint16 flags;
};

// The link states of one profile: one per gate link of the file (none when the array could not
// be allocated), flag bit 0 while some are stale, and the number of registrations.
struct NvProfileCostTable {
    static constexpr zk_uint8 kHoldsStale = 1;
    zk_uint8 flags;
    zk_uint8 refCount;
    zk_int32 stateCount;
    NvLinkState* states;
};

class NvNaviGraphData : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_uint32 kHeaderSize = 0x30;
    static constexpr zk_int32 kMaxParts = 128;
    static constexpr zk_int32 kMaxGates = 1023;
    static constexpr zk_uint16 kVersion = 1;

    // Made on the allocator that DeleteSelf gives it back to (the owning resource's).
    static NvNaviGraphData* Create(ZKKR::ZKAllocator* allocator);
    explicit NvNaviGraphData(ZKKR::ZKAllocator* allocator);
    ~NvNaviGraphData() override;
    void DeleteSelf() override;

    // Releases what was held, then copies and checks the file. Null bytes or size 0: succeeds with
    // nothing loaded. A file that fails the checks leaves nothing loaded; GetLoadResult says why.
    bool Load(const void* bytes, zk_int64 size);
    NgpLoadResult GetLoadResult() const { return m_loadResult; }
    // Drops the image, the views and every profile table.
    void Release();
    bool IsLoaded() const { return m_image != nullptr; }
    zk_uint32 GetImageSize() const { return m_imageSize; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // The header's area key (-1 while nothing is loaded).
    zk_int32 GetAreaKey() const;
    zk_int32 GetPartCount() const { return m_partCount; }
    zk_int32 GetGateCount() const { return m_gateCount; }
    zk_int32 GetGateLinkCount() const { return m_linkCount; }
    zk_int32 GetGateNodeCount() const { return m_gateNodeCount; }
    zk_int32 GetPartGateEntryCount() const { return m_partGateCount; }
    // A part by index (outside the table: part 0; null without parts).
    NvNaviGraphParts* GetPart(zk_int32 index);
    const NvNaviGraphParts* GetPart(zk_int32 index) const;
    // A gate by index in the gate array (outside: gate 0; null without gates).
    NvNaviGraphGate* GetGate(zk_int32 index);
    const NvNaviGraphGate* GetGate(zk_int32 index) const;
    // A gate link (outside: link 0; a zero link with gate kNvNoGate and the impassable cost when
    // there are none).
    NvNaviGraphGateLink GetGateLink(zk_int32 index) const;
    // Writes a gate link's crossing cost into the image (the cost updater's base costs); an index
    // outside the array writes nothing.
    void SetGateLinkCost(zk_int32 index, zk_float32 cost);
    // A gate-node-list entry (a node id; -1 outside the list).
    zk_int32 GetGateNode(zk_int32 entry) const;
    // A part-gate-list entry (a gate index; -1 outside the list).
    zk_int32 GetPartGate(zk_int32 entry) const;

    // Adds the offset's x, y, z to every position of the image: part bounds, vertices, kd-tree
    // splits and gate positions.
    void Translate(const Vector4& offset);

    // Counted profile cost tables (a new one has every state stale at cost 0xFFFF).
    void AddProfile(zk_int32 key);
    void ReleaseProfile(zk_int32 key);
    // The profile's table, or null when it is not registered.
    NvProfileCostTable* FindProfile(zk_int32 key);
    const NvProfileCostTable* FindProfile(zk_int32 key) const;
    zk_int32 GetProfileCount() const { return static_cast<zk_int32>(m_profiles.size()); }
    // The key of the first profile (in key order) whose table holds stale states; -1 when none.
    zk_int32 FindDirtyProfile() const;
    // A profile's link state; null when the profile is not registered or the index is out of range.
    NvLinkState* GetLinkState(zk_int32 profileKey, zk_int32 link);
    const NvLinkState* GetLinkState(zk_int32 profileKey, zk_int32 link) const;
    // Clears bit 0 of the tables that hold no stale state any more; the changed flag then tells
    // whether some table still does.
    void RefreshDirty();
    // Set whenever a profile table is added or a link state becomes stale.
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }

    // Edits of the flag words of triangles of this area (ids of other areas' triangles name the
    // same part and triangle indices here); link states of the parts whose flags changed in a way
    // that matters to a profile become stale.
    void SetTriangleFlags(const zk_int32* ids, zk_int32 count, zk_uint32 bits);
    void ClearTriangleFlags(const zk_int32* ids, zk_int32 count, zk_uint32 bits);
    void SetTriangleKind(const zk_int32* ids, zk_int32 count, zk_uint32 kind);

private:
    struct FlagChange {
        zk_int32 part;
        zk_uint32 bits;
    };
    enum class FlagEdit { kSet, kClear, kKind };

    NgpLoadResult LoadImage(const void* bytes, zk_uint32 size);
    NgpLoadResult LoadKdTrees();
    void EditTriangleFlags(const zk_int32* ids, zk_int32 count, zk_uint32 bits, FlagEdit edit);
    void MarkStale(const FlagChange* changes, zk_int32 count);
    void DestroyProfile(NvProfileCostTable* table);

    ZKKR::ZKAllocator* m_allocator;
    zk_uint8* m_image = nullptr;
    zk_uint32 m_imageSize = 0;
    NgpLoadResult m_loadResult = NgpLoadResult::kNoData;
    zk_int32 m_partCount = 0;
    zk_int32 m_gateCount = 0;
    zk_int32 m_linkCount = 0;
    zk_int32 m_gateNodeCount = 0;
    zk_int32 m_partGateCount = 0;
    zk_uint32 m_links = 0;
    zk_uint32 m_gateNodes = 0;
    zk_uint32 m_partGates = 0;
    NvNaviGraphParts* m_parts = nullptr;
    NvNaviGraphGate* m_gates = nullptr;
    // Every part's kd-tree axis map in one block (see NvNaviGraphParts::m_kdAxes).
    zk_uint8* m_kdAxes = nullptr;
    bool m_changed = false;
    ZKMap<zk_int32, NvProfileCostTable*> m_profiles;
};
