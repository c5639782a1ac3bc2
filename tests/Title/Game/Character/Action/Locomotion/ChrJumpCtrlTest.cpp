// The jump control: the clamped take-off velocity of both kinds, the airborne counter and the
// take-off hand-over, and the stamina charge once per jump, on a character that carries its
// records, rows, calculator, operator and action control itself.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"

namespace ChrJumpCtrlTest {

constexpr zk_int32 kAirborne = ChrStatusRecord::kCounterAirborne;
// A node counts as entered only with both bits; several steps below set the active bit alone to
// show that it is not enough.
constexpr zk_uint8 kEntered = kNodeStateActive | kNodeStateFlag;

// Fixed values that make each source recognisable: vertical speed 7 for kind 4, 5 for kind 5, and
// a neutral factor of 1 that leaves the stamina cost unscaled.
class TestCalculator : public ChrGameParamCalculator {
public:
    zk_float32 GetLackOfStatsFactorUpById(zk_int32, zk_float32) const override { return 1.0f; }
    zk_float32 GetJumpVerticalSpeed() const override { return 7.0f; }
    zk_float32 GetJumpVerticalSpeedB() const override { return 5.0f; }
    zk_float32 GetJumpRate() const override { return 0.75f; }
};

// Records the move vectors handed to the movement control; lends the stamina and fall controls.
class RecordingActionCtrl : public CharacterActionCtrl {
public:
    RecordingActionCtrl() : CharacterActionCtrl(nullptr) {}
    // The stamina control is only lent and belongs to JumpCharacter, so the pointer is cleared
    // before the base destructor runs.
    ~RecordingActionCtrl() override { m_staminaCtrl = nullptr; }
    void Lend(ChrStaminaCtrl* stamina) { m_staminaCtrl = stamina; }
    void SetMoveVector(const Vector4& vector) override { moveVectors.push_back(vector); }
    // The accessor is const but has to return a changeable control; the cast is valid because the
    // object itself is not const.
    ChrFallCtrl* GetFallCtrl() const override { return const_cast<ChrFallCtrl*>(&fall); }
    std::vector<Vector4> moveVectors;
    ChrFallCtrl fall;
};

// Type 1 (the local player), stamina 100 of 100, facing +x.
class JumpCharacter : public ChrInputTestSupport::InputCharacter {
public:
    JumpCharacter() : InputCharacter(1) {
        m_gameParamCalculator = &calculator;
        m_operator = &characterOperator;
        m_actionCtrl = &action;
        // The rows are handed over as raw pointers, so the vectors must not be resized afterwards.
        // The values written further down still reach the control because they go into the same
        // storage.
        SetParamRows(main.data(), common.data(), move.data());
        GetGaugeRecord()->SetLimits(500, 100, 0, 0);
        stamina.Initialize(this);
        action.Lend(&stamina);
        characterOperator.SetManipulator(&manipulator);
        manipulator.Attach(this);
        Matrix44 world = GetWorldMatrix();
        // The third row is the facing. With it along +x, the forward part of a velocity is simply
        // its x.
        world.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
        SetWorldMatrix(world);
        Put(move, ChrJumpCtrl::kJumpLeastAt, 2.0f);
        Put(move, ChrJumpCtrl::kJumpGreatestAt, 6.0f);
        Put(move, ChrJumpCtrl::kStandingJumpLeastAt, 1.0f);
        Put(move, ChrJumpCtrl::kStandingJumpGreatestAt, 3.0f);
        // A jump costs the base times its kind's multiplier: 10 x 2 = 20 running and 10 x 3 = 30
        // standing.
        Put(common, 36, 10.0f);  // base cost
        Put(common, 48, 2.0f);   // running-jump multiplier
        Put(common, 52, 3.0f);   // standing-jump multiplier
        jump.Initialize(this);
    }
    // Controls are finalised while the character and its rows still exist. The base's pointers are
    // then cleared, because the members they point to are destroyed before the base destructor
    // runs.
    ~JumpCharacter() override {
        jump.Finalize();
        stamina.Finalize();
        characterOperator.SetManipulator(nullptr);
        manipulator.Detach();
        m_gameParamCalculator = nullptr;
        m_operator = nullptr;
        m_actionCtrl = nullptr;
    }
    static void Put(std::vector<zk_uint8>& row, zk_size_t at, zk_float32 value) {
        // Copies the float's bytes, which avoids any alignment demand on the byte row. The offset
        // is not checked, so it must leave four bytes inside the row.
        std::memcpy(row.data() + at, &value, sizeof value);
    }
    // Replaces the whole state byte, so bits from an earlier call do not linger.
    void Node(zk_int32 slot, zk_uint8 bits) { motion.nodeStates[slot] = bits; }
    zk_float32 Stamina() { return GetGaugeRecord()->stamina.value; }

