// The camera body and probe: the construction record, contacts with fixed and keyframed bodies
// left to block while contacts with dynamic bodies are disabled and pushed boundedly, a scene with
// a wall and a dynamic capsule, the probe's segment and its sphere casts, and both without a
// physics world.
#include "Title/Source/Game/Camera/CameraRigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace CameraRigidBodyTest {

// A body whose motion type is picked by the test, so that one class can play fixed, keyframed and
// dynamic partners.
class KindBody : public PXRigidBody {
public:
    explicit KindBody(hkpMotion::MotionType type) : m_type(type) {}
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override {
        info.m_motionType = m_type;
        // Without gravity a dynamic body stays where it was put while the world is stepped, so any
        // movement comes from contacts.
        info.m_gravityFactor = 0.0f;
    }

private:
    hkpMotion::MotionType m_type;
};

// Leaves out w, which is not part of the direction.
zk_float32 Length(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TEST(CameraRigidBody, TheConstructionRecordIsTheCamerasOverTheKitsDefaults) {
    hkpRigidBodyCinfo info;
    // The defaults are read first to show that the motion type 2 and quality type 4 found below
    // were written by the camera body.
    EXPECT_EQ(info.m_motionType, 1);
    EXPECT_EQ(info.m_qualityType, -1);
    CameraRigidBody body;
    body.SetupBodyInfo(info);
    // 28 is the camera's collision layer. The probe uses the same value, and the scene below picks
    // its obstacles' layer by whether it collides with 28.
    EXPECT_EQ(info.m_collisionFilterInfo, 28u);
    EXPECT_EQ(info.m_angularDamping, 100.0f);
    EXPECT_EQ(info.m_gravityFactor, 0.0f);
    EXPECT_EQ(info.m_restitution, 0.0f);
    EXPECT_EQ(info.m_motionType, 2);
    EXPECT_EQ(info.m_qualityType, 4);
}

TEST(CameraRigidBody, ContactsWithFixedAndKeyframedBodiesBlockAndOthersAreDisabledAndPushedBoundedly) {
    struct Case {
        hkpMotion::MotionType other;
        zk_float32 distance;
        // Either body of an event may be the camera. The normal's sense depends on that order, so
        // the push must change sign with it: 0.1 becomes -0.1 in the fourth case.
        bool cameraFirst;
        bool disabled;
        // The velocity the impulse gives the unit-mass camera body along +y (0: none applied).
        zk_float32 pushed;
    };
    const Case cases[] = {
        {hkpMotion::MOTION_FIXED, 0.05f, true, false, 0.0f},
        {hkpMotion::MOTION_KEYFRAMED, 0.05f, false, false, 0.0f},
        {hkpMotion::MOTION_DYNAMIC, 0.1f, true, true, 0.1f},
        {hkpMotion::MOTION_DYNAMIC, 0.1f, false, true, -0.1f},
        // Penetration: d = 0.3 + 0.1, as long as the radius allows or longer: not applied.
        {hkpMotion::MOTION_DYNAMIC, -0.1f, true, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other << " " << c.distance << " " << c.cameraFirst);
        CameraRigidBody camera;
        ASSERT_TRUE(camera.Create(0.3f, Vector4{0.0f, 0.0f, 0.0f, 1.0f}));
        KindBody other(c.other);
        ASSERT_TRUE(other.CreateSphere(0.5f));
        hkContactPoint point;
        // The fourth component of the separating normal is the distance between the surfaces;
        // negative means penetration.
        point.m_separatingNormal = hkVector4{0.0f, 1.0f, 0.0f, c.distance};
        hkpContactPointProperties properties;
        hkpContactPointEvent event;
        // The event is filled in and the callback called by hand, so no world or simulation step
        // is involved. A contact must carry its properties, because disabling is done through
        // them.
        event.m_type = hkpContactPointEvent::TYPE_MANIFOLD;
        event.m_bodies[0] = c.cameraFirst ? camera.GetRigidBody() : other.GetRigidBody();
        event.m_bodies[1] = c.cameraFirst ? other.GetRigidBody() : camera.GetRigidBody();
        event.m_contactPoint = &point;
        event.m_contactPointProperties = &properties;
        camera.contactPointCallback(event);
        EXPECT_EQ(properties.isDisabled(), c.disabled);
        const hkVector4 v = camera.GetRigidBody()->getLinearVelocity();
        EXPECT_NEAR(v.y, c.pushed, 1e-4f);
        other.ReleaseBody();
    }
    hkContactPoint penetration;
    penetration.m_separatingNormal = hkVector4{0.0f, 1.0f, 0.0f, -0.1f};
    // The loop above sees just a velocity of 0 for penetration. This shows the reason: the push
    // would be 0.3 + 0.1 = 0.4 long, which is more than the radius of 0.3.
    EXPECT_NEAR(Length(CameraRigidBody::PushOfContact(penetration, 0.3f, true)), 0.4f, 1e-6f);
}

TEST(CameraRigidBody, WithoutAPhysicsWorldTheBodyStaysWhereItWasMadeAndProbesFindNothing) {
    CameraRigidBody camera;
    EXPECT_TRUE(camera.Create(0.3f, Vector4{1.0f, 2.0f, 3.0f, 1.0f}));
    EXPECT_FALSE(camera.IsAttached());
    EXPECT_EQ(camera.GetRadius(), 0.3f);
    camera.SetLinearVelocity(Vector4{5.0f, 0.0f, 0.0f, 0.0f});
    // Outside a world the velocity is not even stored, so a later reading gives 0 and the body
    // keeps the position from Create.
    EXPECT_EQ(camera.GetRigidBody()->getLinearVelocity().x, 0.0f);
    const Vector4 at = camera.GetPosition();
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.y, 2.0f);
    EXPECT_EQ(at.z, 3.0f);
    camera.Release();
    // Release drops the rigid body itself, so anything wanted from it, such as the position, must
    // be read before.
    EXPECT_EQ(camera.GetRigidBody(), nullptr);

    CameraCollisionProbe probe(ZKKR::GetDefaultHeap());
    EXPECT_EQ(probe.GetFilterInfo(), 28u);
    probe.SetSegment(Vector4{1.0f, 2.0f, 3.0f, 1.0f}, Vector4{4.0f, 6.0f, 3.0f, 1.0f}, 0.5f);
    EXPECT_EQ(probe.GetStart().y, 2.0f);
    EXPECT_EQ(probe.GetScale().x, 1.0f);
    EXPECT_EQ(probe.GetScale().w, 0.0f);
    // The end point is kept as an offset from the start: (4, 6, 3) - (1, 2, 3) = (3, 4, 0).
    EXPECT_EQ(probe.GetDisplacement().x, 3.0f);
    EXPECT_EQ(probe.GetDisplacement().y, 4.0f);
    EXPECT_EQ(probe.GetHalfSize().x, 3.5f);
    EXPECT_EQ(probe.GetHalfSize().y, 20.5f);
    EXPECT_EQ(probe.GetHalfSize().z, 3.5f);
    TPXFixedCollisionCollector<1> hits;
    // Without a world the cast answers false like a miss, so a caller cannot tell the two apart by
    // the result.
    EXPECT_FALSE(probe.CastSphere(PXSphereCastInput::Source{{0, 0, 0, 1}, {0, 0, 10, 0}, 0.3f}, hits));
}

