// The jump attack (launch vector by target distance and height class, its phases and the fall
// check) and the character's effect slot placements at dummy polygons, on a character with its
// own records, rows, dummy polygons and lock-on target.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"

#include "Title/Game/Character/ChrActionUtilityTestSupport.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpAttackCtrl.h"

namespace ChrJumpAttackAndSlotsTestDetail {

using namespace ChrActionUtilityTest;

// Low class: height 2, near 4, far 8, slow 3, fast 7; high class: 5, 2, 6, 1, 9. Height-class
// limit 1.5.
class JumpTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        // With the limit at 1.5, a target 1 above counts as low and one 2 below counts as high.
        chr.common.F32(640, 1.5f);
        const zk_float32 low[] = {2.0f, 4.0f, 8.0f, 3.0f, 7.0f};
        const zk_float32 high[] = {5.0f, 2.0f, 6.0f, 1.0f, 9.0f};
        // Each class is five consecutive floats in the order height, near, far, slow, fast: the
        // low class fills offsets 584 to 600, the high class 604 to 620.
        for (zk_uint32 i = 0; i < 5; ++i) {
            chr.move.F32(584 + 4 * i, low[i]);
            chr.move.F32(604 + 4 * i, high[i]);
        }
        chr.Place({0.0f, 0.0f, 0.0f, 1.0f});
        // With -1 here the aim point is the target character's own position; a dummy polygon id in
        // this field moves the aim to that polygon.
        other.common.I32(676, -1);
        ASSERT_TRUE(jump.Initialise(&chr));
    }
    // equip and tables are declared after chr and so destroyed before it, which is why the
    // character lets go of the equipment here. The table installer goes before the base fixture
    // takes its world down.
    void TearDown() override {
        chr.SetEquipData(nullptr);
        tables.reset();
        HandleWorldTest::TearDown();
    }
    // Only other is moved; target keeps wrapping the same character, so a test can call this
    // repeatedly to change distance and height.
    void LockOn(const Vector4& at) {
        other.Place(at);
        chr.lock.target = &target;
    }
    // Declared first, so the services are in place before the characters are constructed and stay
    // until they are destroyed. The reference below binds into this object and must stay after it.
    InstalledServices installed;
    RecordingActionUtilityServices& services = installed.services;
    UtilityCharacter chr;
    UtilityCharacter other;
    CharacterTarget target{&other};
    ChrJumpAttackCtrl jump;
    EquipData equip;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

}  // namespace ChrJumpAttackAndSlotsTestDetail

using namespace ChrJumpAttackAndSlotsTestDetail;

