// The return point and its warp request, and the duel flows' job steps run in sequences through a
// job holder as the flows run them (scripted steps finish on chosen frames).
#include "Title/Source/Network/Session/NetMultiplayJobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Network/Session/support/NetMultiplayCtrlTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"

namespace NetMultiplayJobsTest {

using namespace NetMultiplayCtrlTestSupport;

// A session whose role and member count the test sets; leaving records itself.
class Session : public NetSessionTestSupport::NetSessionManagerFake {
public:
    // Counts the call and leaves role alone, so a test decides on which frame the session is over
    // by setting role to 0 itself.
    bool LeaveSession() override {
        ++leaves;
        return true;
    }
    zk_int32 GetSessionRole() const override { return role; }
    zk_int32 GetMemberCount() const override { return memberCount; }
    zk_int32 role = 2;
    zk_int32 memberCount = 2;
    zk_int32 leaves = 0;
};

// Fixture that installs the fake session and the recording game in the global hooks and steps jobs
// by hand. Time passes for a job only through holder.Update with a chosen frame time, so the
// expected numbers of updates are exact.
class MultiplayJobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Whatever registry was installed before the test is kept and put back in TearDown, so the
        // global pointer does not go on pointing at this fixture's member.
        m_previous = GetNetManagerRegistry();
        registry.sessionManager = &session;
        SetNetManagerRegistry(&registry);
        NetSetMultiplayCtrlGame(&game);
    }
    void TearDown() override {
        NetSetMultiplayCtrlGame(nullptr);
        SetNetManagerRegistry(m_previous);
    }
    // Runs the job alone in the holder; answers the number of updates until it finished (0: not
    // within the limit).
    zk_int32 FramesUntilFinished(INetSvrJob* job, zk_int32 limit, float frame = 0.1f) {
        // Run already starts the job, and only the updates after it are counted. A job that fails
        // in its start is therefore reported as 1, which leaves 0 free to mean that the limit was
        // reached.
        holder.Run(job);
        for (zk_int32 i = 1; i <= limit; ++i) {
            holder.Update(frame, &context);
            if (!holder.IsHolding()) return i;
        }
        return 0;
    }

    NetManagerRegistry registry;
    Session session;
    RecordingGame game;
    NetSvrJobHolder holder;
    NetJobUpdateContext context;

private:
    NetManagerRegistry* m_previous = nullptr;
};

TEST_F(MultiplayJobsTest, AnEmptyReturnPointGoesToTheDefaultMap) {
    const ReturnPoint point;
    EXPECT_EQ(point.currentMapId, -1);
    // The name packs one number per byte from the top: 10 is 0x0A and 02 is 0x02, which gives
    // 0x0A020000.
    EXPECT_EQ(point.mapId, MapWorldHooks::ParseMapName("m10_02_00_00"));
    EXPECT_EQ(point.mapId, 0x0A020000);
    EXPECT_EQ(point.mapKind, 2);
    EXPECT_EQ(point.playerWord, 0);
}

TEST_F(MultiplayJobsTest, ReturnAnswersComeFromTheTypesRowByResultKind) {
    // Keys are {type, byte offset}. Result kind 1 reads byte 44, kind 2 byte 46 and kind 3 byte
    // 45, so the last two are crossed; three different values make a swap visible.
    game.typeBytes[{8, 44}] = 10;
    game.typeBytes[{8, 45}] = 30;
    game.typeBytes[{8, 46}] = 20;
    const zk_int32 answers[] = {1, 10, 20, 30, 2, 1};  // kinds 0-5
    for (zk_int32 kind = 0; kind < 6; ++kind) EXPECT_EQ(ReturnPoint::ReturnAnswer(8, kind), answers[kind]) << kind;
    // Without a row, kind 1 drops from 10 to the default 1, while kind 4 still answers 2 because
    // that answer does not come from the row.
    game.rowsMissing = true;
    EXPECT_EQ(ReturnPoint::ReturnAnswer(8, 1), 1);
    EXPECT_EQ(ReturnPoint::ReturnAnswer(8, 4), 2);
}