// A wall (fixed box across z = 5) and a dynamic capsule standing at x = 5, z = 5, on layers that
// collide with the camera's.
class CameraSceneTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    class Wall : public PXRigidBody {
    public:
        void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
        bool Make() {
            hkpRigidBodyCinfo info;
            // The box takes half extents. Placed at z = 5 it fills x from -2 to 2 and z from 4.75
            // to 5.25, which leaves the capsule's lane at x = 5 clear of it.
            hkpBoxShape* box = new hkpBoxShape(hkVector4{2.0f, 2.0f, 0.25f, 0.0f});
            info.m_shape = box;
            SetupBodyInfo(info);
            const bool made = CreateBody(info);
            // Havok shapes are reference counted and start with one reference held by their maker.
            // The body takes its own during CreateBody, so this one is given up afterwards,
            // whether or not the body was made.
            box->removeReference();
            return made;
        }
    };
    void SetUp() override {
        HandleWorldTest::SetUp();
        world = game->GetPhysicsWorld();
        ASSERT_NE(world, nullptr);
        zk_int32 layer = -1;
        // Takes the first layer other than the camera's own that collides with it. Had none been
        // found, layer would stay -1 and the assertion below would stop the set-up.
        for (zk_int32 l = 0; l < 56 && layer < 0; ++l)
            if (l != 28 && GameManagerImp::GameLayersCollide(28, l)) layer = l;
        ASSERT_GE(layer, 0);
        ASSERT_TRUE(wall.Make());
        wall.SetPosition(Vector4{0.0f, 0.0f, 5.0f, 1.0f});
        // The layer is set before the body is added, so that it enters the world with the right
        // filter.
        wall.SetCollisionFilterInfo(static_cast<zk_uint32>(layer));
        world->AddEntity(&wall);
        ASSERT_TRUE(capsule.CreateCapsule(Vector4{0.0f, -1.0f, 0.0f, 0.0f}, Vector4{0.0f, 2.0f, 0.0f, 0.0f}, 0.4f));
        capsule.SetPosition(Vector4{5.0f, 0.0f, 5.0f, 1.0f});
        capsule.SetCollisionFilterInfo(static_cast<zk_uint32>(layer));
        world->AddEntity(&capsule);
    }
    void TearDown() override {
        // The world is null if the set-up stopped early. The order matters: bodies leave the world
        // first, are released next, and the base fixture is torn down last.
        if (world != nullptr) {
            world->RemoveEntity(&wall);
            world->RemoveEntity(&capsule);
        }
        wall.ReleaseBody();
        capsule.ReleaseBody();
        HandleWorldTest::TearDown();
    }
    // Follows the camera from start to end over steps frames by velocity, as the in-game camera's
    // blend does; answers where the body got to.
    Vector4 Follow(const Vector4& start, const Vector4& end, zk_int32 steps) {
        CameraRigidBody camera;
        EXPECT_TRUE(camera.Create(0.3f, start));
        // No AddEntity is called for the camera: Create attaches the body to the game's physics
        // world by itself when there is one.
        EXPECT_TRUE(camera.IsAttached());
        const zk_float32 dt = 1.0f / 30.0f;
        for (zk_int32 i = 1; i <= steps; ++i) {
            // The target moves along the straight line from the start, whatever the body does. A
            // body that is held back falls further behind and is driven harder each frame.
            const zk_float32 t = static_cast<zk_float32>(i) / static_cast<zk_float32>(steps);
            const Vector4 target{start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t,
                                 start.z + (end.z - start.z) * t, 1.0f};
            const Vector4 at = camera.GetPosition();
            // This velocity closes the whole gap in one step. Over 10 units in 30 steps a free
            // body moves 1/3 unit a frame, which is 10 units a second. The same dt must be used
            // for the step below.
            camera.SetLinearVelocity(Vector4{(target.x - at.x) / dt, (target.y - at.y) / dt, (target.z - at.z) / dt, 0.0f});
            world->GetKitWorld()->stepDeltaTime(dt);
        }
        const Vector4 reached = camera.GetPosition();
        camera.Release();
        return reached;
    }

    PXWorld* world = nullptr;
    Wall wall;
    KindBody capsule{hkpMotion::MOTION_DYNAMIC};
};

