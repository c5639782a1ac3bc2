/*
 * Checks how entities enter and leave a PXWorld and what their kit bodies carry with them.
 * AddEntity and RemoveEntity pass through the entity's virtual add and remove functions, and the
 * hooks depend on what these return. The tests compare the entity's own view, GetWorld, with the
 * counts in the kit world, since both must agree. The later tests need no world and follow the
 * link in the kit body's user data through creation, handing over and release. No test steps the
 * simulation, so the results come from the calls alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"

namespace PXEntityTestSupport {

// A sphere body whose add and remove can be made to fail, recording its hooks.
class ScriptedBody : public PXRigidBody {
public:
    // A scripted failure returns before the base class is called, so the kit world never sees the
    // body and its entity count stays at 0.
    bool AddBodyToWorld(PXWorld* world) override { return failAdd ? false : PXRigidBody::AddBodyToWorld(world); }
    bool RemoveBodyFromWorld(PXWorld* world) override {
        // The real removal runs first and only the answer is changed. The kit world is thus
        // emptied even when the test asks for a failure, and no body stays behind.
        const bool removed = PXRigidBody::RemoveBodyFromWorld(world);
        return failRemove ? false : removed;
    }
    // A null world is recorded under another text, so a match with "added" also proves that the
    // hook received a world.
    void OnAddedToWorld(PXWorld* world) override { hooks.push_back(world != nullptr ? "added" : "added null"); }
    void OnRemovedFromWorld(PXWorld* world) override { hooks.push_back(world != nullptr ? "removed" : "removed null"); }
    bool failAdd = false;
    bool failRemove = false;
    std::vector<std::string> hooks;
};

// Makes its bodies fixed through the set-up hook.
class FixedBody : public PXRigidBody {
public:
    // The hook changes the description before the body is made from it, so the motion type is
    // there from the start.
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
};

class PXEntityTest : public ::testing::Test {
protected:
    PXEntityTest() : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()) {}
    void SetUp() override { ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f})); }
    PXSystem system;  // never started: the world steps on the caller
    // Declared after the system it points to, so it is destroyed first.
    PXWorld world;
};

}  // namespace PXEntityTestSupport

using PXEntityTestSupport::PXEntityTest;

TEST_F(PXEntityTest, AddAndRemoveSetTheWorldAndRunTheHooksOnlyOnSuccess) {
    using PXEntityTestSupport::ScriptedBody;
    struct Case {
        bool failAdd;
        bool failRemove;
        std::vector<std::string> hooks;
        bool attachedAfterAdd;
    };
    const Case cases[] = {
        {false, false, {"added", "removed"}, true},
        {true, false, {"removed"}, false},  // the removal still runs: the entity has a body
        {false, true, {"added"}, true},     // a failed remove runs no hook but clears the world
    };
    for (const Case& c : cases) {
        ScriptedBody body;
        ASSERT_TRUE(body.CreateSphere(0.5f));
        // The failures are switched on only after the body exists, as an entity without a body
        // would be ignored before the scripted functions matter.
        body.failAdd = c.failAdd;
        body.failRemove = c.failRemove;
        world.AddEntity(&body);
        EXPECT_EQ(body.IsAttached(), c.attachedAfterAdd);
        EXPECT_EQ(body.GetWorld(), c.attachedAfterAdd ? &world : nullptr);
        EXPECT_EQ(world.GetKitWorld()->getNumEntities(), c.failAdd ? 0 : 1);
        world.RemoveEntity(&body);
        EXPECT_EQ(body.GetWorld(), nullptr);
        // The hooks are compared once, after both calls, so their order is checked as well as
        // their presence.
        EXPECT_EQ(body.hooks, c.hooks);
        // The count is 0 in all three cases for different reasons: removed normally, never added,
        // or removed although a failure was reported.
        EXPECT_EQ(world.GetKitWorld()->getNumEntities(), 0);
    }
}

TEST_F(PXEntityTest, EntitiesWithoutABodyOrWorldAreIgnored) {
    using PXEntityTestSupport::ScriptedBody;
    ScriptedBody bodiless;
    world.AddEntity(&bodiless);
    EXPECT_EQ(bodiless.GetWorld(), nullptr);
    EXPECT_TRUE(bodiless.hooks.empty());
    world.AddEntity(nullptr);
    world.RemoveEntity(nullptr);

    ScriptedBody body;
    ASSERT_TRUE(body.CreateSphere(0.5f));
    // This world is never initialised and so has no kit world to add to. The entity must stay
    // unattached, as if the call had not been made.
    PXWorld empty(ZKKR::GetDefaultHeap());
    empty.AddEntity(&body);
    EXPECT_EQ(body.GetWorld(), nullptr);
    EXPECT_TRUE(body.hooks.empty());

    // Detach goes through the same removal.
    world.AddEntity(&body);
    // Detach takes no world and relies on the one stored in the entity, so it has to be called
    // while the entity is still attached.
    body.Detach();
    EXPECT_EQ(body.GetWorld(), nullptr);
    EXPECT_EQ(body.hooks, (std::vector<std::string>{"added", "removed"}));
    EXPECT_EQ(body.GetRigidBody()->getWorld(), nullptr);
}

TEST_F(PXEntityTest, PhantomBodiesGoInAndOutOfTheWorldAsPhantoms) {
    // An entity whose kit object is a phantom (the phantom kinds' shape).
    class PhantomEntity : public PXEntity {
    public:
        PhantomEntity() {
            hkpSphereShape* shape = new hkpSphereShape(1.0f);
            phantom = new hkpSimpleShapePhantom(shape, hkTransform::identity(), 0);
            // The phantom keeps its own reference to the shape, so the one from new is given back.
            shape->removeReference();
        }
        // Gives up the reference from new. The test has taken the phantom out of the world by
        // then.
        ~PhantomEntity() override { phantom->removeReference(); }
        hkpWorldObject* GetBody() const override { return phantom; }
        hkpSimpleShapePhantom* phantom;
    };
    PhantomEntity entity;
    world.AddEntity(&entity);
    EXPECT_EQ(entity.GetWorld(), &world);
    // The body must be counted as a phantom and not as an entity, because the kit keeps the two in
    // separate lists with separate add and remove calls.
    EXPECT_EQ(world.GetKitWorld()->getNumPhantoms(), 1);
    EXPECT_EQ(world.GetKitWorld()->getNumEntities(), 0);
    EXPECT_EQ(entity.phantom->getWorld(), world.GetKitWorld());
    world.RemoveEntity(&entity);
    EXPECT_EQ(entity.GetWorld(), nullptr);
    EXPECT_EQ(world.GetKitWorld()->getNumPhantoms(), 0);
    EXPECT_EQ(entity.phantom->getWorld(), nullptr);
}

TEST_F(PXEntityTest, BodiesCarryTheLinkAndTheGameDefaults) {
    PXRigidBody sphere;
    ASSERT_TRUE(sphere.CreateSphereAt(Vector4{1.0f, 2.0f, 3.0f, 0.25f}));
    const hkpRigidBody* kit = sphere.GetRigidBody();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(sphere.GetBody(), kit);
    // The user data holds the address of the link, not of the entity. EntityOfCollidable goes from
    // the collidable to the body, then to the link and its owner.
    EXPECT_EQ(kit->getUserData(), reinterpret_cast<std::uintptr_t>(&sphere.GetLink()));
    EXPECT_EQ(sphere.GetLink().kind, PXEntityLink::kRigidBody);
    EXPECT_EQ(sphere.GetLink().owner, &sphere);
    EXPECT_EQ(PXEntityLink::EntityOfCollidable(kit->getCollidable()), &sphere);
    EXPECT_FLOAT_EQ(kit->getLinearDamping(), 0.4f);
    EXPECT_EQ(kit->getShape()->getType(), hkcdShapeType::SPHERE);
    EXPECT_EQ(kit->getPosition().x, 1.0f);
    EXPECT_EQ(kit->getPosition().y, 2.0f);
    EXPECT_EQ(kit->getPosition().z, 3.0f);
    EXPECT_TRUE(sphere.IsGround());
    EXPECT_FALSE(sphere.IsModelBody());
    EXPECT_EQ(sphere.GetCategoryBits(), 1u);

    // A capsule from start to start + displacement, placed at the midpoint.
    PXEntityTestSupport::FixedBody capsule;
    ASSERT_TRUE(capsule.CreateCapsule(Vector4{1.0f, 2.0f, 3.0f, 1.0f}, Vector4{0.0f, 4.0f, -2.0f, 0.0f}, 0.5f));
    const hkpRigidBody* kitCapsule = capsule.GetRigidBody();
    EXPECT_FLOAT_EQ(kitCapsule->getLinearDamping(), 0.4f);
    EXPECT_EQ(kitCapsule->getMotionType(), hkpMotion::MOTION_FIXED) << "the set-up hook runs before creation";
    ASSERT_EQ(kitCapsule->getShape()->getType(), hkcdShapeType::CAPSULE);
    // The static_cast is valid only because the line above has stopped the test for any other
    // shape type.
    const auto* shape = static_cast<const hkpCapsuleShape*>(kitCapsule->getShape());
    EXPECT_EQ(shape->getVertex(0).y, 2.0f);
    EXPECT_EQ(shape->getVertex(1).y, 6.0f);
    EXPECT_EQ(shape->getVertex(1).z, 1.0f);
    EXPECT_EQ(shape->getRadius(), 0.5f);
    // The start (1, 2, 3) plus the displacement (0, 4, -2) gives the end (1, 6, 1), and halfway
    // between them is (1, 4, 2).
    EXPECT_EQ(kitCapsule->getPosition().x, 1.0f);
    EXPECT_EQ(kitCapsule->getPosition().y, 4.0f);
    EXPECT_EQ(kitCapsule->getPosition().z, 2.0f);

    // Filter words are written without re-filtering; release clears both sides of the link.
    capsule.SetCollisionFilterInfo(0x000720CCu);
    EXPECT_EQ(kitCapsule->getCollisionFilterInfo(), 0x000720CCu);
    hkpRigidBody* held = capsule.GetRigidBody();
    // The extra reference keeps the kit body alive through ReleaseBody, so its cleared user data
    // can still be read afterwards.
    held->addReference();
    PXUserData tag;
    capsule.SetUserData(&tag);
    capsule.ReleaseBody();
    EXPECT_EQ(capsule.GetRigidBody(), nullptr);
    EXPECT_EQ(capsule.GetUserData(), nullptr);
    EXPECT_EQ(held->getUserData(), 0u);
    held->removeReference();
}

TEST_F(PXEntityTest, SetBodyHoldsTheGivenBodyInsteadOfTheCurrentOne) {
    PXRigidBody first;
    ASSERT_TRUE(first.CreateSphere(1.0f));
    hkpRigidBody* kit = first.GetRigidBody();
    PXRigidBody second;
    // SetBody adds a reference of its own, which makes two, and points the user data at the second
    // entity's link. The first entity still holds the body but is no longer found through it.
    ASSERT_TRUE(second.SetBody(kit));
    EXPECT_EQ(second.GetRigidBody(), kit);
    EXPECT_EQ(kit->getUserData(), reinterpret_cast<std::uintptr_t>(&second.GetLink()));
    EXPECT_EQ(kit->getReferenceCount(), 2);
    // Null is a valid argument that only lets go of the current body. The count falls back to 1,
    // and the user data is cleared, not set back to the first entity's link.
    ASSERT_TRUE(second.SetBody(nullptr));
    EXPECT_EQ(kit->getReferenceCount(), 1);
    EXPECT_EQ(kit->getUserData(), 0u);
}