TEST_F(MultiplayJobsTest, EachAnswerBuildsItsWarpRequest) {
    ReturnPoint point;
    NetReturnPointSource source;
    source.complete = true;
    source.currentMapId = 0x0A010000;
    source.position[0] = 1.0f;
    source.position[1] = 2.0f;
    source.position[2] = 3.0f;
    // The rotation is a quaternion with its scalar part last, so it holds the half angle: sin 0.6
    // and cos 0.6 stand for a yaw of 1.2.
    source.rotation[1] = std::sin(0.6f);  // 1.2 radians about Y
    source.rotation[3] = std::cos(0.6f);
    source.mapId = 0x0B000000;
    source.mapKind = 1;
    source.eventWord = 55;
    source.playerWord = 66;
    point.Fill(source);
    EXPECT_NEAR(point.yaw, 1.2f, 1e-5f);
    EXPECT_EQ(point.currentMapId, 0x0A010000);

    struct Case {
        zk_uint8 answer;
        zk_int32 mapKind;
        zk_int32 type;
    };
    // Answer 1 lets the map kind choose the request type (0 gives 3, 1 gives 4, 2 gives none,
    // which is -1). Answers 0 and 2 give types 0 and 2 here with map kind 1, and the unknown
    // answer 5 gives -1.
    const Case cases[] = {{1, 0, 3}, {1, 1, 4}, {1, 2, -1}, {2, 1, 2}, {0, 1, 0}, {5, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << int(c.answer) << " map kind " << c.mapKind);
        // The request below is made for type 1 and result kind 1, which reads byte 44, so this
        // byte selects the answer for the pass.
        game.typeBytes[{1, 44}] = c.answer;
        point.mapKind = c.mapKind;
        const NetWarpRequest request = point.MakeWarpRequest(1, 1);
        EXPECT_EQ(request.type, c.type);
        EXPECT_EQ(request.kind, 4);
        EXPECT_EQ(request.retryCount, 3);
        EXPECT_EQ(request.usePosition, c.answer == 0);
        // This also holds for map kind 2: the map and event word are filled in even though the
        // type is -1.
        if (c.answer == 1) {
            EXPECT_EQ(request.mapId, 0x0B000000);
            EXPECT_EQ(request.eventWord, 55);
        }
        if (c.answer == 0) {
            EXPECT_FLOAT_EQ(request.position[2], 3.0f);
            // The yaw becomes a flat direction (sin, 0, cos), so a yaw of 0 would face along +Z.
            EXPECT_NEAR(request.direction[0], std::sin(1.2f), 1e-5f);
            EXPECT_FLOAT_EQ(request.direction[1], 0.0f);
            EXPECT_NEAR(request.direction[2], std::cos(1.2f), 1e-5f);
        }
    }

    // A source with a missing part leaves the point as it was.
    source.complete = false;
    // Differs from the 66 filled in earlier, so copying even this one field from the incomplete
    // source would show.
    source.playerWord = 1;
    point.Fill(source);
    EXPECT_EQ(point.playerWord, 66);
}

