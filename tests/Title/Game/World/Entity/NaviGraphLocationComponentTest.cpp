// The navigation-graph location component over the navigation system's finder: activation makes
// a finder and joins the parallel group, the step hands over position and key and reads back the
// location, deactivation and destruction hand the finder back; without a navigation system nothing
// is made or joined.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Entity/NaviGraphLocationComponent.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Game/Navigation/NvLocationFinder.h"

namespace NaviGraphLocationComponentTest {

// Answers the position and key a test sets.
class FakeLocation : public NaviGraphLocationComponent {
public:
    void GetLocationPosition(Vector4* out) const override { *out = position; }
    zk_int32 GetLocationKey() const override { return key; }
    bool SkipUpdate() const override { return skip; }
    bool IsStaticLocation() const override { return false; }

    Vector4 position{1.0f, 2.0f, 3.0f, 1.0f};
    zk_int32 key = 7;
    bool skip = false;
};

class LocationTest : public GameTestSupport::GameTest {
protected:
    static void SetUpTestSuite() {
        RegisterTitlePhysicsModule();
        RegisterTitleWorldModule();
    }
    void SetUp() override {
        GameTest::SetUp();
        entity = new (ZKKR::GetDefaultHeap()) GameEntity(&groups);
        location = new (ZKKR::GetDefaultHeap()) FakeLocation();
        entity->AddComponent(location);
    }
    void TearDown() override {
        ZKKR::DeleteObject(entity, ZKKR::GetDefaultHeap());
        GameTest::TearDown();
    }
    // A game manager with a navigation system.
    NvNavigationSystem* StartNavigation() {
        GameManagerImp* manager = Start(kGameFlagNavigation);
        return manager != nullptr ? manager->GetNavigationSystem() : nullptr;
    }
    void Step() { groups.RunParallel(nullptr, &frame, 0, GameEntityUpdateGroups::kGroupCount, 4); }
    // The finders the system still lists after its next update released those handed back (the
    // cost updater is the system's other entity).
    static zk_int32 Finders(NvNavigationSystem* navigation) {
        navigation->Update(0.0f);
        return navigation->GetEntityCount() - 1;
    }

