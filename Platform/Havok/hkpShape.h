// The kit's collision shapes. Each shape owns the rigid-body library's shape that stands for it:
// spheres, capsules between two points (two spheres' hull, so sweeps treat it as convex), boxes
// with a 0.05 convex radius, cylinders, and triangle meshes in subparts under a bounding-volume
// tree, whose triangles carry the same 0.05 radius: a body rests on a mesh of a box where it rests
// on the box. Rays meet the bare triangles. A mesh shape key is subpart << (32 - bits) | triangle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Havok/hkBase.h"

class btCollisionShape;

using hkpShapeKey = uint32_t;
constexpr hkpShapeKey HK_INVALID_SHAPE_KEY = 0xFFFFFFFFu;

// Shape types; the tree (9) and the extended mesh (13) are the numbers the game tests.
namespace hkcdShapeType {
enum ShapeTypeEnum : int32_t {
    INVALID = 0,
    SPHERE = 1,
    CYLINDER = 2,
    TRIANGLE = 3,
    BOX = 4,
    CAPSULE = 5,
    CONVEX_VERTICES = 6,
    COLLECTION = 7,
    BV_TREE = 8,
    MOPP = 9,
    LIST = 10,
    TRIANGLE_COLLECTION = 11,
    CONVEX_TRANSFORM = 12,
    EXTENDED_MESH = 13,
    CONVEX_TRANSLATE = 14,
    TRANSFORM = 15,
    PHANTOM_CALLBACK = 16,
};
}  // namespace hkcdShapeType
using hkpShapeType = hkcdShapeType::ShapeTypeEnum;

// How a collision filter treats a shape kind on a body's parent chain.
enum class hkpShapeFilterKind : int32_t {
    Collection,     // its children's words come from its container
    BvTree,         // its children's words come from the tree's container
    UseRoot,        // the root collidable's word holds
    AlwaysCollide,  // the test answers true
    Other,          // look one level up
};
hkpShapeFilterKind hkpGetShapeFilterKind(hkpShapeType type);

// Shapes made with new belong to their reference count (the last removeReference deletes them);
// shapes on the stack (query shapes) or placed in a block (packfiles) never delete themselves.
class hkpShape : public hkReferencedObject {
public:
    static void* operator new(size_t size);
    static void operator delete(void* p) noexcept;
    static void* operator new(size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    ~hkpShape() override;
    hkpShapeType getType() const { return m_type; }
    uint64_t getUserData() const { return m_userData; }
    void setUserData(uint64_t data) { m_userData = data; }
    // The library shape that stands for this one (built on first use for meshes).
    virtual btCollisionShape* getBulletShape() const = 0;

protected:
    explicit hkpShape(hkpShapeType type);
    hkpShapeType m_type;
    uint64_t m_userData = 0;
};

class hkpConvexShape : public hkpShape {
public:
    float getRadius() const { return m_radius; }
    btCollisionShape* getBulletShape() const override { return m_bullet; }

protected:
    hkpConvexShape(hkpShapeType type, float radius);
    ~hkpConvexShape() override;
    float m_radius;
    btCollisionShape* m_bullet = nullptr;
};

// The library sphere lives inside the shape: a query builds one per cast on the stack, and a
// sphere of its own would cost that query a heap block.
class hkpSphereShape : public hkpConvexShape {
public:
    explicit hkpSphereShape(float radius);
    ~hkpSphereShape() override;

private:
    alignas(16) unsigned char m_sphereRoom[96];
};

class hkpCapsuleShape : public hkpConvexShape {
public:
    hkpCapsuleShape(const hkVector4& vertexA, const hkVector4& vertexB, float radius);
    const hkVector4& getVertex(int32_t i) const { return m_vertices[i & 1]; }

private:
    hkVector4 m_vertices[2];
};

constexpr float hkConvexShapeDefaultRadius = 0.05f;

class hkpBoxShape : public hkpConvexShape {
public:
    explicit hkpBoxShape(const hkVector4& halfExtents, float radius = hkConvexShapeDefaultRadius);
    const hkVector4& getHalfExtents() const { return m_halfExtents; }

private:
    hkVector4 m_halfExtents;
};

class hkpCylinderShape : public hkpConvexShape {
public:
    hkpCylinderShape(const hkVector4& vertexA, const hkVector4& vertexB, float cylinderRadius,
                     float convexRadius = hkConvexShapeDefaultRadius);
    ~hkpCylinderShape() override;
    float getCylinderRadius() const { return m_cylinderRadius; }

private:
    hkVector4 m_vertices[2];
    float m_cylinderRadius;
};

// A shape made of child shapes with one collision filter word per child key.
class hkpShapeContainer {
public:
    virtual ~hkpShapeContainer() = default;
    virtual uint32_t getCollisionFilterInfo(hkpShapeKey key) const = 0;
};

class hkpShapeCollection : public hkpShape, public hkpShapeContainer {
public:
    const hkpShapeContainer* getContainer() const { return this; }

protected:
    using hkpShape::hkpShape;
};

// Triangles in subparts over caller or stored vertex and index arrays, each thickened by the convex
// radius for contacts and casts. Shape key = subpart << (32 - bits) | triangle. Adding a subpart
// after the library shape was built rebuilds it on next use.
class hkpTriangleMeshShape : public hkpShapeCollection {
public:
    enum IndexStridingType : int32_t { INDICES_INT16 = 0, INDICES_INT32 = 1 };
    struct TrianglesSubpart {
        const float* m_vertexBase = nullptr;  // x, y, z at m_vertexStriding bytes apart
        int32_t m_vertexStriding = 16;
        int32_t m_numVertices = 0;
        const void* m_indexBase = nullptr;  // three indices per triangle
        int32_t m_indexStriding = 12;         // bytes from one triangle's indices to the next
        IndexStridingType m_stridingType = INDICES_INT32;
        int32_t m_numTriangles = 0;
        uint32_t m_collisionFilterInfo = 0;
        uint32_t m_userData = 0;
    };

