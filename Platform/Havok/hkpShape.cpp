// Shapes over the rigid-body library's shapes. Every library shape's user pointer names the kit
// shape that owns it, so queries get back from library hits to kit shapes and keys.
#include "Platform/Havok/hkpShape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "Platform/Havok/hkBulletConversion.h"
#include "Platform/Havok/hkMemorySystem.h"

hkpShapeFilterKind hkpGetShapeFilterKind(hkpShapeType type) {
    switch (type) {
        case hkcdShapeType::COLLECTION:
        case hkcdShapeType::LIST:
        case hkcdShapeType::TRIANGLE_COLLECTION:
        case hkcdShapeType::EXTENDED_MESH:
            return hkpShapeFilterKind::Collection;
        case hkcdShapeType::BV_TREE:
        case hkcdShapeType::MOPP:
            return hkpShapeFilterKind::BvTree;
        case hkcdShapeType::CONVEX_TRANSFORM:
        case hkcdShapeType::CONVEX_TRANSLATE:
        case hkcdShapeType::TRANSFORM:
            return hkpShapeFilterKind::UseRoot;
        case hkcdShapeType::PHANTOM_CALLBACK:
            return hkpShapeFilterKind::AlwaysCollide;
        default:
            return hkpShapeFilterKind::Other;
    }
}

// Static storage, not the library's allocator: a heap block would come from the memory system
// running at first use and die with it, while the shape serves every later system too.
btCollisionShape* hkBulletConversion::BulletShapeOf(const hkpShape* shape) {
    static btEmptyShape empty;
    btCollisionShape* s = shape != nullptr ? shape->getBulletShape() : nullptr;
    return s != nullptr ? s : &empty;
}

