#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "Platform/Havok/hkpSweepBroadPhase.h"

namespace hkpSweepBroadPhaseTest {

using PairList = std::vector<std::pair<int, int>>;

// The pairs in the cache's own order, by client (the two broad phases number their proxies alike,
// but the clients say which bodies they are).
inline PairList Pairs(btBroadphaseInterface& bp) {
    PairList out;
    btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        out.emplace_back(static_cast<int>(reinterpret_cast<intptr_t>(pairs[i].m_pProxy0->m_clientObject)),
                         static_cast<int>(reinterpret_cast<intptr_t>(pairs[i].m_pProxy1->m_clientObject)));
    return out;
}

struct Body {
    btVector3 min, max;
    btBroadphaseProxy* library = nullptr;
    btBroadphaseProxy* sweep = nullptr;
};

// Ground, walls and platforms wider than the narrow bound, characters crowded at the ground's
// heights, bodies growing past the bound and back, bodies leaving and entering: after every
// change both broad phases hold the same pairs in the same order, with the same proxy numbers.
TEST(hkpSweepBroadPhase, ReportsTheLibrarySweepsPairsInItsOrder) {
    const btVector3 worldMin(-3000, -3000, -3000), worldMax(3000, 3000, 3000);
    btAxisSweep3 library(worldMin, worldMax, 16384);
    hkpSweepBroadPhase sweep(worldMin, worldMax, 16384);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Body> bodies;
    const auto add = [&](const btVector3& mn, const btVector3& mx) {
        Body b{mn, mx};
        void* client = reinterpret_cast<void*>(static_cast<intptr_t>(bodies.size() + 1));
        b.library = library.createProxy(mn, mx, 0, client, 1, -1, nullptr);
        b.sweep = sweep.createProxy(mn, mx, 0, client, 1, -1, nullptr);
        ASSERT_NE(b.sweep, nullptr);
        EXPECT_EQ(b.library->m_uniqueId, b.sweep->m_uniqueId);
        bodies.push_back(b);
    };
    add({0, -3, 0}, {224, 3, 224});         // the ground
    add({-10, 0, 30}, {60, 4, 31});         // a long wall
    add({10, 1.5f, 10}, {18, 2.0f, 18});    // platforms, at one height
    add({20, 1.5f, 10}, {28, 2.0f, 18});
    for (int i = 0; i < 240; ++i) {
        const float x = 30.0f * unit(rng), z = 30.0f * unit(rng), y = -3.0f + 6.0f * unit(rng);
        // A quarter stand at one of two heights, so that edges tie.
        const float foot = i % 4 == 0 ? (i % 8 == 0 ? 2.0f : 0.0f) : y;
        add({x, foot, z}, {x + 0.8f, foot + 1.8f, z + 0.8f});
    }
    ASSERT_EQ(Pairs(sweep), Pairs(library));
    ASSERT_FALSE(Pairs(sweep).empty());

    for (int step = 0; step < 400; ++step) {
        for (size_t i = 4; i < bodies.size(); ++i) {
            Body& b = bodies[i];
            if (b.sweep == nullptr) continue;
            btVector3 d(0.3f * (unit(rng) - 0.5f), 0.2f * (unit(rng) - 0.5f), 0.3f * (unit(rng) - 0.5f));
            if (unit(rng) < 0.01f) d = btVector3(20.0f * (unit(rng) - 0.5f), 0, 20.0f * (unit(rng) - 0.5f));
            b.min += d;
            b.max += d;
            // Now and then one stretches past the narrow bound along the sweep, or shrinks back.
            if (i % 37 == 0 && step % 50 == 0) b.max.setX(b.min.x() + ((step / 50) % 2 == 0 ? 9.0f : 0.8f));
            library.setAabb(b.library, b.min, b.max, nullptr);
            sweep.setAabb(b.sweep, b.min, b.max, nullptr);
        }
        if (step % 40 == 20) {
            // Some leave, and as many enter (taking the numbers freed last first).
            for (size_t i = 5 + static_cast<size_t>(step % 7); i < bodies.size(); i += 29) {
                Body& b = bodies[i];
                if (b.sweep == nullptr) continue;
                library.destroyProxy(b.library, nullptr);
                sweep.destroyProxy(b.sweep, nullptr);
                b.library = b.sweep = nullptr;
            }
            for (int k = 0; k < 6; ++k) {
                const float x = 30.0f * unit(rng), z = 30.0f * unit(rng);
                add({x, 0.0f, z}, {x + 0.8f, 1.8f, z + 0.8f});
            }
        }
        ASSERT_EQ(Pairs(sweep), Pairs(library)) << "step " << step;
    }
    // The library's sweep frees its ray-query proxies only through destroyProxy.
    for (Body& b : bodies) {
        if (b.sweep == nullptr) continue;
        library.destroyProxy(b.library, nullptr);
        sweep.destroyProxy(b.sweep, nullptr);
    }
}

// The queries see the exact bounds, whichever list a body sits in.
TEST(hkpSweepBroadPhase, BoxQueriesFindNarrowAndWideBodies) {
    hkpSweepBroadPhase sweep({-500, -500, -500}, {500, 500, 500}, 64);
    struct Collect : btBroadphaseAabbCallback {
        std::vector<intptr_t> found;
        bool process(const btBroadphaseProxy* proxy) override {
            found.push_back(reinterpret_cast<intptr_t>(proxy->m_clientObject));
            return true;
        }
    };
    sweep.createProxy({-100, -1, -100}, {100, 0, 100}, 0, reinterpret_cast<void*>(1), 1, -1, nullptr);
    sweep.createProxy({5, 0, 5}, {6, 2, 6}, 0, reinterpret_cast<void*>(2), 1, -1, nullptr);
    Collect hit;
    sweep.aabbTest({5.5f, 1, 5.5f}, {5.6f, 1.1f, 5.6f}, hit);
    std::sort(hit.found.begin(), hit.found.end());
    EXPECT_EQ(hit.found, (std::vector<intptr_t>{2}));
    Collect ground;
    sweep.aabbTest({50, -0.5f, 50}, {51, -0.4f, 51}, ground);
    EXPECT_EQ(ground.found, (std::vector<intptr_t>{1}));
}

// A crowd moving and resizing (some bodies growing wider than the narrow bound and back): every
// box query reports each body whose exact bounds meet the box once, and no other, including
// bodies that start well below the box on the sorted axis and boxes reaching past the world.
TEST(hkpSweepBroadPhase, BoxQueriesReportExactlyTheBodiesMet) {
    hkpSweepBroadPhase sweep({-100, -100, -100}, {100, 100, 100}, 512);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct Box {
        btVector3 min, max;
        btBroadphaseProxy* proxy;
    };
    std::vector<Box> boxes;
    auto randomBox = [&](btVector3& mn, btVector3& mx) {
        const float w = unit(rng) < 0.1f ? 1.0f + 6.0f * unit(rng) : 0.2f + 0.8f * unit(rng);
        mn = btVector3(-90.0f + 180.0f * unit(rng), -2.0f + 4.0f * unit(rng), -90.0f + 180.0f * unit(rng));
        mx = mn + btVector3(w, 0.5f + 1.5f * unit(rng), 0.2f + 3.0f * unit(rng));
    };
    for (int i = 0; i < 300; ++i) {
        Box b;
        randomBox(b.min, b.max);
        b.proxy = sweep.createProxy(b.min, b.max, 0, reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)), 1, -1,
                                    nullptr);
        ASSERT_NE(b.proxy, nullptr);
        boxes.push_back(b);
    }
    struct Collect : btBroadphaseAabbCallback {
        std::vector<intptr_t> found;
        bool process(const btBroadphaseProxy* proxy) override {
            found.push_back(reinterpret_cast<intptr_t>(proxy->m_clientObject));
            return false;  // the answer stops nothing
        }
    };
    for (int step = 0; step < 40; ++step) {
        for (Box& b : boxes) {
            if (unit(rng) < 0.2f) {
                randomBox(b.min, b.max);
            } else {
                const btVector3 d(unit(rng) - 0.5f, 0.0f, unit(rng) - 0.5f);
                b.min += d;
                b.max += d;
            }
            sweep.setAabb(b.proxy, b.min, b.max, nullptr);
        }
        for (int q = 0; q < 20; ++q) {
            // Odd queries are a body's own box grown, as a contact query at its pose; each is
            // asked plainly and from that body's place in the list.
            const Box& near = boxes[static_cast<size_t>(step * 20 + q) % boxes.size()];
            btVector3 mn, mx;
            randomBox(mn, mx);
            if (q % 2 == 1) {
                mn = near.min - btVector3(0.5f, 0.5f, 0.5f);
                mx = near.max + btVector3(0.5f, 0.5f, 0.5f);
            }
            if (q == 0) mx = btVector3(500, 500, 500);  // past the world's box
            std::vector<intptr_t> expected;
            for (size_t i = 0; i < boxes.size(); ++i)
                if (TestAabbAgainstAabb2(boxes[i].min, boxes[i].max, mn, mx)) expected.push_back(static_cast<intptr_t>(i + 1));
            Collect plain, fromNear;
            sweep.aabbTest(mn, mx, plain);
            sweep.aabbTestNear(near.proxy, mn, mx, fromNear);
            EXPECT_EQ(fromNear.found, plain.found) << "the same bodies in the same order";
            std::sort(plain.found.begin(), plain.found.end());
            ASSERT_EQ(plain.found, expected) << "step " << step << ", query " << q;
        }
    }
    for (Box& b : boxes) sweep.destroyProxy(b.proxy, nullptr);
}

// Once every proxy is taken the broad phase refuses more rather than writing past its pool.
TEST(hkpSweepBroadPhase, RefusesProxiesPastItsPool) {
    hkpSweepBroadPhase sweep({-500, -500, -500}, {500, 500, 500}, 4);
    int taken = 0;
    while (sweep.createProxy({0, 0, 0}, {1, 1, 1}, 0, nullptr, 1, -1, nullptr) != nullptr && taken < 10) ++taken;
    EXPECT_EQ(taken, 3);  // number 0 is never handed out, as in the library's sweep
}

}  // namespace hkpSweepBroadPhaseTest
