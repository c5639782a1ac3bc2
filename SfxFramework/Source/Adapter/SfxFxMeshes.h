// The framework's fixed meshes: the unit quad (4 vertices, 6 16-bit indices) and the two sphere
// meshes (a full sphere of 240 and a +z dome of 144 triangle-list vertices) of radius 0.5 built
// by subdividing an icosahedron's faces in two. Vertices are 20 bytes: position (3 floats),
// texture coordinate (2 floats). Built once at set-up; O(vertices).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace SfxFxMeshes {

struct Vertex {
    zk_float32 position[3];
    zk_float32 uv[2];
};
static_assert(sizeof(Vertex) == 20, "the framework's mesh vertex is 20 bytes");

constexpr zk_uint32 kQuadVertices = 4;
constexpr zk_uint32 kQuadIndices = 6;
constexpr zk_uint32 kSphereVertices = 240;
constexpr zk_uint32 kDomeVertices = 144;

void BuildUnitQuad(Vertex* vertices, zk_uint16* indices);
// centre: three floats. Writes kSphereVertices (full) or kDomeVertices vertices.
void BuildSphere(bool full, const zk_float32* centre, zk_float32 radius, Vertex* out);

}  // namespace SfxFxMeshes
