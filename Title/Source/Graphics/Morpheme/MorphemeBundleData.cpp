/*
 * Turns the bytes of a network bundle into assets registered with the runtime, and undoes that
 * again. Load has MorphemeBundleReader walk the bytes twice, first to size the id and type arrays
 * and find the definition's id, then to pass entries on to AddAsset or AddLookUpTable. One block
 * list shared by all bundles pairs a runtime asset with its memory, so bundles that share an asset
 * need not know which of them allocated it. Unload replays the recorded (type, id) pairs through
 * DropAsset, and it is the cleanup for a reload, a failed load and destruction alike.
 */
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Platform/Morpheme/MRManager.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

namespace MorphemeBundleDataDetail {

// Built byte by byte, so the result depends neither on the host's byte order nor on p being
// aligned: the bytes 28 00 00 00 (hex) give 40.
zk_uint32 ReadU32(const zk_uint8* p) {
    return zk_uint32(p[0]) | (zk_uint32(p[1]) << 8) | (zk_uint32(p[2]) << 16) | (zk_uint32(p[3]) << 24);
}

// The blocks the runtime's assets were located in, by (type, id): the runtime keeps only the
// located object, and whichever bundle drops the last reference frees the block.
struct AssetBlock {
    zk_uint32 type;
    zk_uint32 id;
    void* block;
    // Kept with the block because the bundle that drops the last reference may use another
    // allocator than the bundle that made the copy.
    ZKKR::ZKAllocator* allocator;
};

std::vector<AssetBlock>& AssetBlocks() {
    static std::vector<AssetBlock> blocks;
    return blocks;
}

// A runtime stopped without its bundles unloaded forgot its assets: an entry left for the same
// (type, id) is stale, and the new block takes its place.
void RememberBlock(const AssetBlock& asset) {
    // Replacing in place keeps at most one entry per (type, id); DropAsset relies on that, as it
    // stops at the first match.
    for (AssetBlock& present : AssetBlocks()) {
        if (present.type != asset.type || present.id != asset.id) continue;
        present = asset;
        return;
    }
    AssetBlocks().push_back(asset);
}

void* CopyAligned(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size, zk_uint32 alignment) {
    // An empty asset still gets a one-byte block, so null means a failed allocation and nothing
    // else. The caller owns the block.
    void* block = allocator->AllocateAligned(size != 0 ? size : 1, alignment < 4 ? 4 : alignment);
    if (block != nullptr && size != 0) std::memcpy(block, data, size);
    return block;
}

}  // namespace MorphemeBundleDataDetail

MorphemeBundleReader::MorphemeBundleReader(const void* bytes, zk_size_t size)
    : m_bytes(static_cast<const zk_uint8*>(bytes)), m_size(bytes != nullptr ? size : 0), m_position(0),
      m_done(false), m_badEntry(false) {}

// Fills entry only after every check has passed, so a false return leaves it as it was. The guid
// and data pointers lead into the bundle's own bytes and last no longer than those do.
bool MorphemeBundleReader::Next(MorphemeBundleEntry& entry) {
    using MorphemeBundleDataDetail::ReadU32;
    if (m_done) return false;
    // Set before the checks and taken back on success, so every early return below ends the walk
    // for good; m_badEntry works the same way from the marker check on.
    m_done = true;
    // The position was rounded up to 4 after the previous entry and can lie past the end. It is
    // compared first because the unsigned subtraction would otherwise wrap to a huge remainder.
    if (m_position > m_size || m_size - m_position < MorphemeBundleEntry::kHeaderSize + 1) return false;
    m_badEntry = true;
    const zk_uint8* header = m_bytes + m_position;
    if (ReadU32(header) != MorphemeBundleEntry::kMarker0 || ReadU32(header + 4) != MorphemeBundleEntry::kMarker1)
        return false;
    const zk_uint32 size = ReadU32(header + 32);
    const zk_uint32 alignment = ReadU32(header + 36);
    // An alignment of 0 or one that is not a power of two has no sound data position.
    if (alignment == 0 || alignment > MorphemeBundleEntry::kMaxAlignment || (alignment & (alignment - 1)) != 0)
        return false;
    // Rounds the end of the header up to the alignment. With an entry at 44 and alignment 16: 44 +
    // 40 + 15 = 99, and clearing the low four bits gives 96.
    const zk_uint64 dataStart =
        (zk_uint64(m_position) + MorphemeBundleEntry::kHeaderSize + alignment - 1) & ~zk_uint64(alignment - 1);
    // Compares the size with what remains instead of adding it to dataStart; the first test keeps
    // the subtraction from wrapping.
    if (dataStart > m_size || zk_uint64(size) > m_size - dataStart) return false;
    entry.type = ReadU32(header + 8);
    entry.id = ReadU32(header + 12);
    entry.guid = header + 16;
    entry.data = m_bytes + dataStart;
    entry.size = size;
    entry.alignment = alignment;
    // The next header starts at a multiple of 4: data at 96 with size 10 ends at 106, so the walk
    // goes on at 108.
    m_position = zk_size_t((dataStart + size + 3) & ~zk_uint64(3));
    m_badEntry = false;
    m_done = false;
    return true;
}