    TestCalculator calculator;
    CharacterOperator characterOperator;
    RecordingActionCtrl action;
    ChrManipulator manipulator{ZKKR::GetDefaultHeap()};
    ChrStaminaCtrl stamina;
    ChrJumpCtrl jump;
    // Rows start zeroed, so any field that is not written reads as 0, including multipliers.
    std::vector<zk_uint8> main = std::vector<zk_uint8>(320, 0);
    std::vector<zk_uint8> common = std::vector<zk_uint8>(804, 0);
    std::vector<zk_uint8> move = std::vector<zk_uint8>(700, 0);
};

TEST(ChrJumpCtrl, TakeOffSpeedIsTheReferenceAlongTheFacingClampedToTheKindsRange) {
    struct Case {
        const char* name;
        Vector4 reference;
        bool standing;
        bool overrideRange;
        zk_float32 speedFactor;
        zk_float32 expectedX;
        zk_float32 expectedY;
    };
    // The speed is the reference's part along +x, held in 2 to 6 for the running jump. The first
    // case keeps 4 and drops the sideways 3; -9 is raised to 2 and 20 is lowered to 6.
    const Case cases[] = {
        {"within the range", {4.0f, 0.0f, 3.0f, 0.0f}, false, false, 1.0f, 4.0f, 7.0f},
        {"backwards gives the least speed forwards",
         {-9.0f, 0.0f, 0.0f, 0.0f},
         false,
         false,
         1.0f,
         2.0f,
         7.0f},
        {"too fast gives the greatest", {20.0f, 0.0f, 0.0f, 0.0f}, false, false, 1.0f, 6.0f, 7.0f},
        {"speed factors scale the range", {-9.0f, 0.0f, 0.0f, 0.0f}, false, false, 2.0f, 4.0f, 7.0f},
        {"the override pair replaces the range", {0.0f, 0.0f, 0.0f, 0.0f}, false, true, 1.0f, 8.0f, 7.0f},
        {"standing jump range and vertical speed", {-9.0f, 0.0f, 0.0f, 0.0f}, true, true, 1.0f, 1.0f, 5.0f},
    };
    for (const Case& c : cases) {
        // A fresh character per case keeps factors and overrides from carrying over.
        JumpCharacter chr;
        chr.jump.SetReferenceVelocity(c.reference);
        // Factor 2 raises the least speed from 2 to 4, which is what the backwards reference then
        // yields.
        chr.status.speedFactors[1] = c.speedFactor;
        // The pair 8 and 9 stands in for the running range, so a reference of 0 gives 8. The
        // standing case sets it too and still gets 1, so kind 5 does not use it.
        if (c.overrideRange) {
            chr.status.jumpOverrideWord = ChrStatusRecord::kJumpOverrideBit;
            chr.status.jumpOverrides[1] = 8.0f;
            chr.status.jumpOverrides[2] = 9.0f;
        }
        Vector4 v;
        if (c.standing)
            chr.jump.GetKind5JumpVelocity(&v);
        else
            chr.jump.GetKind4JumpVelocity(&v);
        EXPECT_FLOAT_EQ(v.x, c.expectedX) << c.name;
        EXPECT_FLOAT_EQ(v.y, c.expectedY) << c.name;
        EXPECT_FLOAT_EQ(v.z, 0.0f) << c.name;
    }
}

TEST(ChrJumpCtrl, PreparedJumpStoresItsVelocityAndCostAndChargesItOnceAsKind3) {
    JumpCharacter chr;
    chr.jump.SetReferenceVelocity({3.0f, 0.0f, 0.0f, 0.0f});
    chr.jump.PrepareKind4Jump();
    EXPECT_FLOAT_EQ(chr.status.jumpVector.x, 3.0f);
    EXPECT_FLOAT_EQ(chr.status.velocity.y, 7.0f);
    EXPECT_FLOAT_EQ(chr.status.jumpRateValue, 0.75f);
    EXPECT_FLOAT_EQ(chr.jump.GetStaminaCost(), 20.0f);
    // Preparing the other kind overwrites the cost, 20 becoming 30. The stored speed stays 3
    // because that is also the greatest standing speed.
    chr.jump.PrepareKind5Jump();
    EXPECT_FLOAT_EQ(chr.jump.GetStaminaCost(), 30.0f);
    EXPECT_FLOAT_EQ(chr.status.jumpVector.x, 3.0f);

    chr.jump.Update(0.1f);
    EXPECT_FLOAT_EQ(chr.Stamina(), 100.0f) << "nothing charged before the jump state is entered";
    chr.Node(kNodeSlotJump, kNodeStateActive);
    chr.jump.Update(0.1f);
    EXPECT_FLOAT_EQ(chr.Stamina(), 100.0f) << "active without its node flag is not yet entered";
    // The first entered frame charges 30 and sets the stored cost to 0, so the two frames after it
    // have nothing left to take: 100 - 30 = 70.
    for (int frame = 0; frame < 3; ++frame) {
        chr.Node(kNodeSlotJump, kEntered);
        chr.jump.Update(0.1f);
    }
    EXPECT_FLOAT_EQ(chr.Stamina(), 70.0f) << "one charge for frames in the entered state";
    EXPECT_EQ(chr.jump.GetStaminaCost(), 0.0f);
}

TEST(ChrJumpCtrl, RequestRaisesTheAirborneCounterOnceAndTakeOffHandsOverTheVelocity) {
    JumpCharacter chr;
    // The kind decides whether take-off hands over a velocity; with kind 0 only the fall tracking
    // starts.
    chr.status.jumpKind = ChrJumpCtrl::kKindJump;
    chr.jump.SetReferenceVelocity({5.0f, 0.0f, 0.0f, 0.0f});
    // Keeps the jump in its ground part. With no jump node active the next update would treat the
    // jump as left and end it.
    chr.Node(kNodeSlotJump, kNodeStateActive);
    chr.jump.RequestJump();
    chr.jump.Update(0.1f);
    chr.jump.RequestJump();
    chr.jump.Update(0.1f);
    EXPECT_EQ(chr.status.requestCounters[kAirborne], 1) << "a request while jumping does not count again";
    EXPECT_TRUE(chr.jump.IsJumping());
    EXPECT_TRUE(chr.action.moveVectors.empty()) << "waits on the ground part of the jump";

    chr.Node(kNodeSlotJumpLoop, kNodeStateActive);
    chr.jump.Update(0.1f);
    EXPECT_TRUE(chr.jump.IsJumping()) << "the loop needs its node flag too";
    chr.Node(kNodeSlotJumpLoop, kEntered);
    // Everything happens in this one update: the velocity (5, 7) is stored and handed to the
    // movement control, the airborne counter goes back down, the fall is asked to start and the
    // jump ends.
    chr.jump.Update(0.1f);
    ASSERT_EQ(chr.action.moveVectors.size(), 1u);
    EXPECT_FLOAT_EQ(chr.action.moveVectors[0].x, 5.0f);
    EXPECT_FLOAT_EQ(chr.action.moveVectors[0].y, 7.0f);
    EXPECT_FLOAT_EQ(chr.status.velocity.x, 5.0f);
    EXPECT_EQ(chr.status.requestCounters[kAirborne], 0);
    EXPECT_EQ(chr.action.fall.startRequest, 1);
    EXPECT_FALSE(chr.jump.IsJumping());
}

TEST(ChrJumpCtrl, OtherJumpKindStartsFallTrackingWithoutVelocityAndALeftJumpLowersTheCounter) {
    JumpCharacter chr;
    chr.status.jumpKind = 0;
    chr.jump.RequestJump();
    // In this slot the active bit alone is enough for take-off, unlike the loop slot, which needs
    // its node flag as well.
    chr.Node(kNodeSlotJumpLoopFirstUpdate, kNodeStateActive);
    chr.jump.Update(0.1f);
    EXPECT_TRUE(chr.action.moveVectors.empty());
    EXPECT_EQ(chr.status.velocity.x, 0.0f);
    EXPECT_EQ(chr.action.fall.startRequest, 1);
    EXPECT_EQ(chr.status.requestCounters[kAirborne], 0);

    // A jump the animation leaves before the airborne part: the counter goes back, no fall.
    JumpCharacter left;
    left.jump.RequestJump();
    // No jump node is active at all, so the update takes the jump as abandoned and gives the
    // counter back.
    left.jump.Update(0.1f);
    EXPECT_EQ(left.status.requestCounters[kAirborne], 0);
    EXPECT_FALSE(left.jump.IsJumping());
    EXPECT_EQ(left.action.fall.startRequest, 0);
    // A second update has no jump to end, so the counter must not be lowered again.
    left.jump.Update(0.1f);
    EXPECT_EQ(left.status.requestCounters[kAirborne], 0) << "never below 0";
}

TEST(ChrJumpCtrl, ReferenceFromTheProxyOnBit13AndMoveInputAboveEpsilon) {
    JumpCharacter chr;
    EXPECT_FALSE(chr.jump.HasMoveInput());
    EXPECT_TRUE(chr.jump.HasNoMoveInput());
    chr.jump.SetReferenceVelocity({3.0f, 0.0f, 0.0f, 0.0f});
    // The bit asks for the reference to be taken from the proxy. With none present the old value 3
    // must survive rather than become 0.
    chr.manipulator.SetBit1(ChrJumpCtrl::kBitTakeReference, true);
    chr.jump.Update(0.1f);  // no proxy: the reference is kept
    EXPECT_FLOAT_EQ(chr.jump.GetReferenceVelocity().x, 3.0f);
    ChrJumpCtrl unbound;
    EXPECT_FALSE(unbound.Initialize(nullptr));
    // Filled with ones so that the 0 checked below can only come from the call writing its output,
    // even without a character.
    Vector4 v{1.0f, 1.0f, 1.0f, 1.0f};
    unbound.GetKind4JumpVelocity(&v);
    EXPECT_EQ(v.x, 0.0f);
    // There is no value to check; the step only requires that an update without a character
    // returns.
    unbound.Update(0.1f);
}

}  // namespace ChrJumpCtrlTest
