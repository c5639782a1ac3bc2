/*
 * Drives one session member at a time through its life: set up, join, mute, leave and reset. A
 * fake session answers what the member asks of its owner, and a scripted member replaces the
 * platform calls with recorded ones. Requests only queue work; a later step carries it out, at the
 * time the fixture's manual clock gives. Tests therefore request, move the clock if time matters,
 * step, and then compare the member's state, the recorded calls and the captured log.
 */
#include "ApplicationLibrary/Tessaline2/Source/SessionMemberLight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"

namespace SessionMemberLightTest {

using JTTestSupport::SessionLibraryTest;
using JTTestSupport::Text;
using ZKJTD::SessionMemberLight;

// The session as a member sees it, recording what the member asked of it.
class FakeSession : public ZKJTD::SessionMemberOwner {
public:
    zk_int32 GetSessionId() const override { return 7; }
    zk_int32 GetSessionState() const override { return state; }
    bool IsLocalHost() const override { return localHost; }
    bool IsStartMuted() const override { return startMuted; }
    zk_uint32 NextMemberId() override { return nextMemberId++; }
    // Keeps bare pointers to members that live on the test's stack, so tests look only at how many
    // arrived.
    void OnMemberJoinCompleted(SessionMemberLight& member) override { joined.push_back(&member); }
    // Counts the request before giving the scripted result, so a failed send is counted as well.
    bool SendConnectCheckRequest(SessionMemberLight&) override {
        ++connectChecks;
        return sendSucceeds;
    }

    zk_int32 state = 2;
    bool localHost = false;
    bool startMuted = false;
    bool sendSucceeds = true;
    // Handed out and then raised, so a start value of 41 gives 41 and then 42.
    zk_uint32 nextMemberId = 1;
    int connectChecks = 0;
    std::vector<SessionMemberLight*> joined;
};

// A Steam member whose platform answers are scripted and whose platform calls are recorded.
class ScriptedMember : public ZKJTD::SteamSessionMemberLight {
public:
    explicit ScriptedMember(FakeSession* session) : SteamSessionMemberLight(session) {}

    // While this is empty the lookup finds no name, and a member without a name stays in the
    // joining state.
    std::string personaName;
    bool closeSucceeds = true;
    bool voiceSucceeds = true;
    int nameLookups = 0;
    std::vector<std::string> calls;

protected:
    const char* GetFriendPersonaName(zk_uint64) override {
        ++nameLookups;
        return personaName.c_str();
    }
    // Recorded before the scripted result is returned, so refused calls show up too. Ids are
    // written in decimal: 0x77 appears as "close 119".
    bool CloseP2PSessionWithUser(zk_uint64 steamId) override {
        calls.push_back("close " + std::to_string(steamId));
        return closeSucceeds;
    }
    bool AddToVoiceChat(zk_uint64 steamId) override {
        calls.push_back("add " + std::to_string(steamId));
        return voiceSucceeds;
    }
    bool RemoveFromVoiceChat(zk_uint64 steamId) override {
        calls.push_back("remove " + std::to_string(steamId));
        return voiceSucceeds;
    }
};

class SessionMemberLightTest : public SessionLibraryTest {
protected:
    // The base set-up comes first because it installs the clock and the module registration. The
    // base tear-down stops the manager started here.
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ZKJTD::PlayerDataManager::Start();
    }
    // Dereferences the instance unchecked, so it and the helpers built on it work only after SetUp
    // has started the manager.
    static ZKJTD::PlayerDataManager& Manager() { return *ZKJTD::PlayerDataManager::GetInstance(); }
    // The id goes in as eight bytes, lowest first: 0x900 becomes 00 09 followed by six zero bytes.
    static ZKJT::JTOnlineIDHandle Id(zk_uint64 steamId) {
        zk_uint8 bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<zk_uint8>(steamId >> (8 * i));
        return Manager().CreateOnlineIDFromBinary(bytes, 8);
    }
    // Without a name the join has to look one up through GetFriendPersonaName; with one it
    // completes even though personaName is empty.
    static ZKJT::JTPlayerDataHandle Remote(zk_uint64 steamId, const char* name = nullptr) {
        return Manager().GetOrCreateHandle(ZKJTD::SteamPlayerData(Id(steamId), name));
    }
    static ZKJT::JTPlayerDataHandle Local() {
        ZKJTD::SteamPlayerData local(Id(0x900), "Me");
        local.MarkAsLocalPlayer();
        Manager().SetLocalPlayer(local);
        return Manager().GetLocalPlayer();
    }
    // One step can run several phases in a row, such as a failed connection check followed by the
    // forced leave.
    void Step(SessionMemberLight& member) {
        member.Step(ZKJTD::LibrarySettings::GetInstance()->NowMilliseconds());
    }
    // Leave events are counted by their log lines, which add up over all members of a test.
    int LeaveEvents() const { return log.Count(u"イベント<EVENT_LEAVE_PLAYER>"); }