MorphemeFileNameLookUpTableResourceObject::MorphemeFileNameLookUpTableResourceObject(
    void* block, const MR::FileNameLookUpTable* table, ZKKR::ZKAllocator* allocator)
    : m_block(block), m_table(table), m_allocator(allocator) {
    SetLoadState(kResourceLoadLoaded);
}

MorphemeFileNameLookUpTableResourceObject::~MorphemeFileNameLookUpTableResourceObject() {
    // The qualified name spells out that this class's version runs, as a virtual call from a
    // destructor would anyway.
    MorphemeFileNameLookUpTableResourceObject::ReleaseData();
}

// Can run more than once, since the destructor calls it again after an explicit release: the
// nulled block stops a second free. The nulled table makes GetNumAnims answer 0 and GetFilename
// null from then on.
void MorphemeFileNameLookUpTableResourceObject::ReleaseData() {
    m_table = nullptr;
    if (m_block != nullptr) m_allocator->Free(m_block);
    m_block = nullptr;
}

zk_uint32 MorphemeFileNameLookUpTableResourceObject::GetNumAnims() const {
    return m_table != nullptr ? m_table->getNumAnims() : 0;
}

const char* MorphemeFileNameLookUpTableResourceObject::GetFilename(zk_uint32 animIndex) const {
    return m_table != nullptr ? m_table->getFilename(animIndex) : nullptr;
}

MorphemeBundleData::MorphemeBundleData(ZKKR::ZKAllocator* allocator, LiveResourceManager* manager,
                                       MorphemeSystem* system)
    : m_allocator(allocator), m_manager(manager), m_system(system), m_assetIds(nullptr), m_assetTypes(nullptr),
      m_count(0), m_flags(kFlagsEmpty), m_networkDef(nullptr) {}

MorphemeBundleData::~MorphemeBundleData() { Unload(); }

void MorphemeBundleData::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

void MorphemeBundleData::FormatResourceName(zk_wchar (&name)[64], const char* prefix, zk_uint32 id) {
    static const char kHex[] = "0123456789abcdef";
    zk_size_t length = 0;
    // Stops the prefix at 55 characters, which leaves room for 8 hex digits and the terminator: 55
    // + 8 + 1 = 64.
    while (prefix[length] != '\0' && length < 64 - 9) {
        name[length] = zk_wchar(static_cast<unsigned char>(prefix[length]));
        ++length;
    }
    // Highest four bits first, leading zeros kept: id 0x1A2B becomes "00001a2b".
    for (int shift = 28; shift >= 0; shift -= 4) name[length++] = zk_wchar(kHex[(id >> shift) & 0xF]);
    name[length] = 0;
}

zk_uint32 MorphemeBundleData::GetNetworkDefId() const {
    // Without a definition the index bits hold 0x7FFF (0xFFFE >> 1), which is no valid index, so
    // the array must not be read.
    if (m_networkDef == nullptr) return 0;
    // The index sits above the loaded bit: flags of 7 mean loaded, with the definition at index 3.
    return m_assetIds[m_flags >> 1];
}

