/*
 * Checks the level arithmetic, the configuration generation and the life cycle of the one log
 * manager. Initialize turns settings, or null for the defaults, into heaps, a repository and a
 * strategy; GetSettings reports what was really built; Finalize takes it down, and a later log
 * call builds it again. Manager and enabled flag are shared by the whole process, so the tests
 * that build or take down logging open a LoggingSession and put the flag back before it ends.
 */
#include "ClassLibrary/Logging/ZKLogManager.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "ClassLibrary/Logging/ZKLoggingStrategy.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Fixtures/TraceCapture.h"

namespace ZKLogManagerTest {

using ZKLG::ZKLogLevel;
using ZKLG::ZKLogManager;

// A value gets the name of the highest threshold it reaches: INFO - 1 is 1000000000 and still
// "DEBUG", ERROR - 1 is 1400000000 and still "WARN". Values below the lowest threshold are "DEBUG"
// as well, NEVER included, so the name does not tell whether a level admits events.
TEST(ZKLogLevel, DisplayNamesGoByThresholds) {
    const struct {
        zk_int32 value;
        const char* name;
    } cases[] = {
        {ZKLogLevel::NEVER, "DEBUG"},  {-5, "DEBUG"},
        {ZKLogLevel::DEBUG, "DEBUG"},  {ZKLogLevel::INFO - 1, "DEBUG"},
        {ZKLogLevel::INFO, "INFO"},    {ZKLogLevel::NOTICE, "NOTICE"},
        {ZKLogLevel::WARN, "WARN"},    {ZKLogLevel::ERROR - 1, "WARN"},
        {ZKLogLevel::ERROR, "ERROR"},  {ZKLogLevel::FATAL, "FATAL"},
        {2147483647, "FATAL"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(ZKLogLevel::GetDisplayName(c.value), c.name) << c.value;
        EXPECT_EQ(ZKTest::Utf8(ZKLogLevel::GetWideDisplayName(c.value)), c.name) << c.value;
    }
    // The numbers are pinned because property tables can carry them as text, such as the id
    // 1400000001 given to a FilterByID; renumbering would change what such a table means.
    EXPECT_EQ(ZKLogLevel::DEBUG, 200000001);
    EXPECT_EQ(ZKLogLevel::INFO, 1000000001);
    EXPECT_EQ(ZKLogLevel::NOTICE, 1200000001);
    EXPECT_EQ(ZKLogLevel::WARN, 1300000001);
    EXPECT_EQ(ZKLogLevel::ERROR, 1400000001);
    EXPECT_EQ(ZKLogLevel::FATAL, 1500000001);
}

// Two conditions hold together: the category level is positive and the event level is not below
// it. With -1 the comparison alone would let FATAL through, which is why the sign is tested too.
TEST(ZKLogLevel, ACategoryLevelAdmitsEventsAtOrAboveItWhenPositive) {
    EXPECT_TRUE(ZKLogLevel(ZKLogLevel::WARN).Admits(ZKLogLevel::WARN));
    EXPECT_TRUE(ZKLogLevel(ZKLogLevel::WARN).Admits(ZKLogLevel::FATAL));
    EXPECT_FALSE(ZKLogLevel(ZKLogLevel::WARN).Admits(ZKLogLevel::WARN - 1));
    EXPECT_FALSE(ZKLogLevel(ZKLogLevel::NEVER).Admits(ZKLogLevel::FATAL));
    EXPECT_FALSE(ZKLogLevel(-1).Admits(ZKLogLevel::FATAL));
}

TEST(ZKLogManager, TheGenerationIsAlwaysOddAndMovesByTwo) {
    const zk_uint32 before = ZKLG::GetConfigurationGeneration();
    EXPECT_EQ(before & 1u, 1u);
    ZKLG::AdvanceConfigurationGeneration();
    // Staying odd keeps the generation away from 0, the value in a fresh handle, even on overflow:
    // 0xFFFFFFFF plus 2 wraps to 1.
    EXPECT_EQ(ZKLG::GetConfigurationGeneration(), (before + 2) | 1u);
    EXPECT_NE(ZKLG::GetConfigurationGeneration(), 0u);
}

TEST(ZKLogManager, DisabledItAnswersButBuildsNothing) {
    ZKTest::LoggingSession session;
    // The session has already initialised the manager, so it is taken down first; the null getters
    // below are then not asked about objects still in use.
    ZKLG::GetLogManager()->Finalize();
    ZKLG::SetLogManagerEnabled(false);
    ZKLogManager* manager = ZKLG::GetLogManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetRepository(), nullptr);
    EXPECT_EQ(manager->GetAllocator(), nullptr);
    EXPECT_EQ(manager->GetEventAllocator(), nullptr);
    EXPECT_EQ(manager->GetStrategy(), nullptr);
    // These refusals come from the disabled flag, since a finalised manager that is enabled
    // accepts both calls.
    EXPECT_FALSE(manager->Initialize(nullptr));
    EXPECT_FALSE(manager->SetHeapSize(10));

    // A log call returns before the manager and leaves its handle stale.
    ZKLG::ZKCategoryHandle handle = {u"Belko.Client", nullptr, 0, 0};
    ZKLG::LogFatal(handle, u"nothing %d", 1);
    // Still 0, so the handle will be resolved by the first call made after logging is enabled
    // again.
    EXPECT_EQ(handle.generation, 0u);
    EXPECT_EQ(manager->GetHeapSize(), 0u);
    ZKLG::SetLogManagerEnabled(true);  // for the session's own teardown
}

TEST(ZKLogManager, WithoutSettingsItBuildsTheDefaultHeapsRepositoryAndStrategy) {
    ZKTest::LoggingSession session;
    ZKLogManager* manager = ZKLG::GetLogManager();
    // The session has brought the manager up already; a further Initialize replaces what is there.
    ASSERT_TRUE(manager->Initialize(nullptr));
    ZKLogManager::Settings settings;
    manager->GetSettings(settings);
    EXPECT_EQ(settings.heapSize, 131072u);
    EXPECT_EQ(settings.eventHeapSize, 66560u);
    EXPECT_EQ(settings.queueCapacity, 64u);
    EXPECT_STREQ(settings.repositoryClassName, "ZKHierarchy");
    EXPECT_STREQ(settings.strategyClassName, "ZKBackgroundStrategy");
    EXPECT_EQ(settings.parentAllocator, GetSystemHeapAllocator());
    EXPECT_EQ(settings.eventAllocator, nullptr);
    EXPECT_EQ(manager->GetStrategy()->GetQueueCapacity(), 64u);

    // The log heap sits on the parent, the event heap inside the log heap.
    ZKKR::ZKAllocator* log = manager->GetAllocator();
    ZKKR::ZKAllocator* events = manager->GetEventAllocator();
    EXPECT_NE(log, GetSystemHeapAllocator());
    EXPECT_NE(events, log);
    // Upper bounds rather than equality, as a heap may report less than the size asked for. The
    // event heap's 66560 bytes come out of the 131072, which leaves 64512 for the rest of logging.
    EXPECT_LE(log->GetTotalSize(), 131072u);
    EXPECT_LE(events->GetTotalSize(), 66560u);
    void* block = events->Allocate(16);
    EXPECT_TRUE(log->IsAllocatedBlock(block) || ZKKR::GetAllocatorOf(block) == events);
    events->Free(block);
}

// The floors are 64 queue entries and 66560 bytes of event heap. The first row, 10 and 1000, is
// raised to both; the second, 200 and 70000, lies above them and passes unchanged.
TEST(ZKLogManager, SettingsAreRaisedToTheirFloors) {
    ZKTest::LoggingSession session;
    const struct {
        zk_uint8 queue;
        zk_uint32 eventHeap;
        zk_uint8 queueWanted;
        zk_uint32 eventHeapWanted;
    } cases[] = {
        {10, 1000, 64, 66560},
        {200, 70000, 200, 70000},
    };
    for (const auto& c : cases) {
        ZKLogManager::Settings settings;
        settings.heapSize = 131072;
        settings.queueCapacity = c.queue;
        settings.eventHeapSize = c.eventHeap;
        settings.strategyClassName = "ZKPollingStrategy";
        ASSERT_TRUE(ZKLG::GetLogManager()->Initialize(&settings));
        ZKLogManager::Settings got;
        ZKLG::GetLogManager()->GetSettings(got);
        EXPECT_EQ(got.queueCapacity, c.queueWanted);
        EXPECT_EQ(got.eventHeapSize, c.eventHeapWanted);
        EXPECT_STREQ(got.strategyClassName, "ZKPollingStrategy");
        // Asks the strategy as well, so that the raised capacity is shown to reach the queue and
        // not just the reported settings.
        EXPECT_EQ(ZKLG::GetLogManager()->GetStrategy()->GetQueueCapacity(), c.queueWanted);
    }
}

// Covers a class that exists but has the wrong kind and a name that belongs to no class. Neither
// makes Initialize fail, so a caller learns of the fallback by reading the settings back.
TEST(ZKLogManager, UnusableClassNamesFallBackToTheDefaults) {
    ZKTest::LoggingSession session;
    ZKLogManager::Settings settings;
    settings.repositoryClassName = "ZKForegroundStrategy";  // registered, but not a repository
    settings.strategyClassName = "NoSuchStrategy";
    ASSERT_TRUE(ZKLG::GetLogManager()->Initialize(&settings));
    ZKLogManager::Settings got;
    ZKLG::GetLogManager()->GetSettings(got);
    EXPECT_STREQ(got.repositoryClassName, "ZKHierarchy");
    EXPECT_STREQ(got.strategyClassName, "ZKBackgroundStrategy");
}

TEST(ZKLogManager, HeapSizeZeroBuildsNoHeapsAndEventsComeFromTheParent) {
    ZKTest::LoggingSession session;
    ZKTest::SharedBufferHeap parent(1 << 20, 5101);
    ZKLogManager::Settings settings;
    settings.parentAllocator = parent.get();
    settings.heapSize = 0;
    settings.strategyClassName = "ZKForegroundStrategy";
    ASSERT_TRUE(ZKLG::GetLogManager()->Initialize(&settings));
    EXPECT_EQ(ZKLG::GetLogManager()->GetAllocator(), parent.get());
    EXPECT_EQ(ZKLG::GetLogManager()->GetEventAllocator(), parent.get());
    // The floor for the event heap does not apply here: with heapSize 0 its size is reported as 0,
    // not 66560.
    EXPECT_EQ(ZKLG::GetLogManager()->GetEventHeapSize(), 0u);

    // An event allocator in the settings replaces the event heap.
    ZKTest::SharedBufferHeap events(1 << 16, 5102);
    // 131072 bytes again, so the log heap is built on the parent, while events come from the heap
    // handed in.
    settings.heapSize = 65536 * 2;
    settings.eventAllocator = events.get();
    ASSERT_TRUE(ZKLG::GetLogManager()->Initialize(&settings));
    EXPECT_EQ(ZKLG::GetLogManager()->GetEventAllocator(), events.get());
    EXPECT_NE(ZKLG::GetLogManager()->GetAllocator(), parent.get());
    // Both heaps were declared after the session and are destroyed before it, so the manager has
    // to let go of them here.
    ZKLG::GetLogManager()->Finalize();
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 0u);  // everything went back
}

