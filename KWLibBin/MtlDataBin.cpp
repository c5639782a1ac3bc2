#include "KWLibBin/MtlDataBin.h"

#include <cstring>

namespace ns_MtlDataBin {

using namespace KWLibBin;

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
    id = schemaId;
    bigEndian = false;
}

CChunk* CMTDChunk::CreateChunk(std::uint32_t chunkId, bool) { return CreateMtdChunk(chunkId); }

void CMTDChunk::AttachManager(CItemManager* itemManager) {
    if (!itemManager) {
        DetachManager();
        return;
    }
    UnloadItems(true);
    CChunkExt::AttachManager(itemManager);
    SetMemberManagers(itemManager);
}

void CMTDChunk::DetachManager() {
    SetMemberManagers(nullptr);
    CChunkExt::DetachManager();
}

CMTDHeaderChunk::CMTDHeaderChunk() : CMTDChunk(kHeaderChunkId) {
    Declare(signature);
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
    signature.Resize(4);
}

void CMTDHeaderChunk::SetMemberManagers(CItemManager* itemManager) { signature.SetManager(this, itemManager); }

CMTDTexmapChunk::CMTDTexmapChunk() : CMTDChunk(kTexmapChunkId) {
    Declare(name);
    Declare(firstInteger);
    Declare(secondInteger);
}

void CMTDTexmapChunk::SetMemberManagers(CItemManager* itemManager) { name.SetManager(this, itemManager); }

CMTDParamChunk::CMTDParamChunk() : CMTDChunk(kParamChunkId) {
    Declare(name);
    Declare(typeName);
    Declare(values);
    Declare(extensions);
}

void CMTDParamChunk::SetMemberManagers(CItemManager* itemManager) {
    name.SetManager(this, itemManager);
    typeName.SetManager(this, itemManager);
    values.SetManager(this, itemManager);
    extensions.SetManager(this, itemManager);
}

CMTDDataSetChunk::CMTDDataSetChunk() : CMTDChunk(kDataSetChunkId) {
    Declare(name);
    Declare(params);
    Declare(texmaps);
    Declare(extensions);
}

void CMTDDataSetChunk::SetMemberManagers(CItemManager* itemManager) {
    name.SetManager(this, itemManager);
    params.SetManager(this, itemManager);
    texmaps.SetManager(this, itemManager);
    extensions.SetManager(this, itemManager);
}

CMTDMaterialChunk::CMTDMaterialChunk() : CMTDChunk(kMaterialChunkId) {
    Declare(shaderText);
    Declare(secondText);
    Declare(dataSets);
    Declare(extensions);
}

void CMTDMaterialChunk::SetMemberManagers(CItemManager* itemManager) {
    shaderText.SetManager(this, itemManager);
    secondText.SetManager(this, itemManager);
    dataSets.SetManager(this, itemManager);
    extensions.SetManager(this, itemManager);
}

CMTDRootChunk::CMTDRootChunk() : CMTDChunk(kRootChunkId), header(&headerChunk), material(&materialChunk) {
    Declare(header);
    Declare(material);
    Declare(extensions);
    Clear();
}

void CMTDRootChunk::Clear() {
    CMTDChunk::Clear();
    // A root always has a header and a material, empty ones after a clear; they follow the root's
    // manager.
    if (CMTDHeaderChunk* fresh = new CMTDHeaderChunk) {
        header.SetChunk(fresh);
        fresh->InheritManager(this);
    }
    if (CMTDMaterialChunk* fresh = new CMTDMaterialChunk) {
        material.SetChunk(fresh);
        fresh->InheritManager(this);
    }
}

void CMTDRootChunk::DetachManager() {
    if (headerChunk) headerChunk->DetachManager();
    if (materialChunk) materialChunk->DetachManager();
    CMTDChunk::DetachManager();
}

void CMTDRootChunk::SetMemberManagers(CItemManager* itemManager) {
    header.SetManager(this, itemManager);
    material.SetManager(this, itemManager);
    extensions.SetManager(this, itemManager);
}

}  // namespace ns_MtlDataBin
