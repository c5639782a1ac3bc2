// The animation pass: every character's network updated as a task on the workers, at most four
// at a time with a temporary allocator each, with the same results as one after another.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Morpheme/MorphemeTesting.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/App/MorphemeUpdatePass.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace MorphemeUpdatePassTestSupport {

using namespace MorphemeMotionTestSupport;

// The system heap, refusing aligned blocks after the first `allowed`.
class RationedHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // The ration covers aligned requests only; whatever else is asked of this heap is handled by
    // the base class.
    explicit RationedHeap(int allowed) : ZKForwardingAllocatorTo(GetSystemHeapAllocator()), m_allowed(allowed) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        // The post-decrement spends a unit on every call, refused or not. With allowed at 2 the
        // calls see 2, 1 and 0, so two are forwarded and the third gets null, as do all later
        // ones.
        return m_allowed-- > 0 ? ZKForwardingAllocatorTo::AllocateAligned(size, alignment) : nullptr;
    }

private:
    int m_allowed;
};

// Only the number of workers differs between the tests, so a different slot count cannot come from
// another setting.
MtTaskWorkerSettings Workers(zk_int32 count) {
    MtTaskWorkerSettings settings;
    settings.workerCount = count;
    settings.stackSize = 0x40000;
    return settings;
}

// Characters, each with its network and pose, scripted alike by index.
struct Crowd {
    // A constructor cannot use the ASSERT macros, so a character that cannot be made ends the loop
    // early, with a null last motion and fewer requests than asked for. Tests therefore check
    // requests.size() before they touch the crowd.
    Crowd(MotionWorld& world, zk_uint32 count) {
        for (zk_uint32 i = 0; i < count; ++i) {
            motions.push_back(world.Make());
            if (motions.back() == nullptr) return;
            poses.push_back(std::make_unique<ModelBonePose>(world.heap()));
            poses.back()->Init(world.skeleton(), nullptr);
            MorphemeMotionCtrl& motion = *motions.back();
            // All input derives from the index, so two crowds of equal size start alike while
            // neighbours differ. Character 5 stands at x = 5 with speed 0.25, is sent kMove
            // because 5 is odd, and takes set 1 because 5 % 3 is 2.
            motion.SetPosition({float(i), 0.0f, 0.0f, 1.0f});
            motion.SetFloatParam(kSpeed, 0.25f * float(i % 4));
            if (i % 2 == 1) motion.SendRequest(kMove, 1);
            if (i % 3 == 2) motion.SetAnimationSet(1);
            // A request holds bare pointers to the motion and the pose. Both are owned through
            // unique_ptr, so they stay put when the vectors grow, but the crowd has to outlive
            // every pass that is given its requests.
            requests.push_back({&motion, 1.0f / 30.0f + 0.01f * float(i % 4), poses.back().get()});
        }
    }
    std::vector<std::unique_ptr<MorphemeMotionCtrl>> motions;
    std::vector<std::unique_ptr<ModelBonePose>> poses;
    std::vector<MorphemeUpdateRequest> requests;
};

// Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different, and a NaN
// equals another with the same bits. The pass must repeat the serial result exactly, so no
// tolerance is allowed.
bool SameBytes(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// Everything is read through the getters after both passes of a frame are done. The fatal checks
// inside return from this helper only, so the calling test goes on to its next character.
void ExpectSameCharacter(MorphemeMotionCtrl& a, ModelBonePose& poseA, MorphemeMotionCtrl& b, ModelBonePose& poseB,
                         zk_uint32 index) {
    SCOPED_TRACE(index);
    const Vector4 values[][2] = {{a.GetPosition(), b.GetPosition()},
                                 {a.GetOrientation(), b.GetOrientation()},
                                 {a.GetTrajectoryDeltaTranslation(), b.GetTrajectoryDeltaTranslation()},
                                 {a.GetTrajectoryDeltaOrientation(), b.GetTrajectoryDeltaOrientation()}};
    for (const auto& pair : values) EXPECT_TRUE(SameBytes(&pair[0], &pair[1], sizeof(Vector4)));
    for (zk_int32 bone = 0; bone < 3; ++bone) {
        const BoneTransform& ta = poseA.GetLocalMatrix(bone);
        const BoneTransform& tb = poseB.GetLocalMatrix(bone);
        EXPECT_TRUE(SameBytes(&ta, &tb, sizeof(BoneTransform))) << "bone " << bone;
    }
    const MR::testing::EmittedEvents ea = MR::testing::GetEmittedEvents(*a.GetNetwork());
    const MR::testing::EmittedEvents eb = MR::testing::GetEmittedEvents(*b.GetNetwork());
    // The loops below index both lists by the size of the first. Ending here on unequal counts
    // keeps them from reading past the end of the second.
    ASSERT_EQ(ea.discrete.size(), eb.discrete.size());
    ASSERT_EQ(ea.duration.size(), eb.duration.size());
    for (size_t i = 0; i < ea.discrete.size(); ++i) {
        EXPECT_TRUE(SameBytes(&ea.discrete[i], &eb.discrete[i], sizeof(MR::TriggeredDiscreteEvent)));
    }
    for (size_t i = 0; i < ea.duration.size(); ++i) {
        EXPECT_TRUE(SameBytes(&ea.duration[i], &eb.duration[i], sizeof(MR::SampledDurationEvent)));
    }
}

}  // namespace MorphemeUpdatePassTestSupport