namespace hkpShapeDetail {
// Blocks that operator new handed out on this thread and whose shape is not built yet. A shape
// built inside one of them came from new; nested news (a shape made while evaluating another's
// arguments) each keep their own entry.
struct PendingBlock {
    const void* start;
    size_t size;
};
thread_local std::vector<PendingBlock> t_pendingBlocks;

bool TakePendingBlock(const void* object) {
    std::vector<PendingBlock>& pending = t_pendingBlocks;
    for (size_t i = pending.size(); i-- > 0;) {
        const uint8_t* start = static_cast<const uint8_t*>(pending[i].start);
        const uint8_t* at = static_cast<const uint8_t*>(object);
        if (at >= start && at < start + pending[i].size) {
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}
}  // namespace hkpShapeDetail

void* hkpShape::operator new(size_t size) {
    void* p = ::operator new(size);
    hkpShapeDetail::t_pendingBlocks.push_back({p, size});
    return p;
}

void hkpShape::operator delete(void* p) noexcept {
    hkpShapeDetail::TakePendingBlock(p);  // a constructor that threw leaves its block pending
    ::operator delete(p);
}

hkpShape::hkpShape(hkpShapeType type) : m_type(type) { setOwnedByCount(hkpShapeDetail::TakePendingBlock(this)); }

hkpShape::~hkpShape() = default;

hkpConvexShape::hkpConvexShape(hkpShapeType type, float radius) : hkpShape(type), m_radius(radius) {
    hkMemorySystemInstallLibraryHooks();
}

hkpConvexShape::~hkpConvexShape() { delete m_bullet; }

hkpSphereShape::hkpSphereShape(float radius) : hkpConvexShape(hkcdShapeType::SPHERE, radius) {
    static_assert(sizeof(btSphereShape) <= sizeof m_sphereRoom && alignof(btSphereShape) <= 16,
                  "the sphere's room holds the library sphere");
    m_bullet = ::new (static_cast<void*>(m_sphereRoom)) btSphereShape(radius);
    m_bullet->setUserPointer(this);
}

hkpSphereShape::~hkpSphereShape() {
    // The base deletes a library shape it holds; this one is not a heap block.
    static_cast<btSphereShape*>(m_bullet)->~btSphereShape();
    m_bullet = nullptr;
}

namespace hkpShapeDetail {
// The library's two-sphere shape with a support function that skips the general shape's batched
// search: the same arithmetic in the same order and the same choice between equal answers, so
// every contact and query finds the same points, at a fraction of the cost (the support is the
// inner step of every distance test against the shape).
class TwoSphereShape : public btMultiSphereShape {
public:
    TwoSphereShape(const btVector3* centres, const btScalar* radii) : btMultiSphereShape(centres, radii, 2) {}

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override {
        btVector3 vec = direction;
        const btScalar lenSqr = vec.length2();
        if (lenSqr < (SIMD_EPSILON * SIMD_EPSILON)) {
            vec.setValue(1, 0, 0);
        } else {
            const btScalar rlen = btScalar(1.) / btSqrt(lenSqr);
            vec *= rlen;
        }
        const btScalar margin = getMargin();
        const btVector3 first = getSpherePosition(0) * m_localScaling + vec * m_localScaling * getSphereRadius(0) - vec * margin;
        const btVector3 second = getSpherePosition(1) * m_localScaling + vec * m_localScaling * getSphereRadius(1) - vec * margin;
        // The first of equal answers wins; an answer that is not above every finite one gives none.
        btScalar best = -SIMD_INFINITY;
        int pick = -1;
        const btScalar d0 = first.dot(vec), d1 = second.dot(vec);
        if (d0 > best) {
            best = d0;
            pick = 0;
        }
        if (d1 > best) {
            best = d1;
            pick = 1;
        }
        if (pick < 0 || !(best > btScalar(-BT_LARGE_FLOAT))) return btVector3(0, 0, 0);
        return pick == 0 ? first : second;
    }
};
}  // namespace hkpShapeDetail

hkpCapsuleShape::hkpCapsuleShape(const hkVector4& vertexA, const hkVector4& vertexB, float radius)
    : hkpConvexShape(hkcdShapeType::CAPSULE, radius), m_vertices{vertexA, vertexB} {
    const btVector3 centres[2] = {hkBulletConversion::ToBt(vertexA), hkBulletConversion::ToBt(vertexB)};
    const btScalar radii[2] = {radius, radius};
    m_bullet = new hkpShapeDetail::TwoSphereShape(centres, radii);
    m_bullet->setUserPointer(this);
}

hkpBoxShape::hkpBoxShape(const hkVector4& halfExtents, float radius)
    : hkpConvexShape(hkcdShapeType::BOX, radius), m_halfExtents(halfExtents) {
    // The kit's convex radius lies outside the half extents; the library's margin lies inside.
    btBoxShape* box = new btBoxShape(hkBulletConversion::ToBt(halfExtents) + btVector3(radius, radius, radius));
    box->setMargin(radius);
    m_bullet = box;
    m_bullet->setUserPointer(this);
}

hkpCylinderShape::hkpCylinderShape(const hkVector4& vertexA, const hkVector4& vertexB, float cylinderRadius,
                                   float convexRadius)
    : hkpConvexShape(hkcdShapeType::CYLINDER, convexRadius), m_vertices{vertexA, vertexB}, m_cylinderRadius(cylinderRadius) {
    const btVector3 a = hkBulletConversion::ToBt(vertexA);
    const btVector3 b = hkBulletConversion::ToBt(vertexB);
    const btVector3 axis = b - a;
    const btScalar length = axis.length();
    btCylinderShape* cylinder =
        new btCylinderShape(btVector3(cylinderRadius + convexRadius, length * 0.5f + convexRadius, cylinderRadius + convexRadius));
    btQuaternion rotation = btQuaternion::getIdentity();
    if (length > SIMD_EPSILON) {
        btVector3 up(0, 1, 0);
        btVector3 direction = axis / length;
        rotation = shortestArcQuatNormalize2(up, direction);
    }
    btCompoundShape* compound = new btCompoundShape(false, 1);
    compound->addChildShape(btTransform(rotation, (a + b) * 0.5f), cylinder);
    m_bullet = compound;
    m_bullet->setUserPointer(this);
}

hkpCylinderShape::~hkpCylinderShape() {
    // The library's compound does not own its children: the cylinder inside goes with it.
    btCompoundShape* compound = static_cast<btCompoundShape*>(m_bullet);
    btCollisionShape* cylinder = compound->getNumChildShapes() > 0 ? compound->getChildShape(0) : nullptr;
    delete compound;
    m_bullet = nullptr;
    delete cylinder;
}

struct hkpTriangleMeshShape::Bullet {
    btTriangleIndexVertexArray array;
    btCollisionShape* shape = nullptr;
    ~Bullet() { delete shape; }
};

hkpTriangleMeshShape::hkpTriangleMeshShape(hkpShapeType type, int32_t numBitsForSubpartIndex, float radius)
    : hkpShapeCollection(type),
      m_numBitsForSubpartIndex(numBitsForSubpartIndex < 1 ? 1 : (numBitsForSubpartIndex > 31 ? 31 : numBitsForSubpartIndex)),
      m_radius(std::isfinite(radius) && radius > 0.0f ? radius : 0.0f) {
    hkMemorySystemInstallLibraryHooks();
}

hkpTriangleMeshShape::~hkpTriangleMeshShape() { delete m_bulletMesh; }

bool hkpTriangleMeshShape::addTrianglesSubpart(const TrianglesSubpart& part) {
    if (part.m_vertexBase == nullptr || part.m_indexBase == nullptr || part.m_numVertices <= 0 || part.m_numTriangles <= 0)
        return false;
    if (getNumTrianglesSubparts() >= (1 << m_numBitsForSubpartIndex)) return false;
    if (part.m_numTriangles > static_cast<int32_t>((1u << (32 - m_numBitsForSubpartIndex)) - 1u)) return false;
    if (part.m_vertexStriding < 12 || part.m_indexStriding < (part.m_stridingType == INDICES_INT16 ? 6 : 12)) return false;
    const uint8_t* indices = static_cast<const uint8_t*>(part.m_indexBase);
    for (int32_t t = 0; t < part.m_numTriangles; ++t) {
        for (int32_t k = 0; k < 3; ++k) {
            int64_t index;
            if (part.m_stridingType == INDICES_INT16) {
                uint16_t v;
                std::memcpy(&v, indices + int64_t(t) * part.m_indexStriding + 2 * k, 2);
                index = v;
            } else {
                int32_t v;
                std::memcpy(&v, indices + int64_t(t) * part.m_indexStriding + 4 * k, 4);
                index = v;
            }
            if (index < 0 || index >= part.m_numVertices) return false;
        }
    }
    m_subparts.push_back(part);
    delete m_bulletMesh;
    m_bulletMesh = nullptr;
    return true;
}

int32_t hkpTriangleMeshShape::getSubPartIndex(hkpShapeKey key) const {
    return static_cast<int32_t>(key >> (32 - m_numBitsForSubpartIndex));
}

int32_t hkpTriangleMeshShape::getTriangleIndex(hkpShapeKey key) const {
    return static_cast<int32_t>(key & ((1u << (32 - m_numBitsForSubpartIndex)) - 1u));
}

hkpShapeKey hkpTriangleMeshShape::makeShapeKey(int32_t subpart, int32_t triangle) const {
    return (static_cast<uint32_t>(subpart) << (32 - m_numBitsForSubpartIndex)) | static_cast<uint32_t>(triangle);
}

uint32_t hkpTriangleMeshShape::getCollisionFilterInfo(hkpShapeKey key) const {
    const int32_t subpart = getSubPartIndex(key);
    if (key == HK_INVALID_SHAPE_KEY || subpart >= getNumTrianglesSubparts()) return 0;
    return m_subparts[static_cast<size_t>(subpart)].m_collisionFilterInfo;
}

btCollisionShape* hkpTriangleMeshShape::getBulletShape() const {
    if (m_bulletMesh != nullptr) return m_bulletMesh->shape;
    m_bulletMesh = new Bullet();
    if (m_subparts.empty()) {
        m_bulletMesh->shape = new btEmptyShape();
    } else {
        for (const TrianglesSubpart& part : m_subparts) {
            btIndexedMesh mesh;
            mesh.m_numTriangles = part.m_numTriangles;
            mesh.m_triangleIndexBase = static_cast<const unsigned char*>(part.m_indexBase);
            mesh.m_triangleIndexStride = part.m_indexStriding;
            mesh.m_numVertices = part.m_numVertices;
            mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(part.m_vertexBase);
            mesh.m_vertexStride = part.m_vertexStriding;
            mesh.m_indexType = part.m_stridingType == INDICES_INT16 ? PHY_SHORT : PHY_INTEGER;
            mesh.m_vertexType = PHY_FLOAT;
            m_bulletMesh->array.addIndexedMesh(mesh, mesh.m_indexType);
        }
        // The library's packed tree numbers a leaf by part (10 bits) and triangle (21 bits); a mesh
        // beyond either would read leaves as jumps or name parts that do not exist, so it gets
        // the unpacked tree, which keeps both numbers whole.
        bool fitsPacked = m_subparts.size() <= (size_t(1) << MAX_NUM_PARTS_IN_BITS);
        for (const TrianglesSubpart& part : m_subparts)
            fitsPacked = fitsPacked && part.m_numTriangles <= (int32_t(1) << (31 - MAX_NUM_PARTS_IN_BITS));
        m_bulletMesh->shape = new btBvhTriangleMeshShape(&m_bulletMesh->array, fitsPacked, true);
        // The library thickens each triangle by its mesh's margin in contacts and casts (as it
        // does a box's core), never in rays.
        m_bulletMesh->shape->setMargin(m_radius);
    }
    m_bulletMesh->shape->setUserPointer(const_cast<hkpTriangleMeshShape*>(this));
    return m_bulletMesh->shape;
}

namespace hkpShapeDetail {
// Copies a subpart's vertices (x, y, z, 0) and indices (int32) into the storages and points the
// part at the copies.
bool StoreSubpart(hkpTriangleMeshShape::TrianglesSubpart& part, std::vector<std::vector<float>>& vertices,
                  std::vector<std::vector<int32_t>>& indices) {
    if (part.m_vertexBase == nullptr || part.m_indexBase == nullptr || part.m_numVertices <= 0 || part.m_numTriangles <= 0 ||
        part.m_vertexStriding < 12)
        return false;
    const bool shortIndices = part.m_stridingType == hkpTriangleMeshShape::INDICES_INT16;
    if (part.m_indexStriding < (shortIndices ? 6 : 12)) return false;
    std::vector<float> v(static_cast<size_t>(part.m_numVertices) * 4, 0.0f);
    const uint8_t* vb = reinterpret_cast<const uint8_t*>(part.m_vertexBase);
    for (int32_t i = 0; i < part.m_numVertices; ++i) std::memcpy(&v[size_t(i) * 4], vb + int64_t(i) * part.m_vertexStriding, 12);
    std::vector<int32_t> ix(static_cast<size_t>(part.m_numTriangles) * 3);
    const uint8_t* ib = static_cast<const uint8_t*>(part.m_indexBase);
    for (int32_t t = 0; t < part.m_numTriangles; ++t)
        for (int32_t k = 0; k < 3; ++k) {
            if (shortIndices) {
                uint16_t s;
                std::memcpy(&s, ib + int64_t(t) * part.m_indexStriding + 2 * k, 2);
                ix[size_t(t) * 3 + size_t(k)] = s;
            } else {
                std::memcpy(&ix[size_t(t) * 3 + size_t(k)], ib + int64_t(t) * part.m_indexStriding + 4 * k, 4);
            }
        }
    vertices.push_back(std::move(v));
    indices.push_back(std::move(ix));
    part.m_vertexBase = vertices.back().data();
    part.m_vertexStriding = 16;
    part.m_indexBase = indices.back().data();
    part.m_indexStriding = 12;
    part.m_stridingType = hkpTriangleMeshShape::INDICES_INT32;
    return true;
}

// A storage shape's add: copy the arrays, let the plain mesh (Base) check and store the copy, and
// drop the copies when it refuses them.
template <class Base>
bool AddStoredSubpart(Base& shape, const hkpTriangleMeshShape::TrianglesSubpart& part, std::vector<std::vector<float>>& vertices,
                      std::vector<std::vector<int32_t>>& indices) {
    hkpTriangleMeshShape::TrianglesSubpart stored = part;
    if (!StoreSubpart(stored, vertices, indices)) return false;
    if (shape.Base::addTrianglesSubpart(stored)) return true;
    vertices.pop_back();
    indices.pop_back();
    return false;
}
}  // namespace hkpShapeDetail

bool hkpStorageExtendedMeshShape::addTrianglesSubpart(const TrianglesSubpart& part) {
    return hkpShapeDetail::AddStoredSubpart<hkpExtendedMeshShape>(*this, part, m_vertexStorage, m_indexStorage);
}

bool hkpStorageMeshShape::addTrianglesSubpart(const TrianglesSubpart& part) {
    return hkpShapeDetail::AddStoredSubpart<hkpMeshShape>(*this, part, m_vertexStorage, m_indexStorage);
}

hkpBvTreeShape::hkpBvTreeShape(hkpShapeType type, const hkpShapeCollection* child) : hkpShape(type), m_child(child) {
    hkMemorySystemInstallLibraryHooks();
    if (m_child != nullptr) const_cast<hkpShapeCollection*>(m_child)->addReference();
}

hkpBvTreeShape::~hkpBvTreeShape() {
    if (m_child != nullptr) const_cast<hkpShapeCollection*>(m_child)->removeReference();
}

btCollisionShape* hkpBvTreeShape::getBulletShape() const { return m_child != nullptr ? m_child->getBulletShape() : nullptr; }