MorphemeFileNameLookUpTableResourceObject* MorphemeBundleData::GetLookUpTableResource() const {
    return static_cast<MorphemeFileNameLookUpTableResourceObject*>(m_lookUpTable.Get());
}

bool MorphemeBundleData::Load(const void* bytes, zk_size_t size, zk_uint32 category) {
    Unload();
    // This success leaves the flags empty, so IsLoaded still answers false afterwards.
    if (bytes == nullptr || size == 0) return true;

    // First pass: how many runtime assets, and which definition names the shared table.
    zk_uint32 assetCount = 0;
    // Needed before the second pass because the table's resource name contains it, and the table
    // may come before the definition in the bundle. With several definitions the last one counts,
    // as it does for m_networkDef in AddAsset.
    zk_uint32 defId = 0;
    {
        MorphemeBundleReader reader(bytes, size);
        MorphemeBundleEntry entry;
        while (reader.Next(entry)) {
            if (entry.type < MR::ASSET_TYPE_LOCATABLE_COUNT && entry.type != 7 && entry.type != 12) ++assetCount;
            if (entry.type == MR::ASSET_TYPE_NETWORK_DEF) defId = entry.id;
        }
    }
    // The count is 16 bits and the definition's index 15 bits of the flags.
    if (assetCount > 0x7FFF) return false;
    if (assetCount != 0) {
        m_assetIds = static_cast<zk_uint32*>(m_allocator->Allocate(assetCount * sizeof(zk_uint32)));
        m_assetTypes = static_cast<zk_uint8*>(m_allocator->Allocate(assetCount));
        if (m_assetIds == nullptr || m_assetTypes == nullptr) {
            // One of the two arrays may have been allocated; Unload frees whichever is there, and
            // with m_count still 0 it drops no assets.
            Unload();
            return false;
        }
    }

    zk_int32 newCount = 0;
    bool ok = true;
    MorphemeBundleReader reader(bytes, size);
    MorphemeBundleEntry entry;
    while (ok && reader.Next(entry)) {
        if (entry.type == MR::ASSET_TYPE_FILENAME_LOOKUP) {
            // The first table of the bundle is used and later ones are passed over.
            if (m_lookUpTable.Get() == nullptr) ok = AddLookUpTable(entry, defId, category);
        } else if (entry.type == 7 || entry.type == 12 || entry.type > MR::ASSET_TYPE_FILENAME_LOOKUP) {
            continue;
        } else if (m_count < assetCount) {
            ok = AddAsset(entry, newCount);
        }
    }
    // Reported even after a failure, because assets registered up to that point stay held and
    // Unload will subtract those it frees.
    if (m_system != nullptr) m_system->AddRegisteredAssetCount(newCount);
    if (!ok) return false;
    m_flags = zk_uint16(m_flags | kFlagLoaded);
    return true;
}

bool MorphemeBundleData::AddLookUpTable(const MorphemeBundleEntry& entry, zk_uint32 defId, zk_uint32 category) {
    zk_wchar name[64];
    FormatResourceName(name, "MorphemeFileNameLookUpTable_", defId);
    ResourceObject* found = nullptr;
    // A table already registered under this name is shared, and the entry's bytes are then not
    // copied at all.
    if (m_manager != nullptr)
        found = m_manager->Find(name, ZKRF::GetRuntimeClassOf<MorphemeFileNameLookUpTableResourceObject>());
    if (found == nullptr) {
        void* block = MorphemeBundleDataDetail::CopyAligned(m_allocator, entry.data, entry.size, entry.alignment);
        if (block == nullptr) return false;
        // The table's names are reached through offsets of its own: a table whose offsets or
        // names leave its bytes is refused, not used.
        const MR::FileNameLookUpTable* table = MR::FileNameLookUpTable::locate(block, entry.size);
        if (table == nullptr) {
            m_allocator->Free(block);
            return false;
        }
        // From here the resource owns the block and frees it in ReleaseData; until then each
        // failure path has to free it.
        auto* resource = new (m_allocator) MorphemeFileNameLookUpTableResourceObject(block, table, m_allocator);
        if (resource == nullptr) {
            m_allocator->Free(block);
            return false;
        }
        resource->SetName(name);
        resource->GetUsage().SetCategory(category);
        if (m_manager != nullptr) m_manager->Register(resource);
        found = resource;
    }
    m_lookUpTable.Assign(found);
    return true;
}

