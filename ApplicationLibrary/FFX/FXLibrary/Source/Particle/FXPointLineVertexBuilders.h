// The vertex builders of the point-sprite, line and quad-line cluster appearances. The four-lane builders
// take whole groups of four particles (from the last group down) and evaluate each record once
// per group; the scalar builders take single particles and compute the same vertices, except that
// the four-lane age uses the processor's approximate reciprocal of the life factor. Both read the
// seed arrays only, so a particle draws the same random factors in every draw. No allocation, no
// state; any thread. O(particles).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix34;

namespace FFX {

struct FXParamRecord;

// The cluster's per-particle arrays, each with at least the count the builder is given (the
// four-lane builders: groups × 4). A null seed array reads the bits of the x array in its place.
struct FXPointParticles {
    const zk_float32* birth;
    const zk_float32* x;
    const zk_float32* y;
    const zk_float32* z;
    const zk_uint32* lifeSeeds;
    const zk_uint32* randomValues;
    // The same arrays from particle count on (absent arrays stay absent).
    void Skip(zk_int32 count) {
        birth += count;
        x += count;
        y += count;
        z += count;
        if (lifeSeeds != nullptr) lifeSeeds += count;
        if (randomValues != nullptr) randomValues += count;
    }
};

// What one draw shares: the runtime values, the cluster clock, the particle-to-world matrix (row j
// gives coordinate j), the life factor base and range, the cluster scale and the cluster colour
// (red, green, blue, alpha as floats).
struct FXPointFrame {
    const zk_float32* runtimeValues;
    zk_float32 timeNow;
    const Matrix34* matrix;
    zk_float32 lifeBase;
    zk_float32 lifeRange;
    zk_float32 scale;
    zk_float32 colour[4];
};

// 20-byte vertices (x, y, z, size, A8R8G8B8 colour), vertex i for particle i. size: the two size
// records (at birth, over the age); colour: the eight colour records (R, G, B, A at birth, then
// over the age).
void FXBuildPointSpriteVertices(void* vertices, zk_int32 groups, const FXPointParticles& particles,
                                const FXPointFrame& frame, const FXParamRecord* size, const FXParamRecord* colour);
void FXBuildPointSpriteVerticesScalar(void* vertices, zk_int32 count, const FXPointParticles& particles,
                                      const FXPointFrame& frame, const FXParamRecord* size,
                                      const FXParamRecord* colour);

// Two 16-byte vertices (x, y, z, A8R8G8B8 colour) per particle: the head at the particle and the
// tail clusterLength × length behind it along the normalised direction (on the head for a zero
// direction). length: the two length records (at birth, over the age); colour: the sixteen
// colour records (both ends, head, tail at birth; both ends over the age). frame.colour is the
// cluster colour already multiplied by the cluster colour records.
void FXBuildLineVertices(void* vertices, zk_int32 groups, const FXPointParticles& particles,
                         const zk_float32* const direction[3], const FXPointFrame& frame, zk_float32 clusterLength,
                         const FXParamRecord* length, const FXParamRecord* colour);
void FXBuildLineVerticesScalar(void* vertices, zk_int32 count, const FXPointParticles& particles,
                               const zk_float32* const direction[3], const FXPointFrame& frame,
                               zk_float32 clusterLength, const FXParamRecord* length, const FXParamRecord* colour);

// Four 16-byte vertices (x, y, z, A8R8G8B8 colour) per particle: a camera-facing streak from the
// particle back along its normalised direction, turned about that direction so that it faces
// camera (x, y, z). size: the records of width and length at birth and over the age (4); colour:
// the sixteen colour records as for lines. A width that is not above 0 (or NaN) draws 0.05 wide;
// square makes the length at birth the width at birth. frame.colour holds the colour factors.
struct FXQuadLineFactors {
    zk_float32 width;
    zk_float32 length;
    zk_int32 square;
    zk_float32 camera[3];
};
void FXBuildQuadLineVertices(void* vertices, zk_int32 groups, const FXPointParticles& particles,
                             const zk_float32* const direction[3], const FXPointFrame& frame,
                             const FXQuadLineFactors& factors, const FXParamRecord* size,
                             const FXParamRecord* colour);
void FXBuildQuadLineVerticesScalar(void* vertices, zk_int32 count, const FXPointParticles& particles,
                                   const zk_float32* const direction[3], const FXPointFrame& frame,
                                   const FXQuadLineFactors& factors, const FXParamRecord* size,
                                   const FXParamRecord* colour);

}  // namespace FFX