TEST_F(JumpTest, SpeedRunsFromSlowAtTheNearDistanceToFastAtTheFarOne) {
    // Without a target the distance is 0: the slow speed.
    Vector4 v = jump.ComputeJumpVector();
    // The character stands at the origin facing +z, so the whole horizontal speed shows in z and x
    // stays 0.
    EXPECT_FLOAT_EQ(v.z, 3.0f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    // Between near 4 and far 8 the speed is interpolated: distance 6 is halfway, (6 - 4) / (8 - 4)
    // = 0.5, giving 3 + 0.5 x (7 - 3) = 5. Outside that range it is held at 3 or 7.
    const struct {
        zk_float32 distance;
        zk_float32 speed;
    } cases[] = {{1.0f, 3.0f}, {4.0f, 3.0f}, {6.0f, 5.0f}, {8.0f, 7.0f}, {20.0f, 7.0f}};
    for (const auto& c : cases) {
        LockOn({0.0f, 1.0f, c.distance, 1.0f});  // 1 above: still low
        v = jump.ComputeJumpVector();
        EXPECT_FLOAT_EQ(v.z, c.speed) << c.distance;
        EXPECT_FLOAT_EQ(v.y, 2.0f) << c.distance;
    }
    // A target that is not a character is no target.
    struct MapTarget : ZKTest::FakeCharacterTarget {
        TargetKind GetKind() const override { return kTargetKindMap; }
    } map;
    // The last case left a target at distance 20 locked, which gives 7. Falling back to 3 shows
    // that the map target is ignored and the distance counts as 0 again.
    chr.lock.target = &map;
    EXPECT_FLOAT_EQ(jump.ComputeJumpVector().z, 3.0f);
}

TEST_F(JumpTest, HighClassRatesAreUnscaledAndLowClassRatesArePercentAndWeaponFactorsMultiply) {
    // The low class reads 50 as percent, a factor of 0.5, so height 2 becomes 1 and fast speed 7
    // becomes 3.5. The high class uses its values as plain factors, and the results are 0.5 x 5 =
    // 2.5 and 0.75 x 9 = 6.75.
    services.calculatorValues = {{33, 50.0f}, {34, 50.0f}, {35, 0.5f}, {36, 0.25f}};
    LockOn({0.0f, 1.0f, 20.0f, 1.0f});
    Vector4 v = jump.ComputeJumpVector();
    EXPECT_FLOAT_EQ(v.y, 0.5f * 2.0f);
    EXPECT_FLOAT_EQ(v.z, 0.5f * 7.0f);   // far: fast x k
    // The class follows the size of the height difference, not its sign: 2 below exceeds 1.5 just
    // as 2 above would. Distance 20 is past the high class's far value of 6, so the fast speed
    // applies.
    LockOn({0.0f, -2.0f, 20.0f, 1.0f});  // 2 below: high
    v = jump.ComputeJumpVector();
    EXPECT_FLOAT_EQ(v.y, 0.5f * 5.0f);
    EXPECT_FLOAT_EQ(v.z, 0.75f * 9.0f);

    // The held weapon of hand -1 (hand byte set) scales the high-class height and fast speed by
    // its WeaponParam factors (low class from 116, high class from 140).
    ZKTest::ChrParamRow weapon(1, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam));
    // Ten floats are set to the neutral factor 1: offsets 116 to 132 for the low class, then,
    // after a gap of 4 bytes at 136, 140 to 156 for the high class.
    for (zk_uint32 i = 0; i < 10; ++i) weapon.F32(116 + 4 * i + (i >= 5 ? 4 : 0), 1.0f);
    // Each class's factors follow the same order as the move row, so 140 scales the height and 156
    // the fast speed. The results become 2.5 x 2 = 5 and 6.75 x 3 = 20.25.
    weapon.F32(140, 2.0f).F32(156, 3.0f);
    // Held in the fixture rather than in the test body, so that TearDown decides when the
    // installed table goes away.
    tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable({weapon})));
    equip.SetWeapon(1, 0, 1);
    chr.SetEquipData(&equip);
    v = jump.ComputeJumpVector();
    EXPECT_FLOAT_EQ(v.y, 0.5f * 5.0f * 2.0f);
    EXPECT_FLOAT_EQ(v.z, 0.75f * 9.0f * 3.0f);
    // Hand -2 holds the bare hand, which has no row here: no factors.
    chr.status.handByte = 0;
    v = jump.ComputeJumpVector();
    EXPECT_FLOAT_EQ(v.y, 0.5f * 5.0f);
}

TEST_F(JumpTest, TheTargetsDummyPolygonIsTheAimPoint) {
    // Replaces the -1 from SetUp; the id has to match the key under which the dummy polygon is
    // stored below.
    other.common.I32(676, 12);
    UtilityCharacter::Dummy dummy;
    dummy.position = {0.0f, 0.0f, 8.0f, 1.0f};  // far, although the character stands near
    other.dummies[12].push_back(dummy);
    LockOn({0.0f, 0.0f, 1.0f, 1.0f});
    // The character at distance 1 is inside the near distance and would give 3. The polygon at 8
    // gives 7, so the distance was measured to the polygon.
    EXPECT_FLOAT_EQ(jump.ComputeJumpVector().z, 7.0f);
}

