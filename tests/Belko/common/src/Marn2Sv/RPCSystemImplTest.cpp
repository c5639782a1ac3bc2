/*
 * Checks the life cycle of the remote-call system, the pacing of its rounds, its time-outs, its
 * login and the server messages it handles itself. Except for one threaded case, tests step the
 * system by hand and move a manual clock, so time-outs and waits need no real time. Deliver plays
 * the server's part, Pump and TakeSent show what went out, and Lines hands over the log collected
 * so far, which is why several tests call it once just to empty it. A started system is expected
 * by all tests that send or log in.
 */
#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"

#include <gtest/gtest.h>

#include <memory>

#include "Belko/common/src/Communication/TCPConnectionManager.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2Sv/LoginTaskForNP.h"
#include "Belko/common/src/System/TaskSystem.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"

namespace RPCSystemTest {

using Marn2Sv::RequestStatusEntityBase;
using Marn2Sv::RequestStatusForInternalDefault;
using Marn2Sv::RequestStatusForLoginTask;

class RPCSystemImplTest : public RPCSystemFixture {};

TEST_F(RPCSystemImplTest, InitializeSetsUpTransportsOnceWithTheirSettingsAndHandlers) {
    ASSERT_TRUE(system.Initialize());
    EXPECT_FALSE(system.Initialize());
    // The position in this table is the setting's number, which a failed check prints.
    const zk_uint32 expected[10] = {0x20000, 0x20000, 0x28000, 0x28000, 128, 16384, 20480, 300000, 25000, 12};
    for (zk_uint32 i = 0; i < 10; ++i)
        EXPECT_EQ(expected[i], system.GetUDPRequestSystem()->GetManager()->GetSetting(i)) << i;
    Belko::Communication::TCPConnectionManager* tcp = system.GetTCPRequestSystem()->GetManager();
    EXPECT_EQ(0x20000u, tcp->GetSendCapacity());
    EXPECT_EQ(0x20000u, tcp->GetReceiveCapacity());
    EXPECT_EQ(0x4000u, tcp->GetAcceptedSendCapacity());
    EXPECT_EQ(0x4000u, tcp->GetAcceptedReceiveCapacity());
    // The system's own server messages hold their ids; a feature's push id is free.
    for (zk_uint32 id : {0u, 903u, 904u, 906u}) EXPECT_FALSE(system.RegisterPushHandler(id, nullptr)) << id;
    EXPECT_TRUE(system.RegisterPushHandler(800, [](auto...) {}));
    // Id 0 is taken on the TCP side as well as for pushes.
    EXPECT_FALSE(system.GetTCPRequestSystem()->RegisterHandler(0, nullptr));
}

TEST_F(RPCSystemImplTest, ThreadStartsNamedAndFinalizeStopsIt) {
    Marn2Sv::RPCSystemImpl threaded;
    ASSERT_TRUE(threaded.Initialize());
    ASSERT_NE(nullptr, threaded.GetThread());
    EXPECT_STREQ("RPCSystemThread", threaded.GetThread()->GetName());
    threaded.Finalize();
    // Finalize drops the thread and the transports, so pointers fetched before it must not be used
    // after it.
    EXPECT_EQ(nullptr, threaded.GetThread());
    EXPECT_EQ(nullptr, threaded.GetUDPRequestSystem());
}

TEST_F(RPCSystemImplTest, RoundsWaitLongWhenIdleShortWhenBusyAndEverySeventhBusyRoundIsFull) {
    Start();
    EXPECT_EQ(100000, Round());  // nothing outstanding, scheduler settled
    EXPECT_EQ(100000, Round());
    RequestStatusForInternalDefault* status = NewStatus<RequestStatusForInternalDefault>();
    RequestStatusEntityBase* holder = nullptr;
    const Bytes body{1, 2, 3};
    ASSERT_NE(0u, system.SendRequest(5, body.data(), 3, status, &holder, nullptr));
    EXPECT_EQ(1000, Round());  // full, as it follows an idle round; now busy
    AdvanceSeconds(31);
    // The status is past its time-out, but only a full update walks the time-outs.
    int rounds = 0;
    zk_int32 wait = 0;
    // Counting the full round above as busy round one, this loop runs rounds two to seven. Two to
    // six are light and leave the expired status pending; the seventh is full and fails it. The
    // limit of 20 keeps a broken schedule from hanging the test.
    while (status->GetState() != RequestStatusEntityBase::kDone && rounds < 20) {
        wait = Round();
        ++rounds;
        // The last round is left out because it empties the table and already returns the long
        // wait.
        if (status->GetState() != RequestStatusEntityBase::kDone) EXPECT_EQ(1000, wait);
    }
    EXPECT_EQ(6, rounds);  // five more light busy rounds, then the full one
    EXPECT_EQ(100000, wait);  // which emptied the table
    EXPECT_EQ(3, status->GetResultCode());
    ZKUT::DropRef(holder);
    status->Unref();
}

TEST_F(RPCSystemImplTest, ASystemStartedAgainAfterFinalizeIdlesAgain) {
    ASSERT_TRUE(system.Initialize());
    // Reporting a sign-out lets Finalize skip its wait for the disconnect.
    system.GetPreferenceListener().OnSignInChanged(2, 0);
    system.Finalize();
    ASSERT_TRUE(system.Initialize());
    // What the first round after the restart returns is left open; the second must be idle.
    Round();
    EXPECT_EQ(100000, Round());
}

// Stays scheduled for good, since it returns kContinue, and falls due every 50 milliseconds.
class ShortWaitTask : public Belko::System::Task {
public:
    ShortWaitTask() {
        GetSchedule().kind = Belko::System::TaskSchedule::kEveryInterval;
        GetSchedule().intervalMilliseconds = 50;
    }
    zk_int32 Run() override { return kContinue; }
};

TEST_F(RPCSystemImplTest, ATaskDueWithinAHundredMillisecondsKeepsTheThreadBusy) {
    Start();
    Round();
    // Built in place in memory from the client allocator; the test hands the task to the system
    // and does not release it itself.
    void* block = ZKKR::HeapNew(sizeof(ShortWaitTask), alignof(ShortWaitTask), Belko::System::GetClientAllocator());
    ASSERT_TRUE(system.AddTask(::new (block) ShortWaitTask()));
    // The task's wait of 50 is below the hundred milliseconds of an idle round, so no round may
    // take the long wait although no request is pending.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1000, Round());
    EXPECT_EQ(50u, system.GetTaskSystem()->GetWait());
}

TEST_F(RPCSystemImplTest, ReconnectRequestWhileReconnectingIsLoggedAndIgnored) {
    Start();
    system.SetReconnecting(true);
    Lines();
    Deliver(903, IdBytes(0), {});
    EXPECT_TRUE(Has(Lines(), u"すでに再接続処理中なので無視します"));
    EXPECT_TRUE(socket->disconnected.empty());
    // A second login would show up here as a pending request.
    EXPECT_EQ(0u, system.GetPendingRequestCount());
}

TEST_F(RPCSystemImplTest, ReconnectRequestDisconnectsAndLogsInAgainWithTheLastParameters) {
    Start();
    Marn2Sv::LoginParameters parameters;
    parameters.userId = "user";
    RequestStatusEntityBase* holder = nullptr;
    // This login gives the system the parameters that the reconnect uses again.
    ASSERT_TRUE(system.Login(parameters, &holder));
    Deliver(903, IdBytes(0), {});
    EXPECT_TRUE(system.IsReconnecting());
    EXPECT_TRUE(system.IsLoggedIn());
    EXPECT_EQ(1u, socket->disconnected.size());
    // The first login is still unanswered, and the reconnect adds its own.
    EXPECT_EQ(2u, system.GetPendingRequestCount());
    ZKUT::DropRef(holder);
}

TEST_F(RPCSystemImplTest, SendLogSendsALineOnlyAtOrAboveAServerLevelOfOneOrMore) {
    Start();
    Pump();
    // Throws away the traffic of the start, so that later checks see log lines alone.
    TakeSent();
    EXPECT_TRUE(system.SendLog(5, u"text"));  // server level 0: disabled
    system.SetServerLogLevel(3);
    // A line that is held back still returns true, so the return value does not tell whether it
    // was sent; the socket output does. At server level 3, a line of level 2 stays here and one of
    // level 3 goes out.
    EXPECT_TRUE(system.SendLog(2, u"text"));
    Pump();
    EXPECT_TRUE(TakeSent().empty());

    EXPECT_TRUE(system.SendLog(3, u"line"));
    Pump();
    const std::vector<SentRequest> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(912u, sent[0].messageId);
    EXPECT_EQ(0u, system.GetPendingRequestCount());  // no answer is awaited
    Marn2RequestMessage::JTLoggingMessage line(GetSystemHeapAllocator());
    ASSERT_TRUE(line.ParseFromArray(sent[0].payload.data(), int(sent[0].payload.size())));
    EXPECT_EQ(3, line.log_level());
    EXPECT_EQ("line", std::string(line.text().data(), line.text().size()));
}

TEST_F(RPCSystemImplTest, TheServersLogSwitchSetsTheLevelOrZeroAndABrokenOneChangesNothing) {
    Start();
    struct Case {
        Bytes body;
        zk_int32 levelAfter;
    };
    const Case cases[] = {
        {{0x08, 0x01, 0x10, 0x04}, 4},  // on, level 4
        {{0x08, 0x00, 0x10, 0x03}, 0},  // off: the level does not count
        {{0x08, 0x01}, 5},              // no level: refused, the level stays
        {{0x10, 0x02}, 5},              // no switch: likewise
    };
    for (const Case& c : cases) {
        // No case sets level 5, so finding 5 afterwards means the message was refused. The check
        // on the log uses the same test: the parse failure must be logged for refused messages and
        // for no others.
        system.SetServerLogLevel(5);
        Lines();
        Deliver(906, IdBytes(0), c.body);
        EXPECT_EQ(c.levelAfter, system.GetServerLogLevel()) << c.body.size();
        EXPECT_EQ(c.levelAfter == 5, Has(Lines(), u"JTログ設定リクエストが到着しましたがパースに失敗しました"));
    }
}

TEST_F(RPCSystemImplTest, FinalizeAfterSignOutLogsTheSkipOnceAndDoesNotWait) {
    Start();
    // The sign-out has to be known before Finalize runs, as that is where the wait is skipped.
    system.GetPreferenceListener().OnSignInChanged(2, 0);
    const zk_uint64 before = clock.GetSystemFileTime();
    Lines();
    system.Finalize();
    int skips = 0;
    for (const auto& line : Lines())
        if (line.find(u"サインアウトしたのでサーバーとの切断待ちをスキップしました") != std::u16string::npos) ++skips;
    EXPECT_EQ(1, skips);
    EXPECT_EQ(before, clock.GetSystemFileTime());  // no sleep moved the manual clock
}

TEST_F(RPCSystemImplTest, SignOutIsNoticedOnceAndNeverForgotten) {
    Marn2Sv::UserPreferenceNotifyListener listener;
    listener.OnSignInChanged(0, 2);
    EXPECT_FALSE(listener.IsSignedOut());
    listener.OnUserStateChanged(12345, 0);  // not the current user
    EXPECT_FALSE(listener.IsSignedOut());
    // Leaving state 2 counts as a sign-out, here towards 1 and in other tests towards 0, while
    // arriving at 2 does not.
    listener.OnSignInChanged(2, 1);
    EXPECT_TRUE(listener.IsSignedOut());
    Lines();
    // Signing in again is logged but does not clear the flag.
    listener.OnSignInChanged(1, 2);
    EXPECT_TRUE(listener.IsSignedOut());
    EXPECT_TRUE(Has(Lines(), u"でもサインアウトしたことにしておきます."));
}

TEST_F(RPCSystemImplTest, FinalizeWithoutSignOutWaitsAboutASecondForTheDisconnect) {
    Start();
    const zk_uint32 start = Belko::System::CurrentTimeSeconds();
    system.Finalize();
    // The clock is read in whole seconds, so a wait of about one second is given room up to three.
    // The sleeps move the manual clock rather than real time.
    EXPECT_GE(Belko::System::CurrentTimeSeconds(), start + 1);
    EXPECT_LE(Belko::System::CurrentTimeSeconds(), start + 3);
}

TEST_F(RPCSystemImplTest, FinalizeFailsEveryPendingStatusWithThree) {
    Start();
    RequestStatusForInternalDefault* status = NewStatus<RequestStatusForInternalDefault>();
    RequestStatusEntityBase* holder = nullptr;
    // A request without a body is accepted: null with size zero.
    ASSERT_NE(0u, system.SendRequest(5, nullptr, 0, status, &holder, nullptr));
    system.GetPreferenceListener().OnSignInChanged(2, 0);
    system.Finalize();
    EXPECT_EQ(RequestStatusEntityBase::kDone, status->GetState());
    // The same code as a time-out, so a caller cannot tell the two apart by the result.
    EXPECT_EQ(3, status->GetResultCode());
    // Whoever waits on the status is released too. The status itself outlives Finalize through the
    // references the test holds.
    EXPECT_TRUE(status->IsSignalled());
    ZKUT::DropRef(holder);
    status->Unref();
}

TEST_F(RPCSystemImplTest, LoginThatTimesOutMovesItsTaskToTheFailureStepBeforeReportingThree) {
    Start();
    Marn2Sv::LoginParameters parameters;
    RequestStatusEntityBase* holder = nullptr;
    // A refused login leaves the holder null, so there is nothing to release.
    EXPECT_FALSE(system.Login(parameters, &holder));  // no user id
    EXPECT_EQ(nullptr, holder);
    parameters.userId = "user";
    ASSERT_TRUE(system.Login(parameters, &holder));
    auto* login = static_cast<RequestStatusForLoginTask*>(holder);
    Marn2Sv::LoginTaskForNP* task = login->GetTask();
    ASSERT_NE(nullptr, task);
    // The status lets go of its task when it completes, so without this extra reference the task
    // could be gone before its step is read.
    task->AddRef();
    EXPECT_EQ(RequestStatusEntityBase::kPending, login->GetState());
    AdvanceSeconds(31);
    system.Update(false);
    EXPECT_EQ(Marn2Sv::LoginTaskForNP::kFailureStep, task->GetStep());
    EXPECT_EQ(3, login->GetResultCode());
    EXPECT_EQ(nullptr, login->GetTask());
    task->Unref();
    ZKUT::DropRef(holder);
}

TEST_F(RPCSystemImplTest, LoginCompletedThroughTheTableTakesTheClientId) {
    Start();
    Marn2Sv::LoginParameters parameters;
    parameters.userId = "user";
    RequestStatusEntityBase* holder = nullptr;
    ASSERT_TRUE(system.Login(parameters, &holder));
    // Two little-endian 32-bit halves: the first four bytes give 1 for the low part, the last four
    // give 2 for the high part.
    const zk_uint8 clientId[8] = {1, 0, 0, 0, 2, 0, 0, 0};
    // Completes the login directly under request id 1, the first one in this system, with result 0
    // and before its task has run.
    system.CompletePendingRequest(1, 0, clientId, 8);
    auto* login = static_cast<RequestStatusForLoginTask*>(holder);
    EXPECT_EQ(RequestStatusEntityBase::kDone, login->GetState());
    EXPECT_EQ(0, login->GetResultCode());
    EXPECT_EQ(1u, login->GetClientIdLow());
    EXPECT_EQ(2u, login->GetClientIdHigh());
    // The task finds no login server (no host), and its own completion then finds the status taken.
    for (int i = 0; i < 4; ++i) system.Update(true);
    EXPECT_EQ(0u, system.GetTaskSystem()->GetTaskCount());
    // The task's late failure must not overwrite the success already reported.
    EXPECT_EQ(0, login->GetResultCode());
    ZKUT::DropRef(holder);
}

}  // namespace RPCSystemTest