using namespace MorphemeUpdatePassTestSupport;

// Both crowds come from one world and take one step per frame, one on the pool and one on this
// thread. Comparing after every frame shows the first frame at which they part, not just a
// different end.
TEST(MorphemeUpdatePass, FourNetworksInParallelMatchTheSameFourOneAfterAnother) {
    MotionWorld world;
    ASSERT_NE(world.definition(), nullptr);
    Crowd parallel(world, 4);
    Crowd serial(world, 4);
    ASSERT_EQ(parallel.requests.size(), 4u);
    ASSERT_EQ(serial.requests.size(), 4u);
    MtTaskWorkerPool pool(world.heap());
    ASSERT_TRUE(pool.Configure(Workers(4)));
    ZKKR::ZKAllocator* tempHeap = GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId);
    MorphemeUpdatePass pass(world.heap(), tempHeap);

    size_t discreteEvents = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // The return value is the number of slots that took part: four with the pool, one when the
        // calling thread does all the work.
        ASSERT_EQ(pass.Run(&pool, parallel.requests.data(), 4), 4);
        ASSERT_EQ(pass.RunOnCallingThread(serial.requests.data(), 4), 1);
        for (zk_uint32 i = 0; i < 4; ++i) {
            ExpectSameCharacter(*parallel.motions[i], *parallel.poses[i], *serial.motions[i], *serial.poses[i], i);
            discreteEvents += MR::testing::GetEmittedEvents(*parallel.motions[i]->GetNetwork()).discrete.size();
        }
    }
    EXPECT_GT(discreteEvents, 0u);  // the comparison covered events, not only empty buffers
    // Character 1 is the first to be sent kMove. Its step is 1/30 + 0.01, about 0.043 s, so 40
    // frames give it some 1.7 s to get from y = 0 past 0.5.
    EXPECT_GT(parallel.motions[1]->GetPosition().y, 0.5f);  // and motion
    pool.Stop();
}

TEST(MorphemeUpdatePass, AtMostFourSlotsAndFewerWhenFewerAllocatorsCanBeMade) {
    MotionWorld world;
    ASSERT_NE(world.definition(), nullptr);
    Crowd crowd(world, 16);
    ASSERT_EQ(crowd.requests.size(), 16u);
    MtTaskWorkerPool pool(world.heap());
    // Six workers and sixteen characters both exceed the limit on slots, so neither of them can be
    // what holds the first result down to kMaxWorkers.
    ASSERT_TRUE(pool.Configure(Workers(6)));

    // Every network of a pass updates exactly once, whatever number of slots took part: a worker
    // without an allocator of its own would leave its characters behind.
    auto updatesOf = [&crowd] {
        std::vector<zk_uint32> counts;
        for (const auto& motion : crowd.motions) counts.push_back(motion->GetUpdateCount());
        return counts;
    };
    // The three passes share one crowd and its counters keep growing, so the check is on the
    // growth since the snapshot, not on absolute counts.
    auto expectEachUpdated = [&updatesOf](const std::vector<zk_uint32>& before, zk_uint32 times) {
        const std::vector<zk_uint32> after = updatesOf();
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i] + times) << "character " << i;
    };

    MorphemeUpdatePass pass(world.heap(), GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId));
    std::vector<zk_uint32> before = updatesOf();
    EXPECT_EQ(pass.Run(&pool, crowd.requests.data(), 16), MorphemeUpdatePass::kMaxWorkers);
    expectEachUpdated(before, 1);

    // Two aligned blocks are expected to give two slots, so each slot's allocator costs one block.
    // The two slots must still work through all sixteen characters. The heap is declared before
    // the pass that uses it and so outlives it.
    RationedHeap two(2);
    MorphemeUpdatePass rationed(world.heap(), &two);
    before = updatesOf();
    EXPECT_EQ(rationed.Run(&pool, crowd.requests.data(), 16), 2);
    expectEachUpdated(before, 1);
    // Index 2 is the third slot, the first one left without an allocator, so it has nothing to
    // report.
    EXPECT_EQ(rationed.GetReportedAmount(2), 0u);

    RationedHeap none(0);
    MorphemeUpdatePass starved(world.heap(), &none);
    before = updatesOf();
    // With no slot at all the pass returns 0 and does not fall back to updating on the calling
    // thread.
    EXPECT_EQ(starved.Run(&pool, crowd.requests.data(), 16), 0);
    expectEachUpdated(before, 0);  // no allocator, no update
    pool.Stop();
}
