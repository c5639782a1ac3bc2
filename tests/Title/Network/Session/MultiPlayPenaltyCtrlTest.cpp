// The multiplay penalty: levels crossed by the threshold of the network row, the points a sign-out
// and a drop-out cost while armed, the count-down, the allowance table a penalised player is held
// to, and the save form.
#include "Title/Source/Network/Session/MultiPlayPenaltyCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Title/Network/Session/support/NetParamTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"

namespace MultiPlayPenaltyCtrlTest {

using NetParamTestSupport::NetParamTest;

// A session manager whose sign-in state the test sets.
class Session : public NetSessionTestSupport::NetSessionManagerFake {
public:
    bool IsOnline() const override { return online; }
    bool online = true;
};

class MultiPlayPenaltyTest : public NetParamTest {
protected:
    // Threshold 10, 600 s per level, 4 points for a sign-out, 3 for a drop-out.
    void WithParameters(zk_uint16 threshold = 10) {
        ZKTest::NetworkParamRowValues values;
        values.penaltyThreshold = threshold;
        values.penaltyDuration = 600.0f;
        values.signOutPoints = 4;
        values.dropOutPoints = 3;
        WithNetworkRow(values);
    }
    // The control with the points given by drop-outs of the row's size (none added without a row).
    void GivePoints(zk_uint16 points) {
        NetSvrOnlineSaveRecord record;
        std::memset(record.bytes, 0, sizeof record.bytes);
        record.bytes[NetSvrOnlineSaveRecord::kPenaltyValue16] = static_cast<zk_uint8>(points);
        record.bytes[NetSvrOnlineSaveRecord::kPenaltyValue16 + 1] = static_cast<zk_uint8>(points >> 8);
        penalty.Load(record);
    }

    MultiPlayPenaltyCtrl penalty;
};

TEST_F(MultiPlayPenaltyTest, ALevelIsCrossedOnlyWhenThePointsPassAMultipleOfTheThreshold) {
    WithParameters(10);
    struct Case {
        zk_uint16 points;
        zk_uint16 added;
        bool raises;
    };
    const Case cases[] = {{9, 1, true}, {10, 1, false}, {19, 2, true}, {20, 9, false}, {0, 25, true}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " + " << c.added);
        GivePoints(c.points);
        penalty.Arm();
        EXPECT_EQ(penalty.WouldRaiseLevel(c.added), c.raises);
        penalty.AddPoints(c.added);
        EXPECT_EQ(penalty.GetPoints(), c.points + c.added);
        EXPECT_EQ(penalty.GetRemainingTime(), c.raises ? 600.0f : 0.0f) << "the duration starts only at a level";
        EXPECT_FALSE(penalty.IsArmed());
    }
    // The points stop at the top instead of wrapping back below the threshold.
    GivePoints(0xFFF0);
    penalty.AddPoints(0x20);
    EXPECT_EQ(penalty.GetPoints(), 0xFFFF);
    EXPECT_TRUE(penalty.IsOverLimit());
}

TEST_F(MultiPlayPenaltyTest, WithoutAThresholdNoLevelIsCrossedAndEveryPlayerIsHeldToTheTable) {
    for (bool row : {false, true}) {
        SCOPED_TRACE(row ? "threshold 0 in the row" : "no parameters");
        if (row) WithParameters(0);
        penalty.Reset();
        EXPECT_FALSE(penalty.WouldRaiseLevel(100));
        penalty.AddPoints(100);
        EXPECT_EQ(penalty.GetRemainingTime(), 0.0f);
        penalty.Reset();
        EXPECT_TRUE(penalty.IsOverLimit());
        EXPECT_EQ(penalty.GetAllowance(1, true, false).allowed, 0) << "a player without points";
        EXPECT_EQ(penalty.GetAllowance(6, true, false).allowed, 1);
    }
}