    FakeSession session;
};

TEST_F(SessionMemberLightTest, InitializeTakesAnIdOnceAndResetFreesTheMember) {
    session.nextMemberId = 41;
    session.startMuted = true;
    ScriptedMember member(&session);
    ASSERT_TRUE(member.Initialize(Remote(0x51)));
    EXPECT_EQ(member.GetMemberId(), 41u);
    EXPECT_EQ(member.GetSteamId(), 0x51u);
    EXPECT_TRUE(member.IsMuted());
    EXPECT_TRUE(log.Has(u"セッションメンバー作成。SessionId=7 MemberId=41", ZKJT::LOG_LEVEL_INFO));
    // The refused call must not use up an id either: the next successful Initialize below gets 42,
    // not 43.
    EXPECT_FALSE(member.Initialize(Remote(0x52)));
    EXPECT_EQ(log.Count(u"SessionMemberLightは初期化済みです。ロジックエラーかもしれません。"), 1);
    EXPECT_EQ(member.GetSteamId(), 0x51u);

    // Moves the fields away from their defaults and queues a join, so the checks after Reset can
    // tell that each was cleared.
    member.SetHost(true);
    member.SetMissCount(3);
    member.SetMissTimer(99);
    member.RequestJoin();
    member.Reset();
    EXPECT_EQ(member.GetMemberId(), 0u);
    EXPECT_FALSE(member.GetPlayer().IsValid());
    EXPECT_FALSE(member.IsHost() || member.IsMuted());
    EXPECT_EQ(member.GetMissCount(), 0u);
    EXPECT_EQ(member.GetMissTimer(), 0u);
    EXPECT_EQ(member.GetPendingCount(), 0u);
    EXPECT_EQ(member.GetSteamId(), 0u);
    // Ids are never reused: the pooled member takes the next one.
    ASSERT_TRUE(member.Initialize(Remote(0x52)));
    EXPECT_EQ(member.GetMemberId(), 42u);
}

TEST_F(SessionMemberLightTest, LocalMemberJoinsAtOnceAndLeavesWithoutAChannelClose) {
    session.localHost = true;
    ScriptedMember member(&session);
    ASSERT_TRUE(member.Initialize(Local()));
    member.RequestJoin();
    // The join time is the time of the step that completes the join, not of the request, hence
    // 1500 below.
    clock.AdvanceMilliseconds(1500);
    Step(member);
    EXPECT_EQ(member.GetState(), SessionMemberLight::STATE_JOINED);
    EXPECT_EQ(session.connectChecks, 0);
    EXPECT_EQ(member.nameLookups, 0);
    ASSERT_EQ(session.joined.size(), 1u);
    EXPECT_TRUE(member.IsJoinNotified());
    EXPECT_EQ(member.GetJoinTime(), 1500u);
    EXPECT_EQ(member.calls, std::vector<std::string>({"add 2304"}));

    member.RequestLeave(5, 0x80010001u);
    // The flag is up as soon as the leave is requested, before a step has run it.
    EXPECT_TRUE(member.IsLeaveRequested());
    Step(member);
    EXPECT_EQ(member.GetState(), SessionMemberLight::STATE_NONE);
    EXPECT_EQ(member.GetJoinTime(), 0u);
    EXPECT_EQ(member.calls, std::vector<std::string>({"add 2304", "remove 2304"}));
    EXPECT_EQ(LeaveEvents(), 1);
    EXPECT_TRUE(log.Has(u"<0000000000000900> Leaved SessionId=7", ZKJT::LOG_LEVEL_INFO));
}

