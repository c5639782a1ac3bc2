/*
 * Fills caller-owned arrays with fixed geometry and keeps no state. The sphere builder walks a
 * table of faces over shared unit-length corners, splits each face into a small grid and pushes
 * each grid point out to the radius. Corners are written again for each triangle, so the result
 * needs no index buffer.
 */
#include "SfxFramework/Source/Adapter/SfxFxMeshes.h"

#include <cmath>

namespace SfxFxMeshes {

namespace Detail {

constexpr zk_float32 kX = 0.5257311f;
constexpr zk_float32 kZ = 0.8506508f;
// The first 12 points are icosahedron corners of length 1 (kX² + kZ² = 1); the last two serve only
// the dome, closing its rim at y = 1 and y = -1.
constexpr zk_float32 kBase[14][3] = {{-kX, 0, kZ}, {kX, 0, kZ},  {-kX, 0, -kZ}, {kX, 0, -kZ}, {0, kZ, kX},
                                     {0, kZ, -kX}, {0, -kZ, kX}, {0, -kZ, -kX}, {kZ, kX, 0},  {-kZ, kX, 0},
                                     {kZ, -kX, 0}, {-kZ, -kX, 0}, {0, 1, 0},    {0, -1, 0}};
constexpr zk_uint8 kFullFaces[20][3] = {{1, 4, 0},  {4, 9, 0},  {4, 5, 9},  {8, 5, 4},  {1, 8, 4},
                                        {1, 10, 8}, {10, 3, 8}, {8, 3, 5},  {3, 2, 5},  {3, 7, 2},
                                        {3, 10, 7}, {10, 6, 7}, {6, 11, 7}, {6, 0, 11}, {6, 1, 0},
                                        {10, 1, 6}, {11, 0, 9}, {2, 11, 9}, {5, 2, 9},  {11, 2, 7}};
// Uses only corners with z >= 0, so the open rim lies in the plane z = 0.
constexpr zk_uint8 kDomeFaces[12][3] = {{1, 4, 0},  {4, 9, 0},  {4, 12, 9}, {1, 8, 4},  {1, 10, 8}, {6, 11, 13},
                                        {6, 0, 11}, {6, 1, 0},  {10, 1, 6}, {11, 0, 9}, {8, 12, 4}, {10, 6, 13}};
// Each face yields 3n² vertices, here 12: 20 faces give 240 and 12 give 144. Changing this means
// changing kSphereVertices and kDomeVertices too, or BuildSphere writes past buffers sized by
// them.
constexpr zk_int32 kDivisions = 2;

// Grid point a + i (b - a) / n + j (c - a) / n pushed onto the sphere.
Vertex GridVertex(const zk_float32* a, const zk_float32* b, const zk_float32* c, zk_int32 i, zk_int32 j,
                  const zk_float32* centre, zk_float32 radius) {
    const zk_float32 s = static_cast<zk_float32>(i) / kDivisions;
    const zk_float32 t = static_cast<zk_float32>(j) / kDivisions;
    zk_float32 p[3];
    for (int k = 0; k < 3; ++k) p[k] = a[k] + s * (b[k] - a[k]) + t * (c[k] - a[k]);
    // Never zero here, since no face in either table passes through the origin.
    const zk_float32 length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    zk_float32 n[3];
    for (int k = 0; k < 3; ++k) n[k] = p[k] / length;
    Vertex v{};
    for (int k = 0; k < 3; ++k) v.position[k] = centre[k] + n[k] * radius;
    // A flat projection along z: n.x = 1 gives u = 0 and n.x = -1 gives u = 1, so points differing
    // only in the sign of z share a coordinate.
    v.uv[0] = (1.0f - n[0]) * 0.5f;
    v.uv[1] = (1.0f - n[1]) * 0.5f;
    return v;
}

}  // namespace Detail

void BuildUnitQuad(Vertex* vertices, zk_uint16* indices) {
    const Vertex quad[kQuadVertices] = {{{-0.5f, 0.5f, 0.0f}, {0.0f, 1.0f}},
                                        {{0.5f, 0.5f, 0.0f}, {1.0f, 1.0f}},
                                        {{0.5f, -0.5f, 0.0f}, {1.0f, 0.0f}},
                                        {{-0.5f, -0.5f, 0.0f}, {0.0f, 0.0f}}};
    // Both triangles share the diagonal 0-2 and run counter-clockwise seen from +z.
    const zk_uint16 order[kQuadIndices] = {0, 2, 1, 3, 2, 0};
    for (zk_uint32 i = 0; i < kQuadVertices; ++i) vertices[i] = quad[i];
    for (zk_uint32 i = 0; i < kQuadIndices; ++i) indices[i] = order[i];
}

void BuildSphere(bool full, const zk_float32* centre, zk_float32 radius, Vertex* out) {
    using namespace Detail;
    const zk_uint8(*faces)[3] = full ? kFullFaces : kDomeFaces;
    const zk_int32 faceCount = full ? 20 : 12;
    zk_uint32 at = 0;
    for (zk_int32 f = 0; f < faceCount; ++f) {
        const zk_float32* a = kBase[faces[f][0]];
        const zk_float32* b = kBase[faces[f][1]];
        const zk_float32* c = kBase[faces[f][2]];
        // n^2 triangles: the upright ones, then the inverted ones between them.
        for (zk_int32 i = 0; i < kDivisions; ++i) {
            for (zk_int32 j = 0; i + j < kDivisions; ++j) {
                out[at++] = GridVertex(a, b, c, i, j, centre, radius);
                out[at++] = GridVertex(a, b, c, i + 1, j, centre, radius);
                out[at++] = GridVertex(a, b, c, i, j + 1, centre, radius);
                // Cells on the face's far edge have no inverted triangle: with n = 2 only i = j =
                // 0 passes, giving 3 + 1 triangles.
                if (i + j + 1 < kDivisions) {
                    out[at++] = GridVertex(a, b, c, i + 1, j, centre, radius);
                    out[at++] = GridVertex(a, b, c, i + 1, j + 1, centre, radius);
                    out[at++] = GridVertex(a, b, c, i, j + 1, centre, radius);
                }
            }
        }
    }
}

}  // namespace SfxFxMeshes
