// General locations: the class each kind byte makes and the base links the kind tests walk, the
// exact test of a point location, the target each active location registers (none without a
// target manager), and the phantom of a watching kind, whose failure removes the location.
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/EventPointTableWriter.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Game/Map/Location/MapGeneralLocationTestSupport.h"
#include "Title/Source/Game/Event/Point/EventPointAreaCtrl.h"
#include "Title/Source/Game/Map/Location/MapGeneralAdviceBloodMsgLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralDamageLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralEventJudgmentLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"

namespace MapGeneralLocationTest {

using MapGeneralLocationTestSupport::LocationRow;

// Compares the runtime class name with the kind byte, and uses the cast to see whether
// MapGeneralPhantomLocation is among the bases. Having that base does not mean a phantom gets
// registered: kind 10 is true in this column, yet its activation registers none.
TEST(MapGeneralLocationClasses, EveryKindMakesItsClassAndUnlistedKindsAPlainLocation) {
    const struct {
        zk_uint8 kind;
        const char* name;
        bool phantom;
    } cases[] = {
        {1, "MapGeneralIntrudeLocation", false},
        {2, "MapGeneralLogicLocation", true},
        {3, "MapGeneralEventTriggerLocation", true},
        {4, "MapGeneralBulletLocation", false},
        {7, "MapGeneralNavimeshLocation", false},
        {8, "MapGeneralLockOffLocation", true},
        {9, "MapGeneralGeneratorLocation", true},
        {10, "MapGeneralEventJudgmentLocation", true},
        {11, "MapGeneralLogicNoEntryLocation", true},
        {12, "MapGeneralBloodMsgLocation", false},
        {13, "MapGeneralBloodMsgLocation", false},
        {14, "MapGeneralWindLocation", false},
        {15, "MapGeneralSlideLocation", true},
        {17, "MapGeneralDamageLocation", true},
        {18, "MapGeneralBrightLocation", true},
        {19, "MapGeneralBloodMsgDisableLocation", false},
        {20, "MapGeneralBloodMsgDisableLocation", false},
        {21, "MapGeneralStatueLocation", false},
        {22, "MapGeneralAdviceBloodMsgLocation", false},
        {23, "MapGeneralBackreadSafetyLocation", true},
        {0, "MapGeneralLocation", false},
        {5, "MapGeneralLocation", false},
        {6, "MapGeneralLocation", false},
        {16, "MapGeneralLocation", false},
        {24, "MapGeneralLocation", false},
        {99, "MapGeneralLocation", false},
        {255, "MapGeneralLocation", false},
    };
    for (const auto& c : cases) {
        // The kind doubles as the event id, so one number per case also checks that the id reaches
        // the location.
        const auto location = LocationRow(c.kind, c.kind).Make();
        ASSERT_NE(location, nullptr) << int{c.kind};
        // Checked before the comparison because building a std::string from a null pointer is
        // undefined. The int conversion in the messages makes the byte print as a number rather
        // than a character.
        ASSERT_NE(location->GetRuntimeClass()->GetName(), nullptr) << int{c.kind};
        EXPECT_EQ(std::string(location->GetRuntimeClass()->GetName()), c.name) << int{c.kind};
        EXPECT_EQ(location->GetEventId(), c.kind);
        EXPECT_TRUE(location->IsKindOf(ZKRF::GetRuntimeClassOf<MapGeneralLocation>())) << int{c.kind};
        EXPECT_EQ(MapGeneralLocationCast<MapGeneralPhantomLocation>(location.get()) != nullptr, c.phantom)
            << int{c.kind};
    }
    // An advice message is a blood message; a blood message is not an advice message.
    EXPECT_NE(MapGeneralLocationCast<MapGeneralBloodMsgLocation>(LocationRow(1, 22).Make().get()), nullptr);
    // The temporary location lives until the end of the full expression, so the pointer from get()
    // is valid during the cast. Storing the cast result for later use would leave it dangling.
    EXPECT_EQ(MapGeneralLocationCast<MapGeneralAdviceBloodMsgLocation>(LocationRow(1, 12).Make().get()),
              nullptr);
    // A null location casts to null, so callers can pass a failed lookup straight in and test the
    // result once.
    EXPECT_EQ(MapGeneralLocationCast<MapGeneralDamageLocation>(static_cast<MapGeneralLocation*>(nullptr)),
              nullptr);
}

// Tests the exact position, which is stricter than the physics phantom: an offset of 0.005 fits
// within the phantom's radius of 0.01 but is still outside the location.
TEST(MapGeneralLocationClasses, APointLocationContainsOnlyItsExactPosition) {
    const auto point = LocationRow(1).At(1.0f, 2.0f, 3.0f).Make();
    EXPECT_TRUE(point->IsPointInside(Vector4{1.0f, 2.0f, 3.0f, 1.0f}));
    EXPECT_FALSE(point->IsPointInside(Vector4{1.0f, 2.0f, 3.001f, 1.0f}));
    EXPECT_FALSE(point->IsPointInside(Vector4{1.005f, 2.0f, 3.0f, 1.0f}))
        << "within the phantom, not the point";
    // Moving it moves the test and the matrix, not the rotation.
    const auto turned = LocationRow(2).At(1.0f, 2.0f, 3.0f).Rotated(0.0f, 90.0f, 0.0f).Make();
    // The 90 degree turn about y points local z along x, so a move that reset the rotation would
    // change this axis. It is copied before the move to keep the old value.
    const Vector4 axis = turned->GetWorldMatrix().row[2];
    turned->SetPosition(4.0f, 5.0f, 6.0f);
    EXPECT_TRUE(turned->IsPointInside(Vector4{4.0f, 5.0f, 6.0f, 1.0f}));
    EXPECT_EQ(turned->GetWorldMatrix().row[3].z, 6.0f);
    EXPECT_EQ(turned->GetWorldMatrix().row[2].x, axis.x);
    // A null entity is answered with false, so the caller needs no check of its own.
    EXPECT_FALSE(turned->ContainsEntity(nullptr));
}

TEST(MapGeneralLocationClasses, WithoutATargetManagerActivationLeavesNoTargetAndSucceeds) {
    // No game at all: no target manager, no physics.
    const auto plain = LocationRow(1, 0).Make();
    // A missing target manager does not count as a failure for a plain location: activation
    // succeeds and the target stays null. Code that uses GetTargetCtrl must therefore allow for
    // null even after success.
    EXPECT_TRUE(plain->Activate());
    EXPECT_EQ(plain->GetTargetCtrl(), nullptr);
    // Deactivating with no target to release must be harmless.
    plain->Deactivate();
    EXPECT_EQ(plain->GetTargetCtrl(), nullptr);
    // The phantom base and the judgment kind never register a phantom: they activate.
    const auto judgment = LocationRow(2, 10).MakeAs<MapGeneralEventJudgmentLocation>();
    ASSERT_NE(judgment, nullptr);
    EXPECT_TRUE(judgment->Activate());
    // Success here does not imply a phantom; IsPhantomRegistered has to be asked separately.
    EXPECT_FALSE(judgment->IsPhantomRegistered());
    judgment->Deactivate();
    // A watching kind cannot register its phantom without the physics world: it fails.
    const auto damage = LocationRow(3, 17).Sphere(2.0f).MakeAs<MapGeneralDamageLocation>();
    ASSERT_NE(damage, nullptr);
    // For this kind the phantom is required, so its failure becomes the result of the whole
    // activation and neither a phantom nor a target remains.
    EXPECT_FALSE(damage->Activate());
    EXPECT_FALSE(damage->IsPhantomRegistered());
    EXPECT_EQ(damage->GetTargetCtrl(), nullptr);
}

// The tests in this suite use the fixture's game, unlike those above, which run without one. The
// empty subclass gives them their own suite name.
class LocationInGameTest : public EventFlagsTestSupport::EventFlagsTest {};

TEST_F(LocationInGameTest, AnActiveLocationStandsInTheTargetTableUntilDeactivated) {
    TargetManager* targets = game->GetTargetManager();
    ASSERT_NE(targets, nullptr);
    // Released targets stay counted until an update, so this one clears leftovers before the
    // baseline is taken.
    targets->Update();
    const zk_uint32 before = targets->GetCount();
    const auto location = LocationRow(5, 0).At(1.0f, 2.0f, 3.0f).Make();
    ASSERT_TRUE(location->Activate());
    TargetMapGeneralLocationCtrl* target = location->GetTargetCtrl();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(targets->GetCount(), before + 1);
    EXPECT_NE(targets->MakeHandle(target), 0u);
    // The link runs both ways while active: the location holds its target and the target points
    // back at the location.
    EXPECT_EQ(target->GetLocation(), location.get());
    EXPECT_EQ(target->GetLocationId(), 5);
    // Deactivation clears the location's pointer at once, but the table drops the entry at its
    // next Update. That is why the count is checked only after the update.
    location->Deactivate();
    EXPECT_EQ(location->GetTargetCtrl(), nullptr);
    targets->Update();
    EXPECT_EQ(targets->GetCount(), before) << "the released target leaves at the next update";

    // Destroyed while active, the location leaves its target unbound, never pointing at it.
    auto gone = LocationRow(6, 0).Make();
    ASSERT_TRUE(gone->Activate());
    // The handle is made while the location still exists, because the location is the way to its
    // target. After the reset the handle is what finds the target again.
    const TargetHandle handle = targets->MakeHandle(gone->GetTargetCtrl());
    gone.reset();
    const auto* left = static_cast<const TargetMapGeneralLocationCtrl*>(targets->GetTarget(handle));
    // The target outlives its location in the table, so a holder of the handle can still reach it
    // and must check GetLocation for null.
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetLocation(), nullptr);
    // The test releases the target itself, and the update that follows lets the table drop it. The
    // const_cast is needed because the lookup result is held as a pointer to const.
    TargetManager::ReleaseTarget(const_cast<TargetMapGeneralLocationCtrl*>(left));
    targets->Update();
}

