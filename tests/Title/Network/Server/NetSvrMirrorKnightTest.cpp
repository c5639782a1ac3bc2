/*
 * Drives the controller that offers and summons the Mirror Knight one frame at a time, with the
 * network layer, the break-in manager and the summon-sign side each replaced by a double. A test
 * sets plain fields on the doubles, calls Enable, Disable and Step, and then reads the
 * controller's step and timer and the texts the doubles recorded. Time enters through the argument
 * of Step, so the twenty-second countdown runs without waiting. The controller holds pointers to
 * the doubles of its fixture, so an answer changed between two calls is seen by the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrBreakInManager.h"
#include "Title/Source/Network/Server/NetSvrMirrorKnightAvailability.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"

namespace NetSvrMirrorKnightTest {

// Answers from plain fields that a test may change at any moment. The defaults are an open gate
// and no kind-14 session, the state in which Enable succeeds.
class MirrorKnightLayer : public ZKTest::FakeNetLayer {
public:
    bool IsMirrorKnightGateOpen() override { return gateOpen; }
    bool IsKind14Session() override { return kind14; }
    bool HasKind14Member() override { return kind14Member; }
    bool IsFixedKind14World() override { return fixedWorld; }
    zk_int32 GetSummonMode() override { return mode; }
    void PassToKind14Member(zk_int32 a, zk_int32 b) override { passed.push_back({a, b}); }
    // Only the map id is filled in. The sign side writes it into its record, so finding 10020000
    // there shows that this placement reached the summon.
    void GetPlayerPlacementLifted(NetSvrSignPlacement& out) override { out.mapId = 10020000; }

    bool gateOpen = true;
    bool kind14 = false;
    bool kind14Member = false;
    bool fixedWorld = false;
    zk_int32 mode = 0;
    std::vector<std::pair<zk_int32, zk_int32>> passed;
};

// The summon-sign side: records what it was asked, answers what the test sets.
struct RecordingMirrorKnightSigns : INetSvrMirrorKnightSigns {
    // Each call is stored with its argument as one text, so order and value are compared together.
    // The flag follows the request whatever listingAnswer says.
    bool SetMirrorKnightListing(bool on) override {
        forwarded.push_back(std::string("SetMirrorKnightListing ") + (on ? "1" : "0"));
        mirrorKnightListing = on;
        return listingAnswer;
    }
    bool IsMirrorKnightListing() const override { return mirrorKnightListing; }
    bool HasPendingMirrorKnightSign() const override { return pendingMirrorKnightSign; }
    bool SummonMirrorKnightSign(const NetSvrSignPlacement& place) override {
        forwarded.push_back("SummonMirrorKnightSign " + std::to_string(place.mapId));
        return summonMirrorKnightResult;
    }
    bool IsMirrorKnightSummonRunning() const override { return mirrorKnightSummonRunning; }

    std::vector<std::string> forwarded;
    bool mirrorKnightListing = false;
    bool listingAnswer = true;
    bool pendingMirrorKnightSign = false;
    bool summonMirrorKnightResult = false;
    bool mirrorKnightSummonRunning = false;
};

// Keeps what would go to the server instead of sending it.
class PublishingBreakInManager : public NetSvrBreakInManager {
public:
    // The base class gets three null pointers, so the override below answers by itself and does
    // not call the base.
    PublishingBreakInManager() : NetSvrBreakInManager(nullptr, nullptr, nullptr) {}
    bool NotifyMirrorKnight(bool available) override {
        forwarded.push_back(std::string("NotifyMirrorKnight ") + (available ? "1" : "0"));
        return true;
    }
    std::vector<std::string> forwarded;
};

struct NetSvrMirrorKnight : public ::testing::Test {
    MirrorKnightLayer layer;
    PublishingBreakInManager breakIn;
    RecordingMirrorKnightSigns summonSign;
    // Members are built in the order they are declared, so the doubles exist before the controller
    // takes their addresses and are destroyed after it. Keep this member last.
    NetSvrMirrorKnightAvailability knight{&breakIn, &summonSign, nullptr, &layer};

    std::vector<std::string> Published() {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start of the text, so this is a prefix test.
        // Entries keep the order in which they were sent.
        for (const std::string& entry : breakIn.forwarded)
            if (entry.rfind("NotifyMirrorKnight", 0) == 0) out.push_back(entry);
        return out;
    }
};

TEST_F(NetSvrMirrorKnight, AClosedGateChangesNothingAndCountsAsSettled) {
    layer.gateOpen = false;
    EXPECT_FALSE(knight.Enable());
    EXPECT_FALSE(knight.Disable());
    // A kind-14 session starts the countdown once the gate is open and the controller enabled.
    // Behind a closed gate the controller stays in kWaiting and does not even note the kind-14
    // member.
    layer.kind14 = true;
    knight.Step(1.0f);
    EXPECT_EQ(knight.GetStep(), NetSvrMirrorKnightAvailability::kWaiting);
    EXPECT_TRUE(knight.IsSettled());
    EXPECT_FALSE(knight.IsKind14MemberPresent());
    EXPECT_TRUE(summonSign.forwarded.empty());
    EXPECT_TRUE(breakIn.forwarded.empty());
}

TEST_F(NetSvrMirrorKnight, TheOwnSummonRunsThroughTheSummonSignFeatureAndPublishesOnlyChanges) {
    ASSERT_TRUE(knight.Enable());
    knight.Step(0.1f);
    // The second Step finds the same availability as the first, so two frames must give a single
    // notice.
    knight.Step(0.1f);
    EXPECT_EQ(Published(), (std::vector<std::string>{"NotifyMirrorKnight 1"}));

    summonSign.pendingMirrorKnightSign = true;
    knight.Step(0.1f);  // a pending sign: not offered while it is summoned
    EXPECT_EQ(knight.GetStep(), NetSvrMirrorKnightAvailability::kSummoning);
    EXPECT_FALSE(knight.IsPublished());
    knight.Step(0.1f);  // the summon is refused: stays
    EXPECT_EQ(knight.GetStep(), NetSvrMirrorKnightAvailability::kSummoning);
    // A refused summon is tried again on the next Step, so changing the answer is enough to move
    // the controller on.
    summonSign.summonMirrorKnightResult = true;
    knight.Step(0.1f);
    EXPECT_EQ(knight.GetStep(), NetSvrMirrorKnightAvailability::kSummonRunning);
    EXPECT_FALSE(summonSign.mirrorKnightListing);
    // Read from the end, because the listing calls and the refused attempt are in the record too.
    // One more entry is expected after the summon.
    EXPECT_EQ(summonSign.forwarded[summonSign.forwarded.size() - 2], "SummonMirrorKnightSign 10020000");

    // Disable in step 2 only clears the wish: the summon ends and the controller stays there.
    summonSign.mirrorKnightSummonRunning = true;
    EXPECT_TRUE(knight.Disable());
    knight.Step(0.1f);
    EXPECT_EQ(knight.GetStep(), NetSvrMirrorKnightAvailability::kSummonRunning);
    summonSign.mirrorKnightSummonRunning = false;
    knight.Step(0.1f);
    EXPECT_EQ(knight.GetStep(), NetSvrMirrorKnightAvailability::kSummonRunning);
    // The notices of the whole test: the offer at the start and its withdrawal when the sign
    // became pending. Neither Disable nor the end of the summon adds another.
    EXPECT_EQ(Published(), (std::vector<std::string>{"NotifyMirrorKnight 1", "NotifyMirrorKnight 0"}));
}

TEST_F(NetSvrMirrorKnight, AKind14SessionSettlesAfterTwentySecondsAndARestartedSessionRestartsTheCount) {
    ASSERT_TRUE(knight.Enable());
    layer.kind14 = true;
    layer.kind14Member = true;
    // The Step that notices the session sets the timer to 20 and does not take off its own second.
    knight.Step(1.0f);
    EXPECT_EQ(knight.GetStep(), NetSvrMirrorKnightAvailability::kCountingDown);
    EXPECT_FLOAT_EQ(knight.GetTimer(), 20.0f);
    EXPECT_FALSE(knight.IsSettled());
    EXPECT_TRUE(knight.IsKind14MemberPresent());
    for (int i = 0; i < 10; ++i) knight.Step(1.0f);
    EXPECT_LT(knight.GetTimer(), 11.0f);

    // The session ends and starts again: the count begins anew.
    layer.kind14 = false;
    knight.Step(1.0f);
    layer.kind14 = true;
    knight.Step(1.0f);
    knight.Step(1.0f);  // the test held last frame, not the frame before
    // Two Steps of one second have run since the restart, yet only one second is gone from 20,
    // just as the Step that began the first count took nothing off.
    EXPECT_FLOAT_EQ(knight.GetTimer(), 19.0f);
    // Nineteen more seconds bring the timer from 19 to 0, and reaching 0 moves the controller to
    // kSettled.
    for (int i = 0; i < 19; ++i) knight.Step(1.0f);
    EXPECT_EQ(knight.GetStep(), NetSvrMirrorKnightAvailability::kSettled);
    EXPECT_FLOAT_EQ(knight.GetTimer(), 0.0f);
    EXPECT_FALSE(knight.IsSettled());  // a kind-14 member is still there
    // No Step lies between this change and the next check, so IsSettled has to ask the layer each
    // time and not rely on a stored answer.
    layer.kind14Member = false;
    EXPECT_TRUE(knight.IsSettled());
    ASSERT_TRUE(knight.Enable());  // the only way out of step 4
    EXPECT_EQ(knight.GetStep(), NetSvrMirrorKnightAvailability::kWaiting);
}

TEST_F(NetSvrMirrorKnight, DisableWhileWaitingCountsDownAndTheModeQuestionsAskTheLayer) {
    ASSERT_TRUE(knight.Enable());
    // From kWaiting, Disable starts the countdown itself, without a Step. In kSummonRunning the
    // same call leaves the step as it is.
    EXPECT_TRUE(knight.Disable());
    EXPECT_EQ(knight.GetStep(), NetSvrMirrorKnightAvailability::kCountingDown);
    EXPECT_FLOAT_EQ(knight.GetTimer(), 20.0f);

    EXPECT_FALSE(knight.IsKind14Mode());
    layer.mode = 14;
    EXPECT_TRUE(knight.IsKind14Mode());
    // The mode goes back to 0 first, so the next answer can come from the fixed world alone.
    // Either condition is enough.
    layer.mode = 0;
    layer.fixedWorld = true;
    EXPECT_TRUE(knight.IsKind14Mode());
    knight.PassToKind14Member(3, 4);
    ASSERT_EQ(layer.passed.size(), 1u);
    EXPECT_EQ(layer.passed[0], (std::pair<zk_int32, zk_int32>{3, 4}));
}

}  // namespace NetSvrMirrorKnightTest