TEST_F(MultiplayJobsTest, PhaseStepsWaitForTheirPhaseOrAResult) {
    zk_int32 phase = 0;
    zk_int32 resultId = 0;
    NetSvrJobSequence* sequence = NewJobSequence(4);
    // The scripted step takes two updates, so the phase must still be 0 after the first one.
    sequence->Push(NetSvrNewJob<ScriptedJob>(2, NetSvrJobResult::Success()));
    sequence->Push(NetSvrNewJob<NetIngameDuelJob::SetPhase>(&phase, 11));
    // The steps are given pointers and see later changes to phase and resultId, so both variables
    // have to live as long as the sequence runs. Only this form is given the result; the next step
    // has no way to see it.
    sequence->Push(NetSvrNewJob<NetIngameDuelJob::WaitPhase>(13, &phase, &resultId));
    sequence->Push(NetSvrNewJob<NetIngameDuelJob::WaitPhase>(14, &phase));
    holder.Run(sequence);
    holder.Update(0.1f, &context);
    EXPECT_EQ(phase, 0);
    holder.Update(0.1f, &context);  // the scripted step finishes; SetPhase runs as it starts
    EXPECT_EQ(phase, 11);
    holder.Update(0.1f, &context);
    // The phase is still 11, so only the result can end the wait for 13. The following step then
    // waits for 14 although resultId stays nonzero.
    resultId = 2;  // the host form gives way to a result
    holder.Update(0.1f, &context);
    holder.Update(0.1f, &context);
    EXPECT_TRUE(holder.IsHolding());  // the guest form waits for its phase alone
    phase = 14;
    holder.Update(0.1f, &context);
    EXPECT_FALSE(holder.IsHolding());
    EXPECT_TRUE(holder.GetResult().IsSuccess());

    zk_uint8 warped = 0;
    // The result is still 2 from the sequence above and this step is given it as well, so it is
    // cleared to leave warped as the only thing that changes.
    resultId = 0;
    holder.Run(NetSvrNewJob<NetIngameDuelJob::WaitGuestWarpFinished>(&warped, &resultId));
    holder.Update(0.1f, &context);
    EXPECT_TRUE(holder.IsHolding());
    warped = 1;
    holder.Update(0.1f, &context);
    EXPECT_FALSE(holder.IsHolding());
}

TEST_F(MultiplayJobsTest, GoingToTheDuelFieldFillsTheReturnPointAndArrivesWithTheWarpNotice) {
    ReturnPoint point;
    game.source.complete = true;
    game.source.playerWord = 42;

    // An unknown field (no warp request) or a refused warp fails at the start.
    EXPECT_EQ(FramesUntilFinished(NetSvrNewJob<NetIngameDuelJob::GoDuelField>(3, &point), 2), 1);
    EXPECT_FALSE(holder.GetResult().IsSuccess());
    game.acceptWarps = false;
    EXPECT_EQ(FramesUntilFinished(NetSvrNewJob<NetIngameDuelJob::GoDuelField>(7, &point), 2), 1);
    EXPECT_FALSE(holder.GetResult().IsSuccess());
    // Both failures come before the menus are closed, so a failed start leaves the player's menus
    // open.
    EXPECT_EQ(game.menusClosed, 0);

    game.acceptWarps = true;
    // Everything checked before the first update happens within Run: the return point is filled,
    // the warp is requested and the menus are closed.
    holder.Run(NetSvrNewJob<NetIngameDuelJob::GoDuelField>(7, &point));
    EXPECT_EQ(point.playerWord, 42);
    EXPECT_EQ(game.warps.back().mapId, 7);
    EXPECT_EQ(game.menusClosed, 1);
    holder.Update(0.1f, &context);
    holder.OnMultiplaySignal(1);  // not the warp-completed notice
    holder.Update(0.1f, &context);
    EXPECT_TRUE(holder.IsHolding());
    // Signal 0 is the warp-completed notice. The job is done at the next update, and the arrival
    // is reported to the game once.
    holder.OnMultiplaySignal(0);
    holder.Update(0.1f, &context);
    EXPECT_FALSE(holder.IsHolding());
    EXPECT_TRUE(holder.GetResult().IsSuccess());
    EXPECT_EQ(game.duelArrivals, 1);
}