TEST_F(SessionMemberLightTest, RemoteMemberWaitsForTheConnectionAnswerAndTheName) {
    session.localHost = true;
    ScriptedMember member(&session);
    ASSERT_TRUE(member.Initialize(Remote(0x77)));
    member.RequestJoin();
    Step(member);
    EXPECT_EQ(session.connectChecks, 1);
    EXPECT_EQ(member.GetState(), SessionMemberLight::STATE_JOINING);
    // A second step while the answer is outstanding must not send the check again.
    Step(member);
    EXPECT_EQ(session.connectChecks, 1);
    EXPECT_EQ(member.nameLookups, 0);

    member.SetConnectionChecked();
    // The answer lets the join go on to the name lookup. The empty name keeps it waiting, and the
    // next step asks again.
    Step(member);
    EXPECT_EQ(member.nameLookups, 1);
    EXPECT_EQ(member.GetState(), SessionMemberLight::STATE_JOINING);
    member.personaName = "Siegmeyer";
    Step(member);
    EXPECT_EQ(member.GetState(), SessionMemberLight::STATE_JOINED);
    ZKTX::ZKWString name;
    EXPECT_EQ(Text(*member.GetPlayer().GetName(&name)), u"Siegmeyer");
    EXPECT_EQ(session.joined.size(), 1u);
    // This machine hosts: the member counts as join-notified only once it says so.
    EXPECT_FALSE(member.IsJoinNotified());

    // A failed close is logged; the leave completes anyway.
    member.closeSucceeds = false;
    member.RequestLeave(0, 0x80011020u);
    Step(member);
    EXPECT_EQ(member.GetState(), SessionMemberLight::STATE_NONE);
    // The channel is closed before the voice chat is left, and the failed close does not stop the
    // removal.
    EXPECT_EQ(member.calls, std::vector<std::string>({"add 119", "close 119", "remove 119"}));
    EXPECT_EQ(log.Count(u"CloseP2PSessionWithUser(0x77)が失敗。SessionId=7"), 1);
    EXPECT_EQ(LeaveEvents(), 1);
}

TEST_F(SessionMemberLightTest, FailedJoinsEndWithTheForcedLeaveAndNoEvents) {
    // The answer never comes: the wait ends at the task time-out.
    ScriptedMember silent(&session);
    ASSERT_TRUE(silent.Initialize(Remote(0x61, "Named")));
    silent.RequestJoin();
    Step(silent);
    // Exactly 30000 ms after the first step the member still waits; one more millisecond ends the
    // join, so the limit itself is still in time.
    clock.AdvanceMilliseconds(30000);
    Step(silent);
    EXPECT_EQ(silent.GetState(), SessionMemberLight::STATE_JOINING);
    clock.AdvanceMilliseconds(1);
    Step(silent);
    EXPECT_EQ(silent.GetState(), SessionMemberLight::STATE_NONE);
    EXPECT_EQ(silent.GetPendingCount(), 0u);
    // Only the close is recorded: the member never reached voice chat, so there is nothing to
    // remove.
    EXPECT_EQ(silent.calls, std::vector<std::string>({"close 97"}));
    EXPECT_EQ(log.Count(u"(メンバー参加タスク)P2P接続確認受信待ちで中断。"), 1);
    EXPECT_EQ(log.Count(u"(メンバー強制脱退タスク)初期化フェーズ実行 SessionId=7"), 1);

    // The check cannot be sent: the forced leave comes at once.
    session.sendSucceeds = false;
    ScriptedMember unreachable(&session);
    ASSERT_TRUE(unreachable.Initialize(Remote(0x62, "Named")));
    unreachable.RequestJoin();
    Step(unreachable);
    EXPECT_EQ(unreachable.GetState(), SessionMemberLight::STATE_NONE);
    EXPECT_EQ(unreachable.calls, std::vector<std::string>({"close 98"}));

    // A leave requested during the name wait ends the join too.
    session.sendSucceeds = true;
    ScriptedMember nameless(&session);
    ASSERT_TRUE(nameless.Initialize(Remote(0x63)));
    nameless.RequestJoin();
    // An answer that arrives before the first step is kept, so sending the check does not clear
    // it.
    nameless.SetConnectionChecked();
    Step(nameless);
    EXPECT_EQ(nameless.GetState(), SessionMemberLight::STATE_JOINING);
    nameless.RequestLeave(0, 0x80010001u);
    Step(nameless);
    EXPECT_EQ(nameless.GetState(), SessionMemberLight::STATE_NONE);
    // The queued leave then finds the member not joined and is refused by its first phase.
    Step(nameless);
    EXPECT_EQ(nameless.GetPendingCount(), 0u);
    EXPECT_EQ(log.Count(u"参加済みでなかったため、メンバー脱退をキャンセルします。state=0"), 1);

    // Covers all three members above: none reported a completed join, and none posted a leave
    // event.
    EXPECT_TRUE(session.joined.empty());
    EXPECT_EQ(LeaveEvents(), 0);
}