TEST_F(MultiPlayPenaltyTest, APenalisedPlayerMayHostOnlyTheTablesTypesAndJoinOnlyType12) {
    WithParameters(10);
    GivePoints(10);
    for (zk_int32 type = 0; type < 20; ++type) {
        const bool host = type == 6 || type == 8 || type == 10 || type == 11 || type == 14 || type == 15;
        const MultiPlayPenaltyCtrl::Allowance hosting = penalty.GetAllowance(type, true, false);
        const MultiPlayPenaltyCtrl::Allowance joining = penalty.GetAllowance(type, false, false);
        EXPECT_EQ(hosting.allowed, host ? 1 : 0) << type;
        EXPECT_EQ(joining.allowed, type == 12 ? 1 : 0) << type;
        EXPECT_EQ(hosting.entry, MultiPlayPenaltyCtrl::GetAllowanceEntry(type)) << type;
    }
    EXPECT_EQ(MultiPlayPenaltyCtrl::GetAllowanceEntry(12), 0x0100);

    // Partner kind 2: category 6 (type 15) takes variant 21, category 12 (type 14) variant 20;
    // the raw entry stays the type's own.
    const MultiPlayPenaltyCtrl::Allowance variant = penalty.GetAllowance(14, false, true);
    EXPECT_EQ(variant.allowed, 0);
    EXPECT_EQ(variant.entry, 0x0001);
    EXPECT_EQ(penalty.GetAllowance(15, true, true).allowed, 1);
    EXPECT_EQ(penalty.GetAllowance(1, true, true).allowed, 0) << "other categories keep their own entry";

    // Types from outside the table are never allowed, nor are the variants asked for as types.
    for (zk_int32 type : {-1, 20, 21, 22, 255}) {
        EXPECT_EQ(penalty.GetAllowance(type, true, true).allowed, 0) << type;
        EXPECT_EQ(penalty.GetAllowance(type, false, false).entry, 0) << type;
    }

    // Below the threshold everything is allowed, with entry 0.
    GivePoints(9);
    const MultiPlayPenaltyCtrl::Allowance free = penalty.GetAllowance(1, false, false);
    EXPECT_EQ(free.allowed, 1);
    EXPECT_EQ(free.entry, 0);
}

TEST_F(MultiPlayPenaltyTest, AnArmedPenaltyCostsPointsWhenThePlayerIsSignedOutOrDropsOut) {
    WithParameters(10);
    Session session;
    registry.sessionManager = &session;

    // Signed in: arming costs nothing; a drop-out report costs its points once.
    penalty.Arm();
    penalty.Update(0.5f);
    EXPECT_EQ(penalty.GetPoints(), 0);
    EXPECT_TRUE(penalty.IsArmed());
    penalty.ApplyDropOut();
    EXPECT_EQ(penalty.GetPoints(), 3);
    penalty.ApplyDropOut();
    EXPECT_EQ(penalty.GetPoints(), 3) << "disarmed by the first";

    // Signed out while armed: the sign-out points at the next update, once.
    penalty.Arm();
    session.online = false;
    penalty.Update(0.5f);
    EXPECT_EQ(penalty.GetPoints(), 7);
    penalty.Update(0.5f);
    EXPECT_EQ(penalty.GetPoints(), 7);
    // Disarmed before the sign-out: nothing.
    penalty.Arm();
    penalty.Disarm();
    penalty.ApplyIfArmed();
    EXPECT_EQ(penalty.GetPoints(), 7);

    // No session manager counts as signed out (an armed flag from the save applies at start).
    registry.sessionManager = nullptr;
    penalty.Arm();
    penalty.ApplyIfArmed();
    EXPECT_EQ(penalty.GetPoints(), 11);
    EXPECT_EQ(penalty.GetRemainingTime(), 600.0f) << "7 + 4 crossed level 1";
}

TEST_F(MultiPlayPenaltyTest, ThePenaltyTimeRunsDownOnlyAtOrAboveTheThreshold) {
    WithParameters(10);
    NetSvrOnlineSaveRecord record;
    std::memset(record.bytes, 0, sizeof record.bytes);
    const zk_float32 time = 2.0f;
    std::memcpy(record.bytes + NetSvrOnlineSaveRecord::kPenaltyValueFloat, &time, 4);
    record.bytes[NetSvrOnlineSaveRecord::kPenaltyValue16] = 9;
    penalty.Load(record);
    penalty.Update(0.5f);
    EXPECT_EQ(penalty.GetRemainingTime(), 2.0f) << "below the threshold";
    record.bytes[NetSvrOnlineSaveRecord::kPenaltyValue16] = 10;
    penalty.Load(record);
    penalty.Update(1.5f);
    EXPECT_EQ(penalty.GetRemainingTime(), 0.5f);
    penalty.Update(1.0f);
    EXPECT_EQ(penalty.GetRemainingTime(), -0.5f);
    penalty.Update(1.0f);
    EXPECT_EQ(penalty.GetRemainingTime(), -0.5f) << "nothing left to run down";
}

