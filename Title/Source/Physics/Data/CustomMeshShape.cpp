// The custom mesh shapes: their class records and type information, their packfile loading with
// every array checked against the image, and the material lookup from a body and shape key.
#include "Title/Source/Physics/Data/CustomMeshShape.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "Platform/Havok/hkLittleEndian.h"
#include "Platform/Havok/hkPackfile.h"
#include "Platform/Havok/hkTypeRegistry.h"
#include "Platform/Havok/hkpEntity.h"

namespace CustomMeshShapeDetail {

using hkLittleEndian::ReadU32;

// Class records (the packfile's 32-bit layout: offsets from the object start).
constexpr hkClass kReferencedObjectClass("hkReferencedObject", nullptr, 8, nullptr, 0, 0);
// No members are listed for the two kit bases, but their sizes matter: materialArray below sits at
// exactly 112 or 272, the first byte after its base.
constexpr hkClass kStorageMeshShapeClass("hkpStorageMeshShape", nullptr, 112, nullptr, 0, 0);
constexpr hkClass kStorageExtendedMeshShapeClass("hkpStorageExtendedMeshShape", nullptr, 272, nullptr, 0, 0);

// These offsets count from the object start, while the Finish functions read a payload that begins
// after the 8-byte base. Subtracting 8 gives the payload position: version 8 is p + 0,
// primitiveDataBuffer 24 is p + 16, materialNameData 32 is p + 24. A change here has to be matched
// in FillParameter.
constexpr hkClassMember kParameterMembers[] = {
    {"version", nullptr, hkClassMember::TYPE_UINT32, hkClassMember::TYPE_VOID, 8},
    {"vertexDataBuffer", nullptr, hkClassMember::TYPE_SIMPLEARRAY, hkClassMember::TYPE_UINT8, 12},
    {"vertexDataStride", nullptr, hkClassMember::TYPE_INT32, hkClassMember::TYPE_VOID, 20},
    {"primitiveDataBuffer", nullptr, hkClassMember::TYPE_SIMPLEARRAY, hkClassMember::TYPE_UINT8, 24},
    {"materialNameData", nullptr, hkClassMember::TYPE_UINT32, hkClassMember::TYPE_VOID, 32},
};
constexpr hkClass kParameterClass("CustomMeshParameter", &kReferencedObjectClass, 36, kParameterMembers, 5, 0);

// The derived members start at 36, where the parent record ends. In the payload they are read at
// 28 and 36, again 8 lower.
constexpr hkClassMember kTriangleParameterMembers[] = {
    {"triangleDataBuffer", nullptr, hkClassMember::TYPE_SIMPLEARRAY, hkClassMember::TYPE_UINT8, 36},
    {"triangleDataStride", nullptr, hkClassMember::TYPE_INT32, hkClassMember::TYPE_VOID, 44},
};
constexpr hkClass kTriangleParameterClass("CustomMeshTriangleParameter", &kParameterClass, 48, kTriangleParameterMembers, 2, 0);

constexpr hkClassMember kMeshShapeMembers[] = {
    {"materialArray", &kParameterClass, hkClassMember::TYPE_ARRAY, hkClassMember::TYPE_POINTER, 112},
};
constexpr hkClass kMeshShapeClass("CustomParamStorageMeshShape", &kStorageMeshShapeClass, 128, kMeshShapeMembers, 1, 0);

constexpr hkClassMember kExtendedMeshShapeMembers[] = {
    {"materialArray", &kParameterClass, hkClassMember::TYPE_ARRAY, hkClassMember::TYPE_POINTER, 272},
};
constexpr hkClass kExtendedMeshShapeClass("CustomParamStorageExtendedMeshShape", &kStorageExtendedMeshShapeClass, 288,
                                          kExtendedMeshShapeMembers, 1, 0);

// Declared with the others, never registered.
constexpr hkClassMember kMeshMaterialMembers[] = {
    {"pParameter", &kParameterClass, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0},
};
constexpr hkClass kMeshMaterialClass("CustomParamMeshMaterial", nullptr, 4, kMeshMaterialMembers, 1, 0);

// A (offset, count) buffer inside the image; false when it does not fit.
bool ReadBuffer(const hkPackfileObjectSource& s, const uint8_t* field, uint64_t elementSize, CustomMeshByteArray& out) {
    // An accepted buffer points straight into the image and is not copied, so the image has to
    // stay in place for as long as the parameter is read.
    const uint32_t offset = ReadU32(field);
    const uint32_t count = ReadU32(field + 4);
    // The count ends up in a signed 32-bit m_size, so anything above its maximum would turn
    // negative there.
    if (count > 0x7FFFFFFFu) return false;
    if (count == 0) {
        out = CustomMeshByteArray();
        return true;
    }
    // The sum is done in 64 bits because it could wrap in 32: offset 0xFFFFFFF0 with count 0x20
    // would come out as 0x10 and pass.
    if (uint64_t(offset) + uint64_t(count) * elementSize > s.imageSize) return false;
    out.m_data = s.image + offset;
    out.m_size = static_cast<int32_t>(count);
    return true;
}

// Reads the 28 bytes both parameter classes share. It does not test the payload size, so each
// caller must do that first. On false the parameter may be partly filled and the caller has to
// discard it.
template <class T>
bool FillParameter(T& parameter, const hkPackfileObjectSource& s) {
    const uint8_t* p = s.image + s.payloadOffset;
    parameter.version = ReadU32(p);
    if (!ReadBuffer(s, p + 4, 1, parameter.vertexDataBuffer)) return false;
    parameter.vertexDataStride = static_cast<int32_t>(ReadU32(p + 12));
    if (!ReadBuffer(s, p + 16, 1, parameter.primitiveDataBuffer)) return false;
    parameter.materialNameData = ReadU32(p + 24);
    return true;
}

// Builds the parameter in memory supplied by the caller. A refusal ends the object but does not
// free that memory, and null tells the caller that nothing lives there.
hkReferencedObject* FinishParameter(void* memory, const hkPackfileObjectSource& s) {
    if (s.payloadSize < 28) return nullptr;
    CustomMeshParameter* parameter = new (memory) CustomMeshParameter();
    if (!FillParameter(*parameter, s)) {
        parameter->~CustomMeshParameter();
        return nullptr;
    }
    return parameter;
}

hkReferencedObject* FinishTriangleParameter(void* memory, const hkPackfileObjectSource& s) {
    if (s.payloadSize < 40) return nullptr;
    CustomMeshTriangleParameter* parameter = new (memory) CustomMeshTriangleParameter();
    const uint8_t* p = s.image + s.payloadOffset;
    // The shared part is read first and the triangle buffer after it, so one failure path covers
    // both. The 40-byte test above covers the reads up to p + 36 plus 4.
    if (!FillParameter(*parameter, s) || !ReadBuffer(s, p + 28, 1, parameter->triangleDataBuffer)) {
        parameter->~CustomMeshTriangleParameter();
        return nullptr;
    }
    parameter->triangleDataStride = static_cast<int32_t>(ReadU32(p + 36));
    return parameter;
}

// Fills a shape's subparts and material array from its payload; false refuses it.
template <class Shape>
bool FillShape(Shape& shape, const hkPackfileObjectSource& s) {
    const uint8_t* p = s.image + s.payloadOffset;
    const uint64_t size = s.payloadSize;
    const uint32_t subparts = ReadU32(p + 4);
    // The subpart table has to fit before the material count behind it can be read. With 2
    // subparts the count sits at 8 + 48 = 56, so the payload needs at least 60 bytes.
    if (uint64_t(8) + uint64_t(subparts) * 24 + 4 > size) return false;
    // The subpart index occupies the top bits of a shape key, so the count must not exceed what
    // those bits can tell apart: 2 bits allow 4 subparts, indices 0 to 3.
    if (subparts > (1u << shape.getNumBitsForSubpartIndex())) return false;
    const uint8_t* part = p + 8;
    const uint8_t* materials = part + uint64_t(subparts) * 24;
    const uint32_t materialCount = ReadU32(materials);
    // Fewer materials than subparts is accepted. The subparts past the end of the list then have
    // no parameter, and GetShapeMeshMaterial answers false for them.
    if (materialCount > subparts || uint64_t(materials - p) + 4 + uint64_t(materialCount) * 4 > size) return false;
    // Each subpart's arrays are its own bytes of the image, so together they fit in it; this also
    // bounds the checks and copies below by the image size.
    uint64_t arrayBytes = 0;
    for (uint32_t i = 0; i < subparts; ++i, part += 24) {
        const uint32_t vertexOffset = ReadU32(part), vertexCount = ReadU32(part + 4);
        const uint32_t indexOffset = ReadU32(part + 8), triangleCount = ReadU32(part + 12);
        // An empty subpart refuses the whole shape. The upper limits keep both counts positive
        // when they are cast to int32_t below.
        if (vertexCount == 0 || triangleCount == 0 || vertexCount > 0x7FFFFFFFu || triangleCount > 0x7FFFFFFFu) return false;
        if (uint64_t(vertexOffset) + uint64_t(vertexCount) * 12 > s.imageSize) return false;
        if (uint64_t(indexOffset) + uint64_t(triangleCount) * 12 > s.imageSize) return false;
        // The range checks above look at one subpart alone, while this running total looks at all
        // of them. In a 1000-byte image, two subparts of 30 vertices and 20 triangles take 600
        // bytes each: either would fit, but the total of 1200 refuses the second.
        arrayBytes += (uint64_t(vertexCount) + uint64_t(triangleCount)) * 12;
        if (arrayBytes > s.imageSize) return false;
        // A single NaN or infinite coordinate refuses the shape, so no such value reaches the
        // storage shape.
        for (uint64_t f = 0; f < uint64_t(vertexCount) * 3; ++f) {
            float v;
            std::memcpy(&v, s.image + vertexOffset + f * 4, 4);
            if (!std::isfinite(v)) return false;
        }
        // Vertices are three packed floats and triangles three packed 32-bit indices, hence 12 for
        // both strides and for both size checks above.
        hkpTriangleMeshShape::TrianglesSubpart triangles;
        triangles.m_vertexBase = reinterpret_cast<const float*>(s.image + vertexOffset);
        triangles.m_vertexStriding = 12;
        triangles.m_numVertices = static_cast<int32_t>(vertexCount);
        triangles.m_indexBase = s.image + indexOffset;
        triangles.m_indexStriding = 12;
        triangles.m_stridingType = hkpTriangleMeshShape::INDICES_INT32;
        triangles.m_numTriangles = static_cast<int32_t>(triangleCount);
        triangles.m_collisionFilterInfo = ReadU32(part + 16);
        triangles.m_userData = ReadU32(part + 20);
        // The storage shape copies the arrays and checks every index against the vertex count.
        if (!shape.addTrianglesSubpart(triangles, nullptr)) return false;
    }
    // The subparts went in with a null parameter, which appends nothing, so this loop alone fills
    // materialArray. It also appends the nulls, because position in the array is what ties a
    // parameter to its subpart.
    for (uint32_t m = 0; m < materialCount; ++m) {
        const int32_t index = static_cast<int32_t>(ReadU32(materials + 4 + 4 * m));
        CustomMeshParameter* parameter = nullptr;
        if (index != -1) {
            // Only objects before this one in the file may be named. They have already been
            // through loading, which the dynamic_cast needs, since it inspects a live object. A
            // shape can therefore refer neither to itself nor to a later object.
            if (index < 0 || index >= s.objectIndex) return false;
            // The cast accepts CustomMeshTriangleParameter too, as it derives from
            // CustomMeshParameter. An object of another class gives null and refuses the shape.
            parameter = dynamic_cast<CustomMeshParameter*>(static_cast<hkReferencedObject*>(s.contents->m_objects[index]));
            if (parameter == nullptr) return false;
        }
        shape.materialArray.push_back(parameter);
    }
    return true;
}

// Twelve bytes is the smallest payload: index bits, a subpart count of 0 and a material count of
// 0. When filling fails halfway, the destructor call releases the subparts and materials already
// added, and the memory itself stays with the caller.
template <class Shape>
hkReferencedObject* FinishShape(void* memory, const hkPackfileObjectSource& s) {
    if (s.payloadSize < 12) return nullptr;
    const uint32_t bits = ReadU32(s.image + s.payloadOffset);
    // Within 1 to 31 both shifts that use this value are defined: 1u << bits in FillShape and key
    // >> (32 - bits) in GetShapeMeshMaterial.
    if (bits < 1 || bits > 31) return nullptr;
    Shape* shape = new (memory) Shape(static_cast<int32_t>(bits));
    if (!FillShape(*shape, s)) {
        shape->~Shape();
        return nullptr;
    }
    return shape;
}

// Parameters own no memory, as their buffers point into the image, so there is nothing to end.
// Shapes hold a std::vector and storage of their own, which is why they get CleanupShape instead.
void CleanupNothing(hkReferencedObject*) {}
template <class T>
void CleanupShape(hkReferencedObject* object) {
    static_cast<T*>(object)->~T();
}

// The size given here is that of the C++ object in memory, unlike the 36 in kParameterClass, which
// describes the packfile layout. The two need not agree.
constexpr hkTypeInfo kParameterType("CustomMeshParameter", "!CustomMeshParameter", &FinishParameter, &CleanupNothing,
                                    &typeid(CustomMeshParameter), sizeof(CustomMeshParameter));
constexpr hkTypeInfo kTriangleParameterType("CustomMeshTriangleParameter", "!CustomMeshTriangleParameter",
                                            &FinishTriangleParameter, &CleanupNothing, &typeid(CustomMeshTriangleParameter),
                                            sizeof(CustomMeshTriangleParameter));
constexpr hkTypeInfo kMeshShapeType("CustomParamStorageMeshShape", "!CustomParamStorageMeshShape",
                                    &FinishShape<CustomParamStorageMeshShape>, &CleanupShape<CustomParamStorageMeshShape>,
                                    &typeid(CustomParamStorageMeshShape), sizeof(CustomParamStorageMeshShape));
constexpr hkTypeInfo kExtendedMeshShapeType("CustomParamStorageExtendedMeshShape", "!CustomParamStorageExtendedMeshShape",
                                            &FinishShape<CustomParamStorageExtendedMeshShape>,
                                            &CleanupShape<CustomParamStorageExtendedMeshShape>,
                                            &typeid(CustomParamStorageExtendedMeshShape),
                                            sizeof(CustomParamStorageExtendedMeshShape));

std::atomic<bool> g_registered{false};

}  // namespace CustomMeshShapeDetail

