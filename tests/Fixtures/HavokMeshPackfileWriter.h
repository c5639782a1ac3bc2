// Builds packfiles (".hkx", our packfile format) holding the program's custom mesh shapes: subpart
// parameters, one custom storage mesh shape and, optionally, the tree over it. Objects are written
// parameters first (object index = parameter index), then the shape, then the tree. Fields can be
// overridden to write malformed files.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

struct MeshPackfileParameter {
    std::vector<zk_uint8> primitiveData;  // the first four bytes are the material record
    std::vector<zk_uint8> vertexData;
    bool triangle = false;  // write a "CustomMeshTriangleParameter"
    std::vector<zk_uint8> triangleData;
    std::optional<zk_uint32> primitiveCountOverride;
};

struct MeshPackfileSubpart {
    std::vector<float> vertices;       // x, y, z per vertex
    std::vector<zk_uint32> indices;    // three per triangle
    zk_uint32 filterInfo = 0;
    std::optional<zk_uint32> vertexCountOverride;
    std::optional<zk_uint32> arraysOf;  // reuse the vertex and index arrays of that earlier subpart
};

struct MeshPackfile {
    bool extended = true;  // "CustomParamStorageExtendedMeshShape", else "CustomParamStorageMeshShape"
    bool withTree = true;  // a "hkpMoppBvTreeShape" over the shape
    zk_uint32 bits = 11;
    std::vector<MeshPackfileParameter> parameters;
    std::vector<MeshPackfileSubpart> subparts;
    std::vector<zk_int32> materials;  // object indexes (parameter i is object i), -1 none
    std::optional<zk_uint32> materialCountOverride;
    // Objects written after the tree, in order (class, payload without texts): bodies over it.
    std::vector<std::pair<std::string, std::vector<zk_uint8>>> trailing;
};

std::vector<zk_uint8> WriteMeshPackfile(const MeshPackfile& file);

// A unit quad in the y = 0 plane, centred at (x, 0, z), as one subpart of two triangles.
MeshPackfileSubpart MakeQuadSubpart(float x, float z, float halfSize = 1.0f, zk_uint32 filterInfo = 0);
// n subparts side by side along x, each with a parameter whose material id (record byte 1) is
// 10 + its index.
MeshPackfile MakeMaterialMeshPackfile(zk_uint32 subparts);

std::vector<std::pair<std::string, std::vector<zk_uint8>>> HavokMeshPackfileSeedImages();

}  // namespace ZKTest
