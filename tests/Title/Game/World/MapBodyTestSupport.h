// Fixed spheres and boxes of map entities (or of other owners) in a physics world, each on the first
// collision layer that a query filter sees, as the map's collision would stand under a ray or a
// sweep. Main thread only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXWorld.h"

namespace MapBodyTestSupport {

class MapBodies {
public:
    explicit MapBodies(PXWorld* world = nullptr) : m_world(world) {}
    ~MapBodies() { Clear(); }
    MapBodies(const MapBodies&) = delete;
    MapBodies& operator=(const MapBodies&) = delete;

    void SetWorld(PXWorld* world) { m_world = world; }
    // False without a world, without a layer the filter sees (or, unseen, one it does not see), or
    // when the sphere cannot be made.
    bool Add(MapEntity* entity, const Vector4& centreAndRadius, zk_int32 filter = 31, bool seen = true) {
        return AddNamed(std::make_unique<PXUserDataMapEntity>(entity), centreAndRadius, filter, seen);
    }
    // As Add, for a sphere whose user data is given (a character's, say).
    bool AddNamed(std::unique_ptr<PXUserData> userData, const Vector4& centreAndRadius, zk_int32 filter = 31,
                  bool seen = true) {
        return Place(std::move(userData), filter, seen,
                     [&](PXRigidBody& body) { return body.CreateSphereAt(centreAndRadius); });
    }
    // An axis-aligned box of the half extents (xyz) at the centre; null user data: a body that
    // names no entity.
    bool AddBox(std::unique_ptr<PXUserData> userData, const Vector4& centre, const Vector4& halfExtents,
                zk_int32 filter = 31) {
        return Place(std::move(userData), filter, true, [&](PXRigidBody& body) {
            hkpRigidBodyCinfo info;
            hkpBoxShape* shape = new hkpBoxShape(hkVector4{halfExtents.x, halfExtents.y, halfExtents.z, 0.0f}, 0.0f);
            info.m_shape = shape;
            info.m_motionType = hkpMotion::MOTION_FIXED;
            const bool made = body.CreateBody(info);
            shape->removeReference();
            if (made) body.SetPosition(Vector4{centre.x, centre.y, centre.z, 1.0f});
            return made;
        });
    }
    template <class Make>
    bool Place(std::unique_ptr<PXUserData> userData, zk_int32 filter, bool seen, Make make) {
        zk_uint32 chosen = 64;
        for (zk_uint32 layer = 0; layer < 56 && chosen == 64; ++layer)
            if (GameManagerImp::GameLayersCollide(filter, static_cast<zk_int32>(layer)) == seen)
                chosen = layer;
        if (m_world == nullptr || chosen == 64) return false;
        m_userData.push_back(std::move(userData));
        m_bodies.push_back(std::make_unique<FixedBody>());
        PXRigidBody* body = m_bodies.back().get();
        if (!make(*body)) return false;
        body->SetCollisionFilterInfo(chosen);
        body->SetUserData(m_userData.back().get());
        m_world->AddEntity(body);
        return true;
    }
    // The last body leaves the world (it is kept until Clear).
    void RemoveLast() {
        if (m_world != nullptr && !m_bodies.empty()) m_world->RemoveEntity(m_bodies.back().get());
    }
    void Clear() {
        if (m_world != nullptr)
            for (auto& body : m_bodies) m_world->RemoveEntity(body.get());
        m_bodies.clear();
        m_userData.clear();
    }

private:
    class FixedBody : public PXRigidBody {
    public:
        void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
    };

    PXWorld* m_world;
    std::vector<std::unique_ptr<PXUserData>> m_userData;
    std::vector<std::unique_ptr<FixedBody>> m_bodies;
};

}  // namespace MapBodyTestSupport