// Follows one jump through its phases: the first update launches, the second hands over to the
// fall, and later ones watch the height against the recorded start.
TEST_F(JumpTest, ARequestLaunchesReleasesAndAFallBelowTheStartEndsTheJumpWithFlags8And91) {
    chr.Place({0.0f, 10.0f, 0.0f, 1.0f});
    jump.requestByte = 1;
    // A single update consumes the request, raises counter 83, pushes the launch vector, records
    // the start position and already ends in the released phase. Without a target the pushed speed
    // is the slow one, 3.
    jump.Update(0.016f);
    EXPECT_EQ(jump.requestByte, 0);
    EXPECT_EQ(chr.status.requestCounters[83], 1);
    ASSERT_EQ(services.pushes.size(), 1u);
    EXPECT_FLOAT_EQ(services.pushes[0].z, 3.0f);
    EXPECT_EQ(jump.GetPhase(), ChrJumpAttackCtrl::kReleased);
    EXPECT_FLOAT_EQ(jump.GetStartPosition().y, 10.0f);

    // The second update gives counter 83 back and asks the fall control to start, so the counter
    // is held for one update only.
    jump.Update(0.016f);
    EXPECT_EQ(chr.status.requestCounters[83], 0);
    EXPECT_EQ(chr.action.fall.startRequest, 1);
    EXPECT_EQ(jump.GetPhase(), ChrJumpAttackCtrl::kAirborne);

    // A hit slot active; 0.5 below the start is not yet too far.
    chr.motion.nodeStates[36] = 0x2;
    chr.Place({0.0f, 9.5f, 0.0f, 1.0f});
    jump.Update(0.016f);
    EXPECT_EQ(jump.GetPhase(), ChrJumpAttackCtrl::kAirborne);
    // The drop is now 10 - 9.4 = 0.6. The drop of exactly 0.5 above did not end the jump, so the
    // limit itself still counts as within reach.
    chr.Place({0.0f, 9.4f, 0.0f, 1.0f});
    jump.Update(0.016f);
    EXPECT_EQ(jump.GetPhase(), ChrJumpAttackCtrl::kIdle);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::FellShort));
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::JumpAttackFell));
    // Flag 91 lasts one update.
    jump.Update(0.016f);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::JumpAttackFell));
    // Flag 8 is not cleared by the jump's next update, unlike flag 91.
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::FellShort));
}

TEST_F(JumpTest, TheAirbornePhaseEndsWhenNoHitSlotIsActiveAndARequestWhileBusyOnlyMovesTheStart) {
    jump.requestByte = 1;
    jump.Update(0.016f);
    // This request arrives in the released phase. It causes no second push and does not raise
    // counter 83 again, but the start height used by the fall check becomes 3.
    jump.requestByte = 1;
    chr.Place({0.0f, 3.0f, 0.0f, 1.0f});
    jump.Update(0.016f);
    EXPECT_EQ(services.pushes.size(), 1u);
    EXPECT_FLOAT_EQ(jump.GetStartPosition().y, 3.0f);
    EXPECT_EQ(chr.status.requestCounters[83], 0);
    ASSERT_EQ(jump.GetPhase(), ChrJumpAttackCtrl::kAirborne);
    // No hit slot was ever set active, so this update returns to idle. The character has not
    // dropped below its start, so flag 8 stays clear.
    jump.Update(0.016f);
    EXPECT_EQ(jump.GetPhase(), ChrJumpAttackCtrl::kIdle);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::FellShort));
}

// ---- Effect slots

