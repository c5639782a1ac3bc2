// The vertex builders of the cluster appearances: they turn the particles of an effect-library
// cluster (structure-of-arrays form) into billboard vertices, one per template vertex, or into
// point-sprite vertices, one per particle, four particles at a time.
//
// Per particle: lifetime = u x lifetimeRange + lifetimeBase, u the low 23 bits of one xorshift
// step (13, 17, 5) of the lifetime seed mapped to [0, 1); normalised age a = (now - birth) /
// lifetime (the four-wide builders use the processor's approximate reciprocal, relative error at
// most 1.5 x 2^-12; the one-particle point-sprite builder divides exactly). The curve random
// value is the appearance's curve seed, or the bit pattern of the position X where there are no
// seeds.
//
// Padding the caller must give: every per-particle array read by a four-wide builder holds at
// least groupCount x 4 elements (the appearances size them to whole groups of four), and the
// output holds groupCount x 4 particles' vertices, 16-byte aligned. The builders always write
// whole groups; the vertices of the spare lanes exist but must not be indexed. The tail builder
// reads and writes only its own particles. A group count or particle count of 0 (or below) writes
// nothing and reads nothing.
//
// No state, no allocation (all scratch is on the stack), safe on any thread; O(particles x
// template vertices).
#pragma once

#include <emmintrin.h>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "SfxFramework/Source/Cluster/SfxClusterBuilderRoutines.h"

// An IEEE binary16 value (SfxFxBuilderRoutines::FloatToHalf, round to nearest even).
typedef zk_uint16 HalfFloat;

// One vertex of the shape a billboard particle is drawn with, prepared by the appearance from the
// effect library's shape template: position already multiplied by the cluster size (x moved by
// half the width with the pivot shift), colour already multiplied by the cluster colour.
struct ClusterTemplateVertex {
    zk_float32 x, y, z;
    zk_float32 u, v;
    zk_float32 normalX, normalY, normalZ;
    zk_float32 tangentX, tangentY, tangentZ;
    zk_float32 binormalX, binormalY, binormalZ;
    zk_float32 red, green, blue, alpha;
};
static_assert(sizeof(ClusterTemplateVertex) == 72, "the template vertex is 18 floats");

// The four-lane form of SfxFxBuilderRoutines::FloatToHalf: lane k holds the half of lane k of
// values in its low 16 bits (the high 16 bits 0), bit for bit what the one-value routine gives.
__m128i FloatToHalfLanes(__m128 values);

// The 64-byte billboard vertex. Colour: B in bits 0-7, G 8-15, R 16-23, A 24-31. The packed
// vectors and the wrap value are written by the shader-lit builder only (0.0 otherwise); the next
// frame's u, v and the blend factor are 0.0 without frame blending.
struct alignas(16) ClusterBillboardVertex {
    zk_float32 x, y, z;
    zk_float32 packedNormal;    // bytes (c x 127 + 127): x bits 0-7, y 8-15, z 16-23, as a word
    zk_float32 packedTangent;
    zk_float32 packedBinormal;
    zk_uint32 colour;
    zk_float32 u, v;
    zk_float32 wrapValue;
    zk_float32 meanSize;        // (width + height) / 2
    zk_float32 nextU, nextV;
    zk_float32 frameBlend;
    HalfFloat extra[4];
};
static_assert(sizeof(ClusterBillboardVertex) == 64, "the billboard vertex is 64 bytes");

// The 48-byte multi-texture vertex (depth-faded programs). Colour is not clamped. The last four
// bytes carry nothing; the 16-byte stores write them as 0.
struct alignas(16) ClusterMultiTextureVertex {
    zk_float32 x, y, z;
    zk_float32 zero;
    zk_float32 layerValue;  // the caller's value, the same for every particle
    zk_float32 meanSize;
    HalfFloat layer0[2];
    HalfFloat layer1[2];
    HalfFloat layer2[2];
    HalfFloat colour[4];  // r, g, b, a
    zk_uint32 unused;
};
static_assert(sizeof(ClusterMultiTextureVertex) == 48, "the multi-texture vertex is 48 bytes");

// The 32-byte multi-texture vertex: the 48-byte one without the 0.0, layer value and mean size.
struct alignas(16) ClusterCompactMultiTextureVertex {
    zk_float32 x, y, z;
    HalfFloat layer0[2];
    HalfFloat layer1[2];
    HalfFloat layer2[2];
    HalfFloat colour[4];  // r, g, b, a
};
static_assert(sizeof(ClusterCompactMultiTextureVertex) == 32, "the compact multi-texture vertex is 32 bytes");

// The 48-byte point-sprite vertex, one per particle. Colour packed as the billboard's; the three
// channel values in the order third, first, second.
struct alignas(16) ClusterPointSpriteVertex {
    zk_float32 x, y, z;
    zk_float32 size;
    zk_uint32 colour;
    zk_float32 channel2, channel0, channel1;
    zk_float32 extra[4];
};
static_assert(sizeof(ClusterPointSpriteVertex) == 48, "the point-sprite vertex is 48 bytes");

// Everything a builder reads, filled by the appearance. Per-particle arrays are indexed by
// particle; see the padding rule above. Builders read only the fields they use.
struct ClusterBuilderInputs {
    // Cluster arrays. A null lifetime seed array reads as zeros (every lifetime is the base); the
    // direction arrays are read only by the directional orientation.
    const zk_float32* birth = nullptr;
    const zk_float32* positionX = nullptr;
    const zk_float32* positionY = nullptr;
    const zk_float32* positionZ = nullptr;
    const zk_uint32* lifetimeSeeds = nullptr;
    const zk_float32* directionX = nullptr;
    const zk_float32* directionY = nullptr;
    const zk_float32* directionZ = nullptr;

