// The inside checks: 64 character slots with class masks, listeners touched by overlap reports
// and deciding enter, stay and leave by their own inside test, the class flags and counts, the
// answers before the first evaluation, and reports from another thread applied on the main one.
#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Event/Point/EventPointChrInsideCheck.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace EventPointChrInsideCheckTest {

// A region whose inside test answers a switch, counting how often it is asked, and that records
// its handlers with the thread they ran on.
class Region : public EventPointChrInsideCheckListener {
public:
    void Track(EventPointChrInsideCheckManager* manager, zk_uint32 classes) { BeginTracking(manager, classes); }
    bool IsInside(const Vector4& position) const override {
        (void)position;
        ++asked;
        return inside;
    }
    void OnEnter(CharacterCtrlBase* character) override {
        Note(character, entered);
        if (onEnter) onEnter();
    }
    void OnLeave(CharacterCtrlBase* character) override {
        Note(character, left);
        if (onLeave) onLeave();
    }
    void OnStay(CharacterCtrlBase* character) override { Note(character, stayed); }
    using EventPointChrInsideCheckListener::OnEnter;
    using EventPointChrInsideCheckListener::OnLeave;

    bool inside = true;
    mutable zk_int32 asked = 0;
    std::vector<CharacterCtrlBase*> entered, left, stayed;
    std::set<std::thread::id> threads;
    // What a script handler may do from inside the manager's Update.
    std::function<void()> onEnter, onLeave;

private:
    void Note(CharacterCtrlBase* character, std::vector<CharacterCtrlBase*>& list) {
        list.push_back(character);
        threads.insert(std::this_thread::get_id());
    }
};

class InsideCheckTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void TearDown() override {
        region.reset();
        for (auto& character : characters) game->GetCharacterManager()->UnregisterCharacter(character.get());
        game->TakePlayer(nullptr);
        characters.clear();
        EventFlagsTest::TearDown();
    }
    // A registered character of the mode (1: event class 2), in the manager's next slot.
    ZKTest::ChrRecordsTestCharacter* Add(zk_uint8 mode = 1) {
        CharacterManager* manager = game->GetCharacterManager();
        characters.push_back(std::make_unique<ZKTest::ChrRecordsTestCharacter>(
            static_cast<zk_uint32>(characters.size()), manager->GetNextSerial()));
        ZKTest::ChrRecordsTestCharacter* character = characters.back().get();
        character->attributes.mode = mode;
        character->SetChrType(14);
        character->AddReference();
        EXPECT_TRUE(manager->RegisterCharacter(character));
        return character;
    }
    GameEntityHandle H(CharacterCtrlBase* character) const { return GameEntityHandle::FromEntity(character); }

    EventPointChrInsideCheckManager checks;
    std::unique_ptr<Region> region = std::make_unique<Region>();
    std::vector<std::unique_ptr<ZKTest::ChrRecordsTestCharacter>> characters;
};

TEST(InsideCheckBits, LeadingZerosCountFromTheHighWordAndAnEmptyMaskAnswers63) {
    const struct {
        zk_uint32 low, high;
        zk_int32 zeros;
    } cases[] = {{0, 0, 63}, {1, 0, 63}, {2, 0, 62}, {0, 1, 31}, {0xFFFFFFFFu, 0, 32}, {0, 0x80000000u, 0}};
    for (const auto& c : cases) EXPECT_EQ(CountLeadingZeros64(c.low, c.high), c.zeros) << c.low << " " << c.high;
    EXPECT_EQ(CharacterOfBody(nullptr), nullptr);
}