namespace ChrJumpAttackAndSlotsTestDetail {
class CountingCollector : public ModelDummyPolyCollector {
public:
    void Add(const DummyPolyMatrixQuery&) override { ++count; }
    zk_int32 count = 0;
};
// Compares x, y and z only, within 1e-5 to absorb rounding; w has to be checked separately where
// it matters.
void ExpectRow(const Vector4& row, zk_float32 x, zk_float32 y, zk_float32 z, const char* what) {
    EXPECT_NEAR(row.x, x, 1e-5f) << what;
    EXPECT_NEAR(row.y, y, 1e-5f) << what;
    EXPECT_NEAR(row.z, z, 1e-5f) << what;
}
// Rotations are compared component by component, so a quaternion and its negative, although the
// same rotation, would not match.
void ExpectSamePlacement(const PosQuat& a, const PosQuat& b) {
    EXPECT_FLOAT_EQ(a.position.x, b.position.x);
    EXPECT_FLOAT_EQ(a.position.y, b.position.y);
    EXPECT_FLOAT_EQ(a.position.z, b.position.z);
    EXPECT_FLOAT_EQ(a.rotation.x, b.rotation.x);
    EXPECT_FLOAT_EQ(a.rotation.y, b.rotation.y);
    EXPECT_FLOAT_EQ(a.rotation.z, b.rotation.z);
    EXPECT_FLOAT_EQ(a.rotation.w, b.rotation.w);
}

// The slot controls' placements as values.
PosQuat ModelAt(SfxSlotCtrl& slots, zk_int32 dummyId) {
    PosQuat out;
    slots.GetModelPlacement(&out, dummyId);
    return out;
}
PosQuat SlotAt(SfxSlotCtrl& slots, zk_int32 dummyId) {
    PosQuat out;
    SfxSlotTargetPoints targets;
    // The call also takes target points to fill; they are dropped here because only the placement
    // is compared.
    slots.GetSlotPlacement(&out, dummyId, &targets);
    return out;
}
PosQuat DefaultAt(SfxSlotCtrl& slots, zk_int32 dummyId) {
    PosQuat out;
    // An identity local matrix adds nothing, so the result is the base placement alone.
    slots.GetDefaultPlacement(&out, dummyId, Matrix44::Identity());
    return out;
}

class EffectSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        const zk_float32 s = std::sqrt(0.5f);
        // The second argument is the facing direction, halfway between +x and +z. A skewed facing
        // and a nonzero position make a placement that ignores the owner stand out.
        chr.Place({1.0f, 2.0f, 3.0f, 1.0f}, {s, 0.0f, s, 0.0f});
        ASSERT_TRUE(horizontal.Initialize(&chr));
    }
    InstalledServices installed;
    UtilityCharacter chr;
    CharacterHorizontalSfxSlotCtrl horizontal{ZKKR::GetDefaultHeap()};
};
}  // namespace ChrJumpAttackAndSlotsTestDetail

TEST_F(EffectSlotTest, DummyIdsMinusOneAndTwoCollectNothingAndPlaceAtTheOwner) {
    UtilityCharacter::Dummy dummy;
    // A polygon is stored under -1 on purpose: a count of 0 then shows that the id itself is
    // refused, not merely that nothing was found.
    chr.dummies[-1].push_back(dummy);
    chr.dummies[5].push_back(dummy);
    chr.dummies[5].push_back(dummy);
    const PosQuat world = CharacterSfxSlotCtrl::ToPlacement(chr.GetWorldMatrix());
    // Both slot controls must agree on the fallback. The casts give the list one common pointer
    // type.
    for (RaveloSfxSlotCtrl* slots :
         {static_cast<RaveloSfxSlotCtrl*>(&chr.slots), static_cast<RaveloSfxSlotCtrl*>(&horizontal)}) {
        CountingCollector collector;
        // Cleared for each control, so that the lookup of id 5 in the first pass cannot show up in
        // the second.
        chr.collected.clear();
        slots->CollectDummyPolys(-1, &collector);
        slots->CollectDummyPolys(-2, &collector);
        EXPECT_EQ(collector.count, 0);
        EXPECT_TRUE(chr.collected.empty());
        slots->CollectDummyPolys(5, &collector);
        EXPECT_EQ(collector.count, 2);
        ExpectSamePlacement(ModelAt(*slots, -1), world);
        ExpectSamePlacement(SlotAt(*slots, -2), world);
        ExpectSamePlacement(SlotAt(*slots, 77), world);  // no dummy polygon 77
    }
}

