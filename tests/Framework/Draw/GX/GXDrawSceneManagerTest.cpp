/*
 * Checks how batches of keyed entries from one or more threads become one array in stable key
 * order, cut into groups. A Frame opens the frame, batches go in directly or through a command
 * buffer, Merge closes the frame, and the tests then read the merged array and groups. Most tests
 * use made-up command addresses that tell where an entry came from, so a wrong order among equal
 * keys shows. The tests that record real sequences replay the result and compare tags instead.
 * Threads must have finished submitting before Merge is called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "Framework/Draw/GX/GXDrawPassTestSupport.h"

namespace GXDrawSceneManagerTestDetail {
using namespace GXDrawPassTestSupport;

// Gives index i its own non-null address, 16 bytes apart: FakeCommand(2) is 0x1020. There is no
// command behind it, so it may be compared but not replayed. It must not be null, because a null
// command marks a group cut.
GXDrawCommand::Header* FakeCommand(zk_uint32 i) {
    return reinterpret_cast<GXDrawCommand::Header*>(static_cast<zk_uintptr>(0x1000 + 16 * i));
}

// A merge with nothing submitted still succeeds and closes the frame. Callers then see a null
// array with count 0, so a null pointer alone does not mean failure.
TEST(GXDrawSceneManager, NoBatchLeavesArrayAndGroupsEmpty) {
    Frame frame;
    EXPECT_TRUE(frame.manager.IsFrameOpen());
    EXPECT_TRUE(frame.manager.Merge());
    EXPECT_EQ(frame.manager.GetMergedEntries(), nullptr);
    EXPECT_EQ(frame.manager.GetMergedCount(), 0u);
    EXPECT_TRUE(frame.manager.GetGroups().empty());
    EXPECT_FALSE(frame.manager.IsFrameOpen());
}

TEST(GXDrawSceneManager, EqualKeysKeepSubmissionOrderAcrossBatches) {
    Frame frame;
    GXDrawKeyEntry first[3] = {{5, FakeCommand(0)}, {9, FakeCommand(1)}, {9, FakeCommand(2)}};
    GXDrawKeyEntry second[2] = {{1, FakeCommand(3)}, {9, FakeCommand(4)}};
    frame.manager.SubmitBatch(first, 3);
    frame.manager.SubmitBatch(second, 2);
    ASSERT_TRUE(frame.manager.Merge());
    ASSERT_EQ(frame.manager.GetMergedCount(), 5u);
    const GXDrawKeyEntry* merged = frame.manager.GetMergedEntries();
    // Key 1 comes first (command 3), then key 5 (command 0). Key 9 occurs three times and keeps
    // submission order: 1 and 2 from the first batch, then 4 from the second.
    const zk_uint32 order[5] = {3, 0, 1, 2, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(merged[i].command, FakeCommand(order[i])) << i;
}

// Past 32 entries the sort merges runs, and ties must still take the earlier batch first.
TEST(GXDrawSceneManager, EqualKeysKeepSubmissionOrderThroughRunMerges) {
    Frame frame;
    GXDrawKeyEntry first[40], second[40];
    for (zk_uint32 i = 0; i < 40; ++i) {
        // i / 20 is 0 for the first twenty entries and 1 for the rest, so both batches are already
        // sorted and each key has forty entries, twenty from each batch.
        first[i] = GXDrawKeyEntry{i / 20, FakeCommand(i)};
        second[i] = GXDrawKeyEntry{i / 20, FakeCommand(100 + i)};
    }
    frame.manager.SubmitBatch(first, 40);
    frame.manager.SubmitBatch(second, 40);
    ASSERT_TRUE(frame.manager.Merge());
    ASSERT_EQ(frame.manager.GetMergedCount(), 80u);
    const GXDrawKeyEntry* merged = frame.manager.GetMergedEntries();
    // The expected command indices are 0 to 19, 100 to 119, 20 to 39, 120 to 139: for each key the
    // whole first batch, then the second.
    std::vector<zk_uint32> expected;
    for (zk_uint32 key = 0; key < 2; ++key) {
        for (zk_uint32 i = 0; i < 20; ++i) expected.push_back(20 * key + i);
        for (zk_uint32 i = 0; i < 20; ++i) expected.push_back(100 + 20 * key + i);
    }
    for (zk_uint32 i = 0; i < 80; ++i) EXPECT_EQ(merged[i].command, FakeCommand(expected[i])) << i;
}

// Runs the merge's jobs last first, or on four threads at once.
class TestJobRunner : public GXDrawSceneManager::JobRunner {
public:
    explicit TestJobRunner(bool threads) : m_threads(threads) {}
    void Run(zk_uint32 count, void (*job)(void*, zk_uint32), void* context, const zk_uint8* recorders) override {
        runs += 1;
        jobs += count;
        // There is one recorder byte for each job. They are copied so that a test can look at them
        // after Merge has returned.
        lastRecorders.assign(recorders, recorders + count);
        if (!m_threads) {
            // Counts from count - 1 down to 0. The test comes before the decrement takes effect in
            // the body, so the unsigned index is safe to run to zero and a count of 0 runs
            // nothing.
            for (zk_uint32 i = count; i-- > 0;) job(context, i);
            return;
        }
        // The shared counter hands each index to exactly one thread. With three jobs, at least one
        // of the four threads draws an index past the end and stops at once.
        std::atomic<zk_uint32> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < 4; ++t) {
            pool.emplace_back([&] {
                for (zk_uint32 i = next++; i < count; i = next++) job(context, i);
            });
        }
        // The threads use next and the parameters by reference, so they must all end before Run
        // returns.
        for (std::thread& thread : pool) thread.join();
    }
    zk_uint32 runs = 0;
    zk_uint32 jobs = 0;
    std::vector<zk_uint8> lastRecorders;

private:
    bool m_threads;
};

// Each layer and stage is one job, offered to the thread that submitted most of its entries.
TEST(GXDrawSceneManager, EachPartsJobNamesTheRecorderOfItsLargestRun) {
    using GXDrawCommand::MakeKey;
    Frame frame;
    // Stage 2 of layer 0 has one entry here and two in fromTwo, so its job names recorder 2. Stage
    // 3 has entries only here, so it names recorder 1.
    GXDrawKeyEntry fromOne[3] = {{MakeKey(0, 2, 0, 1), FakeCommand(0)},
                                 {MakeKey(0, 3, 0, 1), FakeCommand(1)},
                                 {MakeKey(0, 3, 0, 2), FakeCommand(2)}};
    GXDrawKeyEntry fromTwo[2] = {{MakeKey(0, 2, 0, 0), FakeCommand(3)}, {MakeKey(0, 2, 0, 3), FakeCommand(4)}};
    // Submitted below without a recorder, so the job of layer 1 reports kNoRecorder.
    GXDrawKeyEntry unknown[1] = {{MakeKey(1, 0, 0, 0), FakeCommand(5)}};
    frame.manager.SubmitBatch(fromOne, 3, 1);
    frame.manager.SubmitBatch(fromTwo, 2, 2);
    frame.manager.SubmitBatch(unknown, 1);
    TestJobRunner runner(true);
    ASSERT_TRUE(frame.manager.Merge(&runner));
    EXPECT_EQ(runner.lastRecorders, (std::vector<zk_uint8>{2, 1, GXDrawSceneManager::kNoRecorder}));
    // Stage 2 interleaves both batches by its last key part, 0, 1, 3, giving commands 3, 0, 4.
    // Stage 3 adds 1 and 2, and layer 1 comes last with 5.
    const zk_uint32 order[6] = {3, 0, 4, 1, 2, 5};
    ASSERT_EQ(frame.manager.GetMergedCount(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(frame.manager.GetMergedEntries()[i].command, FakeCommand(order[i])) << i;
}

// The key sort on its own, at the sizes around its insertion runs and merge widths: the stable
// order, whatever the keys (a pass's interleaved keys, few distinct, descending, already sorted).
TEST(GXDrawSceneManager, KeySortIsStableAtEverySize) {
    using GXDrawCommand::MakeKey;
    // A case makes a key from the position and a pseudo-random number, and ignores whichever it
    // does not need. The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* name;
        zk_uint32 (*key)(zk_uint32 i, zk_uint32 random);
    };
    const Case cases[] = {
        {"random keys", [](zk_uint32, zk_uint32 r) { return r; }},
        {"eight passes in turn", [](zk_uint32 i, zk_uint32) { return MakeKey(0, 4, 5 + (i & 7u), i); }},
        {"two keys", [](zk_uint32, zk_uint32 r) { return r >> 31; }},
        {"descending", [](zk_uint32 i, zk_uint32) { return 0xFFFFFFFFu - i; }},
        {"sorted", [](zk_uint32 i, zk_uint32) { return i; }},
    };
    // Includes the empty and one-entry arrays, and sizes just below, at and above powers of two,
    // where a run or a merge pass may be left incomplete.
    const zk_uint32 sizes[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 33, 64, 65, 200, 1025};
    for (const Case& c : cases) {
        for (zk_uint32 size : sizes) {
            std::vector<GXDrawKeyEntry> entries(size);
            // The seed depends only on the size, so a failing case fails again with the same keys.
            zk_uint32 seed = 7u + size;
            for (zk_uint32 i = 0; i < size; ++i) {
                seed = seed * 1664525u + 1013904223u;
                // The command records the original position. Without it, two swapped entries with
                // equal keys would look the same.
                entries[i] = GXDrawKeyEntry{c.key(i, seed), FakeCommand(i)};
            }
            std::vector<GXDrawKeyEntry> expected = entries;
            // The reference order compares keys only, so ties stay in input order.
            std::stable_sort(expected.begin(), expected.end(),
                             [](const GXDrawKeyEntry& a, const GXDrawKeyEntry& b) { return a.key < b.key; });
            // One extra entry keeps the scratch buffer non-empty, and its pointer usable, when
            // size is 0.
            std::vector<GXDrawKeyEntry> scratch(size + 1);
            GXSortKeyEntries(entries.data(), size, scratch.data());
            // Mismatches are counted so that a broken sort gives one message for each case and
            // size, not one for each entry.
            zk_uint32 wrong = 0;
            for (zk_uint32 i = 0; i < size; ++i)
                wrong += entries[i].key != expected[i].key || entries[i].command != expected[i].command;
            EXPECT_EQ(wrong, 0u) << c.name << ", " << size << " entries";
        }
    }
}

// The merge deals entries out by layer and stage and sorts each on its own, inline or as jobs
// in any order on any thread: the result must be the stable sort of the batches in submission
// order, ties between batches included, whatever the keys share.
TEST(GXDrawSceneManager, MergeIsTheStableSortOfTheBatchesInlineOrAsJobs) {
    using GXDrawCommand::MakeKey;
    struct Case {
        const char* name;
        zk_uint32 (*key)(zk_uint32 i, zk_uint32 random);
    };
    // The second case has at most 2 * 32 * 4 = 256 different keys, so 3000 entries must contain
    // ties. The third and fourth put everything into a single part. In the last, the largest
    // product, 2999 * 0x51234, stays below 2^32, so the keys really do descend without wrapping.
    const Case cases[] = {
        {"random keys", [](zk_uint32, zk_uint32 r) { return r; }},
        {"stages with few sub-keys", [](zk_uint32, zk_uint32 r) { return MakeKey(r & 1u, r >> 27, 3, (r >> 8) & 3u); }},
        {"one stage", [](zk_uint32, zk_uint32 r) { return MakeKey(1, 9, r >> 26, r >> 16); }},
        {"one key", [](zk_uint32, zk_uint32) { return MakeKey(2, 3, 4, 5); }},
        {"descending", [](zk_uint32 i, zk_uint32) { return 0xFFFFFFFFu - i * 0x00051234u; }},
    };
    // With batches of 64, size 70 gives two batches, of 64 and 6, and size 3000 gives 47, the last
    // holding 56.
    const zk_uint32 sizes[] = {1, 70, 3000};
    for (const Case& c : cases) {
        for (zk_uint32 size : sizes) {
            std::vector<GXDrawKeyEntry> entries(size);
            zk_uint32 seed = 99u + size;
            for (zk_uint32 i = 0; i < size; ++i) {
                seed = seed * 1664525u + 1013904223u;
                entries[i] = GXDrawKeyEntry{c.key(i, seed), FakeCommand(i)};
            }
            // Batches of up to 64, each presorted as a recording thread hands it over.
            GXDrawKeyEntry scratch[64];
            for (zk_uint32 at = 0; at < size; at += 64)
                GXSortKeyEntries(&entries[at], std::min(64u, size - at), scratch);
            // Taken after the presort, so the reference starts from exactly the entries that are
            // submitted.
            std::vector<GXDrawKeyEntry> expected = entries;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const GXDrawKeyEntry& a, const GXDrawKeyEntry& b) { return a.key < b.key; });
            // Mode 0 merges inline, mode 1 runs the jobs backwards on one thread and mode 2
            // spreads them over four threads. Each mode needs a new Frame, because Merge closes
            // the one it ran on.
            for (int mode = 0; mode < 3; ++mode) {
                Frame frame;
                for (zk_uint32 at = 0; at < size; at += 64)
                    frame.manager.SubmitBatch(&entries[at], std::min(64u, size - at));
                TestJobRunner runner(mode == 2);
                ASSERT_TRUE(frame.manager.Merge(mode == 0 ? nullptr : &runner));
                ASSERT_EQ(frame.manager.GetMergedCount(), size);
                const GXDrawKeyEntry* merged = frame.manager.GetMergedEntries();
                zk_uint32 wrong = 0;
                for (zk_uint32 i = 0; i < size; ++i)
                    wrong += merged[i].key != expected[i].key || merged[i].command != expected[i].command;
                EXPECT_EQ(wrong, 0u) << c.name << ", " << size << " entries, mode " << mode;
                zk_uint32 grouped = 0;
                // The groups together must account for every merged entry. Where they are cut is
                // checked in GroupsCutAtStageChangesAndMarkers.
                for (const GXDrawKeyBatch& group : frame.manager.GetGroups()) grouped += group.count;
                EXPECT_EQ(grouped, size) << c.name;
            }
        }
    }
}

// Without a marker the only cut is between stage 2 and stage 3, giving 2 and 2. With a null
// command in second place, that entry forms a group of its own, giving 1, 1 and 2.
TEST(GXDrawSceneManager, GroupsCutAtStageChangesAndMarkers) {
    using GXDrawCommand::MakeKey;
    struct Case {
        bool secondIsMarker;
        std::vector<zk_uint32> sizes;
    } cases[] = {{false, {2, 2}}, {true, {1, 1, 2}}};
    for (const Case& c : cases) {
        Frame frame;
        GXDrawKeyEntry entries[4] = {{MakeKey(0, 2, 0, 1), FakeCommand(0)},
                                     {MakeKey(0, 2, 0, 2), c.secondIsMarker ? nullptr : FakeCommand(1)},
                                     {MakeKey(0, 3, 0, 1), FakeCommand(2)},
                                     {MakeKey(0, 3, 0, 2), FakeCommand(3)}};
        frame.manager.SubmitBatch(entries, 4);
        frame.manager.Merge();
        std::vector<zk_uint32> sizes;
        zk_uint32 total = 0;
        for (const GXDrawKeyBatch& group : frame.manager.GetGroups()) {
            // A group points into the merged array, not to a copy, and starts where the one before
            // it ended.
            EXPECT_EQ(group.entries, frame.manager.GetMergedEntries() + total);
            sizes.push_back(group.count);
            total += group.count;
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

TEST(GXDrawSceneManager, ManySequencesOnOneThreadMakeSeveralBatchesMergedByKey) {
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 1, nullptr);
    // 37 and 150 have no common factor, so (i * 37) % 150 takes each value from 0 to 149 once, in
    // a mixed order: 0, 37, 74, 111, 148, 35 and so on.
    for (zk_uint32 i = 0; i < 150; ++i) RecordSequence(list, 1, (i * 37) % 150, (i * 37) % 150);
    // Keys the buffer still holds must be handed to the manager before Merge, or the last
    // sequences would be absent.
    buffer.FlushKeys();
    ASSERT_TRUE(frame.manager.Merge());
    // One entry more than the 150 sequences. It sets no state 1, so the replay below still yields
    // 150 tags.
    EXPECT_EQ(frame.manager.GetMergedCount(), 151u);
    const std::vector<zk_uint32> tags = ReplayTags(frame.manager);
    ASSERT_EQ(tags.size(), 150u);
    for (zk_uint32 i = 0; i < 150; ++i) EXPECT_EQ(tags[i], i);
}

// A pool of recording threads, each with its own buffer and pass list, as the task workers run.
TEST(GXDrawSceneManager, BatchesFromSeveralThreadsMergeIntoOneKeyOrder) {
    Frame frame;
    constexpr zk_uint32 kThreads = 4;
    constexpr zk_uint32 kPerThread = 100;
    std::vector<std::thread> pool;
    for (zk_uint32 t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. The manager
        // and the linear allocator are shared, so both are used from four threads at once here.
        pool.emplace_back([&frame, t] {
            GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
            GXDrawCommandList list;
            list.Begin(&buffer, 1, 4, nullptr);
            for (zk_uint32 i = 0; i < kPerThread; ++i) {
                // The threads' tags interleave: thread 1 at i = 2 records 9, between the 8 of
                // thread 0 and the 10 of thread 2. Together they cover 0 to 399 once each, so the
                // merged order is fully determined.
                const zk_uint32 tag = i * kThreads + t;
                RecordSequence(list, 2, tag, tag);
            }
            // Must happen on this thread, before the buffer goes out of scope at the end of the
            // lambda.
            buffer.FlushKeys();
        });
    }
    for (std::thread& thread : pool) thread.join();
    ASSERT_TRUE(frame.manager.Merge());
    const std::vector<zk_uint32> tags = ReplayTags(frame.manager);
    ASSERT_EQ(tags.size(), kThreads * kPerThread);
    for (zk_uint32 i = 0; i < tags.size(); ++i) EXPECT_EQ(tags[i], i);
}

// A thread hands over more runs than it cuts before each append (every entry a part of its own,
// in two linked batches, from four threads at once): the merge is still the stable key order,
// a thread's second batch after its first on equal keys.
TEST(GXDrawSceneManager, ChainsOfManyRunsFromSeveralThreadsMergeStably) {
    Frame frame;
    constexpr zk_uint32 kThreads = 4;
    constexpr zk_uint32 kPerBatch = 600;
    std::vector<std::vector<GXDrawKeyEntry>> entries(kThreads * 2, std::vector<GXDrawKeyEntry>(kPerBatch));
    // i * 7 modulo 1024 differs for all 600 positions, so a key occurs once in a batch and once in
    // each of the eight batches. The values wrap, from 1022 at i = 146 to 5 at i = 147, so a batch
    // is not presorted.
    for (zk_uint32 b = 0; b < kThreads * 2; ++b)
        for (zk_uint32 i = 0; i < kPerBatch; ++i)
            entries[b][i] = GXDrawKeyEntry{((i * 7) % 1024) << 22, FakeCommand(b * kPerBatch + i)};
    std::vector<std::thread> pool;
    for (zk_uint32 t = 0; t < kThreads; ++t) {
        pool.emplace_back([&frame, &entries, t] {
            // second is built first because first links to it. The links end with the thread,
            // before Merge runs, while the entry arrays belong to the test and outlive it.
            GXDrawKeyBatchLink second{GXDrawKeyBatch{entries[2 * t + 1].data(), kPerBatch}, nullptr};
            GXDrawKeyBatchLink first{GXDrawKeyBatch{entries[2 * t].data(), kPerBatch}, &second};
            frame.manager.SubmitBatches(&first, static_cast<zk_uint8>(t));
        });
    }
    for (std::thread& thread : pool) thread.join();
    ASSERT_TRUE(frame.manager.Merge());
    ASSERT_EQ(frame.manager.GetMergedCount(), kThreads * 2 * kPerBatch);
    const GXDrawKeyEntry* merged = frame.manager.GetMergedEntries();
    std::vector<zk_uint32> seen(kThreads * 2 * kPerBatch, 0);
    zk_uint32 lastIndexOfThread[kThreads];
    zk_uint32 lastKey = 0;
    for (zk_uint32 i = 0; i < frame.manager.GetMergedCount(); ++i) {
        // Reverses FakeCommand. Index 601 is entry 1 of batch 1, which thread 0 submitted.
        const zk_uint32 index = static_cast<zk_uint32>((reinterpret_cast<zk_uintptr>(merged[i].command) - 0x1000) / 16);
        ASSERT_LT(index, seen.size());
        ++seen[index];
        ASSERT_GE(merged[i].key, lastKey) << i;
        // A new key starts the order check afresh. The i == 0 test is needed because the first key
        // may be 0, equal to the initial lastKey, and the array has no values until this fill.
        if (merged[i].key != lastKey || i == 0) std::fill(lastIndexOfThread, lastIndexOfThread + kThreads, 0u);
        lastKey = merged[i].key;
        // Within one key, a thread's entries come in its own order: first batch, then second.
        const zk_uint32 thread = index / (2 * kPerBatch);
        // Which thread submitted first is not fixed, so ties are compared only within a thread.
        // Storing index + 1 leaves 0 to mean that none was seen: for key 0, thread 0 must show
        // index 0 and then 600.
        EXPECT_GT(index + 1, lastIndexOfThread[thread]) << i;
        lastIndexOfThread[thread] = index + 1;
    }
    // Each submitted entry must turn up exactly once, neither lost nor doubled.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1u), static_cast<std::ptrdiff_t>(seen.size()));
}

TEST(GXDrawSceneManager, MergeThatCannotGetItsArrayDropsTheFrame) {
    GXLinearAllocator tiny;
    // Ten entries hold ten command pointers, which at 8 bytes each already take 80 bytes, more
    // than this block has.
    ASSERT_TRUE(tiny.Create(GetSystemHeapAllocator(), 64));
    GXDrawSceneManager manager(GetSystemHeapAllocator());
    manager.BeginFrame(&tiny);
    GXDrawKeyEntry entries[10] = {};
    manager.SubmitBatch(entries, 10);
    // The failed merge still closes the frame, leaves nothing to replay and reports the ten
    // entries as dropped.
    EXPECT_FALSE(manager.Merge());
    EXPECT_EQ(manager.GetMergedCount(), 0u);
    EXPECT_EQ(manager.GetDroppedEntryCount(), 10u);
    EXPECT_FALSE(manager.IsFrameOpen());
    tiny.Destroy(GetSystemHeapAllocator());
}

}  // namespace GXDrawSceneManagerTestDetail
