// The four-lane vertex builders of the billboard cluster appearances. Each particle becomes V
// vertices of 48 bytes (V = the shape's vertex count), written particle-major four particles at a
// time, from the last group of four down to the first; the spare lanes of the last group are
// written too, so the buffer holds the count raised to a multiple of four times V vertices. The
// per-particle work (life, size, rotation, atlas cell, colour, placement) is done once per group
// and reused for every vertex. No allocation, no state; the seed arrays are only read, so a
// particle gets the same random factors in every draw. O(groups × V).
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXDrawLightSet.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix34;

namespace FFX {

struct FXParamRecord;
struct FXShapeVertex;

// The cluster's per-particle arrays, each of at least groups × 4 entries. A null rotation channel
// reads as 0; a null seed array reads the x array's bits.
struct FXBillboardParticles {
    const zk_float32* birth;
    const zk_float32* x;
    const zk_float32* y;
    const zk_float32* z;
    const zk_float32* pitch;
    const zk_float32* yaw;
    const zk_float32* roll;
    const zk_uint32* clusterSeeds;
    const zk_uint32* appearanceSeeds;
};

// What one draw shares: the runtime values, the cluster clock, the particle-to-world matrix W,
// the orientation O (row r gives output coordinate r; only its 3×3 part is used), and the life
// factor base and range of the cluster's particle definition.
struct FXBillboardFrame {
    const zk_float32* runtimeValues;
    zk_float32 timeNow;
    const Matrix34* world;
    const Matrix34* orientation;
    zk_float32 lifeBase;
    zk_float32 lifeRange;
};

// The parameter groups of a billboard block: four size records (width and height at birth, their
// factors over life), the atlas group (column and cell count as 32-bit integers, then the two
// records whose sum is the cell number), eight colour records (R, G, B, A at birth, then their
// factors over life) and the two flags. A column or cell count below 1 makes the atlas one cell.
struct FXBillboardGroups {
    const FXParamRecord* size;
    zk_int32 uniformSize;
    const void* atlas;
    const FXParamRecord* colour;
    zk_int32 scaleFirst;
};

// Vertex: position, 0, 0, 0, colour (A8R8G8B8), u, v, 0, size (w + h) / 2, 0.
void FXBuildBillboardVerticesUnlit(void* vertices, const FXShapeVertex* shape, zk_int32 vertexCount, zk_int32 groups,
                                   const FXBillboardParticles& particles, const FXBillboardFrame& frame,
                                   const FXBillboardGroups& params);
// The colour lit on the processor: wrap-diffuse light plus a two-colour hemisphere ambient.
void FXBuildBillboardVerticesLit(void* vertices, const FXShapeVertex* shape, zk_int32 vertexCount, zk_int32 groups,
                                 const FXBillboardParticles& particles, const FXBillboardFrame& frame,
                                 const FXDrawLightSet& light, zk_float32 wrap, const FXBillboardGroups& params);
// Bytes 12, 16, 20 carry the turned normal, second and third axis packed; 36 the light-wrap value.
void FXBuildBillboardVerticesWithNormals(void* vertices, const FXShapeVertex* shape, zk_int32 vertexCount,
                                         zk_int32 groups, const FXBillboardParticles& particles,
                                         const FXBillboardFrame& frame, zk_float32 wrap,
                                         const FXBillboardGroups& params);

// The multi-texture appearance's particles: the billboard arrays plus the six layer offset
// channels (U, V of layers 0, 1, 2; each may be null and then reads as 0).
struct FXMultiTextureParticles {
    FXBillboardParticles base;
    const zk_float32* layerOffsets[6];
};

// Vertex: position, colour, layer 0, 1, 2 (u, v), vertexValue, size. The records are the four
// size records and the eight colour records; O is the orientation as a row-vector matrix
// (p' = p·D), of which the 3×3 part is used.
void FXBuildMultiTextureBillboardVertices(void* vertices, const FXShapeVertex* shape, zk_int32 vertexCount,
                                          zk_int32 groups, const FXMultiTextureParticles& particles,
                                          const FXBillboardFrame& frame, zk_float32 vertexValue,
                                          const FXParamRecord* size, zk_int32 uniformSize,
                                          const FXParamRecord* colour, zk_int32 scaleFirst);

}  // namespace FFX
