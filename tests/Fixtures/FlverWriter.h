// FLVER model images built from a plain description: data for the model view and build tests, the
// renderer tests, the fuzz corpus and the benchmark. Tables are written back to back after the
// header in file order, then the strings, per-mesh arrays, layout members and extension blocks,
// then the data area (index data, then vertex data).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZKTest {

struct FlverBoneDesc {
    std::u16string name;
    float translation[3] = {0, 0, 0};
    float rotation[3] = {0, 0, 0};  // Euler angles about x, y, z in radians
    float scale[3] = {1, 1, 1};
    std::int16_t parent = -1;
    std::int16_t firstChild = -1;
    std::int16_t nextSibling = -1;
    std::int16_t fourthLink = -1;
    float boxMin[3] = {-1, -1, -1};
    float boxMax[3] = {1, 1, 1};
};

struct FlverDummyDesc {
    float position[3] = {0, 0, 0};
    float forward[3] = {0, 0, 1};
    float upward[3] = {0, 1, 0};
    std::uint32_t tag = 0;
    std::int16_t referenceId = 0;
    std::int16_t referenceBone = -1;
    std::int16_t attachBone = -1;
    std::uint8_t boneRelative = 0;
    std::uint8_t useUpward = 0;
};

struct FlverTextureDesc {
    std::u16string path;
    std::u16string typeName;
    float scale[2] = {1, 1};
    std::uint16_t value = 0;
};

struct FlverMaterialDesc {
    std::u16string name;
    std::u16string definitionPath;
    std::vector<FlverTextureDesc> textures;
    // Written after the strings; empty: offset 0.
    std::vector<std::uint8_t> extension;
};

struct FlverFaceSetDesc {
    std::uint32_t flags = 0;  // bits 24-27 level, bit 31 flagged group
    std::uint8_t topology = 0;
    std::uint8_t cullMode = 0;
    std::uint16_t paletteSize = 0;
    std::vector<std::uint32_t> indices;
    // Another face set (earlier in the table) whose index data this one shares; -1: its own.
    int shareDataWith = -1;
    // 32-byte records only.
    std::uint32_t firstIndex = 0;
};

struct FlverLayoutMemberDesc {
    std::uint32_t stream = 0;
    std::uint32_t offset = 0;
    std::uint32_t type = 2;
    std::uint32_t semantic = 0;
    std::uint32_t index = 0;
};

struct FlverStreamParamDesc {
    std::uint32_t kind = 0;
    std::uint32_t semanticIndex = 0;
    float first[4] = {1, 1, 1, 1};
    float second[4] = {0, 0, 0, 0};
};

struct FlverVertexBufferDesc {
    std::uint32_t flags = 0;  // stream number in bits 0-7; bit 29 keeps it out of combined declarations
    std::uint32_t layoutIndex = 0;
    std::uint32_t vertexSize = 12;
    std::uint32_t vertexCount = 0;
    // Filled with a byte pattern when empty and the buffer is not shared.
    std::vector<std::uint8_t> data;
    std::vector<FlverStreamParamDesc> streamParams;
    // An earlier buffer whose data this one shares (bit 28 is set); -1: ordinary.
    int sharedSource = -1;
    std::uint32_t sharedFirstVertex = 0;
};

struct FlverMeshDesc {
    std::uint8_t skinningMode = 0;
    std::uint16_t materialIndex = 0;
    std::uint16_t defaultBone = 0;
    std::vector<std::uint32_t> boneIndices;
    // Indices into the face-set and vertex-buffer tables.
    std::vector<std::uint32_t> faceSets;
    std::vector<std::uint32_t> vertexBuffers;
    // With bone ranges: this mesh's range addresses its bone array from this entry.
    std::uint16_t rangeFirst = 0;
};

struct FlverDescription {
    std::uint32_t version = 0x20010;
    std::uint8_t byteOrder = 'L';
    std::uint8_t wideNames = 1;
    std::int8_t indexBits = 16;
    std::uint8_t renderState52 = 0;
    std::uint32_t renderState53 = 0;
    float boundsMin[3] = {-1, -1, -1};
    float boundsMax[3] = {1, 1, 1};
    std::uint32_t count40 = 0;
    std::uint32_t count44 = 0;
    bool useBoneRanges = false;
    std::vector<FlverDummyDesc> dummies;
    std::vector<FlverMaterialDesc> materials;
    std::vector<FlverBoneDesc> bones;
    std::vector<FlverMeshDesc> meshes;
    std::vector<FlverFaceSetDesc> faceSets;
    std::vector<FlverVertexBufferDesc> vertexBuffers;
    std::vector<std::vector<FlverLayoutMemberDesc>> layouts;
};

// Record sizes the writer uses for a version (the reader's rules).
std::uint32_t FlverFaceSetRecordSize(std::uint32_t version);
std::uint32_t FlverTextureRecordSize(std::uint32_t version);

// Header field offsets tests patch to make bad files.
constexpr std::uint32_t kFlverHeaderVersion = 0x08;
constexpr std::uint32_t kFlverHeaderDataOffset = 0x0C;

std::vector<std::uint8_t> WriteFlver(const FlverDescription& description);

// A position-only layout (FLOAT3 at 0).
std::vector<FlverLayoutMemberDesc> FlverPositionLayout(std::uint32_t stream = 0);
// A rigid one-mesh model: one material with two textures, one triangle list of 3 vertices.
FlverDescription MakeSimpleFlver(std::uint32_t version = 0x20010);
// Two bones, a skinned mesh with two levels and a two-buffer mesh (positions + normals), a shared
// buffer, stream parameters, bone-relative dummies and an extension block.
FlverDescription MakeRichFlver(std::uint32_t version = 0x20010);
// meshCount rigid meshes, each with its own material, buffer and face set.
FlverDescription MakeManyMeshFlver(int meshCount);
// Named seed images for the fuzz target.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> FlverSeedImages();

}  // namespace ZKTest