TEST_F(MultiPlayPenaltyTest, TheSaveFormKeepsTheFieldsAndTheOtherFlagBits) {
    WithParameters(10);
    GivePoints(9);
    penalty.Arm();
    penalty.ApplyDropOut();  // 12 points, 600 s
    penalty.Arm();
    NetSvrOnlineSaveRecord record;
    std::memset(record.bytes, 0, sizeof record.bytes);
    record.bytes[NetSvrOnlineSaveRecord::kPenaltyFlag] = 0xF0;
    penalty.Save(record);
    EXPECT_EQ(record.bytes[NetSvrOnlineSaveRecord::kPenaltyValue16], 12);
    EXPECT_EQ(record.bytes[NetSvrOnlineSaveRecord::kPenaltyFlag], 0xF1);
    EXPECT_EQ(record.ReadU32(NetSvrOnlineSaveRecord::kPenaltyValueFloat), 0x44160000u);  // 600.0f

    MultiPlayPenaltyCtrl loaded;
    loaded.Load(record);
    EXPECT_EQ(loaded.GetPoints(), 12);
    EXPECT_EQ(loaded.GetRemainingTime(), 600.0f);
    EXPECT_TRUE(loaded.IsArmed());
    loaded.Disarm();
    loaded.Save(record);
    EXPECT_EQ(record.bytes[NetSvrOnlineSaveRecord::kPenaltyFlag], 0xF0);

    // A time that is no number loads as 0.
    for (zk_float32 bad : {std::numeric_limits<zk_float32>::quiet_NaN(), std::numeric_limits<zk_float32>::infinity()}) {
        std::memcpy(record.bytes + NetSvrOnlineSaveRecord::kPenaltyValueFloat, &bad, 4);
        loaded.Load(record);
        EXPECT_EQ(loaded.GetRemainingTime(), 0.0f);
    }
    loaded.Reset();
    EXPECT_EQ(loaded.GetPoints(), 0);
    EXPECT_FALSE(loaded.IsArmed());
}

// The properties' host keeps the penalty; the properties tick it, carry it in the save record (as
// its only writer) and reset it with themselves.
class PenaltyHost : public INetSvrPropertiesHost {
public:
    INetSvrPenalty* GetPenalty() override { return &penalty; }
    MultiPlayPenaltyCtrl penalty;
};

TEST_F(MultiPlayPenaltyTest, TheOnlinePropertiesTickSaveLoadAndResetTheirHostsPenalty) {
    WithParameters(10);
    PenaltyHost host;
    NetSvrProperties properties(nullptr, &host);
    NetSvrOnlineSaveRecord record;
    std::memset(record.bytes, 0, sizeof record.bytes);
    record.bytes[NetSvrOnlineSaveRecord::kPenaltyValue16] = 10;
    const zk_float32 time = 5.0f;
    std::memcpy(record.bytes + NetSvrOnlineSaveRecord::kPenaltyValueFloat, &time, 4);
    record.bytes[NetSvrOnlineSaveRecord::kPenaltyFlag] = 0x81;
    ASSERT_TRUE(properties.Load(record));
    EXPECT_EQ(host.penalty.GetPoints(), 10);
    EXPECT_TRUE(host.penalty.IsArmed());
    // No session manager: the armed player counts as signed out and pays the sign-out points.
    properties.Update(2.0f);
    EXPECT_EQ(host.penalty.GetRemainingTime(), 3.0f) << "at the threshold the time runs down";
    EXPECT_EQ(host.penalty.GetPoints(), 14);
    EXPECT_FALSE(host.penalty.IsArmed());

    std::memset(record.bytes, 0, sizeof record.bytes);
    record.bytes[NetSvrOnlineSaveRecord::kPenaltyFlag] = 0x81;
    ASSERT_TRUE(properties.Save(record));
    EXPECT_EQ(record.bytes[NetSvrOnlineSaveRecord::kPenaltyValue16], 14);
    EXPECT_EQ(record.bytes[NetSvrOnlineSaveRecord::kPenaltyFlag], 0x80) << "the penalty's flag, the other bits kept";
    zk_float32 saved = 0.0f;
    std::memcpy(&saved, record.bytes + NetSvrOnlineSaveRecord::kPenaltyValueFloat, 4);
    EXPECT_EQ(saved, 3.0f);

    properties.Close();
    EXPECT_EQ(host.penalty.GetPoints(), 0);
    EXPECT_EQ(host.penalty.GetRemainingTime(), 0.0f);
}

}  // namespace MultiPlayPenaltyCtrlTest
