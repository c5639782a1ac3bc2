// The records that the face-model file readers fill: shape modes (EGM), texture modes (EGT), the
// base mesh with its morph targets (TRI) and the labelled controls with population statistics
// (CTL). Every list and matrix lives on the face-generation allocator, a process-wide pointer the
// face generation manager installs before any face data is read; a record given back frees its
// lists there. Plain data: the readers in FaceGenFileReaders.h fill them field by field.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

// The allocator every face-model list comes from; the class library's default heap until one is
// installed.
ZKKR::ZKAllocator* GetFaceGenAllocator();
// Installs the allocator for lists created from now on (null restores the default heap). Lists
// already made keep the heap they were made on.
void SetFaceGenAllocator(ZKKR::ZKAllocator* allocator);

// A growable list on the face-generation allocator current when it was made.
template <class T>
class FaceGenList : public std::vector<T, ZKStdAllocator<T>> {
public:
    typedef std::vector<T, ZKStdAllocator<T>> BaseType;
    FaceGenList() : BaseType(ZKStdAllocator<T>(GetFaceGenAllocator())) {}
};

struct FaceGenVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct FaceGenTexCoord {
    float u = 0.0f;
    float v = 0.0f;
};

// rows x columns floats, row-major: element (r, c) at r * columns + c. Coefficient vectors are
// n x 1, control directions 1 x n.
struct FaceGenMatrix {
    zk_uint32 rows = 0;
    zk_uint32 columns = 0;
    FaceGenList<float> values;

    // rows x columns zeros (0 x 0 empties the matrix).
    void Resize(zk_uint32 rowCount, zk_uint32 columnCount);
    float& At(zk_uint32 row, zk_uint32 column) { return values[static_cast<zk_size_t>(row) * columns + column]; }
    float At(zk_uint32 row, zk_uint32 column) const { return values[static_cast<zk_size_t>(row) * columns + column]; }
    zk_size_t GetCount() const { return values.size(); }
};

// A label as a file stores it: only the form named by isWide is filled, the other stays empty.
struct FaceGenLabel {
    FaceGenList<char> narrow;
    FaceGenList<zk_wchar> wide;
    zk_uint8 isWide = 0;
};

// --- EGM: shape modes ---------------------------------------------------------------------------

// One vertex offset per base vertex.
struct FaceGenEgmMode {
    FaceGenList<FaceGenVector3> offsets;
};

struct FaceGenEgmData {
    zk_uint32 basisId = 0;
    FaceGenList<FaceGenEgmMode> symmetricModes;
    FaceGenList<FaceGenEgmMode> asymmetricModes;
};

// --- EGT: texture modes -------------------------------------------------------------------------

// Three planes of rows x columns signed bytes in one block (plane 0, then 1, then 2), row after
// row; rowGap is added to the row length when the planes are walked.
struct FaceGenEgtMode {
    float scale = 0.0f;
    zk_uint32 columns = 0;
    zk_uint32 rows = 0;
    zk_uint32 rowGap = 0;
    FaceGenList<zk_int8> planes;

    // Plane 0, 1 or 2; null when the planes were not read.
    const zk_int8* GetPlane(zk_uint32 channel) const;
};

struct FaceGenEgtData {
    zk_uint32 basisId = 0;
    FaceGenList<FaceGenEgtMode> symmetricModes;
    FaceGenList<FaceGenEgtMode> asymmetricModes;
};

// --- TRI: base mesh and morph targets -----------------------------------------------------------

struct FaceGenTriTriangle {
    zk_uint32 indices[3] = {0, 0, 0};
};

struct FaceGenTriQuad {
    zk_uint32 indices[4] = {0, 0, 0, 0};
};

struct FaceGenTriLabelledVertex {
    zk_uint32 vertexIndex = 0;
    FaceGenLabel label;
};

struct FaceGenTriSurfacePoint {
    zk_uint32 triangleIndex = 0;
    float coordinates[3] = {0.0f, 0.0f, 0.0f};
    FaceGenLabel label;
};

// One offset per base vertex.
struct FaceGenTriDiffMorph {
    FaceGenLabel label;
    FaceGenList<FaceGenVector3> offsets;
};

// The new positions of the listed base vertices are the vertices from baseIndex onwards.
struct FaceGenTriStatMorph {
    FaceGenLabel label;
    zk_uint32 baseIndex = 0;
    FaceGenList<zk_uint32> vertexIndices;
};