TEST(ZKLogManager, AfterFinalizeTheNextLogCallRebuildsWithDefaults) {
    ZKTest::LoggingSession session;
    ZKTest::TraceCapture trace;
    ZKLG::ZKCategoryHandle handle = {u"Belko.Client", nullptr, 0, 0};
    ZKLG::LogError(handle, u"first");
    const zk_uint32 resolved = handle.generation;
    EXPECT_EQ(resolved, ZKLG::GetConfigurationGeneration());

    ZKLG::GetLogManager()->Finalize();
    // The handle still points at a category of the repository that was taken down. The moved
    // generation makes the next call resolve it again instead of following that pointer.
    EXPECT_NE(ZKLG::GetConfigurationGeneration(), resolved);
    ZKLG::LogError(handle, u"second");
    ZKLogManager::Settings got;
    ZKLG::GetLogManager()->GetSettings(got);
    // The rebuild does not bring back earlier settings: the log call initialises the manager as
    // Initialize(nullptr) would.
    EXPECT_STREQ(got.strategyClassName, "ZKBackgroundStrategy");
    EXPECT_EQ(got.heapSize, 131072u);
    EXPECT_EQ(handle.generation, ZKLG::GetConfigurationGeneration());
}

TEST(ZKLogManager, ALogWithoutAStrategyReleasesTheEvent) {
    ZKTest::LoggingSession session;
    ZKLG::GetLogManager()->Finalize();
    ZKTest::SharedBufferHeap heap(1 << 16, 5103);
    void* block = heap->AllocateAligned(sizeof(ZKLG::ZKLoggingEvent), 8);
    auto* event = ::new (block) ZKLG::ZKLoggingEvent(heap.get(), heap.get());
    // Gives the event a second block. A count of 0 afterwards then shows that the event was
    // destroyed along with its text, not merely that its own memory was freed.
    event->message.assign(u"a message long enough to need a block of the heap");
    ZKLG::GetLogManager()->Log(event);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

// The session's manager is initialised, so the setters refuse until Finalize. They store sizes as
// given: 8192 is below the event heap's floor and larger than the whole log heap of 4096, and is
// accepted all the same.
TEST(ZKLogManager, SizeSettersWorkOnlyBeforeInitialisation) {
    ZKTest::LoggingSession session;
    ZKLogManager* manager = ZKLG::GetLogManager();
    EXPECT_FALSE(manager->SetHeapSize(4096));
    EXPECT_FALSE(manager->SetEventHeapSize(4096));
    EXPECT_FALSE(manager->SetParentAllocator(GetSystemHeapAllocator()));
    manager->Finalize();
    EXPECT_TRUE(manager->SetHeapSize(4096));
    EXPECT_TRUE(manager->SetEventHeapSize(8192));
    EXPECT_EQ(manager->GetHeapSize(), 4096u);
    EXPECT_EQ(manager->GetEventHeapSize(), 8192u);
}

}  // namespace ZKLogManagerTest
