/*
 * Builds the typed chunks of a material definition and moves them in and out of a memory manager's
 * care. Constructors declare the members in file order, and CreateMtdChunk supplies the nested
 * chunks by id. Attaching unloads the members before registering them; detaching withdraws them
 * and clears the chunk, so its contents do not survive either way of leaving.
 */
#include "KWLibBin/MtlDataBin.h"

#include <cstring>

namespace ns_MtlDataBin {

using namespace KWLibBin;

// The order carries meaning: four widths for each of three element kinds. "int3" is at index 6,
// where 6 / 4 = 1 is the integer group and 6 % 4 + 1 = 3 the width.
const char* const kValueTypeNames[kValueTypeCount] = {"bool", "bool2", "bool3", "bool4", "int",   "int2",
                                                      "int3", "int4",  "float", "float2", "float3", "float4"};

int FindValueType(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < kValueTypeCount; ++i)
        if (std::strcmp(name, kValueTypeNames[i]) == 0) return i;
    return -1;
}

CChunk* CreateMtdChunk(std::uint32_t chunkId) {
    switch (chunkId) {
        case kRootChunkId: return new CMTDRootChunk;
        case kHeaderChunkId: return new CMTDHeaderChunk;
        case kMaterialChunkId: return new CMTDMaterialChunk;
        case kDataSetChunkId: return new CMTDDataSetChunk;
        case kParamChunkId: return new CMTDParamChunk;
        case kValueU8ChunkId: return new CMTDValueU8Chunk;
        case kValueS32ChunkId: return new CMTDValueS32Chunk;
        case kValueF32ChunkId: return new CMTDValueF32Chunk;
        case kTexmapChunkId: return new CMTDTexmapChunk;
        default: return new CChunkExt(chunkId);
    }
}

CMTDChunk::CMTDChunk(std::uint32_t chunkId) : CChunkExt(chunkId), schemaId(chunkId) { hasSchema = true; }

void CMTDChunk::Clear() {
    CChunkExt::Clear();
    // Set after the base clear, so that a cleared chunk still carries the id and byte order of its
    // schema.
    id = schemaId;
    bigEndian = false;
}

CChunk* CMTDChunk::CreateChunk(std::uint32_t chunkId, bool) { return CreateMtdChunk(chunkId); }

void CMTDChunk::AttachManager(CItemManager* itemManager) {
    if (!itemManager) {
        DetachManager();
        return;
    }
    // Members are unloaded before they register, so none joins the manager with data already in
    // memory.
    UnloadItems(true);
    CChunkExt::AttachManager(itemManager);
    SetMemberManagers(itemManager);
}

void CMTDChunk::SetMemberManagers(CItemManager* itemManager) {
    // Each entry's function casts the member back to the type it was declared with. Members added
    // through Declare, such as the integers of a texture map, are not in this list.
    for (std::int32_t i = 0; i < clients.GetLength(); ++i) clients[i].setManager(clients[i].member, this, itemManager);
}

void CMTDChunk::DetachManager() {
    SetMemberManagers(nullptr);
    CChunkExt::DetachManager();
}

CMTDHeaderChunk::CMTDHeaderChunk() : CMTDChunk(kHeaderChunkId) {
    DeclareClient(signature);
    Declare(version);
}

void CMTDHeaderChunk::AttachManager(CItemManager* itemManager) {
    if (itemManager) {
        // Four bytes on record and none in memory: the manager accounts for them when they are read.
        signature.Resize(4);
        signature.Unload(true);
    }
    CMTDChunk::AttachManager(itemManager);
}

void CMTDHeaderChunk::DetachManager() {
    CMTDChunk::DetachManager();
    // Comes after the base call because that call clears the chunk.
    signature.Resize(4);
}

CMTDTexmapChunk::CMTDTexmapChunk() : CMTDChunk(kTexmapChunkId) {
    DeclareClient(name);
    Declare(firstInteger);
    Declare(secondInteger);
}

CMTDParamChunk::CMTDParamChunk() : CMTDChunk(kParamChunkId) {
    DeclareClient(name);
    DeclareClient(typeName);
    DeclareClient(values);
    DeclareClient(extensions);
}

CMTDDataSetChunk::CMTDDataSetChunk() : CMTDChunk(kDataSetChunkId) {
    DeclareClient(name);
    DeclareClient(params);
    DeclareClient(texmaps);
    DeclareClient(extensions);
}

CMTDMaterialChunk::CMTDMaterialChunk() : CMTDChunk(kMaterialChunkId) {
    DeclareClient(shaderText);
    DeclareClient(secondText);
    DeclareClient(dataSets);
    DeclareClient(extensions);
}

// The wrappers receive the addresses of two pointers that the class declares ahead of them;
// declared later, those pointers would be reset to null after the wrappers were built. The final
// Clear creates the first header and material.
CMTDRootChunk::CMTDRootChunk() : CMTDChunk(kRootChunkId), header(&headerChunk), material(&materialChunk) {
    DeclareClient(header);
    DeclareClient(material);
    DeclareClient(extensions);
    Clear();
}

void CMTDRootChunk::Clear() {
    CMTDChunk::Clear();
    // A root always has a header and a material, new empty ones after a clear.
    if (CMTDHeaderChunk* fresh = new CMTDHeaderChunk) header.SetChunk(fresh);
    if (CMTDMaterialChunk* fresh = new CMTDMaterialChunk) material.SetChunk(fresh);
}

void CMTDRootChunk::DetachManager() {
    // The clear gives new chunks; detached, the header holds room for its four signature bytes.
    CMTDChunk::DetachManager();
    // Runs on the header made by the clear, whose constructor declares the signature without
    // sizing it.
    if (headerChunk) headerChunk->DetachManager();
    if (materialChunk) materialChunk->DetachManager();
}

}  // namespace ns_MtlDataBin
