// The map loads' accounting of the resource manager: the archive set a special or ordinary map
// load selects, the counts that never go below 0, and the calls doing nothing without the list.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "FileLoadingTestSupport.h"
#include "Framework/Source/Resource/AppResourceManager.h"

namespace MapLoadAccountingTest {

// Drives the manager's begin and end calls by hand and reads the result in two places: the archive
// set held by the service and the two counters in the manager's list. The fixture starts the
// service before each test, and each test decides whether a list exists. A map id counts as
// special when the list holds it, otherwise as ordinary.
constexpr zk_int32 kSpecial = 0x0C010000;
constexpr zk_int32 kOrdinary = 0x0A020000;

class MapLoadAccounting : public FileLoadingTestSupport::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_TRUE(Start());
    }
    void TearDown() override {
        // Also runs when a test made no list or has already freed it, so a repeated free must stay
        // harmless.
        manager.FreeMapArchiveList();
        ServiceTest::TearDown();
    }
    // Dereferences the pointer unchecked: call it only between SetMapArchiveList and
    // FreeMapArchiveList.
    const AppResourceManagerBase::MapArchiveList& List() const { return *manager.GetMapArchiveList(); }

    AppResourceManagerBase manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
};

TEST_F(MapLoadAccounting, WithoutTheListNeitherCallDoesAnything) {
    const zk_int8 before = service.GetArchiveSet();
    manager.BeginMapLoadAccounting(kSpecial);
    manager.EndMapLoadAccounting(kOrdinary);
    EXPECT_EQ(service.GetArchiveSet(), before);
    EXPECT_EQ(manager.GetMapArchiveList(), nullptr);
}

TEST_F(MapLoadAccounting, EachKindSelectsItsArchiveSetAndGivesItBackWhenItsCountReturnsToZero) {
    const zk_int32 special[] = {kSpecial};
    manager.SetMapArchiveList(special, 1);
    struct Step {
        const char* what;
        bool begin;
        zk_int32 map;
        zk_int8 archiveSet;
        zk_int32 specialCount;
        zk_int32 ordinaryCount;
    };
    // The steps share one manager, so each row's expectations build on the rows before it;
    // reordering them changes the expected values.
    const Step steps[] = {
        {"special begins", true, kSpecial, 1, 1, 0},
        {"a second special begins", true, kSpecial, 1, 2, 0},
        {"one special ends", false, kSpecial, 1, 1, 0},
        {"the last special ends", false, kSpecial, 0, 0, 0},
        {"an unmatched special end", false, kSpecial, 0, 0, 0},
        {"ordinary begins", true, kOrdinary, 0, 0, 1},
        {"special begins beside it", true, kSpecial, 1, 1, 1},
        {"the ordinary ends", false, kOrdinary, 1, 1, 0},
        {"an unmatched ordinary end", false, kOrdinary, 1, 1, 0},
        {"the special ends", false, kSpecial, 0, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.begin)
            manager.BeginMapLoadAccounting(step.map);
        else
            manager.EndMapLoadAccounting(step.map);
        EXPECT_EQ(service.GetArchiveSet(), step.archiveSet);
        EXPECT_EQ(List().specialCount, step.specialCount);
        EXPECT_EQ(List().ordinaryCount, step.ordinaryCount);
    }
}

TEST_F(MapLoadAccounting, AnOrdinaryCountReturningToZeroSelectsSetOne) {
    // An empty list is still a list: counting works, and no id is special.
    manager.SetMapArchiveList(nullptr, 0);
    manager.BeginMapLoadAccounting(kOrdinary);
    EXPECT_EQ(service.GetArchiveSet(), 0);
    manager.EndMapLoadAccounting(kOrdinary);
    EXPECT_EQ(service.GetArchiveSet(), 1);
    manager.FreeMapArchiveList();
    manager.BeginMapLoadAccounting(kOrdinary);
    // With a list this begin would have selected set 0, as above, so the remaining 1 shows that
    // the call did nothing.
    EXPECT_EQ(service.GetArchiveSet(), 1) << "freed: nothing is counted any more";
}

}  // namespace MapLoadAccountingTest