struct FaceGenTriData {
    FaceGenList<FaceGenVector3> vertices;  // base vertices, then the stat morphs' targets
    FaceGenList<FaceGenTriTriangle> triangles;
    FaceGenList<FaceGenTriQuad> quads;
    FaceGenList<FaceGenTexCoord> textureCoordinates;
    FaceGenList<FaceGenTriTriangle> triangleTextureIndices;
    FaceGenList<FaceGenTriQuad> quadTextureIndices;
    FaceGenList<FaceGenTriLabelledVertex> labelledVertices;
    FaceGenList<FaceGenTriSurfacePoint> surfacePoints;
    FaceGenList<FaceGenTriDiffMorph> diffMorphs;
    FaceGenList<FaceGenTriStatMorph> statMorphs;
};

// --- CTL: controls and population statistics ----------------------------------------------------

// The four coefficient lists, in file order; a control list and the coefficient vector of the
// same kind share the index.
enum FaceGenCoefficientList : zk_uint32 {
    kFaceGenGeometrySymmetric = 0,
    kFaceGenGeometryAsymmetric = 1,
    kFaceGenTextureSymmetric = 2,
    kFaceGenTextureAsymmetric = 3,
    kFaceGenCoefficientListCount = 4,
};

// Population groups and the attribute controls of each.
constexpr zk_uint32 kFaceGenGroupCount = 5;
constexpr zk_uint32 kFaceGenAttributeCount = 2;
// Kinds of the statistics: 0 geometry (GS coefficients), 1 texture (TS coefficients).
constexpr zk_uint32 kFaceGenKindCount = 2;
constexpr zk_uint32 kFaceGenExtraDistributionCount = 2;

// A 1 x n direction over the coefficients of its list.
struct FaceGenLinearControl {
    FaceGenMatrix direction;
    FaceGenLabel label;
};

// Means are n x 1, the matrices square. The extra distributions fill only the two means and the
// joint matrix.
struct FaceGenDistribution {
    FaceGenMatrix geometryMean;
    FaceGenMatrix textureMean;
    FaceGenMatrix jointMatrix;
    FaceGenMatrix geometryMatrix;
    FaceGenMatrix textureMatrix;
};

struct FaceGenAttributeControl {
    FaceGenMatrix direction;  // 1 x GS for geometry, 1 x TS for texture
    float inverseSquaredNorm = 0.0f;
    float offset = 0.0f;
};

struct FaceGenGroupMorphControl {
    FaceGenMatrix geometryDirection;  // 1 x GS
    FaceGenMatrix textureDirection;   // 1 x TS
    float inverseSquaredNorm = 0.0f;
    float offset = 0.0f;
};

struct FaceGenCtlStats {
    zk_uint8 loaded = 0;  // set only when every section was read
    FaceGenDistribution groups[kFaceGenGroupCount];
    FaceGenAttributeControl attributes[kFaceGenGroupCount][kFaceGenAttributeCount][kFaceGenKindCount];
    // [from][to]; the diagonal stays empty.
    FaceGenGroupMorphControl groupMorphs[kFaceGenGroupCount][kFaceGenGroupCount];
    // Per [group][kind]: the unit direction of attribute 0, then the unit part of attribute 1
    // orthogonal to it, each 1 x n.
    FaceGenMatrix orthonormal[kFaceGenGroupCount][kFaceGenKindCount][kFaceGenAttributeCount];
    // Per [group][kind]: the inverse Gram matrix of the two attribute directions, row-major.
    float inverseGram[kFaceGenGroupCount][kFaceGenKindCount][4] = {};
    FaceGenDistribution extra[kFaceGenExtraDistributionCount];
};

struct FaceGenCtlData {
    FaceGenList<FaceGenLinearControl> controls[kFaceGenCoefficientListCount];
    FaceGenCtlStats stats;
    zk_uint32 firstIdentifier = 0;
    zk_uint32 secondIdentifier = 0;
    zk_uint32 counts[kFaceGenCoefficientListCount] = {0, 0, 0, 0};

    // Controls count only while both identifiers are non-zero; nothing else compares them.
    bool AreControlsUsable() const { return firstIdentifier != 0 && secondIdentifier != 0; }
    bool AreStatisticsUsable() const { return AreControlsUsable() && stats.loaded != 0; }
};
