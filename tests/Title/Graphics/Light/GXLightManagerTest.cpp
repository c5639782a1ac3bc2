// The light manager's list and references, collection through the view-volume collector, and
// lights created and removed from several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "GXLightTestSupport.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "Title/Source/Graphics/Light/GXViewVolumeLightCollector.h"

namespace GXLightManagerTest {

using GXLightTestSupport::Pass;

// Copies the list in its current order, which the removal tests depend on. The count and the
// lookups are separate calls, so the threaded test uses this only after its workers have joined.
std::vector<GXLightBase*> Listed(const GXLightManager& manager) {
    std::vector<GXLightBase*> lights;
    for (zk_size_t i = 0; i < manager.GetLightCount(); ++i) lights.push_back(manager.GetLight(i));
    return lights;
}

// Counts the lights it is offered before the view-volume collector decides.
class CountingCollector : public GXViewVolumeLightCollector {
public:
    using GXViewVolumeLightCollector::GXViewVolumeLightCollector;
    // Counts before delegating, so refused lights are included. A direct call from a test counts
    // too, which is why the capacity test reads the counter before making one.
    bool AddLight(GXLightBase* light) override {
        ++offered;
        return GXViewVolumeLightCollector::AddLight(light);
    }
    zk_int32 offered = 0;
};

TEST(GXLightManagerList, RemoveSwapsInTheLastAndRefusesUnlistedLights) {
    // Declared outside the managers' scope so that the live count can still be read after both are
    // destroyed.
    ZKTest::CountingAllocator heap;
    {
        GXLightManager manager(&heap);
        GXLightManager other(&heap);
        GXLightBase* a = manager.CreatePointLight(Vector4{0, 0, 0, 1});
        GXLightBase* b = manager.CreateSpotLight();
        GXLightBase* c = manager.CreatePointLight(Vector4{0, 0, 0, 2});
        GXLightBase* stranger = other.CreatePointLight(Vector4{0, 0, 0, 1});

        EXPECT_FALSE(manager.RemoveLight(stranger));
        EXPECT_FALSE(manager.RemoveLight(nullptr));
        EXPECT_EQ(Listed(manager), (std::vector<GXLightBase*>{a, b, c}));
        // A refused removal must not drop a reference that belongs to the other manager's list.
        EXPECT_EQ(stranger->GetRefCount(), 1);

        EXPECT_TRUE(manager.RemoveLight(a));
        // The last light, c, moves into the slot of a, so {a, b, c} becomes {c, b}. Removal does
        // not keep the order of creation.
        EXPECT_EQ(Listed(manager), (std::vector<GXLightBase*>{c, b}));
        // The list held the only reference to a, so the light is already freed here and the
        // pointer serves as nothing more than an address to look up.
        EXPECT_FALSE(manager.RemoveLight(a));
    }
    EXPECT_EQ(heap.live, 0);  // removal and the managers' ends freed every light and list
}

TEST(GXLightManagerList, AddLightSharesALightThatOutlivesItsFirstList) {
    ZKTest::CountingAllocator heap;
    GXLightManager first(&heap);
    {
        GXLightManager second(&heap);
        GXLightBase* light = first.CreateSpotLight();
        // Creation leaves one reference, held by the list. AddLight takes another, and each
        // successful RemoveLight gives one back.
        EXPECT_EQ(light->GetRefCount(), 1);
        second.AddLight(light);
        // A null is ignored: the list checked below holds a single entry.
        second.AddLight(nullptr);
        EXPECT_EQ(light->GetRefCount(), 2);
        // Taken after both lists have grown, so the differences below measure the light and not
        // list storage.
        const zk_int32 live = heap.live;
        EXPECT_TRUE(first.RemoveLight(light));
        EXPECT_EQ(heap.live, live);  // still referenced by the second list
        EXPECT_EQ(Listed(second), (std::vector<GXLightBase*>{light}));
        EXPECT_TRUE(second.RemoveLight(light));
        EXPECT_EQ(heap.live, live - 1);  // the last reference went
    }
}

TEST(GXLightManagerList, CreationWithoutAHeapGivesNothing) {
    // With no allocator the creators return null and add no empty entry to the list.
    GXLightManager manager(nullptr);
    EXPECT_EQ(manager.CreatePointLight(Vector4{0, 0, 0, 1}), nullptr);
    EXPECT_EQ(manager.CreateSpotLight(), nullptr);
    EXPECT_EQ(manager.GetLightCount(), 0u);
}

TEST(GXLightCollection, MasksAndTheEnabledByteDecideWhoIsOffered) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    Pass pass;
    struct Case {
        zk_uint32 mask;
        zk_uint8 enabled;
        bool collected;
    };
    // The collector's mask is 1. Masks 1 and 3 share that bit and 2 does not; a zero enabled byte
    // keeps a light out even with every mask bit set.
    const Case cases[] = {{1, 1, true}, {2, 1, false}, {3, 1, true}, {1, 0, false}, {0xFFFFFFFFu, 0, false}};
    std::vector<GXLightBase*> expected;
    for (const Case& c : cases) {
        GXLightBase* light = manager.CreatePointLight(Vector4{0, 0, 10, 1});
        light->lightMask = c.mask;
        light->enabled = c.enabled;
        if (c.collected) expected.push_back(light);
    }
    // The capacity is far above five lights and they all stand in view, so the mask and the
    // enabled byte alone decide.
    CountingCollector collector(&heap, &pass.volume, 0x7FFFFFFFu, 1u);
    manager.CollectLights(collector);
    EXPECT_EQ(std::vector<GXLightBase*>(collector.begin(), collector.end()), expected);
    // Two of five: the manager filters before it calls AddLight, so the other three never reach
    // the collector.
    EXPECT_EQ(collector.offered, 2);
}