    // Cluster values. emitter: one row per world component; world = emitter x (X, Y, Z, 1).
    zk_float32 now = 0.0f;
    Matrix34 emitter = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    zk_float32 lifetimeBase = 1.0f;
    zk_float32 lifetimeRange = 0.0f;
    zk_float32 clusterSize[3] = {1.0f, 1.0f, 1.0f};
    zk_uint8 clusterColour[4] = {255, 255, 255, 255};  // bytes B, G, R, A (point sprites)

    // Appearance arrays. Null curve seeds: the position X array is read as seeds. A null channel,
    // dissolve or layer offset array reads as zeros. Channels: the rotation angles of billboards
    // (0, 1, 2); atlas u, atlas v and angle of point sprites. Layer offsets (multi-texture): layer
    // 0 u, layer 0 v, layer 1 u, layer 1 v, layer 2 u, layer 2 v.
    const zk_uint32* curveSeeds = nullptr;
    const zk_float32* channels[3] = {nullptr, nullptr, nullptr};
    const zk_float32* dissolve = nullptr;
    const zk_float32* layerOffsets[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

    // Appearance parameters: consecutive curve records of the parameter block. Billboards: size
    // s0..s3 (s0, s1 by birth, s2, s3 by age); point sprites: size s0 (birth), s1 (age). Colour
    // c0..c3 by birth times c4..c7 by age. Frame: f = frame 0(age) + frame 1(age), 0 without frame
    // curves. Extra: four curves by age, read only with extraValues (none: all 1.0). Size and
    // colour curves are required.
    const ClusterCurve* sizeCurves = nullptr;
    const ClusterCurve* colourCurves = nullptr;
    const ClusterCurve* frameCurves = nullptr;
    const ClusterCurve* extraCurves = nullptr;
    zk_int32 atlasColumns = 1;
    zk_int32 frameCount = 1;
    zk_uint32 sizeFlags = 0;  // bit 0 uniform size, bit 1 size before rotation
    const zk_float32* context = nullptr;  // the evaluation context, handed to every curve

    // Switches and values.
    bool directional = false;   // quads aligned with each particle's direction
    bool extraValues = false;   // extra curves on (else every extra value is 1.0)
    bool frameBlending = false;  // billboards: blend the current and the next atlas frame
    zk_float32 dissolveFactor = 0.0f;  // k: q = 1 - min(dissolve x k, 1)

    // Orientation (billboards): the basis the appearance chose from its orientation type (rows 0-2,
    // x, y, z used), and the fallback direction matrix of the directional orientation (row 2).
    Matrix44 basis = Matrix44::Identity();
    Matrix44 fallback = Matrix44::Identity();

    // Distance fade, on when nearStart or farStart is above 0 (ApplyDistanceFade4). farRange and
    // nearEndSquared as ClusterDrawParams gives them.
    Vector4 eye = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 nearStart = -1.0f;
    zk_float32 farStart = -1.0f;
    zk_float32 farRange = 1.0f;
    zk_float32 nearEndSquared = 1.0f;

    // CPU lighting (BuildLitBillboardVertices): light direction L, colours, and the wrap value w:
    // d = clamp01((N' . L)(1 - w) + w); light = light colour x d + sky x (N'y + 1) + ambient. The
    // shader-lit builder stores wrapValue in every vertex.
    Vector4 lightDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 skyColour = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 ambientColour = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 lightColour = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 wrapValue = 0.0f;

    // Multi-texture: the layer value written into every 48-byte vertex.
    zk_float32 layerValue = 0.0f;
};

// Billboards: `shape` holds shapeVertexCount template vertices; out receives, particle after
// particle, shapeVertexCount vertices each (groupCount x 4 x shapeVertexCount in all).
void BuildLitBillboardVertices(ClusterBillboardVertex* out, const ClusterBuilderInputs& in,
                               const ClusterTemplateVertex* shape, zk_int32 shapeVertexCount, zk_int32 groupCount);
// Colour = template colour x curve colour, no lighting.
void BuildUnlitBillboardVertices(ClusterBillboardVertex* out, const ClusterBuilderInputs& in,
                                 const ClusterTemplateVertex* shape, zk_int32 shapeVertexCount, zk_int32 groupCount);
// No CPU lighting; the template normal, tangent and binormal turned by each particle's lighting
// matrix and packed, and the wrap value, go into every vertex; colour as unlit.
void BuildShaderLitBillboardVertices(ClusterBillboardVertex* out, const ClusterBuilderInputs& in,
                                     const ClusterTemplateVertex* shape, zk_int32 shapeVertexCount,
                                     zk_int32 groupCount);
// Three texture layers; colour x the extra values, as half floats, unclamped; no frame blending.
void BuildMultiTextureBillboardVertices(ClusterMultiTextureVertex* out, const ClusterBuilderInputs& in,
                                        const ClusterTemplateVertex* shape, zk_int32 shapeVertexCount,
                                        zk_int32 groupCount);
void BuildMultiTextureBillboardVerticesCompact(ClusterCompactMultiTextureVertex* out, const ClusterBuilderInputs& in,
                                               const ClusterTemplateVertex* shape, zk_int32 shapeVertexCount,
                                               zk_int32 groupCount);
// Point sprites: one vertex per particle for particles 0 .. groupCount x 4 - 1.
void BuildPointSpriteVertices(ClusterPointSpriteVertex* out, const ClusterBuilderInputs& in, zk_int32 groupCount);
// The same for particles first .. first + count - 1 (the last one to three of a cluster), one at a
// time with the scalar curve evaluators and exact division; out receives count vertices.
void BuildPointSpriteVerticesTail(ClusterPointSpriteVertex* out, const ClusterBuilderInputs& in, zk_int32 first,
                                  zk_int32 count);