TEST_F(SessionMemberLightTest, AJoinOfAJoinedMemberIsRefused) {
    ScriptedMember member(&session);
    ASSERT_TRUE(member.Initialize(Local()));
    member.RequestJoin();
    // Both requests are accepted while the member is not yet joined. The second is refused only
    // when its task runs, which takes a step of its own.
    member.RequestJoin();
    Step(member);
    EXPECT_EQ(member.GetState(), SessionMemberLight::STATE_JOINED);
    EXPECT_EQ(member.GetPendingCount(), 1u);
    Step(member);
    EXPECT_EQ(member.GetPendingCount(), 0u);
    EXPECT_EQ(member.GetState(), SessionMemberLight::STATE_JOINED);
    EXPECT_EQ(log.Count(u"脱退済みでなかったため、メンバー参加をキャンセルします。state=2"), 1);
    EXPECT_EQ(session.joined.size(), 1u);
}

TEST_F(SessionMemberLightTest, VoiceAndMute) {
    session.startMuted = true;
    ScriptedMember remote(&session);
    ASSERT_TRUE(remote.Initialize(Remote(0x10, "Named")));
    remote.RequestJoin();
    remote.SetConnectionChecked();
    Step(remote);
    Step(remote);
    ASSERT_EQ(remote.GetState(), SessionMemberLight::STATE_JOINED);
    // Started muted: kept out of voice chat at its join.
    EXPECT_TRUE(remote.calls.empty());
    // Muting a muted member calls nothing.
    EXPECT_TRUE(remote.SetMute(true));
    EXPECT_TRUE(remote.calls.empty());
    remote.voiceSucceeds = false;
    // When the platform refuses, the member stays muted, so the flag keeps matching the voice chat
    // and the call can be repeated.
    EXPECT_FALSE(remote.SetMute(false));
    EXPECT_TRUE(remote.IsMuted());
    EXPECT_EQ(log.Count(u"のボイスチャット追加が失敗しました。sessionId=7"), 1);
    EXPECT_EQ(log.Count(u"メンバー<0000000000000010>のミュート解除が失敗しました。sessionId=7 memberId=1"),
              1);
    remote.voiceSucceeds = true;
    EXPECT_TRUE(remote.SetMute(false));
    EXPECT_TRUE(remote.SetMute(true));
    // The first "add 16" is the refused attempt, the second the one that worked.
    EXPECT_EQ(remote.calls, std::vector<std::string>({"add 16", "add 16", "remove 16"}));

    // This machine is always added, muted or not; a session still joining adds no voice and
    // posts no join events.
    ScriptedMember local(&session);
    ASSERT_TRUE(local.Initialize(Local()));
    local.RequestJoin();
    Step(local);
    EXPECT_TRUE(local.IsMuted());
    EXPECT_EQ(local.calls, std::vector<std::string>({"add 2304"}));
    // From here the session reports itself as still joining; the earlier members joined while it
    // reported 2.
    session.state = 1;
    ScriptedMember during(&session);
    ASSERT_TRUE(during.Initialize(Local()));
    during.RequestJoin();
    Step(during);
    EXPECT_EQ(during.GetState(), SessionMemberLight::STATE_JOINED);
    EXPECT_TRUE(during.calls.empty());
    // The two are the remote and the first local member. The last one reached the joined state
    // without being reported to the session.
    EXPECT_EQ(session.joined.size(), 2u);
}

}  // namespace SessionMemberLightTest
