// Loads arbitrary bytes as a prefab file ("PFBB") and, when they load, walks every view: every
// node, record, attribute and chunk a loaded file reaches lies inside it, every IsValid answers
// without reading outside it, and a refused file leaves the previous data in place.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/CappedAllocator.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"

namespace PfbbLoaderFuzz {

using namespace PrefabLib;

// A null view passes. The sum is taken in 64 bits because an offset near the top of 32 bits would
// wrap: 0xFFFFFFF0 + 0x20 would come out as 0x10 and look inside.
void Inside(const PfPrefabItem& item, zk_uint32 size) {
    if (!item.IsNull() && static_cast<zk_uint64>(item.GetOffset()) + size > item.GetFileSize()) std::abort();
}

void Data(const PfPrefabData& data, const PfPrefabItem& file) {
    if (data.IsNull()) return;
    // A data view has no end of its own: its size must be whatever remains from its first byte to
    // the end of the file, hence the exact match on the end.
    if (data.bytes < file.GetFile() || data.bytes + data.size != file.GetFile() + file.GetFileSize()) std::abort();
    (void)data.ReadU32(0);
}

void Attribute(const PfPrefabAttribute& attribute, const PfPrefabItem& file) {
    Inside(attribute, PfPrefabAttribute::kSize);
    // An attribute that fails its own check may still be reached, but it must hand out neither
    // chunks nor data.
    if (!attribute.IsValid()) {
        if (!attribute.GetChunkBlock(0).IsNull() || !attribute.GetData().IsNull()) std::abort();
        return;
    }
    // Stops below the count, so a null chunk here is a failure, not the end of the list.
    for (zk_uint32 c = 0; c < attribute.GetChunkBlockCount(); ++c) {
        const PfPrefabChunk chunk = attribute.GetChunkBlock(c);
        if (chunk.IsNull()) std::abort();
        Inside(chunk, PfPrefabChunk::kSize);
        Data(chunk.GetData(), file);
        (void)chunk.GetEventCount();
        (void)chunk.GetEventArrayOffset();
    }
    (void)attribute.HasChunk(PfPrefabChunk::kProgram);
    Data(attribute.GetData(), file);
    (void)attribute.GetProgramChunk();
}

}  // namespace PfbbLoaderFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace PfbbLoaderFuzz;
    // The limit also keeps the casts of size to 32 bits lossless.
    if (size > (1u << 20)) return 0;
    ZKTest::CappedAllocator allocator;
    PrefabBinaryData prefab(&allocator);
    const bool loaded = prefab.SetData(size != 0 ? data : nullptr, static_cast<zk_uint32>(size));
    const PfPrefabProject& project = prefab.GetProject();
    if (loaded != !project.IsNull() || (loaded && !project.IsValid())) std::abort();
    if (!loaded) {
        // Nothing was loaded before this call, so the data a refusal leaves in place is null.
        if (prefab.GetData() != nullptr) std::abort();
        (void)project.IsValid();
        return 0;
    }
    if (!project.IsFixedUp()) std::abort();
    // Runs one past the last node on purpose: with 3 nodes, indices 0 to 2 must give a view and
    // index 3 a null one. The null node still goes through the body, so its accessors are
    // exercised too.
    for (zk_uint32 i = 0; i <= project.GetNodeCount(); ++i) {
        const PfPrefabNode node = project.GetNode(i);
        if (node.IsNull() != (i == project.GetNodeCount())) std::abort();
        Inside(node, PfPrefabNode::kSize);
        for (zk_uint32 a = 0; a <= node.GetAttributeCount(); ++a) {
            const PfPrefabAttribute attribute = node.GetAttribute(a);
            if (attribute.IsNull() != (a == node.GetAttributeCount())) std::abort();
            if (!attribute.IsNull()) Attribute(attribute, project);
        }
        Data(node.GetRecordIdData(), project);
        Data(node.GetPlacementData(), project);
    }
    for (zk_uint32 i = 0; i <= project.GetRecordCount(); ++i) {
        const PfPrefabRecord record = project.GetRecord(i);
        if (record.IsNull() != (i == project.GetRecordCount())) std::abort();
        // Unlike the node loop, this one ends at the null record.
        if (record.IsNull()) break;
        Inside(record, PfPrefabRecord::kSize);
        char16_t name[16];
        (void)record.GetName(name, 16);
        for (zk_uint32 a = 0; a <= record.GetAttributeCount(); ++a) {
            const PfPrefabAttribute attribute = record.GetAttribute(a);
            if (attribute.IsNull() != (a == record.GetAttributeCount())) std::abort();
            if (!attribute.IsNull()) Attribute(attribute, project);
        }
        // The cap bounds the searches per input. Any hit will do, so records sharing an id pass.
        if (i < 64 && project.FindRecord(record.GetId()).IsNull()) std::abort();
        (void)record.FindAttribute(102);
    }
    // A second load of the same bytes over the loaded data: refused or accepted, the data stays whole.
    const zk_uint8* before = prefab.GetData();
    // Only a refusal must keep the pointer; an accepted load may replace it.
    if (!prefab.SetData(data, static_cast<zk_uint32>(size)) && prefab.GetData() != before) std::abort();
    return 0;
}