TEST_F(InsideCheckTest, CharactersEnterStayAndLeaveByTheRegionsOwnTest) {
    ZKTest::ChrRecordsTestCharacter* a = Add();
    ZKTest::ChrRecordsTestCharacter* enemy = Add(0);
    enemy->SetChrType(0);
    checks.RegisterCharacter(a);
    checks.RegisterCharacter(enemy);
    ASSERT_EQ(checks.SlotOf(a), 0);
    EXPECT_EQ(checks.ClassesOfSlot(0), 2u);
    region->Track(&checks, 2);
    checks.ReportBegin(region.get(), H(a));
    // A character whose classes miss the targets never touches the region.
    checks.ReportBegin(region.get(), H(enemy));
    checks.Update();
    EXPECT_EQ(region->GetTouchingMask(), 1u);
    ASSERT_EQ(region->entered.size(), 1u);
    EXPECT_EQ(region->entered[0], a);
    EXPECT_EQ(region->stayed.size(), 1u);
    EXPECT_EQ(region->GetClassCount(2), 1);
    EXPECT_TRUE(region->IsCharacterInside(a));
    EXPECT_FALSE(region->IsCharacterInside(enemy));
    checks.Update();
    EXPECT_EQ(region->entered.size(), 1u);
    EXPECT_EQ(region->stayed.size(), 2u);
    // The test says outside: it leaves though its body still touches.
    region->inside = false;
    checks.Update();
    EXPECT_EQ(region->left.size(), 1u);
    EXPECT_EQ(region->GetInsideCount(), 0);
    EXPECT_EQ(region->GetTouchingMask(), 1u);
    // The end report leaves the active list.
    checks.ReportEnd(region.get(), H(a));
    checks.Update();
    EXPECT_EQ(region->GetTouchingMask(), 0u);
    EXPECT_EQ(checks.GetAppliedReportCount(), 3u);
    // Unregistering a touching character un-touches it everywhere.
    region->inside = true;
    checks.ReportBegin(region.get(), H(a));
    checks.Update();
    checks.UnregisterCharacter(a);
    EXPECT_EQ(region->GetTouchingMask(), 0u);
    EXPECT_EQ(region->left.size(), 2u);
    EXPECT_EQ(checks.SlotOf(a), EventPointChrInsideCheckManager::kNoSlot);
}

TEST_F(InsideCheckTest, ASixtyFifthLiveCharacterGetsNoSlotAndIsNeverReported) {
    for (zk_int32 i = 0; i < 65; ++i) checks.RegisterCharacter(Add());
    ZKTest::ChrRecordsTestCharacter* last = characters.back().get();
    EXPECT_EQ(checks.SlotOf(last), EventPointChrInsideCheckManager::kNoSlot);
    EXPECT_EQ(checks.SlotOf(characters[63].get()), 63);
    region->Track(&checks, 2);
    checks.ReportBegin(region.get(), H(last));
    checks.Update();
    EXPECT_EQ(region->GetTouchingMask(), 0u);
    EXPECT_TRUE(region->entered.empty());
    EXPECT_FALSE(region->IsCharacterInside(last));
    // A slot whose character is gone is taken again.
    game->GetCharacterManager()->UnregisterCharacter(characters[5].get());
    checks.RegisterCharacter(last);
    EXPECT_EQ(checks.SlotOf(last), 5);
}

TEST_F(InsideCheckTest, OnePlayerLeavingClearsThePlayerFlagWhileAnotherStaysAndTheFirstAnswerAsksTheTest) {
    ZKTest::ChrRecordsTestCharacter* first = Add();
    ZKTest::ChrRecordsTestCharacter* second = Add();
    // Each is the local player when it registers: both keep class 1.
    game->TakePlayer(first);
    checks.RegisterCharacter(first);
    game->TakePlayer(second);
    checks.RegisterCharacter(second);
    EXPECT_EQ(checks.GetClassMask(1), 0x3u);
    region->Track(&checks, 1);
    // Touched but not yet evaluated: the region's test answers.
    region->Touch(checks.SlotOf(first));
    region->inside = false;
    EXPECT_FALSE(region->IsCharacterInside(first));
    EXPECT_EQ(region->asked, 1);
    region->inside = true;
    EXPECT_TRUE(region->IsCharacterInside(first));
    checks.ReportBegin(region.get(), H(second));
    checks.Update();
    EXPECT_EQ(region->GetInsideCount(), 2);
    EXPECT_NE(region->GetFlags() & EventPointChrInsideCheckListener::kFlagPlayerEntered, 0);
    EXPECT_NE(region->GetFlags() & EventPointChrInsideCheckListener::kFlagEvaluated, 0);
    checks.ReportEnd(region.get(), H(first));
    checks.Update();
    EXPECT_EQ(region->GetInsideCount(), 1);
    EXPECT_EQ(region->GetFlags() & EventPointChrInsideCheckListener::kFlagPlayerEntered, 0);
    EXPECT_EQ(region->CountInside(1), 2) << "the region's test over the registered characters";
    // Deactivating lets go of every character and clears the flags.
    region->Deactivate();
    EXPECT_EQ(region->GetTouchingMask(), 0u);
    EXPECT_EQ(region->GetFlags(), 0);
    EXPECT_FALSE(region->IsCharacterInside(nullptr));
}