TEST_F(EffectSlotTest, DummyPlacementRowsByKind) {
    UtilityCharacter::Dummy alongX;
    alongX.forward = {1.0f, 0.0f, 0.0f, 0.0f};
    alongX.position = {4.0f, 5.0f, 6.0f, 1.0f};
    chr.dummies[1].push_back(alongX);
    UtilityCharacter::Dummy alongZ;
    chr.dummies[2].push_back(alongZ);
    UtilityCharacter::Dummy kindOne;
    kindOne.kind = 1;
    kindOne.forward = {0.0f, 0.0f, 1.0f, 0.0f};
    kindOne.upward = {1.0f, 0.0f, 0.0f, 0.0f};
    chr.dummies[3].push_back(kindOne);

    // Exactly (1, 0, 0): the Y reference axis, so the rows stay independent.
    Matrix44 m = chr.slots.GetModelMatrix(1);
    // The y row is z x reference, (1, 0, 0) x (0, 1, 0) = (0, 0, 1). With the X axis as reference
    // this product would be zero and the matrix would have no usable rotation.
    ExpectRow(m.row[0], 0.0f, 1.0f, 0.0f, "x, along x");
    ExpectRow(m.row[1], 0.0f, 0.0f, 1.0f, "y, along x");
    ExpectRow(m.row[2], 1.0f, 0.0f, 0.0f, "z, along x");
    ExpectRow(m.row[3], 4.0f, 5.0f, 6.0f, "position");
    EXPECT_EQ(m.row[3].w, 1.0f);
    m = chr.slots.GetModelMatrix(2);
    // For a direction along z the reference is the X axis: y = (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
    ExpectRow(m.row[0], 1.0f, 0.0f, 0.0f, "x, along z");
    ExpectRow(m.row[1], 0.0f, 1.0f, 0.0f, "y, along z");
    // Kind 1: rows (d x v, d, v).
    m = chr.slots.GetModelMatrix(3);
    // Here d is the upward vector (1, 0, 0) and v the forward vector (0, 0, 1), so d x v = (0, -1,
    // 0).
    ExpectRow(m.row[0], 0.0f, -1.0f, 0.0f, "x, kind 1");
    ExpectRow(m.row[1], 1.0f, 0.0f, 0.0f, "y, kind 1");
    ExpectRow(m.row[2], 0.0f, 0.0f, 1.0f, "z, kind 1");
    const PosQuat placement = ModelAt(chr.slots, 1);
    // Dependent rows would turn into a rotation that is not a number, which ordinary comparisons
    // can miss.
    EXPECT_TRUE(std::isfinite(placement.rotation.x) && std::isfinite(placement.rotation.w));
    EXPECT_FLOAT_EQ(placement.position.x, 4.0f);
}

TEST_F(EffectSlotTest, HorizontalPlacementKeepsUprightAndAFacingStraightUpGivesAZeroForwardRow) {
    UtilityCharacter::Dummy dummy;
    // The polygon faces straight up to show that its own direction is ignored; the horizontal
    // control takes only its position and turns with the owner.
    dummy.forward = {0.0f, 1.0f, 0.0f, 0.0f};
    dummy.position = {7.0f, 8.0f, 9.0f, 1.0f};
    chr.dummies[4].push_back(dummy);
    const zk_float32 s = std::sqrt(0.5f);
    Matrix44 m = horizontal.GetModelMatrix(4);
    // The side row is up x forward: (0, 1, 0) x (s, 0, s) = (s, 0, -s).
    ExpectRow(m.row[0], s, 0.0f, -s, "x");
    ExpectRow(m.row[1], 0.0f, 1.0f, 0.0f, "y");
    ExpectRow(m.row[2], s, 0.0f, s, "z");
    ExpectRow(m.row[3], 7.0f, 8.0f, 9.0f, "position");

    Matrix44 up = Matrix44::Identity();
    // A facing along +Y has no horizontal part left to normalise. The expected result is zero
    // rows, not a division by zero length.
    up.row[2] = {0.0f, 1.0f, 0.0f, 0.0f};
    up.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    chr.SetWorldMatrix(up);
    m = horizontal.GetModelMatrix(4);
    ExpectRow(m.row[2], 0.0f, 0.0f, 0.0f, "zero forward");
    ExpectRow(m.row[0], 0.0f, 0.0f, 0.0f, "zero side");
    ExpectRow(m.row[1], 0.0f, 1.0f, 0.0f, "still upright");
}

