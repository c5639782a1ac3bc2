/*
 * Checks how a model's contact listener turns Havok contact point callbacks into a short list of
 * contacts, one for each body outside the model. Attach hooks the listener to every body of a
 * created model, and Detach unhooks it and empties the list. For each point the listener works out
 * which of the two bodies is the model's, lets overridable hooks disable or refuse the contact,
 * and keeps the strongest impact per other body. The tests mostly build events by hand and call
 * the callback directly, so no world is stepped. The listener must be detached before the model
 * gives up its bodies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Fixtures/LargestRequestAllocator.h"
#include "Fixtures/PXModelBodyFixture.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"
#include "Title/Source/Physics/Body/PXModelRigidBodyContactListener.h"

namespace PXModelRigidBodyContactListenerTestSupport {

// Disables or refuses contacts with one chosen body.
class ChoosyListener : public PXModelRigidBodyContactListener {
public:
    using PXModelRigidBodyContactListener::PXModelRigidBodyContactListener;
    // The first parameter is the model's own body and the second the foreign one, whichever slot
    // of the event they came from, so the hooks need not care about A and B.
    bool ShouldDisableContact(hkpRigidBody*, hkpRigidBody* other) override { return other == disableWith; }
    bool ShouldRecordContact(hkpRigidBody*, hkpRigidBody* other) override { return other != refuse; }
    // Left at null these two match no real body, so an unconfigured listener disables nothing and
    // records everything.
    hkpRigidBody* disableWith = nullptr;
    hkpRigidBody* refuse = nullptr;
};

// A model of the bones "a" (mass 1), "b" (mass 2) and, in the one-body and fixed variants, only
// "a"; two other bodies "x" and "y" outside the model, "y" asking for shape keys.
class PXModelContactTest : public ::testing::Test {
protected:
    PXModelContactTest() : model(ZKKR::GetDefaultHeap()), listener(ZKKR::GetDefaultHeap()) {}
    void SetUp() override {
        skeleton = PXModelBodyFixture::NewSkeleton(ZKKR::GetDefaultHeap(), {u"a", u"b"});
        data.Add("a", 0, 1.0f);
        data.Add("b", 0, 2.0f);
        x = others.Add("x", 0, 1.0f);
        y = others.Add("y", 0, 1.0f);
        // Only a body that asks for shape keys gets one in its record; x does not, so the tests
        // can compare both outcomes.
        y->setNumShapeKeysInContactPointProperties(1);
        ASSERT_TRUE(model.Create(skeleton, &data, false));
        // Attach goes over the bodies that exist at that moment, so the model has to be created
        // first.
        listener.Attach(&model);
    }
    void TearDown() override {
        // The listener is registered on the model's bodies, so it lets go of them before Reset
        // releases them. A test may have detached it already, so Detach must also work with no
        // model attached.
        listener.Detach();
        model.Reset();
        ZKUT::DropRef(skeleton);
    }
    // Tells the listener about one point; the model's body is A unless ownIsB.
    hkpContactPointProperties Tell(hkpRigidBody* own, hkpRigidBody* other, float separating,
                                   hkpContactPointEvent::Type type = hkpContactPointEvent::TYPE_EXPAND_MANIFOLD,
                                   bool ownIsB = false, hkpShapeKey otherKey = 7) {
        hkContactPoint point;
        // The w of 0 is deliberate: the record is expected to hold a point with w = 1, so the
        // listener has to set it and not just copy the vector.
        point.m_position = hkVector4{1, 2, 3, 0};
        point.m_separatingNormal = hkVector4{0, 1, 0, 0.25f};
        hkpContactPointProperties properties;
        hkpContactPointEvent event;
        // The shape key follows the other body into its slot: with ownIsB false the model's body
        // is in slot 0 and the other body and its key are in slot 1; with ownIsB true it is the
        // reverse.
        event.m_bodies[ownIsB ? 1 : 0] = own;
        event.m_bodies[ownIsB ? 0 : 1] = other;
        event.m_type = type;
        event.m_contactPoint = &point;
        event.m_contactPointProperties = &properties;
        event.m_separatingVelocity = separating;
        event.m_shapeKeyStorage[ownIsB ? 0 : 1] = otherKey;
        // The point, the properties and the event all end with this call, so a record has to hold
        // its own values and must not point into them.
        listener.contactPointCallback(event);
        // Returned as a copy so that a caller can see whether the listener disabled the point.
        return properties;
    }

    MdlSkeleton* skeleton = nullptr;
    PXModelBodyFixture::PhysicsData data;
    PXModelBodyFixture::PhysicsData others;
    hkpRigidBody* x = nullptr;
    hkpRigidBody* y = nullptr;
    PXModelRigidBody model;
    PXModelRigidBodyContactListener listener;
};

}  // namespace PXModelRigidBodyContactListenerTestSupport

using PXModelRigidBodyContactListenerTestSupport::PXModelContactTest;

TEST_F(PXModelContactTest, OneRecordPerOtherBodyKeepsTheLargerImpactSpeed) {
    hkpRigidBody* a = model.GetBodyAt(0);
    hkpRigidBody* b = model.GetBodyAt(1);
    x->setLinearVelocity(hkVector4{0, -4, 0, 0});
    Tell(a, x, -3.0f);
    // For x the values come in the order -3, 5, -2, so the list has to replace its entry once and
    // then leave it alone.
    Tell(b, x, 5.0f);   // larger: overwrites, even from another of the model's bodies
    Tell(a, x, -2.0f);  // smaller: kept out
    Tell(a, y, -1.0f);
    const auto& records = listener.Contacts();
    ASSERT_EQ(records.size(), 2u);
    // Records stand in the order in which the other bodies were first met; overwriting x leaves it
    // in front of y.
    EXPECT_EQ(records[0].otherBody, x);
    EXPECT_FLOAT_EQ(records[0].impactSpeed, 5.0f);
    EXPECT_FLOAT_EQ(records[0].otherVelocity.y, -4.0f);
    EXPECT_FLOAT_EQ(records[0].position.w, 1.0f);
    // Tell passes key 7 for x as well, so -1 shows that the key is dropped on purpose and not
    // merely absent.
    EXPECT_EQ(records[0].otherShapeKey, -1);  // x asks for no keys
    EXPECT_EQ(records[1].otherBody, y);
    EXPECT_EQ(records[1].otherShapeKey, 7);
    EXPECT_EQ(records[1].reserved, 0u);
    listener.ClearContacts();
    EXPECT_TRUE(listener.Contacts().empty());
}

TEST_F(PXModelContactTest, TheNormalIsNegatedWhenTheModelsBodyIsTheSecond) {
    // Two different bodies are used because a second contact with x would share the first one's
    // record, and the two normals could not be compared.
    Tell(model.GetBodyAt(0), x, -1.0f, hkpContactPointEvent::TYPE_EXPAND_MANIFOLD, false);
    Tell(model.GetBodyAt(0), y, -1.0f, hkpContactPointEvent::TYPE_EXPAND_MANIFOLD, true, 9);
    ASSERT_EQ(listener.Contacts().size(), 2u);
    EXPECT_FLOAT_EQ(listener.Contacts()[0].normal.y, 1.0f);
    // The event's normal (0, 1, 0) is given with respect to bodies A and B. Turning it round when
    // the model's body is B makes every record use the same sense relative to the model.
    EXPECT_FLOAT_EQ(listener.Contacts()[1].normal.y, -1.0f);
    EXPECT_EQ(listener.Contacts()[1].otherShapeKey, 9);  // the key of body A, the other one
}

TEST_F(PXModelContactTest, OnlyNewAndImpactPointsCountUnlessTheModelHasOneBody) {
    EXPECT_FALSE(listener.RecordsEveryPoint());
    // This type reports a point that already existed, which a model with several bodies ignores;
    // new points and time-of-impact points are the ones it records.
    Tell(model.GetBodyAt(0), x, -1.0f, hkpContactPointEvent::TYPE_MANIFOLD);
    EXPECT_TRUE(listener.Contacts().empty());
    Tell(model.GetBodyAt(0), x, -1.0f, hkpContactPointEvent::TYPE_TOI);
    EXPECT_EQ(listener.Contacts().size(), 1u);

    MdlSkeleton* one = PXModelBodyFixture::NewSkeleton(ZKKR::GetDefaultHeap(), {u"a"});
    PXModelRigidBody single(ZKKR::GetDefaultHeap());
    // The same data also holds a body "b", but this skeleton has no such bone, so the model ends
    // up with one body.
    ASSERT_TRUE(single.Create(one, &data, false));
    listener.Attach(&single);
    EXPECT_TRUE(listener.RecordsEveryPoint());
    EXPECT_TRUE(listener.Contacts().empty());  // attaching again starts afresh
    Tell(single.GetBodyAt(0), x, -1.0f, hkpContactPointEvent::TYPE_MANIFOLD);
    EXPECT_EQ(listener.Contacts().size(), 1u);
    // The single model is local to this test, so the listener leaves it here, before Reset, and
    // the fixture's teardown finds nothing attached.
    listener.Detach();
    single.Reset();
    ZKUT::DropRef(one);
}

TEST_F(PXModelContactTest, FixedBodiesRefusedAndForeignContactsRecordNothing) {
    using PXModelRigidBodyContactListenerTestSupport::ChoosyListener;
    ChoosyListener choosy(ZKKR::GetDefaultHeap());
    choosy.Attach(&model);
    choosy.disableWith = x;
    choosy.refuse = y;
    hkContactPoint point;
    hkpContactPointProperties properties;
    hkpContactPointEvent event;
    event.m_type = hkpContactPointEvent::TYPE_EXPAND_MANIFOLD;
    event.m_contactPoint = &point;
    event.m_contactPointProperties = &properties;
    event.m_bodies[0] = model.GetBodyAt(0);
    event.m_bodies[1] = x;
    choosy.contactPointCallback(event);
    EXPECT_TRUE(properties.isDisabled());
    // Disabling a point only stops its physical effect. ShouldRecordContact alone decides about
    // the list, and x is not refused.
    EXPECT_EQ(choosy.Contacts().size(), 1u);  // disabled points are still recorded
    event.m_bodies[1] = y;
    // The first properties are already disabled, so a fresh object is needed to show that meeting
    // y disables nothing.
    hkpContactPointProperties kept;
    event.m_contactPointProperties = &kept;
    choosy.contactPointCallback(event);
    EXPECT_FALSE(kept.isDisabled());
    EXPECT_EQ(choosy.Contacts().size(), 1u);
    event.m_bodies[0] = x;  // neither body is the model's
    choosy.contactPointCallback(event);
    EXPECT_EQ(choosy.Contacts().size(), 1u);
    choosy.Detach();

    // Kind 4 makes the model's bodies fixed, and contacts of a fixed body are not recorded even
    // when the point is new.
    model.SetMotionType(4, false);
    Tell(model.GetBodyAt(0), x, -2.0f);
    EXPECT_TRUE(listener.Contacts().empty());
}

TEST_F(PXModelContactTest, AttachListensToEveryBodyAndDetachStops) {
    for (int i = 0; i < 2; ++i) {
        const auto& held = model.GetBodyAt(i)->getContactListeners();
        // Exactly one registration per body: a second one would bring every point to the listener
        // twice.
        EXPECT_EQ(std::count(held.begin(), held.end(), &listener), 1);
    }
    // One record is made before Detach so that the empty list afterwards shows that Detach cleared
    // it.
    Tell(model.GetBodyAt(0), x, -1.0f);
    listener.Detach();
    EXPECT_EQ(listener.GetModel(), nullptr);
    EXPECT_TRUE(listener.Contacts().empty());
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(model.GetBodyAt(i)->getContactListeners().empty());
    // The callback is called by hand after detaching, so this checks that a listener without a
    // model ignores events, beyond no longer being registered.
    Tell(model.GetBodyAt(0), x, -1.0f);
    EXPECT_TRUE(listener.Contacts().empty());
}

TEST_F(PXModelContactTest, RecordsLiveOnTheGivenAllocator) {
    // Declared before the listener, so it outlives the listener and the records that the listener
    // allocated from it.
    ZKTest::LargestRequestAllocator heap;
    PXModelRigidBodyContactListener own(&heap);
    own.Attach(&model);
    hkContactPoint point;
    hkpContactPointEvent event;
    event.m_type = hkpContactPointEvent::TYPE_EXPAND_MANIFOLD;
    event.m_contactPoint = &point;
    event.m_bodies[0] = model.GetBodyAt(0);
    event.m_bodies[1] = x;
    own.contactPointCallback(event);
    ASSERT_EQ(own.Contacts().size(), 1u);
    // The list must have asked this heap for room for at least one record; a list on the default
    // heap would leave the largest request too small.
    EXPECT_GE(heap.Largest(), sizeof(PXModelContact));
    own.Detach();
}

TEST(PXThroughContactListener, DisablesEveryPoint) {
    // This listener needs no model, bodies or contact point: it touches only the event's
    // properties, so one can serve any body that others should pass through.
    PXThroughContactListener through;
    hkpContactPointProperties properties;
    hkpContactPointEvent event;
    event.m_contactPointProperties = &properties;
    through.contactPointCallback(event);
    EXPECT_TRUE(properties.isDisabled());
}