bool CustomParamStorageExtendedMeshShape::addTrianglesSubpart(const TrianglesSubpart& part, CustomMeshParameter* parameter) {
    // The parameter goes in only with its subpart, so a refused subpart leaves every later
    // subpart's parameter at its own index.
    if (!hkpStorageExtendedMeshShape::addTrianglesSubpart(part)) return false;
    // materialArray stores the bare pointer and never deletes it, so the parameter has to outlive
    // the shape.
    if (parameter != nullptr) materialArray.push_back(parameter);
    return true;
}

bool CustomParamStorageMeshShape::addTrianglesSubpart(const TrianglesSubpart& part, CustomMeshParameter* parameter) {
    // The parameter goes in only with its subpart, so a refused subpart leaves every later
    // subpart's parameter at its own index.
    if (!hkpStorageMeshShape::addTrianglesSubpart(part)) return false;
    if (parameter != nullptr) materialArray.push_back(parameter);
    return true;
}

bool GetShapeMeshMaterial(const hkpShape* shape, hkpShapeKey key, uint8_t out[4]) {
    if (shape == nullptr || shape->getType() != hkcdShapeType::MOPP) return false;
    const hkpShapeCollection* child = static_cast<const hkpBvTreeShape*>(shape)->getShapeCollection();
    if (child == nullptr || child->getType() != hkcdShapeType::EXTENDED_MESH) return false;
    // The type value alone does not prove the class, since the kit's own extended meshes can share
    // it. Comparing the address of the class record does, and only then is the cast below valid,
    // because a plain kit mesh has no materialArray.
    if (hkVtableClassRegistry::getInstance().getClassFromVirtualInstance(child) != &CustomMeshShapeDetail::kExtendedMeshShapeClass)
        return false;
    const CustomParamStorageExtendedMeshShape* mesh = static_cast<const CustomParamStorageExtendedMeshShape*>(child);
    // The subpart index is the top bits of the key. With 11 bits the shift is 21, so key
    // 0x00600005 gives index 3, and the low bits do not matter here.
    const uint32_t index = key >> (32 - mesh->getNumBitsForSubpartIndex());
    if (index >= mesh->materialArray.size()) return false;
    const CustomMeshParameter* parameter = mesh->materialArray[index];
    if (parameter == nullptr) return false;
    const CustomMeshByteArray& primitives = parameter->primitiveDataBuffer;
    // An empty buffer counts as success but writes nothing, so the caller should put its default
    // in out before the call.
    if (primitives.m_size <= 0 || primitives.m_data == nullptr) return true;
    // A record is four bytes: a shorter buffer holds none.
    if (primitives.m_size < 4) return false;
    std::memcpy(out, primitives.m_data, 4);
    return true;
}