TEST_F(EffectSlotTest, DefaultPlacementMovesToTheModelsReferencePointWithinTheList) {
    installed.services.referencePoints = {{0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f, 0.0f}};
    const zk_float32 s = std::sqrt(0.5f);
    PosQuat p = DefaultAt(chr.slots, 1);
    // The point (0, 0, 2) lies in the owner's frame, so it moves 2 along the owner's forward row
    // (s, 0, s) from (1, 2, 3).
    EXPECT_NEAR(p.position.x, 1.0f + 2.0f * s, 1e-5f);
    EXPECT_NEAR(p.position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.position.z, 3.0f + 2.0f * s, 1e-5f);
    p = DefaultAt(chr.slots, 0);
    EXPECT_NEAR(p.position.y, 3.0f, 1e-5f);
    const PosQuat world = CharacterSfxSlotCtrl::ToPlacement(chr.GetWorldMatrix());
    // Index 2 is one past the two points and -1 is before them; both fall back to the owner, as
    // does the horizontal control even for a valid index.
    ExpectSamePlacement(DefaultAt(chr.slots, 2), world);
    ExpectSamePlacement(DefaultAt(chr.slots, -1), world);
    ExpectSamePlacement(DefaultAt(horizontal, 1), world);
    installed.services.hasModel = false;
    ExpectSamePlacement(DefaultAt(chr.slots, 0), world);
}

TEST_F(EffectSlotTest, AWorldSlotAtADummyPolygonFollowsItWithItsLocalMatrixOnTop) {
    // A reference point of the same index loses to the dummy polygon.
    installed.services.referencePoints = {{0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f, 0.0f}};
    UtilityCharacter::Dummy alongX;
    alongX.forward = {1.0f, 0.0f, 0.0f, 0.0f};
    alongX.position = {4.0f, 5.0f, 6.0f, 1.0f};
    chr.dummies[1].push_back(alongX);
    ExpectSamePlacement(DefaultAt(chr.slots, 1), ModelAt(chr.slots, 1));

    // Two units along the dummy polygon's own z row, (1, 0, 0).
    Matrix44 local = Matrix44::Identity();
    // The local offset is applied in the polygon's frame: 4 + 2 = 6 in x, while an offset in world
    // axes would have changed z. Its rotation is identity, so the polygon's rotation must come
    // through unchanged.
    local.row[3] = {0.0f, 0.0f, 2.0f, 1.0f};
    PosQuat p;
    chr.slots.GetDefaultPlacement(&p, 1, local);
    EXPECT_NEAR(p.position.x, 6.0f, 1e-5f);
    EXPECT_NEAR(p.position.y, 5.0f, 1e-5f);
    EXPECT_NEAR(p.position.z, 6.0f, 1e-5f);
    const PosQuat atDummy = ModelAt(chr.slots, 1);
    EXPECT_FLOAT_EQ(p.rotation.w, atDummy.rotation.w);
    EXPECT_FLOAT_EQ(p.rotation.x, atDummy.rotation.x);

    // The dummy polygon moves; the placement moves with it.
    chr.dummies[1].front().position = {-1.0f, 0.0f, 0.0f, 1.0f};
    chr.slots.GetDefaultPlacement(&p, 1, local);
    EXPECT_NEAR(p.position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.position.y, 0.0f, 1e-5f);
}
