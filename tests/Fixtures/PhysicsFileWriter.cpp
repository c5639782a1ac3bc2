/*
 * Serialises descriptions of cloth mapping and "OBJB" files into little-endian bytes, and supplies
 * named seed inputs, some well formed and some deliberately malformed. A mapping file is written
 * in two passes: the tables go out first with zero offsets, then the blobs follow and their
 * positions are patched back in. The Make functions return editable descriptions, so a seed
 * changes a field and writes the result. The cloth creation seeds join a packfile and a mapping
 * file into one input.
 */
#include "Fixtures/PhysicsFileWriter.h"

#include <cstring>

#include "Fixtures/HavokPackfileWriter.h"

namespace PhysicsFileWriterDetail {

void Put32(std::vector<zk_uint8>& out, zk_uint32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(v >> (8 * i)));
}
void Set32(std::vector<zk_uint8>& out, size_t at, zk_uint32 v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = static_cast<zk_uint8>(v >> (8 * i));
}

// Blobs go after the tables; (at, blob) patches fill their offsets.
struct Blobs {
    std::vector<std::vector<zk_uint8>> data;
    std::vector<std::pair<size_t, size_t>> patches;
    // Notes the current end of out before Put32 appends a zero placeholder there, so the call must
    // come exactly where the pointer field belongs. An empty blob gets no patch and its offset
    // stays 0.
    void Pointer(std::vector<zk_uint8>& out, const std::vector<zk_uint8>& bytes) {
        if (!bytes.empty()) {
            patches.push_back({out.size(), data.size()});
            data.push_back(bytes);
        }
        Put32(out, 0);
    }
};

}  // namespace PhysicsFileWriterDetail

