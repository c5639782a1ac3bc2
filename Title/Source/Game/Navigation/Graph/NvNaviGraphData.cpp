/*
 * Loads a navigation graph from one binary image and serves its parts, gates, links and
 * per-profile link states. Load checks the caller's bytes, copies them, and builds part and gate
 * views that refer to the copy by offset; LoadKdTrees then walks each part's tree and records what
 * was found. Each profile keeps one state per gate link. Triangle flag edits mark the affected
 * states stale, and RefreshDirty drops the stale marks of tables whose states have since been
 * renewed. Image, views, axis maps and profiles come from one allocator and go together in
 * Release.
 */
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphImage.h"

namespace NvNaviGraphDataLayout {

constexpr zk_uint32 kVersionAt = 0x04;
constexpr zk_uint32 kPartCountAt = 0x08;
constexpr zk_uint32 kGateCountAt = 0x0C;
constexpr zk_uint32 kLinkCountAt = 0x10;
constexpr zk_uint32 kGateNodeCountAt = 0x14;
constexpr zk_uint32 kAreaKeyAt = 0x1C;
// This field and the next three hold offsets from the start of the file, while the part table
// itself begins at kPartTableAt and holds one 32-bit record offset per part.
constexpr zk_uint32 kGatesAt = 0x20;
constexpr zk_uint32 kLinksAt = 0x24;
constexpr zk_uint32 kGateNodesAt = 0x28;
constexpr zk_uint32 kPartGatesAt = 0x2C;
constexpr zk_uint32 kPartTableAt = 0x30;

using namespace NvNaviGraphImage;

// count records of size bytes from offset lie inside the file (64-bit sums: nothing wraps).
bool Fits(zk_uint32 offset, zk_int64 count, zk_uint32 size, zk_uint32 fileSize) {
    if (count < 0) return false;
    // An empty array passes whatever its offset is, because nothing will be read from it.
    if (count == 0) return true;
    return static_cast<zk_uint64>(offset) + static_cast<zk_uint64>(count) * size <= fileSize;
}
// How many records of size bytes lie between offset and the end of the file (for the tables
// whose length the file does not give).
zk_int32 Capacity(zk_uint32 offset, zk_uint32 size, zk_uint32 fileSize) {
    // The result is an upper limit, not the list's real length. With offset 100, a file of 111
    // bytes and records of 2, it is 5 and the odd byte is ignored.
    if (offset >= fileSize) return 0;
    const zk_uint64 count = (fileSize - offset) / size;
    return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<zk_int32>(count);
}
// first + count entries inside a list of length entries.
bool RangeFits(zk_int32 first, zk_int32 count, zk_int32 length) {
    // Negative values are refused, so signed 16-bit fields can be passed straight in. An empty
    // range is accepted up to first == length, but not beyond it.
    if (first < 0 || count < 0) return false;
    return static_cast<zk_int64>(first) + count <= length;
}
}  // namespace NvNaviGraphDataLayout

// The object lives in memory from the given allocator, so it has to be ended with DeleteSelf and
// not with delete. Null comes back when there is no allocator or no memory.
NvNaviGraphData* NvNaviGraphData::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->Allocate(sizeof(NvNaviGraphData));
    return block != nullptr ? new (block) NvNaviGraphData(allocator) : nullptr;
}