TEST_F(CameraSceneTest, AWallStopsTheCameraBodyAndACharacterLetsItThrough) {
    const Vector4 blocked = Follow(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, 0.0f, 10.0f, 1.0f}, 30);
    // The wall's near face is at z = 4.75 and the radius is 0.3, so the centre should stop near
    // 4.45. A body that got through would be close to 10.
    EXPECT_LT(blocked.z, 5.0f);
    const Vector4 through = Follow(Vector4{5.0f, 0.0f, 0.0f, 1.0f}, Vector4{5.0f, 0.0f, 10.0f, 1.0f}, 30);
    // The path runs straight through the capsule at z = 5. Disabled contacts let the body arrive,
    // and the margin of 0.5 allows for the small pushes on the way.
    EXPECT_NEAR(through.z, 10.0f, 0.5f);
    // The capsule was nudged at most a little.
    const hkVector4 capsuleAt = capsule.GetRigidBody()->getPosition();
    EXPECT_NEAR(capsuleAt.z, 5.0f, 0.5f);
}

TEST_F(CameraSceneTest, ProbesCastSpheresWithTheCameraFilter) {
    CameraCollisionProbe probe(ZKKR::GetDefaultHeap());
    TPXFixedCollisionCollector<1> none;
    // Casting away from the wall has to miss, which shows that the hit below is due to the wall
    // and not to casts always succeeding.
    EXPECT_FALSE(probe.CastSphere(PXSphereCastInput::Source{{0, 0, 0, 1}, {0, 0, -10, 0}, 0.3f}, none));
    TPXFixedCollisionCollector<1> one;
    // The second vector is a displacement, not an end point. The sphere sweeps from the origin to
    // z = 10 and meets the wall on the way.
    EXPECT_TRUE(probe.CastSphere(PXSphereCastInput::Source{{0, 0, 0, 1}, {0, 0, 10, 0}, 0.3f}, one));
    EXPECT_EQ(one.GetCount(), 1);
}

}  // namespace CameraRigidBodyTest
