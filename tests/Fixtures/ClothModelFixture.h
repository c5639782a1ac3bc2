// A model whose first mesh is driven by cloth and the cloth mapping file that drives it: what the
// cloth model control and the parts that carry cloth are tested with.
#pragma once

#include "Fixtures/FlverWriter.h"
#include "Fixtures/PhysicsFileWriter.h"

namespace ZKTest {

// Mesh 0: position (floats at 0), normal and tangent (bytes at 12 and 16), 3 vertices of 20 bytes,
// driven by cloth 0 (vertex 0 from simulated vertex 0, vertex 1 from 1, vertex 2 not driven);
// mesh 1: positions only, mapped to no cloth.
inline FlverDescription ClothFlver() {
    FlverDescription d = MakeSimpleFlver();
    FlverLayoutMemberDesc position, normal, tangent;
    normal.offset = 12;
    normal.type = 17;
    normal.semantic = 3;
    tangent.offset = 16;
    tangent.type = 17;
    tangent.semantic = 6;
    d.layouts = {{position, normal, tangent}, FlverPositionLayout()};
    d.vertexBuffers[0].vertexSize = 20;
    FlverVertexBufferDesc plain;
    plain.layoutIndex = 1;
    plain.vertexCount = 3;
    d.vertexBuffers.push_back(plain);
    d.faceSets.push_back(d.faceSets[0]);
    FlverMeshDesc second;
    second.faceSets = {1};
    second.vertexBuffers = {1};
    d.meshes.push_back(second);
    return d;
}

// The cloth file's own mapping (set-up "cape" on mask bit 0, "hem" on bit 1), with mesh 0 driven
// by simulated cloth 0 ("cape", a 4 x 4 grid in the x-y plane, 0.25 apart): vertex 0 from
// particle 9 at (0.25, 1.5, 0), vertex 1 from particle 14 at (0.5, 1.25, 0), vertex 2 not driven.
// Those rows hang free of the pinned top row, so their normals are the plane's, (0, 0, 1).
// Mesh 1 is mapped to no cloth.
inline ClothMappingFile ClothMapping() {
    ClothMappingFile f = MakeSimClothMappingFile();
    f.table1 = {{{9, 0, 14, 0, 0xFF, 0xFF}, {0x11, 0x22, 0x33}}, {{0, 0, 1, 0, 2, 0}, {}}};
    f.table1Words = {0, 0xFFFF};
    return f;
}

}  // namespace ZKTest