NvNaviGraphData::NvNaviGraphData(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_profiles(allocator) {}

NvNaviGraphData::~NvNaviGraphData() { Release(); }

void NvNaviGraphData::DeleteSelf() {
    // The pointer is copied first because the member no longer exists once the destructor has run,
    // and the block still has to be given back.
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~NvNaviGraphData();
    allocator->Free(this);
}

// Returns the object to its empty state from any stage of a load, which is why each pointer is
// tested. Profiles go regardless of their reference counts. The part and gate views are freed
// without running destructors, so they must not own anything. m_loadResult is left alone, so the
// reason for a failed load can still be read afterwards.
void NvNaviGraphData::Release() {
    for (auto& entry : m_profiles) DestroyProfile(entry.second);
    m_profiles.clear();
    if (m_parts != nullptr) m_allocator->Free(m_parts);
    if (m_gates != nullptr) m_allocator->Free(m_gates);
    if (m_kdAxes != nullptr) m_allocator->Free(m_kdAxes);
    if (m_image != nullptr) m_allocator->Free(m_image);
    m_parts = nullptr;
    m_gates = nullptr;
    m_kdAxes = nullptr;
    m_image = nullptr;
    m_imageSize = 0;
    m_partCount = m_gateCount = m_linkCount = m_gateNodeCount = m_partGateCount = 0;
    m_links = m_gateNodes = m_partGates = 0;
    m_changed = false;
}

// Replaces whatever was loaded before, including the profiles. The bytes are copied, so the caller
// may free them afterwards.
bool NvNaviGraphData::Load(const void* bytes, zk_int64 size) {
    Release();
    if (bytes == nullptr || size <= 0) {
        // No data is not a failure: the graph stays empty, the call answers true, and only the
        // result code tells this from a real load.
        m_loadResult = NgpLoadResult::kNoData;
        return true;
    }
    // Offsets are 32 bits: a larger file cannot be a valid image.
    if (size > 0xFFFFFFFFll) {
        m_loadResult = NgpLoadResult::kBadOffset;
        return false;
    }
    m_loadResult = LoadImage(bytes, static_cast<zk_uint32>(size));
    // LoadImage may stop with some blocks already allocated; this is the one place that cleans up
    // after it.
    if (m_loadResult != NgpLoadResult::kOk) Release();
    return m_loadResult == NgpLoadResult::kOk;
}

// Checks the header, the gates and the parts, then copies the image and builds the views. The
// checks matter beyond this method, because the accessors later read from the image with nothing
// more than an index test.
NgpLoadResult NvNaviGraphData::LoadImage(const void* bytes, zk_uint32 size) {
    using namespace NvNaviGraphDataLayout;
    const zk_uint8* file = static_cast<const zk_uint8*>(bytes);
    // Everything is checked on the caller's bytes before anything is allocated.
    if (size < kHeaderSize) return NgpLoadResult::kTruncated;
    if (ZKUT::LoadLittleEndian16(file + kVersionAt) != kVersion) return NgpLoadResult::kBadVersion;
    const zk_int32 parts = I32(file + kPartCountAt);
    const zk_int32 gates = I32(file + kGateCountAt);
    const zk_int32 links = I32(file + kLinkCountAt);
    const zk_int32 gateNodes = I32(file + kGateNodeCountAt);
    // The limit on parts also protects LoadKdTrees, which has a fixed array of kMaxParts entries.
    if (parts < 0 || parts > kMaxParts || gates < 0 || gates > kMaxGates || links < 0 || gateNodes < 0)
        return NgpLoadResult::kBadCount;
    if (!Fits(kPartTableAt, parts, 4, size)) return NgpLoadResult::kTruncated;
    const zk_uint32 gateArray = ZKUT::LoadLittleEndian32(file + kGatesAt);
    const zk_uint32 linkArray = ZKUT::LoadLittleEndian32(file + kLinksAt);
    const zk_uint32 gateNodeList = ZKUT::LoadLittleEndian32(file + kGateNodesAt);
    const zk_uint32 partGateList = ZKUT::LoadLittleEndian32(file + kPartGatesAt);
    if (!Fits(gateArray, gates, NvNaviGraphGate::kRecordSize, size) ||
        !Fits(linkArray, links, NvNaviGraphGate::kLinkSize, size) || !Fits(gateNodeList, gateNodes, 4, size))
        return NgpLoadResult::kBadOffset;
    // The file gives no length for this list, so it is taken to run to the end of the file, and
    // each part's range is checked against that.
    const zk_int32 partGateEntries = Capacity(partGateList, 2, size);

    for (zk_int32 g = 0; g < gates; ++g) {
        const zk_uint8* gate = file + gateArray + static_cast<zk_uint32>(g) * NvNaviGraphGate::kRecordSize;
        const zk_int32 candidates = I32(gate + 0x10);
        // A gate has two candidate lists that share one count, so both starting positions are
        // tested with it, followed by the gate's range of links.
        if (!RangeFits(I16(gate + 0x14), candidates, gateNodes) || !RangeFits(I16(gate + 0x16), candidates, gateNodes) ||
            !RangeFits(I16(gate + 0x22), I16(gate + 0x20), links))
            return NgpLoadResult::kBadOffset;
    }
    for (zk_int32 p = 0; p < parts; ++p) {
        const zk_uint32 record = ZKUT::LoadLittleEndian32(file + kPartTableAt + 4u * static_cast<zk_uint32>(p));
        // The record itself has to lie inside the file before any of its fields can be read.
        if (!Fits(record, 1, NvNaviGraphParts::kRecordSize, size)) return NgpLoadResult::kBadOffset;
        const zk_uint8* part = file + record;
        const zk_int32 vertices = I32(part + 0x24);
        const zk_int32 triangles = I16(part + 0x28);
        const zk_int32 nodes = I16(part + 0x2A);
        // Counts are tested apart from offsets, so a negative count is reported as a bad count.
        // The tree and the leaf list have no count in the record and are limited below by the
        // space up to the end of the file.
        if (vertices < 0 || triangles < 0 || nodes < 0) return NgpLoadResult::kBadCount;
        if (!Fits(ZKUT::LoadLittleEndian32(part + 0x34), vertices, NvNaviGraphParts::kVertexSize, size) ||
            !Fits(ZKUT::LoadLittleEndian32(part + 0x38), triangles, 4, size) ||
            !Fits(ZKUT::LoadLittleEndian32(part + 0x3C), triangles, NvNaviGraphParts::kTriangleSize, size) ||
            !Fits(ZKUT::LoadLittleEndian32(part + 0x40), nodes, NvNaviGraphParts::kNodeSize, size) ||
            !RangeFits(I16(part + 0x2E), I16(part + 0x2C), partGateEntries))
            return NgpLoadResult::kBadOffset;
    }

    m_image = static_cast<zk_uint8*>(m_allocator->AllocateAligned(size, 16));
    if (m_image == nullptr) return NgpLoadResult::kNoMemory;
    std::memcpy(m_image, file, size);
    m_imageSize = size;
    if (parts > 0) {
        m_parts = static_cast<NvNaviGraphParts*>(m_allocator->Allocate(sizeof(NvNaviGraphParts) * parts));
        if (m_parts == nullptr) return NgpLoadResult::kNoMemory;
    }
    if (gates > 0) {
        m_gates = static_cast<NvNaviGraphGate*>(m_allocator->Allocate(sizeof(NvNaviGraphGate) * gates));
        if (m_gates == nullptr) return NgpLoadResult::kNoMemory;
    }
    // The counts are set only after both arrays exist. If an allocation fails they are still 0,
    // and nothing treats the unbuilt views as present.
    m_partCount = parts;
    m_gateCount = gates;
    m_linkCount = links;
    m_gateNodeCount = gateNodes;
    m_partGateCount = partGateEntries;
    m_links = linkArray;
    m_gateNodes = gateNodeList;
    m_partGates = partGateList;
    for (zk_int32 p = 0; p < parts; ++p) {
        NvNaviGraphParts* view = new (&m_parts[p]) NvNaviGraphParts();
        view->m_image = m_image;
        // Read from the checked file, not the image: the run-time slots written below may overlay
        // another record's fields in a file whose records overlap.
        view->m_record = ZKUT::LoadLittleEndian32(file + kPartTableAt + 4u * static_cast<zk_uint32>(p));
        view->m_index = p;
        const zk_uint8* part = file + view->m_record;
        view->m_vertexCount = I32(part + 0x24);
        view->m_triangleCount = I16(part + 0x28);
        view->m_nodeCount = I16(part + 0x2A);
        view->m_vertices = ZKUT::LoadLittleEndian32(part + 0x34);
        view->m_flags = ZKUT::LoadLittleEndian32(part + 0x38);
        view->m_triangles = ZKUT::LoadLittleEndian32(part + 0x3C);
        view->m_nodes = ZKUT::LoadLittleEndian32(part + 0x40);
        view->m_kdNodes = ZKUT::LoadLittleEndian32(part + 0x44);
        view->m_leafList = ZKUT::LoadLittleEndian32(part + 0x48);
        // Lets GetKdNode's caller know how many nodes could exist at most; LoadKdTrees then finds
        // out which of them are really part of the tree.
        view->m_kdNodeCount = Capacity(view->m_kdNodes, NvNaviGraphParts::kKdNodeSize, size);
        view->m_leafEntryCount = Capacity(view->m_leafList, 2, size);
        view->m_gateCount = I16(part + 0x2C);
        view->m_firstGate = I16(part + 0x2E);
    }
    for (zk_int32 p = 0; p < parts; ++p) m_parts[p].SetRuntimeSlot(0);
    for (zk_int32 g = 0; g < gates; ++g) {
        NvNaviGraphGate* view = new (&m_gates[g]) NvNaviGraphGate();
        view->m_image = m_image;
        view->m_record = gateArray + static_cast<zk_uint32>(g) * NvNaviGraphGate::kRecordSize;
        view->m_index = g;
        const zk_uint8* gate = file + view->m_record;
        view->m_candidateCount = I32(gate + 0x10);
        view->m_firstCandidate[0] = I16(gate + 0x14);
        view->m_firstCandidate[1] = I16(gate + 0x16);
        view->m_linkCount = I16(gate + 0x20);
        view->m_firstLink = I16(gate + 0x22);
    }
    // Comes last because the walk reads the nodes through the part views built above.
    return LoadKdTrees();
}

// Walks each part's tree from node 0, refuses children out of range or reached twice, and works
// out each node's split axis from its depth: x at the root, then z and x in turn. The result is a
// map of two bits per node, together with the number of nodes reached and the most entries a query
// has to keep pending.
NgpLoadResult NvNaviGraphData::LoadKdTrees() {
    // Children are 16-bit: no tree reaches a node past this one.
    constexpr zk_int32 kMaxKdNodes = 0x8000;
    struct Pending {
        zk_int32 node;
        zk_int32 axis;  // 0 x, 1 z
    };
    // Per node of the part being walked: 0 not reached, else 1 + the axis it splits on.
    ZKUT::PODVector<zk_uint8> reached(GetTempHeapAllocator());
    ZKUT::PODVector<Pending> pending(GetTempHeapAllocator());
    // Every part's map, then one block of the data's own.
    ZKUT::PODVector<zk_uint8> maps(GetTempHeapAllocator());
    // Positions and not pointers, because maps may move to another block when it grows for a later
    // part.
    zk_size_t mapAt[kMaxParts] = {};
    for (zk_int32 p = 0; p < m_partCount; ++p) {
        NvNaviGraphParts& part = m_parts[p];
        const zk_int32 count = std::min(part.m_kdNodeCount, kMaxKdNodes);
        // Without a tree in the image the root reads as an empty leaf: nothing to walk.
        if (count == 0) continue;
        reached.clear();
        pending.clear();
        if (!reached.TryResizeElements(static_cast<zk_size_t>(count)) || !pending.TryPushBack(Pending{0, 0}))
            return NgpLoadResult::kNoMemory;
        reached[0] = 1;
        zk_int32 highest = 0;
        zk_int32 total = 1;
        zk_int32 bound = 1;
        // The queries push the lower child, then the upper one: the same order here measures the
        // most they ever hold pending.
        while (!pending.empty()) {
            const Pending at = pending.back();
            pending.pop_back();
            const NvNaviGraphKdNode node = part.GetKdNode(at.node);
            // A node with leaf entries is a leaf, and its child fields are not looked at.
            if (node.leafCount != 0) continue;
            for (const zk_int32 child : {static_cast<zk_int32>(node.lower), static_cast<zk_int32>(node.upper)}) {
                // A negative child means there is none, so a node can have one child or no child
                // at all.
                if (child < 0) continue;
                if (child >= count) return NgpLoadResult::kBadOffset;
                // A loop or a shared child: the tree would be read (and moved) more than once.
                if (reached[child] != 0) return NgpLoadResult::kBadTree;
                // The axis flips on every level: a child of an x node gets 1 + 1 = 2, a child of a
                // z node gets 1 + 0 = 1.
                reached[child] = static_cast<zk_uint8>(1 + (at.axis ^ 1));
                if (!pending.TryPushBack(Pending{child, at.axis ^ 1})) return NgpLoadResult::kNoMemory;
                highest = std::max(highest, child);
                ++total;
            }
            // Measured after both children are pushed, when the stack is fullest. If the root's
            // upper child splits again, the root's lower child waits beside two grandchildren,
            // which gives 3.
            bound = std::max(bound, static_cast<zk_int32>(pending.size()));
        }
        mapAt[p] = maps.size();
        // Four nodes fit in a byte, rounded up: with 5 as the highest node, (5 + 4) / 4 = 2 bytes
        // hold nodes 0 to 5.
        const zk_size_t bytes = (static_cast<zk_size_t>(highest) + 4) / 4;
        if (!maps.TryResizeElements(maps.size() + bytes)) return NgpLoadResult::kNoMemory;
        zk_uint8* map = maps.data() + mapAt[p];
        for (zk_int32 k = 0; k <= highest; ++k) {
            if (reached[k] == 0) continue;
            // The codes are 0 for a node that was not reached, 1 for a split on x and 3 for a
            // split on z. Node 5 on z lands in byte 1, shifted by 2 bits, as 0x0C.
            const zk_uint32 mark = reached[k] == 1 ? 1u : 3u;
            map[k >> 2] = static_cast<zk_uint8>(map[k >> 2] | (mark << ((k & 3) * 2)));
        }
        part.m_kdMapNodes = highest + 1;
        part.m_kdReachable = total;
        part.m_kdPendingBound = bound;
    }
    if (maps.empty()) return NgpLoadResult::kOk;
    // The working maps are on the temporary heap, so they are copied into one lasting block, and
    // the parts get their pointers only once that block has its final address.
    m_kdAxes = static_cast<zk_uint8*>(m_allocator->Allocate(maps.size()));
    if (m_kdAxes == nullptr) return NgpLoadResult::kNoMemory;
    std::memcpy(m_kdAxes, maps.data(), maps.size());
    for (zk_int32 p = 0; p < m_partCount; ++p)
        if (m_parts[p].m_kdMapNodes > 0) m_parts[p].m_kdAxes = m_kdAxes + mapAt[p];
    return NgpLoadResult::kOk;
}

zk_int32 NvNaviGraphData::GetAreaKey() const {
    return m_image != nullptr ? NvNaviGraphDataLayout::I32(m_image + NvNaviGraphDataLayout::kAreaKeyAt) : kNvNoId;
}

// An index outside the range gives part 0, and null comes back only when there are no parts. A
// caller therefore cannot use null to detect a bad index.
NvNaviGraphParts* NvNaviGraphData::GetPart(zk_int32 index) {
    if (m_partCount == 0) return nullptr;
    return &m_parts[index >= 0 && index < m_partCount ? index : 0];
}
const NvNaviGraphParts* NvNaviGraphData::GetPart(zk_int32 index) const {
    return const_cast<NvNaviGraphData*>(this)->GetPart(index);
}

// Follows the same rule as GetPart: a bad index gives gate 0, and null means there are no gates.
NvNaviGraphGate* NvNaviGraphData::GetGate(zk_int32 index) {
    if (m_gateCount == 0) return nullptr;
    return &m_gates[index >= 0 && index < m_gateCount ? index : 0];
}
const NvNaviGraphGate* NvNaviGraphData::GetGate(zk_int32 index) const {
    return const_cast<NvNaviGraphData*>(this)->GetGate(index);
}

// Reads the link from the image on each call, so a cost written by SetGateLinkCost is seen at
// once. A bad index reads link 0; a graph without links gives an impassable link that leads to no
// gate.
NvNaviGraphGateLink NvNaviGraphData::GetGateLink(zk_int32 index) const {
    if (m_linkCount == 0) return NvNaviGraphGateLink{0, kNvNoGate, kNvImpassableCost};
    const zk_int32 at = index >= 0 && index < m_linkCount ? index : 0;
    const zk_uint8* p = m_image + m_links + static_cast<zk_uint32>(at) * NvNaviGraphGate::kLinkSize;
    return NvNaviGraphGateLink{NvNaviGraphDataLayout::I32(p), NvNaviGraphDataLayout::I32(p + 4),
                               NvNaviGraphDataLayout::F32(p + 8)};
}

// Unlike the reading side, a bad index is ignored here, so it cannot change link 0. The cost is
// the third 4-byte field of the record.
void NvNaviGraphData::SetGateLinkCost(zk_int32 index, zk_float32 cost) {
    if (index < 0 || index >= m_linkCount) return;
    NvNaviGraphImage::StoreF32(m_image + m_links + static_cast<zk_uint32>(index) * NvNaviGraphGate::kLinkSize + 8, cost);
}

zk_int32 NvNaviGraphData::GetGateNode(zk_int32 entry) const {
    if (entry < 0 || entry >= m_gateNodeCount) return kNvNoId;
    return NvNaviGraphDataLayout::I32(m_image + m_gateNodes + 4u * static_cast<zk_uint32>(entry));
}

// The limit is the space up to the end of the file and not the list's true length, so entries
// should come from a part's own first gate and gate count.
zk_int32 NvNaviGraphData::GetPartGate(zk_int32 entry) const {
    if (entry < 0 || entry >= m_partGateCount) return kNvNoId;
    return NvNaviGraphDataLayout::I16(m_image + m_partGates + 2u * static_cast<zk_uint32>(entry));
}

// Moves the loaded copy in place, so repeated calls add up. Link costs are not touched.
void NvNaviGraphData::Translate(const Vector4& offset) {
    for (zk_int32 p = 0; p < m_partCount; ++p) m_parts[p].Translate(offset);
    for (zk_int32 g = 0; g < m_gateCount; ++g) {
        const Vector4 at = m_gates[g].GetPosition();
        m_gates[g].SetPosition(Vector4{at.x + offset.x, at.y + offset.y, at.z + offset.z, 0.0f});
    }
}

// Adds a reference, creating the table on first use. Each call needs its own ReleaseProfile.
// Running out of memory is not reported: if the table itself cannot be allocated, FindProfile
// keeps answering null for the key.
void NvNaviGraphData::AddProfile(zk_int32 key) {
    auto found = m_profiles.find(key);
    if (found != m_profiles.end()) {
        ++found->second->refCount;
        return;
    }
    void* block = m_allocator->Allocate(sizeof(NvProfileCostTable));
    if (block == nullptr) return;
    NvProfileCostTable* table = new (block) NvProfileCostTable{NvProfileCostTable::kHoldsStale, 0, 0, nullptr};
    if (m_linkCount > 0) {
        // Without room for the states the table stays empty and every look-up in it finds nothing.
        table->states = static_cast<NvLinkState*>(m_allocator->Allocate(sizeof(NvLinkState) * m_linkCount));
        if (table->states != nullptr) {
            table->stateCount = m_linkCount;
            // New states are impassable as well as stale, so a link does not count as open before
            // its state has been worked out.
            for (zk_int32 i = 0; i < m_linkCount; ++i) table->states[i] = NvLinkState{NvLinkState::kImpassable, NvLinkState::kStale};
        }
    }
    m_profiles.insert(key, table);
    m_changed = true;
    // The table starts with a count of 0, so this makes the first reference 1, just as the branch
    // above turns 1 into 2.
    ++table->refCount;
}

void NvNaviGraphData::ReleaseProfile(zk_int32 key) {
    auto found = m_profiles.find(key);
    if (found == m_profiles.end()) return;
    NvProfileCostTable* table = found->second;
    // Tests the count before lowering it: from 2 it drops to 1 and the table stays, from 1 the
    // table is destroyed.
    if (table->refCount-- > 1) return;
    // Leaves the map before it is freed, so the map never holds a pointer to a destroyed table.
    m_profiles.erase(found);
    DestroyProfile(table);
}

// Frees the table only; removing its map entry is left to the caller, as Release does by clearing
// the whole map after its loop.
void NvNaviGraphData::DestroyProfile(NvProfileCostTable* table) {
    if (table->states != nullptr) m_allocator->Free(table->states);
    table->~NvProfileCostTable();
    m_allocator->Free(table);
}

NvProfileCostTable* NvNaviGraphData::FindProfile(zk_int32 key) {
    auto found = m_profiles.find(key);
    return found != m_profiles.end() ? found->second : nullptr;
}
const NvProfileCostTable* NvNaviGraphData::FindProfile(zk_int32 key) const {
    return const_cast<NvNaviGraphData*>(this)->FindProfile(key);
}

// Answers the first profile in map order whose table is marked. The mark can outlast the stale
// states themselves until RefreshDirty has looked at them.
zk_int32 NvNaviGraphData::FindDirtyProfile() const {
    for (const auto& entry : m_profiles)
        if ((entry.second->flags & NvProfileCostTable::kHoldsStale) != 0) return entry.first;
    return kNvNoId;
}

// The pointer leads into the profile's table and ends with it, at the last ReleaseProfile or the
// next Load. Null means an unknown profile, a bad link index or a table without states.
NvLinkState* NvNaviGraphData::GetLinkState(zk_int32 profileKey, zk_int32 link) {
    NvProfileCostTable* table = FindProfile(profileKey);
    if (table == nullptr || link < 0 || link >= table->stateCount) return nullptr;
    return &table->states[link];
}
const NvLinkState* NvNaviGraphData::GetLinkState(zk_int32 profileKey, zk_int32 link) const {
    return const_cast<NvNaviGraphData*>(this)->GetLinkState(profileKey, link);
}

// Brings the marks up to date after stale states have been renewed. It lowers a table's mark once
// none of its states is stale, and m_changed once no table is marked, which makes later calls
// return at once.
void NvNaviGraphData::RefreshDirty() {
    if (m_image == nullptr || !m_changed) return;
    bool stale = false;
    for (auto& entry : m_profiles) {
        NvProfileCostTable* table = entry.second;
        if ((table->flags & NvProfileCostTable::kHoldsStale) == 0) continue;
        bool holds = false;
        // Stops at the first stale state, since one is enough to keep the table marked. A table
        // without states loses its mark here.
        for (zk_int32 i = 0; i < table->stateCount && !holds; ++i)
            holds = (table->states[i].flags & NvLinkState::kStale) != 0;
        if (!holds) table->flags &= static_cast<zk_uint8>(~NvProfileCostTable::kHoldsStale);
        stale = stale || holds;
    }
    m_changed = stale;
}

void NvNaviGraphData::SetTriangleFlags(const zk_int32* ids, zk_int32 count, zk_uint32 bits) {
    EditTriangleFlags(ids, count, bits, FlagEdit::kSet);
}
void NvNaviGraphData::ClearTriangleFlags(const zk_int32* ids, zk_int32 count, zk_uint32 bits) {
    EditTriangleFlags(ids, count, bits, FlagEdit::kClear);
}
void NvNaviGraphData::SetTriangleKind(const zk_int32* ids, zk_int32 count, zk_uint32 kind) {
    EditTriangleFlags(ids, count, kind, FlagEdit::kKind);
}

// Applies one edit to a list of triangles and collects which bits really changed in which part.
// The stale marking runs once at the end, over the collected pairs, because it visits the links of
// every profile concerned.
void NvNaviGraphData::EditTriangleFlags(const zk_int32* ids, zk_int32 count, zk_uint32 bits, FlagEdit edit) {
    if (ids == nullptr || count <= 0 || m_partCount == 0) return;
    ZKUT::PODVector<FlagChange> changes(GetTempHeapAllocator());
    for (zk_int32 i = 0; i < count; ++i) {
        NvNaviGraphParts* part = GetPart(NvPartIndexOf(ids[i]));
        const zk_int32 triangle = NvElementIndexOf(ids[i]);
        if (part->GetTriangleCount() == 0) continue;
        const zk_uint32 old = part->GetTriangleFlags(triangle);
        zk_uint32 now = old;
        zk_uint32 changed = 0;
        switch (edit) {
            case FlagEdit::kSet:
                now = old | bits;
                // Only bits that were not set before count as changed: old 5 with bits 6 gives 7,
                // and the change is 2.
                changed = bits & ~old;
                break;
            case FlagEdit::kClear:
                now = old & ~bits;
                changed = bits & old;
                break;
            case FlagEdit::kKind:
                // Replaces the field 0x78 and keeps the other bits, so the kind has to be passed
                // already shifted into that field. Old 0x19 with kind 0x20 gives 0x21, and the
                // change is 0x19 ^ 0x21 = 0x38.
                now = bits | (old & ~0x78u);
                changed = old ^ now;
                break;
        }
        part->SetTriangleFlags(triangle, now);
        // An edit that leaves the flags as they were makes no link state stale.
        if (changed == 0) continue;
        bool repeated = false;
        // Many triangles of one part usually change the same bits, and one entry for them is
        // enough, because the marking works on whole parts.
        for (const FlagChange& seen : changes) repeated = repeated || (seen.part == part->GetPartIndex() && seen.bits == changed);
        // A pair that cannot be stored is dropped; the flag word keeps its new value.
        if (!repeated) (void)changes.TryPushBack(FlagChange{part->GetPartIndex(), changed});
    }
    MarkStale(changes.data(), static_cast<zk_int32>(changes.size()));
}

// For each change, picks the profiles it can affect and marks their states for links belonging to
// the changed part. States are only marked here; their cost stays as it is until someone renews
// them.
void NvNaviGraphData::MarkStale(const FlagChange* changes, zk_int32 count) {
    for (zk_int32 c = 0; c < count; ++c) {
        const zk_uint32 bits = changes[c].bits;
        const zk_int32 partKey = NvPartKeyOf(GetPart(changes[c].part)->GetPartKey());
        for (auto& entry : m_profiles) {
            const zk_uint32 key = static_cast<zk_uint32>(entry.first);
            // A change in 0x7, 0x78 or 0x100 concerns every profile, and one in 0x600 only
            // profiles whose key has neither bit of 0xC0. So 0x200 matters for key 0x01 but not
            // for key 0x40, and 0x80 alone matters for none.
            const bool matters = (bits & 7u) != 0 || (bits & 0x78u) != 0 ||
                                 ((bits & 0x3F80u) != 0 &&
                                  ((bits & 0x100u) != 0 || ((bits & 0x600u) != 0 && (key & 0xC0u) == 0)));
            if (!matters) continue;
            NvProfileCostTable* table = entry.second;
            for (zk_int32 i = 0; i < table->stateCount; ++i) {
                NvLinkState& state = table->states[i];
                if ((state.flags & NvLinkState::kStale) != 0) continue;
                // State i belongs to link i of the image, so the link's part key tells whether the
                // state depends on the changed part.
                if (NvPartKeyOf(GetGateLink(i).partKey) != partKey) continue;
                state.flags |= NvLinkState::kStale;
                // State, table and graph are marked together: FindDirtyProfile looks only at the
                // table's mark, and RefreshDirty does nothing unless m_changed is set.
                table->flags |= NvProfileCostTable::kHoldsStale;
                m_changed = true;
            }
        }
    }
}