TEST_F(MultiplayJobsTest, TheHostsDuelEndWaitsFiveSecondsAfterTheResultAndForTheEventLock) {
    zk_int32 resultId = 0;
    holder.Run(NetSvrNewJob<NetIngameDuelJob::WaitDuelEnd>(&resultId, NetIngameDuelJob::WaitDuelEnd::kHostWait));
    for (int i = 0; i < 100; ++i) holder.Update(1.0f, &context);  // no count-down without a result
    ASSERT_TRUE(holder.IsHolding());
    resultId = 3;
    // The lock is held while the five seconds run out, so the wait is over but the job is not.
    game.eventLock = true;
    for (int i = 0; i < 5; ++i) holder.Update(1.0f, &context);
    EXPECT_TRUE(holder.IsHolding());
    game.eventLock = false;
    // A frame time of zero is enough, because the time has already been counted and only the lock
    // was holding the job back.
    holder.Update(0.0f, &context);
    EXPECT_FALSE(holder.IsHolding());

    resultId = 3;
    game.eventLock = false;
    // The wait ends on the update that reaches the limit: five frames of 1 s make 5.0, so the
    // answer is 5 and not 6.
    EXPECT_EQ(FramesUntilFinished(NetSvrNewJob<NetIngameDuelJob::WaitDuelEnd>(&resultId, 5.0f), 100, 1.0f), 5);

    zk_int32 resultWord = 0;
    // Without a wait argument there is no delay, and the first update that sees a nonzero result
    // finishes the job.
    holder.Run(NetSvrNewJob<NetIngameDuelJob::WaitDuelEnd>(&resultWord));
    holder.Update(0.1f, &context);
    EXPECT_TRUE(holder.IsHolding());
    resultWord = 1;
    holder.Update(0.1f, &context);
    EXPECT_FALSE(holder.IsHolding());
}

TEST_F(MultiplayJobsTest, SessionStepsWaitForTheGuestToGoAndForTheSessionToEnd) {
    // Without network parameters the guest has 30 s to go.
    EXPECT_EQ(FramesUntilFinished(NetSvrNewJob<NetIngameDuelJob::WaitGuestDisconnect>(), 100, 1.0f), 31);
    // The time-out fires only once 30 s are exceeded, hence update 31 with 1 s frames, and it
    // counts as a failure. A guest who goes in time makes the same job succeed.
    EXPECT_FALSE(holder.GetResult().IsSuccess());
    holder.Run(NetSvrNewJob<NetIngameDuelJob::WaitGuestDisconnect>());
    holder.Update(1.0f, &context);
    session.memberCount = 1;
    holder.Update(1.0f, &context);
    EXPECT_FALSE(holder.IsHolding());
    EXPECT_TRUE(holder.GetResult().IsSuccess());

    holder.Run(NetSvrNewJob<NetIngameDuelJob::LeaveSession>());
    // The leave call is made as the job starts. The job then waits for the role to become 0, which
    // the fake does not do by itself.
    EXPECT_EQ(session.leaves, 1);
    holder.Update(0.1f, &context);
    EXPECT_TRUE(holder.IsHolding());
    session.role = 0;
    holder.Update(0.1f, &context);
    EXPECT_FALSE(holder.IsHolding());
}

TEST_F(MultiplayJobsTest, ReturningHomeWarpsByResultKindThreeAndReportsTheResult) {
    ReturnPoint point;
    point.mapKind = 0;
    point.mapId = 0x0C000000;
    // Byte 45 belongs to result kind 3. With answer 1 the point's map kind 0 selects the request
    // type.
    game.typeBytes[{16, 45}] = 1;
    game.acceptWarps = false;  // the answer is not checked
    // The real result is only reported to the game as {16, 2}; it does not choose the warp, which
    // would otherwise read byte 46.
    const zk_int32 resultId = 2;
    holder.Run(NetSvrNewJob<NetIngameDuelJob::ReturnMyWorld>(&point, 16, &resultId));
    // The game records a refused warp too. The assertion stops the test before warps[0] is read
    // from an empty list.
    ASSERT_EQ(game.warps.size(), 1u);
    EXPECT_EQ(game.warps[0].type, NetWarpRequest::kMapKind0);
    EXPECT_EQ(game.warps[0].mapId, 0x0C000000);
    EXPECT_EQ(game.menusClosed, 1);
    EXPECT_EQ(game.results, (std::vector<std::pair<zk_int32, zk_int32>>{{16, 2}}));
    holder.Update(0.1f, &context);
    EXPECT_TRUE(holder.IsHolding());
    holder.OnMultiplaySignal(0);
    holder.Update(0.1f, &context);
    EXPECT_FALSE(holder.IsHolding());
    EXPECT_TRUE(holder.GetResult().IsSuccess());
}

}  // namespace NetMultiplayJobsTest