namespace ZKTest {

std::vector<zk_uint8> WriteClothMappingFile(const ClothMappingFile& file) {
    using namespace PhysicsFileWriterDetail;
    std::vector<zk_uint8> out(0x24, 0);
    out[0] = 'C';
    out[4] = file.version[0];
    out[5] = file.version[1];
    // Overrides change just the header's numbers: table 1 still begins at 0x24, and table 2 keeps
    // its real entries of 0x24 bytes each.
    Set32(out, 0x08, file.table1OffsetOverride.value_or(0x24));
    Set32(out, 0x0C, 12);
    Set32(out, 0x10, static_cast<zk_uint32>(file.table1.size()));
    Set32(out, 0x14, file.table2EntrySizeOverride.value_or(0x24));
    Set32(out, 0x18, file.table2CountOverride.value_or(static_cast<zk_uint32>(file.table2.size())));
    Set32(out, 0x1C, 16);
    Set32(out, 0x20, static_cast<zk_uint32>(file.table3.size()));
    Blobs blobs;
    for (zk_size_t i = 0; i < file.table1.size(); ++i) {
        const auto& [first, second] = file.table1[i];
        Put32(out, i < file.table1Words.size() ? file.table1Words[i] : 7);
        blobs.Pointer(out, first);
        blobs.Pointer(out, second);
    }
    size_t firstName = 0;
    for (size_t m = 0; m < file.table2.size(); ++m) {
        const ClothMappingMesh& mesh = file.table2[m];
        if (m == 0) firstName = out.size();
        std::vector<zk_uint8> name(mesh.name.begin(), mesh.name.end());
        // An empty name gets no terminator, because a lone zero byte would count as a blob and
        // produce a non-zero offset.
        if (!name.empty()) name.push_back(0);
        blobs.Pointer(out, name);
        for (const auto& array : mesh.arrays) blobs.Pointer(out, array);
        // The name and five array offsets fill 0x18 bytes, so these three words land at 0x18, 0x1C
        // and 0x20 and complete the 0x24-byte entry.
        Put32(out, mesh.vertexCount);
        Put32(out, mesh.triangleCount);
        Put32(out, mesh.subType);
    }
    for (const ClothMappingSetup& setup : file.table3) {
        Put32(out, setup.present);
        Put32(out, setup.word);
        Put32(out, setup.mask1);
        Put32(out, setup.mask2);
    }
    std::vector<size_t> at;
    for (const auto& blob : blobs.data) {
        // Rounds each blob's start up to a multiple of 4. In MakeClothMappingFile's output the
        // tables end at 0xBC, the first blob takes 4 bytes, "cape" with its terminator fills 0xC0
        // to 0xC4, and the next blob starts at 0xC8.
        out.resize((out.size() + 3) & ~size_t(3), 0);
        at.push_back(out.size());
        out.insert(out.end(), blob.begin(), blob.end());
    }
    for (const auto& [where, blob] : blobs.patches) Set32(out, where, static_cast<zk_uint32>(at[blob]));
    // Must follow the patch loop, which would otherwise overwrite the chosen value with the real
    // offset.
    if (file.firstNamePointerOverride && !file.table2.empty()) Set32(out, firstName, *file.firstNamePointerOverride);
    return out;
}

ClothMappingFile MakeClothMappingFile() {
    ClothMappingFile file;
    file.table1.push_back({{1, 2, 3, 4}, {}});
    ClothMappingMesh cape1;
    cape1.name = "cape";
    cape1.subType = 1;
    cape1.arrays[0] = {0, 0, 128, 63};
    // Copies the name too, so a lookup by name alone cannot tell the two entries apart; the
    // sub-type does.
    ClothMappingMesh cape2 = cape1;
    cape2.subType = 2;
    cape2.arrays[1] = {9, 9, 9, 9};
    ClothMappingMesh hem;
    hem.name = "hem";
    hem.subType = 1;
    file.table2 = {cape1, cape2, hem};
    file.table3 = {{1, 0, 0xF, 0x3}, {0, 0, 0, 0}};
    return file;
}

ClothMappingFile MakeSimClothMappingFile() {
    ClothMappingFile file;
    file.table1.push_back({{}, {}});
    file.table1Words = {0};
    const zk_uint32 vertices = 16;
    const zk_uint32 triangles = 18;
    std::vector<zk_uint8> positions(vertices * 16);
    for (zk_uint32 v = 0; v < vertices; ++v) {
        // A 4 by 4 grid with 0.25 spacing, rows going down from y = 2: vertex 5 is column 1, row
        // 1, at (0.25, 1.75, 0, 1).
        const float xyzw[4] = {0.25f * static_cast<float>(v % 4), 2.0f - 0.25f * static_cast<float>(v / 4), 0.0f, 1.0f};
        std::memcpy(&positions[v * 16], xyzw, 16);
    }
    std::vector<zk_uint8> normals(vertices * 16);
    for (zk_uint32 v = 0; v < vertices; ++v) {
        const float xyzw[4] = {0.0f, 0.0f, 1.0f, 0.0f};
        std::memcpy(&normals[v * 16], xyzw, 16);
    }
    std::vector<zk_uint8> indices;
    for (zk_uint32 y = 0; y < 3; ++y) {
        for (zk_uint32 x = 0; x < 3; ++x) {
            // First corner of one of 3 by 3 cells, each split into two triangles, which gives the
            // 18 above. For x = 1, y = 2, a is 9 and the triangles are 9, 10, 13 and 10, 14, 13;
            // the largest index used is 15.
            const zk_uint16 a = static_cast<zk_uint16>(y * 4 + x);
            for (zk_uint16 i : {a, zk_uint16(a + 1), zk_uint16(a + 4), zk_uint16(a + 1), zk_uint16(a + 5), zk_uint16(a + 4)}) {
                indices.push_back(static_cast<zk_uint8>(i));
                indices.push_back(static_cast<zk_uint8>(i >> 8));
            }
        }
    }
    ClothMappingMesh mesh;
    mesh.name = "capeMesh";
    mesh.subType = 0;
    mesh.arrays[0] = positions;
    mesh.arrays[1] = normals;
    mesh.arrays[4] = indices;
    mesh.vertexCount = vertices;
    mesh.triangleCount = triangles;
    ClothMappingMesh fixed = mesh;
    fixed.name = "capeStatic";
    fixed.subType = 1;
    fixed.arrays[2] = normals;
    file.table2 = {mesh, fixed};
    file.table3 = {{1, 0, 0x1, 0x0}, {1, 0, 0x2, 0x10000}};
    return file;
}

std::vector<zk_uint8> WriteBreakobjFile(zk_uint8 version, zk_uint8 second, const std::vector<zk_uint8>& body) {
    std::vector<zk_uint8> out{'O', 'B', 'J', 'B', version, second};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::pair<std::string, std::vector<zk_uint8>>> ClothMappingSeedFiles() {
    ClothMappingFile wrongVersion = MakeClothMappingFile();
    wrongVersion.version[0] = 2;
    ClothMappingFile lyingCount = MakeClothMappingFile();
    // Multiplied by the 0x24-byte entry size this is 0x240000000, which does not fit 32 bits;
    // 32-bit arithmetic would give 0x40000000.
    lyingCount.table2CountOverride = 0x10000000;
    ClothMappingFile namePastEnd = MakeClothMappingFile();
    namePastEnd.firstNamePointerOverride = 0x7FFFFFF0;
    // A mesh record whose vertex map starts at the last byte: half an entry before the end.
    ClothMappingFile mapAtEnd;
    mapAtEnd.table1 = {{{0xFF}, {}}};
    mapAtEnd.table1Words = {0};
    return {
        {"mapping.bin", WriteClothMappingFile(MakeClothMappingFile())},
        {"mesh_map_at_end.bin", WriteClothMappingFile(mapAtEnd)},
        {"empty_tables.bin", WriteClothMappingFile(ClothMappingFile{})},
        {"wrong_version.bin", WriteClothMappingFile(wrongVersion)},
        {"count_past_end.bin", WriteClothMappingFile(lyingCount)},
        {"name_past_end.bin", WriteClothMappingFile(namePastEnd)},
    };
}

// short.bin is spelled out because WriteBreakobjFile emits at least the six header bytes.
std::vector<std::pair<std::string, std::vector<zk_uint8>>> BreakobjSeedFiles() {
    return {
        {"objb.bin", WriteBreakobjFile(1, 0, {1, 2, 3, 4, 5})},
        {"header_only.bin", WriteBreakobjFile(1, 0, {})},
        {"version2.bin", WriteBreakobjFile(2, 0, {1})},
        {"short.bin", {'O', 'B', 'J'}},
        // Tables: count 2, an entry of one pair (keys 7, 0), then one of none (keys 9, 1); a
        // lying pair count; each ends with the keys looked up.
        {"table.bin", WriteBreakobjFile(1, 0, {0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x40, 1, 0, 0, 0, 3,
                                               0, 0, 0, 0, 0, 0x80, 0x3F, 9, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0, 0, 9, 0, 0, 0, 1, 0, 0, 0})},
        {"lying_pairs.bin", WriteBreakobjFile(1, 0, {0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF,
                                                     0xFF, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0})},
    };
}

std::vector<zk_uint8> JoinClothInput(const std::vector<zk_uint8>& packfile, const std::vector<zk_uint8>& mapping) {
    std::vector<zk_uint8> out;
    PhysicsFileWriterDetail::Put32(out, static_cast<zk_uint32>(packfile.size()));
    out.insert(out.end(), packfile.begin(), packfile.end());
    // Needs no length of its own: it is whatever follows the packfile. Its offsets still count
    // from the mapping's first byte, not from the start of the joined input.
    out.insert(out.end(), mapping.begin(), mapping.end());
    return out;
}

std::vector<std::pair<std::string, std::vector<zk_uint8>>> ClothCreateSeedFiles() {
    const std::vector<zk_uint8> cloth = MakeSimClothPackfile();
    const std::vector<zk_uint8> map = WriteClothMappingFile(MakeSimClothMappingFile());
    ClothMappingFile noMesh = MakeSimClothMappingFile();
    // Removes "capeMesh" while both set-ups stay, leaving "capeStatic" as the sole table 2 entry.
    noMesh.table2.erase(noMesh.table2.begin());
    // A mesh whose vertex count reaches past the end of the file.
    ClothMappingFile longMesh = MakeSimClothMappingFile();
    // At 16 bytes per vertex this is exactly 2^32 bytes, which 32-bit arithmetic wraps to 0.
    longMesh.table2[0].vertexCount = 0x10000000;
    longMesh.table2[1].triangleCount = 0xFFFFFFFF;
    return {
        {"cape_and_hem.bin", JoinClothInput(cloth, map)},
        {"bone_deform.bin", JoinClothInput(MakeSimClothPackfile(17), map)},
        {"missing_mesh.bin", JoinClothInput(cloth, WriteClothMappingFile(noMesh))},
        {"counts_past_end.bin", JoinClothInput(cloth, WriteClothMappingFile(longMesh))},
        {"old_cloth_file.bin", JoinClothInput(MakeClothPackfile(), map)},
    };
}

}  // namespace ZKTest