TEST_F(LocationInGameTest, AWatchingKindRegistersItsPhantomAndAFailedOneDropsTheLocation) {
    // The fixture may or may not have a physics world, so the expectations follow this flag and
    // both outcomes are covered.
    const bool physics = game->GetPhysicsWorld() != nullptr;
    const auto damage = LocationRow(7, 17).Sphere(2.0f).MakeAs<MapGeneralDamageLocation>();
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->Activate(), physics);
    EXPECT_EQ(damage->IsPhantomRegistered(), physics);
    // The target and the phantom stand or fall together. Without physics the activation fails, and
    // a target left behind would stand for a location that is not active.
    EXPECT_EQ(damage->GetTargetCtrl() != nullptr, physics) << "a failed activation is undone";
    if (physics) {
        // Registering again is a success that keeps the phantom, so a repeated call does not look
        // like a failed one.
        EXPECT_TRUE(damage->RegisterPhantom(MapGeneralPhantomLocation::kMaskAllButBit5))
            << "registered already";
        // The listener reports what the exact test takes in.
        EXPECT_TRUE(damage->IsInside(Vector4{1.0f, 0.0f, 0.0f, 1.0f}));
        // The sphere has radius 2 and excludes its surface: distance 1 is inside, distance exactly
        // 2 is not.
        EXPECT_FALSE(damage->IsInside(Vector4{2.0f, 0.0f, 0.0f, 1.0f}));
    }
    // Called whether or not activation succeeded, so it must also cope with a location that has
    // neither phantom nor target.
    damage->Deactivate();
    EXPECT_FALSE(damage->IsPhantomRegistered());
    EXPECT_EQ(damage->GetTargetCtrl(), nullptr);

    // An area keeps the locations that activate; a watching kind without physics is dropped.
    ZKTest::EventPointRowSpec plain, watching;
    plain.id = 1;
    watching.id = 2;
    // Type 17 is the kind byte that makes a damage location, the same watching kind as above. The
    // other row keeps its default type and needs no phantom.
    watching.type = 17;
    // Both images are declared outside the inner block, so the bytes behind the tables outlive the
    // area that reads them.
    const ZKTest::Bytes image = ZKTest::WriteEventPointTable({plain, watching});
    const ZKTest::Bytes noIntrusions = ZKTest::WriteIntrusionTable({});
    TargetManager* targets = game->GetTargetManager();
    targets->Update();
    const zk_uint32 before = targets->GetCount();
    {
        // The area lives only in this block, so that its teardown runs before the final count. The
        // zero offset leaves the rows' positions as written.
        EventPointAreaCtrl area(nullptr, 1, ParamTable(image.data(), image.size()),
                                ParamTable(noIntrusions.data(), noIntrusions.size()), Vector4{0, 0, 0, 1});
        // The plain location has to be present either way, since one row failing to activate must
        // not take its neighbours with it.
        ASSERT_NE(area.FindLocation(1), nullptr);
        EXPECT_NE(area.FindLocation(1)->GetTargetCtrl(), nullptr);
        // A lookup by id gives null for a dropped location, so code that asks an area for a
        // watching kind has to handle that.
        EXPECT_EQ(area.FindLocation(2) != nullptr, physics);
        // With physics both rows activate and add one target apiece, hence two more than the
        // baseline.
        if (physics) EXPECT_EQ(targets->GetCount(), before + 2u);
    }
    // The area's teardown deactivates every location before destroying it.
    targets->Update();
    // Back at the baseline, which shows that no target stayed registered after the area was
    // destroyed.
    EXPECT_EQ(targets->GetCount(), before);
}

}  // namespace MapGeneralLocationTest