TEST_F(InsideCheckTest, ReportsFromAnotherThreadAreAllAppliedOnTheMainThread) {
    ZKTest::ChrRecordsTestCharacter* a = Add();
    checks.RegisterCharacter(a);
    region->Track(&checks, 2);
    const GameEntityHandle handle = H(a);
    constexpr zk_int32 kPairs = 10000;
    std::atomic<bool> done{false};
    std::thread physics([&] {
        for (zk_int32 i = 0; i < kPairs; ++i) {
            checks.ReportBegin(region.get(), handle);
            checks.ReportEnd(region.get(), handle);
        }
        done = true;
    });
    while (!done) checks.Update();
    physics.join();
    checks.Update();
    EXPECT_EQ(checks.GetAppliedReportCount(), 2u * kPairs);
    EXPECT_EQ(checks.GetPendingCount(), 0u);
    EXPECT_EQ(region->GetTouchingMask(), 0u) << "every begin had its end, in order";
    EXPECT_EQ(region->entered.size(), region->left.size());
    EXPECT_TRUE(region->threads.empty() ||
                (region->threads.size() == 1 && *region->threads.begin() == std::this_thread::get_id()));
}

TEST_F(InsideCheckTest, AHandlerThatEndsOtherRegionsLeavesTheRestOfTheUpdateIntact) {
    ZKTest::ChrRecordsTestCharacter* a = Add();
    checks.RegisterCharacter(a);
    auto first = std::make_unique<Region>();
    auto second = std::make_unique<Region>();
    auto third = std::make_unique<Region>();
    for (Region* r : {first.get(), second.get(), third.get()}) {
        r->Track(&checks, 2);
        checks.ReportBegin(r, H(a));
    }
    // The newest toucher is evaluated first; its entry deactivates the one evaluated next.
    third->onEnter = [&] { second->Deactivate(); };
    checks.Update();
    EXPECT_EQ(third->entered.size(), 1u);
    EXPECT_TRUE(second->entered.empty());
    EXPECT_EQ(first->entered.size(), 1u) << "the region after the deactivated one is still evaluated";

    // A leaving handler that destroys a region whose report waits in the same batch.
    first->onLeave = [&] { third.reset(); };
    checks.ReportEnd(first.get(), H(a));
    checks.ReportEnd(third.get(), H(a));
    checks.Update();
    EXPECT_EQ(first->left.size(), 1u);
    EXPECT_EQ(third, nullptr);
    EXPECT_EQ(checks.GetPendingCount(), 0u);
    checks.ReportBegin(second.get(), H(a));
    checks.Update();
    EXPECT_TRUE(second->entered.empty()) << "a deactivated region takes no reports";
}

TEST_F(InsideCheckTest, ThePointManagerOwnsTheGamesInsideChecks) {
    EventPointManager* points = events->GetPointManager();
    ASSERT_NE(points, nullptr);
    EventPointChrInsideCheckManager* manager = points->GetInsideCheckManager();
    ASSERT_NE(manager, nullptr);
    ZKTest::ChrRecordsTestCharacter* a = Add();
    // The event manager hears of created and removed characters.
    events->OnCharacterCreated(a);
    EXPECT_NE(manager->SlotOf(a), EventPointChrInsideCheckManager::kNoSlot);
    events->OnCharacterRemoved(a);
    EXPECT_EQ(manager->SlotOf(a), EventPointChrInsideCheckManager::kNoSlot);
}

TEST_F(InsideCheckTest, ActivationNeedsThePhysicsWorldAndStartsTrackingAfresh) {
    PXShapeDesc sphere;
    sphere.radius = 2.0f;
    const bool world = game->GetPhysicsWorld() != nullptr;
    EXPECT_EQ(region->Activate(sphere, Matrix44::Identity(), 2), world);
    if (!world) return;
    EXPECT_EQ(region->GetFlags(), EventPointChrInsideCheckListener::kFlagActive);
    region->SetTransform(Matrix44::Identity());
    // A second activation reuses the phantom and starts tracking afresh.
    ZKTest::ChrRecordsTestCharacter* a = Add();
    EventPointChrInsideCheckManager* manager = events->GetPointManager()->GetInsideCheckManager();
    manager->RegisterCharacter(a);
    region->Touch(manager->SlotOf(a));
    EXPECT_NE(region->GetTouchingMask(), 0u);
    EXPECT_TRUE(region->Activate(sphere, Matrix44::Identity(), 2));
    EXPECT_EQ(region->GetTouchingMask(), 0u);
    region->Deactivate();
    EXPECT_EQ(region->GetFlags(), 0);
}

}  // namespace EventPointChrInsideCheckTest
