// Builds face-model files in memory for tests, fuzz corpora and benchmarks: EGM shape modes, EGT
// texture modes, TRI meshes with labels and morphs, and CTL controls with their statistics, laid
// out field by field as their readers expect. The header counts come from the lists each
// description holds; tests that need a lying header patch it with PatchU32, and truncations cut
// it with Truncated.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"       // Truncated
#include "Fixtures/FontFileWriter.h"  // PatchU32

namespace ZKTest {

typedef std::vector<zk_uint8> Bytes;

struct FaceGenEgmModeSpec {
    float scale = 1.0f;
    std::vector<zk_int16> values;  // x, y, z per vertex
};

struct FaceGenEgmSpec {
    std::string magic = "FREGM002";
    zk_uint32 vertexCount = 0;
    zk_uint32 basisId = 0;
    std::vector<FaceGenEgmModeSpec> symmetric;
    std::vector<FaceGenEgmModeSpec> asymmetric;
};
Bytes WriteFaceGenEgm(const FaceGenEgmSpec& spec);

struct FaceGenEgtModeSpec {
    float scale = 1.0f;
    std::vector<zk_int8> planes;  // plane 0, 1, 2, each rows x columns bytes
};

struct FaceGenEgtSpec {
    std::string magic = "FREGT003";
    zk_uint32 rows = 0;
    zk_uint32 columns = 0;
    zk_uint32 basisId = 0;
    std::vector<FaceGenEgtModeSpec> symmetric;
    std::vector<FaceGenEgtModeSpec> asymmetric;
};
Bytes WriteFaceGenEgt(const FaceGenEgtSpec& spec);

// A TRI label is written with a terminating character counted in its length; UTF-16 when the
// file's wide flag is set, else the low byte of each unit.
struct FaceGenTriLabelledVertexSpec {
    zk_uint32 vertexIndex = 0;
    std::u16string label;
};
struct FaceGenTriSurfacePointSpec {
    zk_uint32 triangleIndex = 0;
    std::array<float, 3> coordinates = {0.0f, 0.0f, 0.0f};
    std::u16string label;
};
struct FaceGenTriDiffMorphSpec {
    std::u16string label;
    float scale = 1.0f;
    std::vector<zk_int16> values;  // x, y, z per base vertex
};
struct FaceGenTriStatMorphSpec {
    std::u16string label;
    std::vector<zk_uint32> vertexIndices;
};

struct FaceGenTriSpec {
    std::string magic = "FRTRI003";
    std::vector<std::array<float, 3>> vertices;       // base vertices
    std::vector<std::array<float, 3>> extraVertices;  // the stat morphs' target positions
    std::vector<std::array<zk_uint32, 3>> triangles;
    std::vector<std::array<zk_uint32, 4>> quads;
    std::vector<FaceGenTriLabelledVertexSpec> labelledVertices;
    std::vector<FaceGenTriSurfacePointSpec> surfacePoints;
    bool hasTexture = false;
    bool wideLabels = false;
    // With hasTexture: none means one pair per base vertex and no index lists.
    std::vector<std::array<float, 2>> texCoords;
    std::vector<std::array<zk_uint32, 3>> triangleTexIndices;
    std::vector<std::array<zk_uint32, 4>> quadTexIndices;
    std::vector<FaceGenTriDiffMorphSpec> diffMorphs;
    std::vector<FaceGenTriStatMorphSpec> statMorphs;
};
Bytes WriteFaceGenTri(const FaceGenTriSpec& spec);
// Byte offsets of the TRI header's counts (from the start of the file).
constexpr zk_size_t kFaceGenTriExtraVertexCountOffset = 44;

struct FaceGenCtlControlSpec {
    std::vector<float> direction;  // the list's coefficient count of values
    std::u16string label;          // written whole, without a terminator
};
struct FaceGenCtlAttributeSpec {
    std::vector<float> direction;
    float offset = 0.0f;
};
struct FaceGenCtlGroupMorphSpec {
    std::vector<float> geometry;
    std::vector<float> texture;
    float offset = 0.0f;
};
// Means are n values, matrices n x n row-major; an extra distribution writes the means and the
// joint matrix only.
struct FaceGenCtlDistributionSpec {
    std::vector<float> geometryMean;
    std::vector<float> textureMean;
    std::vector<float> joint;
    std::vector<float> geometry;
    std::vector<float> texture;
};
struct FaceGenCtlStatsSpec {
    FaceGenCtlAttributeSpec attributes[5][2][2];  // [group][attribute][kind]
    FaceGenCtlGroupMorphSpec groupMorphs[5][5];   // [from][to], the diagonal unused
    FaceGenCtlDistributionSpec groups[5];
    std::vector<FaceGenCtlDistributionSpec> extra;  // none, or the two of section 4
};
// Statistics over g geometry and t texture coefficients (g, t >= 2): attribute 0 of every group
// and kind is 2 along the first axis, attribute 1 one along the first and 3 along the second,
// offset 10 x group + attribute; group morphs are unit vectors; means hold group + index / 10,
// matrices are the identity times (group + 1). With extra, both section-4 distributions.
FaceGenCtlStatsSpec MakeFaceGenCtlStats(zk_uint32 g, zk_uint32 t, bool extra);

struct FaceGenCtlSpec {
    std::string magic = "FRCTL001";  // "FRCTL002" writes UTF-16 labels
    zk_uint32 firstIdentifier = 1;
    zk_uint32 secondIdentifier = 1;
    zk_uint32 counts[4] = {0, 0, 0, 0};  // GS, GA, TS, TA
    std::vector<FaceGenCtlControlSpec> controls[4];
    bool writeStatistics = true;  // sections 1 to 3, then section 4 when stats.extra is not empty
    FaceGenCtlStatsSpec stats;
};
Bytes WriteFaceGenCtl(const FaceGenCtlSpec& spec);
// A small valid control set: two geometry-symmetric controls, one asymmetric and one texture
// control over 2, 1 and 2 coefficients, with statistics over 2 and 2 (section 4 included).
FaceGenCtlSpec MakeSmallFaceGenCtl();
// Where statistics section 4 starts in the control set WriteFaceGenCtl makes of the same
// description, so tests can cut or patch the file there.
zk_size_t FaceGenCtlSection4Offset(const FaceGenCtlSpec& spec);

// A small valid file of each kind and damaged variants (truncated, wrong magic, lying counts),
// by name; the first byte of each seed is its kind: 0 EGM, 1 EGT, 2 TRI, 3 CTL.
std::vector<std::pair<std::string, Bytes>> FaceGenFileSeeds();

}  // namespace ZKTest
