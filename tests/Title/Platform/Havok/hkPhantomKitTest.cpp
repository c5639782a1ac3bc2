// The phantom kit's own contracts: overlap listeners with rejection, the caching phantom's touching
// overlaps, queries limited to the overlaps, and sweeps of a cylinder placed off its body's origin.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpQuery.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"

namespace hkPhantomKitTest {
struct Scene {
    Scene() {
        hkpWorldCinfo info;
        info.m_gravity = {0, 0, 0, 0};
        info.setBroadPhaseWorldSize(200.0f);
        info.m_broadPhaseBorderBehaviour = hkpWorldCinfo::BROADPHASE_BORDER_DO_NOTHING;
        world = new hkpWorld(info);
    }
    ~Scene() { world->removeReference(); }
    hkpRigidBody* Add(hkpShape* shape, hkVector4 at) {
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = at;
        info.m_motionType = hkpMotion::MOTION_FIXED;
        hkpRigidBody* body = new hkpRigidBody(info);
        shape->removeReference();
        world->addEntity(body);
        body->removeReference();
        return body;
    }
    hkpWorld* world;
};

// Records the events; rejects the collidable `reject`.
class Recorder : public hkpPhantomOverlapListener {
public:
    void collidableAddedCallback(const hkpCollidableAddedEvent& event) override {
        added.push_back(event.m_collidable);
        if (event.m_collidable == reject) event.m_collidableAccept = HK_COLLIDABLE_REJECT;
    }
    void collidableRemovedCallback(const hkpCollidableRemovedEvent& event) override {
        removed.push_back(event.m_collidable);
        wasAdded.push_back(event.m_collidableWasAdded);
    }
    const hkpCollidable* reject = nullptr;
    std::vector<const hkpCollidable*> added, removed;
    std::vector<bool> wasAdded;
};

hkTransform At(float x, float y, float z) {
    hkTransform t;
    t.m_translation = {x, y, z, 0};
    return t;
}
}  // namespace hkPhantomKitTest

using hkPhantomKitTest::Scene;

TEST(hkPhantomKit, ListenersHearOverlapsOnceAndARejectedOneNeverLeaves) {
    Scene scene;
    hkpRigidBody* a = scene.Add(new hkpSphereShape(0.5f), {0, 0, 0, 0});
    hkpRigidBody* b = scene.Add(new hkpSphereShape(0.5f), {0, 0, 1.2f, 0});
    hkpSphereShape* shape = new hkpSphereShape(2.0f);
    hkpSimpleShapePhantom* phantom = new hkpSimpleShapePhantom(shape, hkPhantomKitTest::At(50, 0, 0), 0);
    shape->removeReference();
    hkPhantomKitTest::Recorder recorder;
    recorder.reject = b->getCollidable();
    phantom->addPhantomOverlapListener(&recorder);
    scene.world->addPhantom(phantom);
    EXPECT_TRUE(recorder.added.empty());
    phantom->setPosition({0, 0, 0.5f, 0});  // a move updates the overlaps at once
    ASSERT_EQ(recorder.added.size(), 2u);
    ASSERT_EQ(phantom->getOverlappingCollidables().size(), 1u);
    EXPECT_EQ(phantom->getOverlappingCollidables()[0], a->getCollidable());
    scene.world->stepDeltaTime(0.01f);
    EXPECT_EQ(recorder.added.size(), 2u);  // nothing new: nobody is asked twice
    // A query against the overlaps sees only the accepted body.
    hkpWorldRayCastInput ray;
    ray.m_from = {0, 0, 5, 0};
    ray.m_to = {0, 0, -5, 0};
    hkpWorldRayCastOutput out;
    phantom->castRay(ray, out);
    ASSERT_TRUE(out.hasHit());
    EXPECT_EQ(out.m_rootCollidable, a->getCollidable());
    hkpAllCdPointCollector closest;
    phantom->getClosestPoints(closest);
    for (const hkpRootCdPoint& p : closest.getHits()) EXPECT_EQ(p.m_rootCollidableB, a->getCollidable());
    // The accepted body leaves the world: one removed event, while its collidable still exists.
    scene.world->removeEntity(a);
    ASSERT_EQ(recorder.removed.size(), 1u);
    EXPECT_TRUE(recorder.wasAdded[0]);
    phantom->setPosition({50, 0, 0, 0});
    EXPECT_EQ(recorder.removed.size(), 1u);  // the rejected one goes silently
    phantom->setPosition({0, 0, 0.5f, 0});
    EXPECT_EQ(recorder.added.size(), 3u);  // and is asked again when it comes back
    scene.world->removePhantom(phantom);
    phantom->removeReference();
}