    GameEntityUpdateGroups groups{nullptr};
    GameFrameRecord frame;
    GameEntity* entity = nullptr;
    FakeLocation* location = nullptr;
};

TEST_F(LocationTest, ActivationMakesAFinderAndJoinsTheParallelGroup) {
    NvNavigationSystem* navigation = StartNavigation();
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(location->GetUpdateGroup(), -1);
    EXPECT_EQ(entity->FindComponent<NaviGraphLocationComponent>(), location);
    EXPECT_TRUE(location->IsKindOf(ZKRF::GetRuntimeClassOf<GameEntityComponent>()));

    location->Activate(-1);
    NvLocationFinder* finder = location->GetFinder();
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(location->IsActive());
    EXPECT_EQ(Finders(navigation), 1);
    EXPECT_EQ(finder->GetSearchFlags(), 0x67F8u);
    EXPECT_EQ(finder->GetPosition().y, 2.0f);
    EXPECT_EQ(finder->GetLocationValue(), -1);
    EXPECT_EQ(finder->GetKey(), 7);
    EXPECT_EQ(finder->GetSearchRange(), NaviGraphLocationComponent::GetDefaultSearchRange());
    EXPECT_EQ(NaviGraphLocationComponent::GetDefaultSearchRange(), 10.0f);
    EXPECT_EQ(location->GetUpdateGroup(), 9);
    EXPECT_EQ(groups.CountRegistered(9), 1);

    // The setters reach the finder.
    EXPECT_EQ(location->SetSearchFlags(0x67F8 | 0x28 | 0x10000), finder);
    EXPECT_EQ(finder->GetSearchFlags(), 0x167F8u);
    location->SetSearchRange(25.0f);
    EXPECT_EQ(finder->GetSearchRange(), 25.0f);

    // Activating again keeps the finder; an active component given a value stops there.
    location->Activate(-1);
    location->Activate(12);
    EXPECT_EQ(location->GetFinder(), finder);
    EXPECT_EQ(location->GetLocationValue(), 12);
    EXPECT_EQ(finder->GetLocationValue(), -1);
    EXPECT_EQ(Finders(navigation), 1);
    EXPECT_EQ(groups.CountRegistered(9), 1);

    location->Deactivate();
    EXPECT_EQ(location->GetFinder(), nullptr);
    EXPECT_FALSE(location->IsActive());
    EXPECT_EQ(location->GetUpdateGroup(), -1);
    EXPECT_EQ(groups.CountRegistered(9), 0);
    EXPECT_EQ(Finders(navigation), 0);
    EXPECT_EQ(location->SetSearchFlags(1), nullptr);
    location->SetSearchRange(3.0f);  // nothing to write to

    // A later activation makes a fresh finder.
    location->Activate(-1);
    EXPECT_NE(location->GetFinder(), nullptr);
    EXPECT_EQ(location->GetFinder()->GetSearchFlags(), 0x67F8u);
}

TEST_F(LocationTest, TheStepReadsTheLocationAndHandsOverPositionAndKeyUnlessSkipped) {
    ASSERT_NE(StartNavigation(), nullptr);
    location->Activate(-1);
    NvLocationFinder* finder = location->GetFinder();
    ASSERT_NE(finder, nullptr);
    finder->ClearPositionUpdate();

    // The system found location 42; the entity moved and changed key.
    finder->SetLocationValue(42);
    location->position = Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    location->key = 9;
    Step();
    EXPECT_EQ(location->GetLocationValue(), 42);
    EXPECT_EQ(finder->GetPosition().x, 4.0f);
    EXPECT_TRUE(finder->IsPositionUpdatePending());
    EXPECT_EQ(finder->GetKey(), 9);

    // An unchanged position is not marked again.
    finder->ClearPositionUpdate();
    Step();
    EXPECT_FALSE(finder->IsPositionUpdatePending());

    // Skipping still reads the location but hands nothing over.
    location->skip = true;
    finder->SetLocationValue(43);
    location->position = Vector4{8.0f, 8.0f, 8.0f, 1.0f};
    location->key = 10;
    Step();
    EXPECT_EQ(location->GetLocationValue(), 43);
    EXPECT_EQ(finder->GetPosition().x, 4.0f);
    EXPECT_EQ(finder->GetKey(), 9);
}

TEST_F(LocationTest, WithoutANavigationSystemNothingIsMadeOrJoined) {
    // No game manager at all.
    location->Activate(-1);
    EXPECT_EQ(location->GetFinder(), nullptr);
    EXPECT_FALSE(location->IsActive());
    EXPECT_EQ(location->GetUpdateGroup(), -1);
    EXPECT_EQ(groups.CountRegistered(9), 0);

    // A game manager without navigation.
    ASSERT_NE(Start(0), nullptr);
    location->Activate(-1);
    EXPECT_EQ(location->GetFinder(), nullptr);
    EXPECT_EQ(groups.CountRegistered(9), 0);
    Step();  // not stepped, nothing to do
    location->Deactivate();
    EXPECT_EQ(location->GetUpdateGroup(), -1);
}

TEST_F(LocationTest, DestroyingTheComponentHandsItsFinderBack) {
    NvNavigationSystem* navigation = StartNavigation();
    ASSERT_NE(navigation, nullptr);
    location->Activate(-1);
    ASSERT_EQ(Finders(navigation), 1);
    entity->RemoveComponent(location, true);
    location = nullptr;
    EXPECT_EQ(Finders(navigation), 0);
    EXPECT_EQ(groups.CountRegistered(9), 0);
}

}  // namespace NaviGraphLocationComponentTest
