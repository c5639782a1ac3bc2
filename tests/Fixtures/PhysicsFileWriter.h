// Builds cloth model mapping files and breakable-object ("OBJB") files for tests and fuzz
// corpora, with overrides to write malformed ones.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

struct ClothMappingMesh {
    std::string name;  // empty: pointer 0
    zk_uint32 subType = 0;
    std::vector<zk_uint8> arrays[5];  // the five data pointers; empty: pointer 0
    // At 0x18 and 0x1C: the vertex count (16 bytes per vertex in arrays 0-3) and the triangle
    // count (three 16-bit indices each in array 4).
    zk_uint32 vertexCount = 0;
    zk_uint32 triangleCount = 0;
};

struct ClothMappingSetup {
    zk_uint32 present = 1;
    zk_uint32 word = 0;
    zk_uint32 mask1 = 0;
    zk_uint32 mask2 = 0;
};

struct ClothMappingFile {
    zk_uint8 version[2] = {3, 2};
    // Table 1 entries: a word, then two blobs (empty: pointer 0).
    std::vector<std::pair<std::vector<zk_uint8>, std::vector<zk_uint8>>> table1;
    // The leading word of each table 1 entry (a mesh's simulated cloth index); 7 past the end.
    std::vector<zk_uint32> table1Words;
    std::vector<ClothMappingMesh> table2;
    std::vector<ClothMappingSetup> table3;
    std::optional<zk_uint32> table1OffsetOverride;
    std::optional<zk_uint32> table2CountOverride;
    std::optional<zk_uint32> table2EntrySizeOverride;
    // Written into the first table 2 entry's name pointer instead of the name's offset.
    std::optional<zk_uint32> firstNamePointerOverride;
};

// Header, table 1 at 0x24 (entries of 12 bytes), table 2 (0x24), table 3 (16), then the blobs and
// names.
std::vector<zk_uint8> WriteClothMappingFile(const ClothMappingFile& file);
// A file of one table 1 entry, meshes "cape" (key 1), "cape" (key 2) and "hem" (key 1), and two
// set-ups (the second without mapping).
ClothMappingFile MakeClothMappingFile();

// The mapping of MakeSimClothPackfile's cloth: meshes "capeMesh" (key 0: positions and normals)
// and "capeStatic" (key 1: positions, normals, tangents), 16 vertices and 18 triangles each;
// set-up "cape" selected by mask 1 bit 0, set-up "hem" by mask 1 bit 1 or mask 2 bit 16.
ClothMappingFile MakeSimClothMappingFile();

// "OBJB", the two version bytes, then the body.
std::vector<zk_uint8> WriteBreakobjFile(zk_uint8 version, zk_uint8 second, const std::vector<zk_uint8>& body);

std::vector<std::pair<std::string, std::vector<zk_uint8>>> ClothMappingSeedFiles();
std::vector<std::pair<std::string, std::vector<zk_uint8>>> BreakobjSeedFiles();
// Inputs of the cloth creation fuzz target: the packfile's size (32-bit little-endian), the cloth
// packfile, then the mapping file.
std::vector<zk_uint8> JoinClothInput(const std::vector<zk_uint8>& packfile, const std::vector<zk_uint8>& mapping);
std::vector<std::pair<std::string, std::vector<zk_uint8>>> ClothCreateSeedFiles();

}  // namespace ZKTest