bool MorphemeBundleData::AddAsset(const MorphemeBundleEntry& entry, zk_int32& newCount) {
    const MR::AssetLocator* locator = MR::Manager::getAssetLocator(entry.type);
    if (locator == nullptr || locator->locate == nullptr) return false;
    // Copied and located only if the runtime does not have this (type, id) yet; otherwise the
    // bundle just adds a reference to the existing object.
    if (MR::Manager::getObjectPtrFromObjectID(entry.type, entry.id) == nullptr) {
        void* block = MorphemeBundleDataDetail::CopyAligned(m_allocator, entry.data, entry.size, entry.alignment);
        if (block == nullptr) return false;
        void* object = locator->locate(block, entry.size);
        if (object == nullptr || !MR::Manager::registerObject(object, entry.type, entry.id)) {
            // The located object lives inside the block, so it is released before the block is
            // freed.
            if (object != nullptr && locator->release != nullptr) locator->release(object);
            m_allocator->Free(block);
            return false;
        }
        MorphemeBundleDataDetail::RememberBlock({entry.type, entry.id, block, m_allocator});
        ++newCount;
    }
    // Raised once per recorded entry, for new and shared assets alike. A bundle that lists the
    // same asset twice holds two references, and Unload gives both back.
    MR::Manager::incObjectRefCount(entry.type, entry.id);
    if (entry.type == MR::ASSET_TYPE_NETWORK_DEF) {
        // Asked from the runtime because a shared definition has no object located here.
        m_networkDef = static_cast<MR::NetworkDef*>(MR::Manager::getObjectPtrFromObjectID(entry.type, entry.id));
        // Must run before m_count goes up, so that it stores this entry's own index: the fourth
        // asset has m_count 3 and gives flags 6. Load adds the loaded bit at the end.
        m_flags = zk_uint16(m_count << 1);
    }
    m_assetIds[m_count] = entry.id;
    m_assetTypes[m_count] = zk_uint8(entry.type);
    ++m_count;
    return true;
}

// True when this call removed the asset, which is what Unload counts.
bool MorphemeBundleData::DropAsset(zk_uint32 type, zk_uint32 id) {
    if (MR::Manager::decObjectRefCount(type, id) != 0) return false;
    // The runtime has to forget the object before its block is freed, or it would keep a pointer
    // to freed memory.
    MR::Manager::unregisterObject(type, id);
    std::vector<MorphemeBundleDataDetail::AssetBlock>& blocks = MorphemeBundleDataDetail::AssetBlocks();
    for (zk_size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].type != type || blocks[i].id != id) continue;
        blocks[i].allocator->Free(blocks[i].block);
        // The last entry fills the gap; the order of the list carries no meaning.
        blocks[i] = blocks.back();
        blocks.pop_back();
        break;
    }
    return true;
}

void MorphemeBundleData::Unload() {
    if (ResourceObject* table = m_lookUpTable.Get()) {
        // Done while m_lookUpTable still holds its reference, since letting go of it could destroy
        // the table.
        if (m_manager != nullptr) m_manager->Unregister(table);
        m_lookUpTable.Assign(nullptr);
    }
    m_networkDef = nullptr;
    // Counts removed assets, not dropped references. If A registers an asset that B shares, the
    // system gets +1 from A's load, nothing from B's load or A's unload, and -1 when B unloads
    // last.
    zk_int32 freed = 0;
    for (zk_uint32 i = 0; i < m_count; ++i)
        if (DropAsset(m_assetTypes[i], m_assetIds[i])) ++freed;
    if (m_assetIds != nullptr) m_allocator->Free(m_assetIds);
    if (m_assetTypes != nullptr) m_allocator->Free(m_assetTypes);
    m_assetIds = nullptr;
    m_assetTypes = nullptr;
    m_count = 0;
    m_flags = kFlagsEmpty;
    if (m_system != nullptr && freed != 0) m_system->AddRegisteredAssetCount(-freed);
}
