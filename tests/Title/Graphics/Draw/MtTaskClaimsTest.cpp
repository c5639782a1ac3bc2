#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Title/Source/Graphics/Draw/MtTaskClaims.h"

namespace MtTaskClaimsTest {

// Each take by a thread: its own jobs first, lowest first, then the lowest left, then none.
TEST(MtTaskClaims, ThreadsTakeTheirOwnJobsFirstThenTheLowestLeft) {
    const zk_uint8 none = 0xFF;
    const zk_uint8 recorders[7] = {2, 0, none, 2, 1, 0, 2};
    MtTaskClaims claims(7, recorders);
    struct Step {
        zk_uint32 thread;
        zk_uint32 job;
    };
    const Step steps[] = {{2, 0}, {2, 3}, {5, 1}, {2, 6}, {2, 2}, {0, 5}, {0, 4}, {1, MtTaskClaims::kNone},
                          {MtTaskClaims::kMaxThreads, MtTaskClaims::kNone}};
    for (const Step& step : steps) EXPECT_EQ(claims.Take(step.thread), step.job) << "thread " << step.thread;
}

// A thread's early jobs come before its others, each in ascending order; a thief still takes the
// lowest job left, early or not.
TEST(MtTaskClaims, AThreadTakesItsEarlyJobsBeforeItsOthers) {
    const zk_uint8 recorders[6] = {0, 1, 0, 0, 1, 0};
    const zk_uint8 early[6] = {0, 0, 1, 0, 1, 1};
    MtTaskClaims claims(6, recorders, early);
    struct Step {
        zk_uint32 thread;
        zk_uint32 job;
    };
    const Step steps[] = {{0, 2}, {1, 4}, {0, 5}, {2, 0}, {1, 1}, {0, 3}, {0, MtTaskClaims::kNone}};
    for (const Step& step : steps) EXPECT_EQ(claims.Take(step.thread), step.job) << "thread " << step.thread;
}

TEST(MtTaskClaims, WithoutRecordersJobsGoInOrderAndATakenJobIsNotTakenAgain) {
    MtTaskClaims claims(3, nullptr);
    EXPECT_TRUE(claims.TakeJob(1));
    EXPECT_FALSE(claims.TakeJob(1));
    EXPECT_FALSE(claims.TakeJob(3));
    EXPECT_EQ(claims.Take(0), 0u);
    EXPECT_EQ(claims.Take(4), 2u);
    EXPECT_EQ(claims.Take(0), MtTaskClaims::kNone);
}

// As many takes as jobs, from threads at once: every job is taken exactly once.
TEST(MtTaskClaims, TakesFromSeveralThreadsTakeEveryJobOnce) {
    constexpr zk_uint32 kJobs = 5000;
    constexpr zk_uint32 kThreads = 4;
    std::vector<zk_uint8> recorders(kJobs);
    for (zk_uint32 i = 0; i < kJobs; ++i) recorders[i] = static_cast<zk_uint8>((i * 7) % (kThreads + 1));
    MtTaskClaims claims(kJobs, recorders.data());
    std::vector<std::atomic<zk_uint32>> counts(kJobs);
    std::atomic<zk_int32> left{static_cast<zk_int32>(kJobs)};
    std::vector<std::thread> pool;
    for (zk_uint32 t = 0; t < kThreads; ++t) {
        pool.emplace_back([&, t] {
            while (left.fetch_sub(1) > 0) {
                const zk_uint32 job = claims.Take(t);
                ASSERT_NE(job, MtTaskClaims::kNone);
                ++counts[job];
            }
        });
    }
    for (std::thread& thread : pool) thread.join();
    for (zk_uint32 i = 0; i < kJobs; ++i) ASSERT_EQ(counts[i].load(), 1u) << i;
    EXPECT_EQ(claims.Take(0), MtTaskClaims::kNone);
}

}  // namespace MtTaskClaimsTest
