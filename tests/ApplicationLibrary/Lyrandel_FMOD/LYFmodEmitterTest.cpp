/*
 * Checks the emitters' geometry against numbers worked out by hand. For boxes and spheres
 * DistanceTo and UpdateForListener also move the emitter's position, so GetPosition is read right
 * after them, while a point emitter ignores the listener. Bounds and bounding spheres follow, with
 * a margin added to the radius. The last test covers the delete message that the final Unref posts
 * to a ring buffer.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <new>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodOBBEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPointEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSphereEmitter.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace LYFmodEmitterTest {

using ZKLY::LYVector3;

// The box's axes are the world axes, so expected points can be read straight from centre plus or
// minus half extents.
ZKLY::LYOrientedBox Box(Vector4 halfExtents, Vector4 centre) {
    return ZKLY::LYOrientedBox{halfExtents, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, centre};
}

void ExpectAt(const LYVector3* v, float x, float y, float z) {
    EXPECT_NEAR(v->x, x, 1e-5f);
    EXPECT_NEAR(v->y, y, 1e-5f);
    EXPECT_NEAR(v->z, z, 1e-5f);
}

TEST(LYFmodEmitterTest, BoxPlacesTheSoundAtItsNearestPointOrAtAnInsideListener) {
    // Spans 9 to 11 in x, -2 to 2 in y and -3 to 3 in z. A listener at z = 10 is thus 7 from the
    // face at z = 3, and one at x = 13 meets the face at x = 11.
    ZKLY::LYFmodOBBEmitter box(Box({1, 2, 3, 0}, {10, 0, 0, 1}));
    EXPECT_FLOAT_EQ(box.DistanceTo({10, 0, 10}), 7.0f);
    ExpectAt(box.GetPosition(), 10, 0, 3);
    EXPECT_FLOAT_EQ(box.DistanceTo({10.5f, 1, -2}), 0.0f);
    ExpectAt(box.GetPosition(), 10.5f, 1, -2);
    box.UpdateForListener(0.1f, {13, 0, 0}, 0);
    ExpectAt(box.GetPosition(), 11, 0, 0);
    box.UpdateForListener(0.1f, {10, 1, 1}, 0);
    ExpectAt(box.GetPosition(), 10, 1, 1);

    // A half extent of 0 or less switches that axis off: the listener counts as inside along it.
    ZKLY::LYFmodOBBEmitter flat(Box({1, 1, 0, 0}, {0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(flat.DistanceTo({0, 0, 5}), 0.0f);
    ZKLY::LYFmodOBBEmitter negative(Box({1, -1, 1, 0}, {0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(negative.DistanceTo({0, 50, 0}), 0.0f);
    EXPECT_EQ(box.GetType(), ZKLY::kLYEmitterBox);
}

TEST(LYFmodEmitterTest, SphereFollowsTheListenerInsideAndMeetsItsSurfaceOutside) {
    // Centre (1, 1, 1) with radius 1 in w. The listener at z = 5 is 4 from the centre, so 3 from
    // the surface, which it meets at z = 2.
    ZKLY::LYFmodSphereEmitter sphere(Vector4{1, 1, 1, 1});
    EXPECT_FLOAT_EQ(sphere.DistanceTo({1, 1, 5}), 3.0f);
    ExpectAt(sphere.GetPosition(), 1, 1, 2);
    EXPECT_FLOAT_EQ(sphere.DistanceTo({1, 1.5f, 1}), 0.0f);
    sphere.UpdateForListener(0, {-3, 1, 1}, 0);
    ExpectAt(sphere.GetPosition(), 0, 1, 1);

    // With radius 0 the sphere has no surface: the sound sits at the listener wherever that is,
    // and the distance is 0.
    ZKLY::LYFmodSphereEmitter point(Vector4{0, 0, 0, 0});
    point.UpdateForListener(0, {5, 6, 7}, 0);
    ExpectAt(point.GetPosition(), 5, 6, 7);
    EXPECT_FLOAT_EQ(point.DistanceTo({9, 9, 9}), 0.0f);
    // The bounds come back inverted, minimum above maximum, so merging them into another box by
    // minimum and maximum leaves that box unchanged.
    Aabb empty = point.GetBounds(1.0f);
    EXPECT_EQ(empty.min.x, FLT_MAX);
    EXPECT_EQ(empty.max.z, -FLT_MAX);
    EXPECT_EQ(empty.min.w, 1.0f);

    sphere.Translate({1, 0, 0});
    Vector4 moved = sphere.GetSphere();
    EXPECT_FLOAT_EQ(moved.x, 2.0f);
    EXPECT_FLOAT_EQ(moved.w, 1.0f);
    EXPECT_EQ(sphere.GetType(), ZKLY::kLYEmitterSphere);
}

TEST(LYFmodEmitterTest, BoundsAndBoundingSpheres) {
    // The half diagonal is sqrt(9 + 16) = 5, and the margin makes it 5.5. That radius counts along
    // each axis, so z reaches 5.5 although the half extent there is 0.
    ZKLY::LYFmodOBBEmitter box(Box({3, 4, 0, 0}, {10, 0, 0, 1}));
    Aabb bounds = box.GetBounds(0.5f);
    EXPECT_FLOAT_EQ(bounds.min.x, 4.5f);
    EXPECT_FLOAT_EQ(bounds.min.y, -5.5f);
    EXPECT_FLOAT_EQ(bounds.max.z, 5.5f);
    EXPECT_FLOAT_EQ(bounds.max.w, 1.0f);

    struct Case {
        Vector4 sphere;
        Vector4 halfExtents;
        Vector4 centre;
        Vector4 expected;
    };
    // In the first row the unit sphere at the origin and the point at x = 4 together span -1 to 4,
    // which gives centre 1.5 and radius 2.5.
    const Case cases[] = {
        // Grows to hold both.
        {{0, 0, 0, 1}, {0, 0, 0, 0}, {4, 0, 0, 1}, {1.5f, 0, 0, 2.5f}},
        // Already holds the box.
        {{0, 0, 0, 10}, {1, 0, 0, 0}, {1, 0, 0, 1}, {0, 0, 0, 10}},
        // The box's sphere holds S.
        {{1, 0, 0, 1}, {0, 0, 10, 0}, {0, 0, 0, 1}, {0, 0, 0, 10}},
        // Concentric and equal: that sphere, no division by zero.
        {{2, 2, 2, 3}, {0, 3, 0, 0}, {2, 2, 2, 1}, {2, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        ZKLY::LYFmodOBBEmitter emitter(Box(c.halfExtents, c.centre));
        // The sphere is both input and output: it goes in as the volume so far and comes back
        // merged with the box. The margin is added to the radius after the merge, in all four
        // cases.
        Sphere s{c.sphere};
        emitter.GetBoundingSphere(&s, 0.25f);
        EXPECT_FLOAT_EQ(s.centerRadius.x, c.expected.x);
        EXPECT_FLOAT_EQ(s.centerRadius.y, c.expected.y);
        EXPECT_FLOAT_EQ(s.centerRadius.z, c.expected.z);
        EXPECT_FLOAT_EQ(s.centerRadius.w, c.expected.w + 0.25f);
    }

    // A sphere of radius 0 replaces the incoming sphere instead of merging with it, and the margin
    // is not added either.
    ZKLY::LYFmodSphereEmitter zero(Vector4{1, 2, 3, 0});
    Sphere s{{9, 9, 9, 9}};
    zero.GetBoundingSphere(&s, 1.0f);
    EXPECT_FLOAT_EQ(s.centerRadius.x, 1.0f);
    EXPECT_FLOAT_EQ(s.centerRadius.w, 0.0f);
}

TEST(LYFmodEmitterTest, PointEmitterKeepsItsOwnPosition) {
    ZKLY::LYFmodPointEmitter point;
    point.SetPosition({1, 2, 3});
    EXPECT_FLOAT_EQ(point.DistanceTo({1, 2, 3}), 0.0f);
    EXPECT_FLOAT_EQ(point.DistanceTo({1, 2, 5}), 2.0f);
    // An infinite squared distance comes back as it is.
    EXPECT_TRUE(std::isinf(point.DistanceTo({FLT_MAX, 0, 0})));
    // The listener has no effect here; only Translate moves the point, from x = 1 to 2.
    point.UpdateForListener(0, {9, 9, 9}, 0);
    point.Translate({1, 0, 0});
    ExpectAt(point.GetPosition(), 2, 2, 3);
    Aabb bounds = point.GetBounds(0.5f);
    EXPECT_FLOAT_EQ(bounds.min.x, 1.5f);
    EXPECT_FLOAT_EQ(bounds.max.z, 3.5f);
    EXPECT_FLOAT_EQ(bounds.max.w, 1.0f);
    // The result is centred on the emitter with the margin as its radius; the sphere passed in at
    // the origin is not merged.
    Sphere s{};
    point.GetBoundingSphere(&s, 0.75f);
    EXPECT_FLOAT_EQ(s.centerRadius.x, 2.0f);
    EXPECT_FLOAT_EQ(s.centerRadius.w, 0.75f);

    point.SetVelocity({4, 5, 6});
    // Filled with marker values to show what CopyAttributes writes: reserved keeps its marker,
    // while the flag goes from 7 to 0.
    ZKLY::LY3DAttributes record{0xABCDu, {}, {}, {}, 7};
    EXPECT_TRUE(point.CopyAttributes(&record));
    EXPECT_EQ(record.reserved, 0xABCDu);
    ExpectAt(&record.position, 2, 2, 3);
    ExpectAt(&record.orientation, 0, 0, 1);
    ExpectAt(&record.velocity, 4, 5, 6);
    EXPECT_EQ(record.attributesFlag, 0);
    EXPECT_EQ(point.GetType(), ZKLY::kLYEmitterPoint);
}

// The last release of a reference asks the sound thread to delete the emitter.
TEST(LYFmodEmitterTest, LastReleasePostsTheDeleteCommand) {
    ZKLY::LYMessageRingBuffer ring;
    ASSERT_TRUE(ring.Initialize(256, ZKKR::GetDefaultHeap()));
    void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ZKLY::LYFmodPointEmitter), 16);
    ZKLY::LYFmodPointEmitter* emitter = new (block) ZKLY::LYFmodPointEmitter(&ring);
    emitter->AddRef();
    // Reaching 0 does not free the object. It posts 16 bytes: the class at offset 6, the operation
    // at 7 and the emitter's address at 8.
    EXPECT_EQ(emitter->Unref(), 0);
    ASSERT_EQ(ring.PeekMessageSize(), 16u);
    alignas(8) zk_uint8 message[16];
    ASSERT_TRUE(ring.ReadMessage(message, sizeof(message)));
    EXPECT_EQ(message[6], ZKLY::kLYClassEmitter);
    EXPECT_EQ(message[7], 10);
    EXPECT_EQ(ZKLY::LYReadField<ZKLY::ILYEmitter*>(message, 8), emitter);
    // The test takes the receiver's part, as nothing else handles the message. Destroy gives the
    // block back to the heap, which is why this emitter is not on the stack.
    ZKLY::LYFmodEmitter::Destroy(emitter);
}

}  // namespace LYFmodEmitterTest