bool GetMeshMaterial(const hkpRigidBody* body, hkpShapeKey key, uint8_t out[4]) {
    return body != nullptr && GetShapeMeshMaterial(body->getShape(), key, out);
}

void RegisterCustomMeshShapeClasses() {
    using namespace CustomMeshShapeDetail;
    bool expected = false;
    // The exchange succeeds for one call only. Later calls find true and return without adding the
    // types again.
    if (!g_registered.compare_exchange_strong(expected, true)) return;
    hkBuiltinTypeRegistry& registry = hkBuiltinTypeRegistry::getInstance();
    registry.addType(&kParameterType, &kParameterClass);
    registry.addType(&kTriangleParameterType, &kTriangleParameterClass);
    registry.addType(&kMeshShapeType, &kMeshShapeClass);
    // This record's address is the one GetShapeMeshMaterial and IsCustomMeshTree compare with, so
    // the type must be registered with this very object and not with an equal copy.
    registry.addType(&kExtendedMeshShapeType, &kExtendedMeshShapeClass);
}

const hkClass& CustomMeshShapeClasses::CustomMeshParameterClass() { return CustomMeshShapeDetail::kParameterClass; }
const hkClass& CustomMeshShapeClasses::CustomMeshTriangleParameterClass() { return CustomMeshShapeDetail::kTriangleParameterClass; }
const hkClass& CustomMeshShapeClasses::CustomParamStorageMeshShapeClass() { return CustomMeshShapeDetail::kMeshShapeClass; }
const hkClass& CustomMeshShapeClasses::CustomParamStorageExtendedMeshShapeClass() {
    return CustomMeshShapeDetail::kExtendedMeshShapeClass;
}
const hkClass& CustomMeshShapeClasses::CustomParamMeshMaterialClass() { return CustomMeshShapeDetail::kMeshMaterialClass; }
