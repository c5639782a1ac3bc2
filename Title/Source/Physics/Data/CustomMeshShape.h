// The program's own mesh shapes: kit storage mesh shapes whose triangle subparts each carry a
// parameter object (vertex, primitive and material-name data). The first four bytes of a
// subpart's primitive data are its material record; byte 1 is the ground material id.
//
// Packfile payloads (little-endian; buffers are (offset, count) inside the image, offset ignored
// when count is 0):
// - "CustomMeshParameter": version, vertex buffer (offset, count), vertex stride, primitive buffer
//   (offset, count), material-name data: 28 bytes.
// - "CustomMeshTriangleParameter": the same, then triangle buffer (offset, count) and triangle
//   stride: 40 bytes.
// - "CustomParamStorageExtendedMeshShape" / "CustomParamStorageMeshShape": bits for the subpart
//   index, subpart count; per subpart 24 bytes: vertex offset, vertex count (x, y, z floats),
//   index offset, triangle count (three uint32 each), filter word, user data; then the material
//   count (at most the subpart count) and one object index per entry (-1 none; otherwise an
//   earlier parameter object). Every count is checked against the image and every index against
//   its vertices when the shape loads; the subparts' arrays together fit in the image (no two
//   subparts share bytes); a payload that fails is refused with the file.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkBase.h"
#include "Platform/Havok/hkpShape.h"

class hkpRigidBody;
class hkClass;
class hkTypeInfo;

// A simple array of bytes (data, count) as the packfile stores it.
struct CustomMeshByteArray {
    const uint8_t* m_data = nullptr;
    int32_t m_size = 0;
};

class CustomMeshParameter : public hkReferencedObject {
public:
    uint32_t version = 0;
    CustomMeshByteArray vertexDataBuffer;
    int32_t vertexDataStride = 0;
    CustomMeshByteArray primitiveDataBuffer;
    uint32_t materialNameData = 0;
};

class CustomMeshTriangleParameter : public CustomMeshParameter {
public:
    CustomMeshByteArray triangleDataBuffer;
    int32_t triangleDataStride = 0;
};

// One parameter per triangle subpart, in subpart order (entries may be null).
class CustomParamStorageExtendedMeshShape : public hkpStorageExtendedMeshShape {
public:
    explicit CustomParamStorageExtendedMeshShape(int32_t numBitsForSubpartIndex = 11)
        : hkpStorageExtendedMeshShape(numBitsForSubpartIndex) {}
    // Stores the subpart, then appends the parameter (when given) to materialArray; a refused
    // subpart leaves materialArray as it was.
    bool addTrianglesSubpart(const TrianglesSubpart& part, CustomMeshParameter* parameter);
    using hkpStorageExtendedMeshShape::addTrianglesSubpart;
    // The size the kit's job processing is told.
    static constexpr int32_t kReportedSize = 288;

    std::vector<CustomMeshParameter*> materialArray;
};

class CustomParamStorageMeshShape : public hkpStorageMeshShape {
public:
    explicit CustomParamStorageMeshShape(int32_t numBitsForSubpartIndex = 11)
        : hkpStorageMeshShape(numBitsForSubpartIndex) {}
    bool addTrianglesSubpart(const TrianglesSubpart& part, CustomMeshParameter* parameter);
    using hkpStorageMeshShape::addTrianglesSubpart;

    std::vector<CustomMeshParameter*> materialArray;
};

// The material record of the mesh piece `key` of the body's tree-over-custom-mesh shape. False for
// any other shape, a subpart without a parameter, or a primitive buffer shorter than the record;
// true with out untouched when the buffer is empty.
bool GetMeshMaterial(const hkpRigidBody* body, hkpShapeKey key, uint8_t out[4]);
bool GetShapeMeshMaterial(const hkpShape* shape, hkpShapeKey key, uint8_t out[4]);

// Registers the four classes' records and type information with the kit, once per process.
void RegisterCustomMeshShapeClasses();

// The class records (for tests and the packfile writer).
namespace CustomMeshShapeClasses {
const hkClass& CustomMeshParameterClass();
const hkClass& CustomMeshTriangleParameterClass();
const hkClass& CustomParamStorageMeshShapeClass();
const hkClass& CustomParamStorageExtendedMeshShapeClass();
const hkClass& CustomParamMeshMaterialClass();
}  // namespace CustomMeshShapeClasses