TEST(GXLightCollection, CapacityKeepsTheFirstVisibleLightsAndStopsTheCollection) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    Pass pass;
    // An invisible light between visible ones is offered but not kept.
    std::vector<GXLightBase*> visible;
    const zk_float32 depths[] = {10, -10, 11, 12, 13, 14};
    for (zk_float32 z : depths) {
        GXLightBase* light = manager.CreatePointLight(Vector4{0, 0, z, 1});
        if (z > 0) visible.push_back(light);
    }
    CountingCollector collector(&heap, &pass.volume, 3, 0xFFFFFFFFu);
    manager.CollectLights(collector);
    EXPECT_EQ(std::vector<GXLightBase*>(collector.begin(), collector.end()),
              (std::vector<GXLightBase*>{visible[0], visible[1], visible[2]}));
    // The offers are 10 (kept), -10 (refused), 11 and 12 (kept). The refusal of an invisible light
    // does not end the collection, but the third kept light does, so 13 and 14 are not offered.
    EXPECT_EQ(collector.offered, 4);
    EXPECT_FALSE(collector.AddLight(visible[3]));  // full: refused at once
    EXPECT_EQ(collector.GetCount(), 3u);
}

// Workers create, share and remove lights at once; each removes only lights it made itself. The
// list must end holding exactly the survivors, each once, with every other light freed.
TEST(GXLightManagerThreads, CreateAddAndRemoveFromSeveralThreads) {
    ZKTest::CountingAllocator heap;
    constexpr zk_int32 kThreads = 4;
    constexpr zk_int32 kPerThread = 150;
    // Sized before the threads start, so each worker can write its own element without a lock.
    std::vector<std::vector<GXLightBase*>> kept(kThreads);
    {
        GXLightManager manager(&heap);
        GXLightManager shared(&heap);
        std::vector<std::thread> workers;
        for (zk_int32 t = 0; t < kThreads; ++t) {
            // The index is captured by value, because the loop changes t while the workers run.
            workers.emplace_back([&, t] {
                std::vector<GXLightBase*> mine;
                for (zk_int32 i = 0; i < kPerThread; ++i) {
                    GXLightBase* light = (i % 2 == 0)
                                             ? static_cast<GXLightBase*>(manager.CreatePointLight(Vector4{0, 0, 0, 1}))
                                             : static_cast<GXLightBase*>(manager.CreateSpotLight());
                    // A fatal assertion returns from this lambda alone; the worker's kept list
                    // then stays empty.
                    ASSERT_NE(light, nullptr);
                    if (i % 5 == 0) shared.AddLight(light);
                    mine.push_back(light);
                    // Removes the light made one step earlier, not the newest. At i = 2 that is
                    // light 1, at i = 5 light 4, so each worker removes 50 and keeps 100. Light 10
                    // was also shared, so after its removal at i = 11 the second list keeps it
                    // alive.
                    if (i % 3 == 2) {
                        ASSERT_TRUE(manager.RemoveLight(mine[mine.size() - 2]));
                        mine.erase(mine.end() - 2);
                    }
                }
                kept[t] = mine;
            });
        }
        for (std::thread& worker : workers) worker.join();

        std::vector<GXLightBase*> expected;
        for (const auto& list : kept) expected.insert(expected.end(), list.begin(), list.end());
        std::vector<GXLightBase*> listed = Listed(manager);
        // The threads interleave and removal reorders the list, so both sides are sorted.
        // Comparing whole vectors also catches a light listed twice.
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
        // Nothing is removed from this list, so it holds 4 x 150 / 5 = 120 lights, including some
        // the first manager has dropped.
        EXPECT_EQ(shared.GetLightCount(), static_cast<zk_size_t>(kThreads * kPerThread / 5));
        // Lights in both lists hold two references, so both must be cleared before the heap can
        // reach 0. The check runs while the managers still exist, so Clear has to free the list
        // storage too.
        manager.Clear();
        shared.Clear();
        EXPECT_EQ(heap.live, 0);
    }
}

}  // namespace GXLightManagerTest