    ~hkpTriangleMeshShape() override;
    // Stores the subpart; false (nothing stored) when its arrays are missing or an index is out
    // of range of its vertices.
    virtual bool addTrianglesSubpart(const TrianglesSubpart& part);
    int32_t getNumTrianglesSubparts() const { return static_cast<int32_t>(m_subparts.size()); }
    const TrianglesSubpart& getTrianglesSubpartAt(int32_t i) const { return m_subparts[static_cast<size_t>(i)]; }
    int32_t getNumBitsForSubpartIndex() const { return m_numBitsForSubpartIndex; }
    int32_t getSubPartIndex(hkpShapeKey key) const;
    int32_t getTriangleIndex(hkpShapeKey key) const;
    hkpShapeKey makeShapeKey(int32_t subpart, int32_t triangle) const;
    uint32_t getCollisionFilterInfo(hkpShapeKey key) const override;
    btCollisionShape* getBulletShape() const override;
    float getRadius() const { return m_radius; }

protected:
    hkpTriangleMeshShape(hkpShapeType type, int32_t numBitsForSubpartIndex, float radius);
    std::vector<TrianglesSubpart> m_subparts;
    int32_t m_numBitsForSubpartIndex;
    float m_radius;

private:
    struct Bullet;
    mutable Bullet* m_bulletMesh = nullptr;
};

class hkpExtendedMeshShape : public hkpTriangleMeshShape {
public:
    explicit hkpExtendedMeshShape(int32_t numBitsForSubpartIndex = 11, float radius = hkConvexShapeDefaultRadius)
        : hkpTriangleMeshShape(hkcdShapeType::EXTENDED_MESH, numBitsForSubpartIndex, radius) {}
};

// Keeps its own copies of the subparts' vertices and indices.
class hkpStorageExtendedMeshShape : public hkpExtendedMeshShape {
public:
    explicit hkpStorageExtendedMeshShape(int32_t numBitsForSubpartIndex = 11, float radius = hkConvexShapeDefaultRadius)
        : hkpExtendedMeshShape(numBitsForSubpartIndex, radius) {}
    bool addTrianglesSubpart(const TrianglesSubpart& part) override;

private:
    std::vector<std::vector<float>> m_vertexStorage;
    std::vector<std::vector<int32_t>> m_indexStorage;
};

class hkpMeshShape : public hkpTriangleMeshShape {
public:
    explicit hkpMeshShape(int32_t numBitsForSubpartIndex = 11, float radius = hkConvexShapeDefaultRadius)
        : hkpTriangleMeshShape(hkcdShapeType::TRIANGLE_COLLECTION, numBitsForSubpartIndex, radius) {}
};

class hkpStorageMeshShape : public hkpMeshShape {
public:
    explicit hkpStorageMeshShape(int32_t numBitsForSubpartIndex = 11, float radius = hkConvexShapeDefaultRadius)
        : hkpMeshShape(numBitsForSubpartIndex, radius) {}
    bool addTrianglesSubpart(const TrianglesSubpart& part) override;

private:
    std::vector<std::vector<float>> m_vertexStorage;
    std::vector<std::vector<int32_t>> m_indexStorage;
};

// A bounding-volume tree over a triangle mesh; holds a reference to the mesh.
class hkpBvTreeShape : public hkpShape {
public:
    ~hkpBvTreeShape() override;
    const hkpShapeCollection* getShapeCollection() const { return m_child; }
    const hkpShapeContainer* getContainer() const { return m_child; }
    btCollisionShape* getBulletShape() const override;

protected:
    hkpBvTreeShape(hkpShapeType type, const hkpShapeCollection* child);
    const hkpShapeCollection* m_child;
};

class hkpMoppBvTreeShape : public hkpBvTreeShape {
public:
    explicit hkpMoppBvTreeShape(const hkpShapeCollection* child) : hkpBvTreeShape(hkcdShapeType::MOPP, child) {}
};