TEST(hkPhantomKit, CachingPhantomKeepsOnlyWhatItsShapeTouches) {
    Scene scene;
    // A small sphere at the centre and one in a corner of the big sphere's bounds: both overlap
    // the bounds, only the first touches the sphere.
    hkpRigidBody* inside = scene.Add(new hkpSphereShape(0.2f), {0, 0, 0, 0});
    scene.Add(new hkpSphereShape(0.2f), {1.8f, 1.8f, 1.8f, 0});  // in the bounds' corner
    hkpSphereShape* shape = new hkpSphereShape(2.0f);
    hkpCachingShapePhantom* caching = new hkpCachingShapePhantom(shape, hkPhantomKitTest::At(0, 0, 0), 0);
    hkpSimpleShapePhantom* simple = new hkpSimpleShapePhantom(shape, hkPhantomKitTest::At(0, 0, 0), 0);
    shape->removeReference();
    scene.world->addPhantom(caching);
    scene.world->addPhantom(simple);
    scene.world->stepDeltaTime(0.01f);
    ASSERT_EQ(caching->getOverlappingCollidables().size(), 1u);
    EXPECT_EQ(caching->getOverlappingCollidables()[0], inside->getCollidable());
    EXPECT_EQ(simple->getOverlappingCollidables().size(), 2u);
    scene.world->removePhantom(caching);
    scene.world->removePhantom(simple);
    caching->removeReference();
    simple->removeReference();
}

TEST(hkPhantomKit, ACylinderSweepsFromItsPlacementInTheBody) {
    Scene scene;
    // Boxes on the sweep's line at z = 0 and at z = 2.5 (where the cylinder really is).
    hkpRigidBody* onAxis = scene.Add(new hkpBoxShape({0.2f, 0.2f, 0.2f, 0}, 0.0f), {0, 0, 0, 0});
    hkpRigidBody* offAxis = scene.Add(new hkpBoxShape({0.2f, 0.2f, 0.2f, 0}, 0.0f), {3, 0, 2.5f, 0});
    hkpCylinderShape* cylinder = new hkpCylinderShape({0, 0, 2, 0}, {0, 0, 3, 0}, 0.3f, 0.0f);
    hkTransform from = hkPhantomKitTest::At(-5, 0, 0);
    hkpCollidable query(cylinder, &from);
    hkpLinearCastInput input;
    input.m_to = {5, 0, 0, 0};
    hkpAllCdPointCollector hits;
    scene.world->linearCast(&query, input, hits);
    ASSERT_GE(hits.getNumHits(), 1);
    for (const hkpRootCdPoint& p : hits.getHits()) EXPECT_EQ(p.m_rootCollidableB, offAxis->getCollidable());
    EXPECT_NE(onAxis, nullptr);
    cylinder->removeReference();
}

namespace hkPhantomKitTest {
// Takes the phantom out of the world from inside its first added or removed callback.
class Leaver : public Recorder {
public:
    void collidableAddedCallback(const hkpCollidableAddedEvent& event) override {
        Recorder::collidableAddedCallback(event);
        if (onAdded) Leave();
    }
    void collidableRemovedCallback(const hkpCollidableRemovedEvent& event) override {
        Recorder::collidableRemovedCallback(event);
        if (!onAdded) Leave();
    }
    void Leave() {
        if (phantom->getWorld() != nullptr) phantom->getWorld()->removePhantom(phantom);
    }
    hkpPhantom* phantom = nullptr;
    bool onAdded = false;
};
}  // namespace hkPhantomKitTest

TEST(hkPhantomKit, APhantomLeavingTheWorldFromItsOwnCallbackTellsEachOverlapOnce) {
    for (bool onAdded : {true, false}) {
        SCOPED_TRACE(onAdded ? "leaves on added" : "leaves on removed");
        Scene scene;
        scene.Add(new hkpSphereShape(0.5f), {0, 0, 0, 0});
        scene.Add(new hkpSphereShape(0.5f), {0, 0, 1.2f, 0});
        hkpSphereShape* shape = new hkpSphereShape(2.0f);
        hkpSimpleShapePhantom* phantom = new hkpSimpleShapePhantom(shape, hkPhantomKitTest::At(50, 0, 0), 0);
        shape->removeReference();
        hkPhantomKitTest::Leaver leaver;
        leaver.onAdded = onAdded;
        leaver.phantom = phantom;
        scene.world->addPhantom(phantom);
        if (!onAdded) phantom->setPosition({0, 0, 0.5f, 0});
        phantom->addPhantomOverlapListener(&leaver);
        // Moving onto both bodies (or away from both) tells the listener, which takes the phantom out.
        phantom->setPosition(onAdded ? hkVector4{0, 0, 0.5f, 0} : hkVector4{50, 0, 0, 0});
        EXPECT_EQ(phantom->getWorld(), nullptr);
        EXPECT_TRUE(phantom->getOverlappingCollidables().empty());
        if (onAdded) {
            // The one it was told of ends with the phantom's stay; the other is never told.
            ASSERT_EQ(leaver.added.size(), 1u);
            ASSERT_EQ(leaver.removed.size(), 1u);
            EXPECT_EQ(leaver.removed[0], leaver.added[0]);
        } else {
            // Both overlaps end once each.
            ASSERT_EQ(leaver.removed.size(), 2u);
            EXPECT_NE(leaver.removed[0], leaver.removed[1]);
        }
        phantom->removeReference();
    }
}
