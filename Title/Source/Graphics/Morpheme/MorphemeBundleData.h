// A network bundle (".nmb") turned into the runtime's registered assets: the network definition and
// every other asset of the bundle, shared with every other bundle that holds the same (type, id),
// and the animation file-name table, shared through the resource manager under
// "MorphemeFileNameLookUpTable_%08x" with the definition's asset id.
//
// Contract: main thread only. Load walks the bundle twice and copies each new asset once; the
// runtime counts references, so an asset lives as long as some bundle holds it. Bundles are
// walked by MorphemeBundleReader, which never reads outside the bytes it is given.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"

namespace ZKKR {
class ZKAllocator;
}
namespace MR {
class NetworkDef;
class FileNameLookUpTable;
}  // namespace MR
class LiveResourceManager;
class MorphemeSystem;

// One entry of a bundle: 32-bit little-endian header fields, the data in place.
struct MorphemeBundleEntry {
    static constexpr zk_uint32 kMarker0 = 24;
    static constexpr zk_uint32 kMarker1 = 6;
    static constexpr zk_uint32 kHeaderSize = 40;
    static constexpr zk_uint32 kMaxAlignment = 16;

    zk_uint32 type = 0;
    zk_uint32 id = 0;
    const zk_uint8* guid = nullptr;  // 16 bytes
    const zk_uint8* data = nullptr;
    zk_uint32 size = 0;
    zk_uint32 alignment = 0;
};

// Walks the entries of a bundle. Data offsets are aligned relative to the bundle's first byte
// (bundles are loaded into 16-aligned blocks, so that is also the address alignment). The walk
// ends when fewer than 41 bytes remain, at markers other than 24 and 6, at an alignment that is 0,
// not a power of two or above 16, and at data that does not fit in what remains.
class MorphemeBundleReader {
public:
    MorphemeBundleReader(const void* bytes, zk_size_t size);

    // The next entry; false at the end of the walk (nothing is read past it).
    bool Next(MorphemeBundleEntry& entry);
    // Whether the walk ended at an entry it refused rather than at the end of the bytes.
    bool StoppedAtBadEntry() const { return m_badEntry; }

private:
    const zk_uint8* m_bytes;
    zk_size_t m_size;
    zk_size_t m_position;
    bool m_done;
    bool m_badEntry;
};

// The animation file-name table of one network definition, relocated and owned.
class MorphemeFileNameLookUpTableResourceObject : public ResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MorphemeFileNameLookUpTableResourceObject)

    // Takes the block (from allocator) that holds the table at table.
    MorphemeFileNameLookUpTableResourceObject(void* block, const MR::FileNameLookUpTable* table,
                                              ZKKR::ZKAllocator* allocator);
    ~MorphemeFileNameLookUpTableResourceObject() override;

    // Frees the table.
    void ReleaseData() override;
    // The data is in memory from the start: a holder's load request finds it ready.
    void DoLoad() override { SetLoadState(kResourceLoadLoaded); }
    ZKKR::ZKAllocator* GetDataAllocator() override { return m_allocator; }

    const MR::FileNameLookUpTable* GetTable() const { return m_table; }
    zk_uint32 GetNumAnims() const;
    const char* GetFilename(zk_uint32 animIndex) const;  // null outside the table

private:
    void* m_block;
    const MR::FileNameLookUpTable* m_table;
    ZKKR::ZKAllocator* m_allocator;
};

class MorphemeBundleData : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_uint16 kFlagLoaded = 1;
    static constexpr zk_uint16 kFlagsEmpty = 0xFFFE;  // -2: no definition, not loaded

    // Blocks come from allocator; the shared table is looked up in and registered with manager;
    // system (may be null) counts the assets the bundle registers.
    MorphemeBundleData(ZKKR::ZKAllocator* allocator, LiveResourceManager* manager, MorphemeSystem* system);
    ~MorphemeBundleData() override;
    void DeleteSelf() override;

    // Unloads, then registers the bundle's assets. Null bytes or size 0 is success (empty). False
    // when the id array cannot be had, a table block cannot be had or the table is not sound, a
    // type has no locate function, or the runtime refuses an asset; what was registered before
    // the failure stays held until Unload.
    bool Load(const void* bytes, zk_size_t size, zk_uint32 category);
    void Unload();

    bool IsLoaded() const { return (m_flags & kFlagLoaded) != 0; }
    zk_uint16 GetFlags() const { return m_flags; }
    zk_uint16 GetCount() const { return m_count; }
    zk_uint32 GetAssetId(zk_uint32 index) const { return index < m_count ? m_assetIds[index] : 0; }
    MR::NetworkDef* GetNetworkDef() const { return m_networkDef; }
    // The definition's asset id; 0 without one.
    zk_uint32 GetNetworkDefId() const;
    MorphemeFileNameLookUpTableResourceObject* GetLookUpTableResource() const;
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // The system the bundle registered its assets with (null when none).
    MorphemeSystem* GetSystem() const { return m_system; }

    // "MorphemeFileNameLookUpTable_%08x" / "MorphemeAnimContainer_%08x" (lower-case hex).
    static void FormatResourceName(zk_wchar (&name)[64], const char* prefix, zk_uint32 id);

private:
    // Registers one located asset entry; false stops the load.
    bool AddAsset(const MorphemeBundleEntry& entry, zk_int32& newCount);
    bool AddLookUpTable(const MorphemeBundleEntry& entry, zk_uint32 defId, zk_uint32 category);
    // Lowers the runtime's count of one asset; at zero unregisters it and frees its block.
    static bool DropAsset(zk_uint32 type, zk_uint32 id);

    ZKKR::ZKAllocator* m_allocator;
    LiveResourceManager* m_manager;
    MorphemeSystem* m_system;
    zk_uint32* m_assetIds;
    zk_uint8* m_assetTypes;  // the type of each id (the runtime keys assets by both)
    zk_uint16 m_count;
    zk_uint16 m_flags;
    MR::NetworkDef* m_networkDef;
    ResourceObjectRef m_lookUpTable;
};
