// The Steam lobby session against the in-process hub: Steam's notices as member changes, the
// packet router with its size bound and its queue for members still to be made, and the
// members' streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ApplicationLibrary/Tessaline2/SteamLobbyPeers.h"
#include "ApplicationLibrary/Tessaline2/Source/JTExternalVoiceListener.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManagerRepository.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamSocketStream.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamVoiceChat.h"

namespace SteamSessionLightTest {

using SteamLobbyPeers::Bytes;
using SteamLobbyPeers::kControlPort;
using SteamLobbyPeers::kDataPort;
using SteamLobbyPeers::Packet;
using SteamLobbyPeers::ScriptedPeer;
using ZKJTD::SteamSessionLight;

class SteamSessionLightTest : public SteamLobbyPeers::SteamLobbyTest {
protected:
    // A hosted lobby with one joined peer.
    ScriptedPeer& HostWithPeer(zk_uint32 capacity = 4, bool ownMembers = false) {
        // The capacity includes the local player, so HostWithPeer(2) leaves no member free once
        // the peer has joined. Several tests use that to fill the session up.
        MakeSession(capacity, ownMembers);
        // Room in the lobby for more players than the session has members for.
        HostLobby(8);
        ScriptedPeer& peer = AddPeer("peer");
        JoinPeer(peer);
        // Tests keep this reference, or a pointer to such a peer, while adding further peers, so
        // AddPeer must not move the ones it already made.
        return peer;
    }
    // The peer's data channel as the session's game reads it.
    ZKIO::ZKInputStream* DataStreamOf(std::uint64_t steamId) {
        // Gives null when the player has no member. A stream obtained here is handed back with
        // ReleaseInputStream once the test has read what it needs.
        ZKJTD::SteamSessionMemberLight* member = session->MemberOf(steamId);
        return member == nullptr ? nullptr : session->GetInputStream(JTDataType::GameData(), member);
    }
    // Posts Steam's raw notice without touching the hub's lobby, so a test can send notices that
    // do not match who is really inside. The notice reaches the session only when callbacks are
    // run, and the fields not set here stay zero.
    void PostChatUpdate(std::uint64_t lobby, std::uint64_t user, std::uint32_t flags) {
        LobbyChatUpdate_t update{};
        update.m_ulSteamIDLobby = lobby;
        update.m_ulSteamIDUserChanged = user;
        update.m_rgfChatMemberStateChange = flags;
        plat::steam::testing::PostCallback(LobbyChatUpdate_t::k_iCallback, &update, sizeof(update));
    }
    std::vector<SteamLobbyPeers::RecordedLeave> LeavesOf(std::uint64_t steamId) const {
        return session->LeavesOf(steamId);
    }
};

// ---- life ----

TEST_F(SteamSessionLightTest, TheFourCallbacksLiveWithTheSessionAndItNeedsSteamToStart) {
    namespace testing = plat::steam::testing;
    const int ids[] = {PersonaStateChange_t::k_iCallback, LobbyChatUpdate_t::k_iCallback,
                       P2PSessionRequest_t::k_iCallback, P2PSessionConnectFail_t::k_iCallback};
    {
        // Without data types or a call to ReserveBuffer, this session exists just to show that
        // construction alone registers the callbacks. Its block ends before the counts are read
        // again, so the destructor must have taken them back by then.
        SteamLobbyPeers::LobbySession withoutSteam(nullptr, 0, 2, &voice);
        for (int id : ids) EXPECT_EQ(testing::RegisteredCount(id), 1) << id;
        SteamAPI_Shutdown();
        EXPECT_FALSE(withoutSteam.Initialize());
        EXPECT_EQ(log.Count(u"Steamが初期化されていないため、セッションの初期化に失敗します。", ZKJT::LOG_LEVEL_ERROR), 1);
        // Steam is started again inside the block, before the session is destroyed and before the
        // fixture is torn down.
        ASSERT_TRUE(SteamAPI_Init());
    }
    for (int id : ids) EXPECT_EQ(testing::RegisteredCount(id), 0) << id;
}

// ---- the members' channels ----

TEST_F(SteamSessionLightTest, AMemberReservesOneChannelPerDataTypeOnce) {
    const JTDataType types[] = {JTDataType::GameData(), JTDataType::Control()};
    ZKJTD::SteamSessionMemberLight member(nullptr);
    ASSERT_TRUE(member.ReserveBuffer(types, 2));
    // A repeated reservation is refused and leaves the first one as it was: the checks below still
    // find both channels.
    EXPECT_FALSE(member.ReserveBuffer(types, 2));
    EXPECT_EQ(log.Count(u"SteamSessionMemberLight::ReserveBuffer > 既にバッファ確保済み。", ZKJT::LOG_LEVEL_ERROR), 1);
    ASSERT_EQ(member.GetChannelCount(), 2u);
    EXPECT_EQ(member.FindChannel(kDataPort)->input->GetRingSize(), 0x4000u);
    EXPECT_EQ(member.FindChannel(kControlPort)->output->GetWritableSize(), 2048u);
    EXPECT_EQ(member.FindChannel(555), nullptr);
    // A channel whose stream refuses its set-up leaves the member without channels.
    ZKJTD::SteamSessionMemberLight refused(nullptr);
    // The acceptable type comes first on purpose. By the time the second is refused a channel has
    // already been set up, and a count of 0 shows that it is dropped as well.
    const JTDataType tooLarge[] = {JTDataType::GameData(), JTDataType(7, JTDataType::kLibraryKind, 9, 4, 16, 1000000, 0)};
    EXPECT_FALSE(refused.ReserveBuffer(tooLarge, 2));
    EXPECT_EQ(refused.GetChannelCount(), 0u);
}

TEST_F(SteamSessionLightTest, APooledMemberKeepsItsStreamsAndAimsThemAtItsNextPlayer) {
    // The local player and the first peer use up both members, so the second player can only get
    // the member the first one gives back.
    ScriptedPeer& first = HostWithPeer(2);
    const ZKJTD::SteamSessionMemberLight::Channel* channel = session->MemberOf(first.Id())->FindChannel(kDataPort);
    ZKJTD::SteamSocketInputStream* input = channel->input;
    ZKJTD::SteamSocketOutputStream* output = channel->output;
    EXPECT_EQ(output->GetDestination(), first.Id());
    // These bytes are still in the ring when the peer leaves, which makes them the leftovers the
    // last check looks for.
    first.Send(localId, Packet(kDataPort, {1, 2, 3}));  // never read
    Settle(2);
    first.LeaveLobby(session->GetLobbyId());
    Settle(4);
    ASSERT_EQ(session->MemberOf(first.Id()), nullptr);
    ScriptedPeer& second = AddPeer("second");
    JoinPeer(second);
    ASSERT_NE(session->MemberOf(second.Id()), nullptr);
    // The channel is looked up again through the new player's member; the old pointer is not
    // relied on after the first player has gone.
    channel = session->MemberOf(second.Id())->FindChannel(kDataPort);
    // Equal pointers prove that the streams were reused and not rebuilt. What has to change is
    // their aim and their content: the output now goes to the second player, and the first
    // player's three unread bytes are gone.
    EXPECT_EQ(channel->input, input);
    EXPECT_EQ(channel->output, output);
    EXPECT_EQ(output->GetDestination(), second.Id());
    EXPECT_FALSE(input->HasMoreData());
}

// ---- members from the lobby ----

TEST_F(SteamSessionLightTest, APeerJoiningTheLobbyBecomesAMemberThroughTheConnectionCheck) {
    ScriptedPeer& peer = HostWithPeer(4, true);
    ASSERT_NE(session->MemberOf(peer.Id()), nullptr);
    EXPECT_EQ(session->MemberOf(peer.Id())->GetState(), ZKJTD::SessionMemberLight::STATE_JOINED);
    // The peer entered a lobby the session was already hosting, so it does not count as one of the
    // initial members.
    EXPECT_FALSE(session->MemberOf(peer.Id())->IsInitial());
    EXPECT_TRUE(session->MemberOf(localId)->IsHost());
    EXPECT_EQ(JoinEventsOf(peer.Id()), 1);
    // The member's own check went out, answered; the control channel speaks to the peer.
    EXPECT_EQ(peer.ControlIdsFrom(localId), std::vector<int>{12});
    // The name comes from Steam's persona data for the peer, by way of the member's player handle.
    ZKTX::ZKWString name;
    session->MemberOf(peer.Id())->GetPlayer().GetName(&name);
    EXPECT_EQ(JTTestSupport::Text(name), u"peer");
}

TEST_F(SteamSessionLightTest, SteamNoticesOnlyQueueUntilTheStepButASessionRequestIsAnsweredAtOnce) {
    MakeSession();
    const std::uint64_t lobby = HostLobby();
    ScriptedPeer& peer = AddPeer("peer");
    // The peer both enters the lobby and sends a packet before callbacks run, so one round
    // delivers the chat update and the session request together.
    peer.JoinLobby(lobby);
    peer.SendControl(localId, 12);
    // Only callbacks run here and the session is not stepped, so whatever can be seen before
    // Update() was done inside a callback.
    SteamAPI_RunCallbacks();
    // Accepted inside the callback: its held packet is readable already.
    EXPECT_EQ(plat::steam::testing::GetP2PSessions(), std::vector<uint64_t>{peer.Id()});
    EXPECT_EQ(log.Count(u"P2P接続通知があったので接続を許可します。"), 1);
    // The chat update waits for the step.
    EXPECT_EQ(session->MemberOf(peer.Id()), nullptr);
    // One step is enough to turn the queued chat update into a member, with no further callback
    // needed.
    session->Update();
    EXPECT_NE(session->MemberOf(peer.Id()), nullptr);
}

TEST_F(SteamSessionLightTest, CallbacksOnTheApplicationsThreadMeetTheStepOnlyThroughTheirQueue) {
    // Three peers and the local player fill the four members exactly, so a join handled twice
    // could not hide behind spare room.
    MakeSession(4);
    const std::uint64_t lobby = HostLobby();
    std::vector<ScriptedPeer*> joining;
    for (const char* name : {"a", "b", "c"}) {
        joining.push_back(&AddPeer(name));
        joining.back()->JoinLobby(lobby);
    }
    // The platform's callbacks run on another thread while the library steps, as in the game;
    // a bounded number of rounds on each side, in whatever interleaving.
    std::thread application([] {
        for (int i = 0; i < 300; ++i) SteamAPI_RunCallbacks();
    });
    // This thread alone steps the session and pumps the peers; the other one does nothing but run
    // callbacks. Peers are not safe to pump from both sides, so keep them in this loop.
    for (int i = 0; i < 300; ++i) {
        session->Update();
        for (auto& peer : peers) peer->Pump();
    }
    // The other thread must have ended before settling, which may run callbacks itself and before
    // the thread object goes out of scope, since destroying a joinable std::thread ends the
    // program.
    application.join();
    Settle(8);
    // Exactly one join event per peer means that no notice was lost between the threads and none
    // was handled twice.
    for (ScriptedPeer* peer : joining) EXPECT_EQ(JoinEventsOf(peer->Id()), 1) << peer->Id();
    EXPECT_EQ(session->GetHeldPacketCount(), 0u);
}

TEST_F(SteamSessionLightTest, ASessionRequestFromOutsideTheLobbyIsOnlyLogged) {
    MakeSession();
    HostLobby();
    ScriptedPeer& stranger = AddPeer("stranger");
    // The packet makes Steam raise a session request, although its sender never entered the lobby.
    stranger.SendControl(localId, 12);
    Settle(2);
    EXPECT_EQ(log.Count(u"P2P接続通知がありましたが、ロビーにいなかったので無視します。"), 1);
    EXPECT_TRUE(plat::steam::testing::GetP2PSessions().empty());
    // The request was not accepted, so the check inside the packet never reached the session and
    // got no answer.
    EXPECT_TRUE(stranger.ControlIdsFrom(localId).empty());
}

TEST_F(SteamSessionLightTest, ChatUpdatesOfOtherLobbiesPresentMembersAndUnknownPlayersChangeNothing) {
    ScriptedPeer& peer = HostWithPeer();
    const std::uint64_t lobby = session->GetLobbyId();
    // Three notices, each to be ignored for a different reason: an entry (0x01) into another
    // lobby, an entry of a player who is already a member, and a departure (0x02) of a player who
    // never was one.
    PostChatUpdate(lobby + 1, 0x0110000100777777ull, 0x01);
    PostChatUpdate(lobby, peer.Id(), 0x01);
    PostChatUpdate(lobby, 0x0110000100888888ull, 0x02);
    Settle(2);
    EXPECT_EQ(log.Count(u"メンバー参加脱退通知がありましたが、違うロビーなので無視します。"), 1);
    EXPECT_EQ(log.Count(u"既にセッション内に存在するため登録しませんでした：Player=peer"), 1);
    EXPECT_EQ(log.Count(u"メンバー脱退通知がありましたが、既にいなかったので無視します。"), 1);
    EXPECT_EQ(session->GetMemberCount(), 2u);
    EXPECT_TRUE(LeavesOf(peer.Id()).empty());
}

TEST_F(SteamSessionLightTest, EveryWayOfGoingFromTheLobbyMakesTheMemberLeave) {
    // The four departure bits one by one, then 0x06, which sets 0x02 and 0x04 together. Comparing
    // the flags for equality with a single bit would miss that last case.
    const std::uint32_t ways[] = {0x02u, 0x04u, 0x08u, 0x10u, 0x06u};
    MakeSession(8);
    HostLobby();
    std::vector<ScriptedPeer*> going;
    for (std::uint32_t flags : ways) {
        going.push_back(&AddPeer("peer"));
        JoinPeer(*going.back());
        (void)flags;
    }
    // The peers themselves remain in the hub's lobby, so these notices alone cause the departures,
    // and all five are posted before the session steps.
    for (size_t i = 0; i < going.size(); ++i) PostChatUpdate(session->GetLobbyId(), going[i]->Id(), ways[i]);
    Settle(4);
    for (size_t i = 0; i < going.size(); ++i) {
        SCOPED_TRACE(ways[i]);
        const auto leaves = LeavesOf(going[i]->Id());
        ASSERT_EQ(leaves.size(), 1u);
        EXPECT_EQ(leaves[0].reason, SteamSessionLight::kReasonLobbyLeft);
        // The flags are passed on unchanged as the leave's parameter, so a listener can still tell
        // how the player went.
        EXPECT_EQ(leaves[0].parameter, static_cast<zk_int64>(ways[i]));
        EXPECT_EQ(session->MemberOf(going[i]->Id()), nullptr);
    }
}

TEST_F(SteamSessionLightTest, AConnectFailureOfAMemberMakesItLeave) {
    ScriptedPeer& peer = HostWithPeer();
    P2PSessionConnectFail_t failure{};
    failure.m_steamIDRemote = CSteamID(peer.Id());
    // An error number that has to come back as the leave's parameter, next to the reason for the
    // failed connection.
    failure.m_eP2PSessionError = 4;
    plat::steam::testing::PostCallback(P2PSessionConnectFail_t::k_iCallback, &failure, sizeof(failure));
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(LeavesOf(peer.Id()).empty());  // queued for the step
    Settle(4);
    const auto leaves = LeavesOf(peer.Id());
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].reason, SteamSessionLight::kReasonConnectFailed);
    EXPECT_EQ(leaves[0].parameter, 4);
}

TEST_F(SteamSessionLightTest, WithTheCapacityUsedUpAFurtherLobbyMemberIsNotAdded) {
    ScriptedPeer& first = HostWithPeer(2);
    ScriptedPeer& second = AddPeer("second");
    JoinPeer(second);
    // Two lines for one event: the pool reports that it is full, then the handling of the notice
    // reports that the member could not be added.
    EXPECT_EQ(log.Count(u"事前確保した分のメンバー数が既にいっぱいです。", ZKJT::LOG_LEVEL_ERROR), 1);
    EXPECT_EQ(log.Count(u"メンバー参加通知がありましたが追加に失敗しました。", ZKJT::LOG_LEVEL_ERROR), 1);
    EXPECT_NE(session->MemberOf(first.Id()), nullptr);
    EXPECT_EQ(session->MemberOf(second.Id()), nullptr);
    // Its packets wait for a member that never comes, within the queue's bound.
    second.SendControl(localId, 12);
    Settle(2);
    // The packet is held and not dropped, because its sender is in the lobby and could still get a
    // member. A sender outside the lobby gets no such wait.
    EXPECT_EQ(session->GetHeldPacketCount(), 1u);
}

TEST_F(SteamSessionLightTest, AWithheldNameHoldsTheJoinUntilThePersonaNoticeBringsIt) {
    MakeSession();
    HostLobby();
    ScriptedPeer& peer = AddPeer("late name");
    // Has to happen before the peer enters, or the name would be known at once and the join would
    // not stop in STATE_JOINING.
    plat::steam::testing::WithholdPersonaName(peer.Id(), true);
    JoinPeer(peer);
    ASSERT_NE(session->MemberOf(peer.Id()), nullptr);
    EXPECT_EQ(session->MemberOf(peer.Id())->GetState(), ZKJTD::SessionMemberLight::STATE_JOINING);
    plat::steam::testing::WithholdPersonaName(peer.Id(), false);
    Settle(3);
    EXPECT_EQ(log.Count(u"メンバーの名前を更新しました。Name=late name"), 1);
    EXPECT_EQ(JoinEventsOf(peer.Id()), 1);
}

// ---- the packet router ----

TEST_F(SteamSessionLightTest, AOneBytePacketIsDroppedAndATwoBytePacketIsAnEmptyMessage) {
    ScriptedPeer& peer = HostWithPeer();
    // A packet starts with a two-byte port, so a single byte cannot even name its channel. The
    // next packet has the port and nothing after it, which is valid.
    peer.Send(localId, Bytes{0x66});
    peer.Send(localId, Packet(kDataPort, {}));
    peer.Send(localId, Packet(kDataPort, {7, 8, 9}));
    Settle(2);
    EXPECT_EQ(log.Count(u"ヘッダサイズに満たない謎パケットを受信。捨てます。size=1", ZKJT::LOG_LEVEL_WARNING), 1);
    ZKIO::ZKInputStream* stream = DataStreamOf(peer.Id());
    ASSERT_NE(stream, nullptr);
    // The empty message is read (as nothing) before the next one starts.
    EXPECT_EQ(stream->GetRemainingSize(), 0u);
    // The same call gives a different answer because the first one finished the empty message. An
    // extra size query in between would shift what the later checks see.
    EXPECT_EQ(stream->GetRemainingSize(), 3u);
    std::uint8_t bytes[3] = {};
    EXPECT_EQ(stream->Read(bytes, 3), 3);
    EXPECT_EQ(Bytes(bytes, bytes + 3), (Bytes{7, 8, 9}));
    session->ReleaseInputStream(stream);
}

TEST_F(SteamSessionLightTest, TheVoicePortGoesToTheVoiceChatOnly) {
    ScriptedPeer& peer = HostWithPeer();
    peer.Send(localId, Packet(SteamSessionLight::kVoicePort, {1, 2, 3}), k_EP2PSendUnreliableNoDelay);
    Settle(2);
    ASSERT_EQ(voice.received.size(), 1u);
    EXPECT_EQ(voice.received[0].lobby, session->GetLobbyId());
    EXPECT_EQ(voice.received[0].sender, peer.Id());
    // The two port bytes are gone: the voice chat gets just the payload, along with the session's
    // lobby and the packet's sender.
    EXPECT_EQ(voice.received[0].bytes, (Bytes{1, 2, 3}));
    // Voice has no stream of its own, so it must be branched off before the search for one;
    // otherwise each voice packet would be logged as having none.
    EXPECT_EQ(log.Count(u"パケット受信したものの対応するストリームがありません。"), 0);
    ZKIO::ZKInputStream* stream = DataStreamOf(peer.Id());
    EXPECT_FALSE(stream->HasMoreData());
    session->ReleaseInputStream(stream);
}

TEST_F(SteamSessionLightTest, PacketsOfUnknownPortsAndOfPlayersOutsideTheLobbyAreDropped) {
    ScriptedPeer& peer = HostWithPeer();
    ScriptedPeer& stranger = AddPeer("stranger");
    peer.Send(localId, Packet(555, {1}));
    // Goes into the hub directly and not through the peer's Send. The length 3 is two port bytes
    // and one byte of payload, and the temporary packet lives until the call is over.
    ASSERT_TRUE(plat::steam::testing::SendP2PFromPeer(stranger.Id(), Packet(kDataPort, {1}).data(), 3,
                                                      k_EP2PSendReliable));
    // Lets the session see and ignore the stranger's request first. Only the explicit accept below
    // makes the packet readable, so the router has to judge the sender by itself.
    SteamAPI_RunCallbacks();
    SteamNetworking()->AcceptP2PSessionWithUser(CSteamID(stranger.Id()));  // as if accepted elsewhere
    Settle(2);
    EXPECT_EQ(log.Count(u"パケット受信したものの対応するストリームがありません。", ZKJT::LOG_LEVEL_WARNING), 1);
    EXPECT_EQ(log.Count(u"パケット受信したものの相手が見つかりませんでした。"), 1);
    // Neither packet is kept for later: the first has a member but no such channel, and the second
    // comes from a player who is not in the lobby.
    EXPECT_EQ(session->GetHeldPacketCount(), 0u);
}

TEST_F(SteamSessionLightTest, ARefusedPushMakesTheMemberLeaveWithTheResultsCode) {
    ScriptedPeer& peer = HostWithPeer();
    // Messages nobody reads until the ring cannot grow past its 20 MiB.
    const Bytes message(16384, 0x5A);
    // Each message takes four bytes more than its payload in the ring, 16388 in all. 20 MiB, or
    // 20971520 bytes, holds 1279 of them, and the extra one makes 1280, the first that cannot fit.
    const int count = static_cast<int>(ZKJTD::SteamSocketInputStream::kRingLimit / (message.size() + 4)) + 1;
    for (int i = 0; i < count; ++i) ASSERT_TRUE(peer.Send(localId, Packet(kDataPort, message)));
    Settle(4);
    EXPECT_EQ(log.Count(u"受信バッファにパケットが入りませんでした。異常が発生しているので切断します。member=peer:"), 1);
    const auto leaves = LeavesOf(peer.Id());
    ASSERT_EQ(leaves.size(), 1u);
    // The error of the refused push itself becomes the reason for the leave, so there is no
    // separate router code to look for in this case.
    EXPECT_EQ(leaves[0].reason, ZKJTD::SteamSocketInputStream::kErrorRingAtLimit);
    EXPECT_EQ(leaves[0].parameter, 0);
}

// ---- voice ----

class HeardVoice : public ZKJT::JTExternalVoiceListener {
public:
    zk_int32 OnVoice(zk_int32, const void* data, zk_uint32 size) override {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        // Copies the samples, so they can be compared after the call that delivered them has
        // returned.
        heard.emplace_back(bytes, bytes + size);
        return 0;
    }
    std::vector<Bytes> heard;
};

TEST_F(SteamSessionLightTest, WithoutAVoiceListenerTheVoiceChatOfACreationFails) {
    const JTDataType types[] = {JTDataType::GameData()};
    // Built by hand because this session gets null where the fixture's recording voice chat would
    // go. ReserveBuffer, Initialize and EnableVoiceChat then have to be called here, before the
    // session is created.
    session = std::make_unique<SteamLobbyPeers::LobbySession>(types, 1, 4, nullptr);
    ASSERT_TRUE(session->ReserveBuffer());
    ASSERT_TRUE(session->Initialize());
    session->EnableVoiceChat();
    ASSERT_TRUE(session->CreateSession(ZKJT::JTSessionPropertyList(), false, 0));
    Settle();
    EXPECT_EQ(log.Count(u"ボイスチャット用のリスナーが設定されていません。", ZKJT::LOG_LEVEL_ERROR), 1);
    EXPECT_EQ(log.Count(u"ボイスチャットの参加に失敗しました。", ZKJT::LOG_LEVEL_ERROR), 1);
    const auto created = session->EventsOf(ZKJT::EVENT_CREATE_SESSION);
    ASSERT_EQ(created.size(), 1u);
    // A failure to join the voice chat fails the whole creation, not just the voice part of it.
    EXPECT_FALSE(created[0].succeeded);
}

TEST_F(SteamSessionLightTest, VoiceFromAChatMemberReachesTheListenerThroughTheProcesssVoiceChat) {
    HeardVoice listener;
    ZKJTD::SessionManagerRepository* repository = ZKJTD::SessionManagerRepository::GetInstance();
    // The repository belongs to the process and holds a pointer to a local object, so the listener
    // is set before the session needs it and taken out again at the end of the test.
    repository->SetVoiceChatListener(&listener);
    const JTDataType types[] = {JTDataType::GameData()};
    session = std::make_unique<SteamLobbyPeers::LobbySession>(types, 1, 4, nullptr);
    ASSERT_TRUE(session->ReserveBuffer());
    ASSERT_TRUE(session->Initialize());
    session->EnableVoiceChat();
    const std::uint64_t lobby = HostLobby();
    ScriptedPeer& peer = AddPeer("talker");
    JoinPeer(peer);
    EXPECT_EQ(repository->GetVoiceChat()->GetActiveLobby(), lobby);
    const ZKJT::JTPlayerDataHandle player = session->MemberOf(peer.Id())->GetPlayer();
    EXPECT_TRUE(session->IsMemberInVoiceChat(player));
    // Being in the chat and talking are separate answers: the peer is in it from joining, but
    // talks only once voice has arrived from it.
    EXPECT_FALSE(session->IsMemberTalking(player));

    const Bytes pcm = {10, 20, 30, 40};
    // The payload is encoded as the test hub's decoder expects it, so the listener must get back
    // the four original bytes and not the ones sent.
    peer.Send(localId, Packet(SteamSessionLight::kVoicePort, plat::steam::testing::EncodeVoice(pcm.data(), 4)),
              k_EP2PSendUnreliableNoDelay);
    Settle(2);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0], pcm);
    EXPECT_TRUE(session->IsMemberTalking(player));
    // With member voice off the session answers for nobody, whatever the chat knows.
    ZKJTD::LibrarySettings::GetInstance()->memberVoiceEnabled = false;
    EXPECT_FALSE(session->IsMemberTalking(player));
    EXPECT_FALSE(session->IsMemberInVoiceChat(player));
    // The setting is shared by the whole process; left off, it would silence the voice queries of
    // tests that run later.
    ZKJTD::LibrarySettings::GetInstance()->memberVoiceEnabled = true;

    ASSERT_TRUE(session->LeaveSession(ZKJTD::SessionLight::kReasonApplicationLeave));
    Settle(6);
    // The leave has to take the session out of the process's voice chat, which lives on after it,
    // and only then is the listener removed.
    EXPECT_EQ(repository->GetVoiceChat()->GetChatSessionCount(), 0u);
    repository->SetVoiceChatListener(nullptr);
}

// ---- the size bound ----

TEST_F(SteamSessionLightTest, APacketAboveWhatItsSenderMaySendIsRefusedWithItsSendersSession) {
    struct Case {
        const char* name;
        std::uint16_t port;
        std::uint32_t payload;
    };
    // Above the largest channel's send size + 2 (no block is taken for it, whatever the port),
    // and above its own port's send size.
    const Case cases[] = {{"beyond every channel", kDataPort, 16385},
                          {"beyond the control channel", kControlPort, 2049},
                          {"beyond every channel on the voice port", SteamSessionLight::kVoicePort, 20000}};
    // Room for the local player, the well-behaved peer and the three senders, so no join fails for
    // lack of a member.
    MakeSession(8);
    HostLobby();
    ScriptedPeer& other = AddPeer("other");
    JoinPeer(other);
    std::vector<ScriptedPeer*> senders;
    for (const Case& c : cases) {
        senders.push_back(&AddPeer(c.name));
        JoinPeer(*senders.back());
    }
    for (size_t i = 0; i < senders.size(); ++i) {
        // With its two port bytes the first packet is 16387 bytes long, one above the bound of
        // 16386. The control packet, 2051 bytes, is well below that bound and is caught only by
        // the limit of its own port, 2048.
        ASSERT_TRUE(senders[i]->Send(localId, Packet(cases[i].port, Bytes(cases[i].payload, 1))));
        ASSERT_TRUE(senders[i]->Send(localId, Packet(kDataPort, {1, 2})));  // queued behind it: dropped with it
    }
    // Sent last, behind all the refused packets: reading must go on after a sender has been cut
    // off, or this byte would never arrive.
    ASSERT_TRUE(other.Send(localId, Packet(kDataPort, {3})));
    Settle(4);
    EXPECT_EQ(log.Count(u"受信パケットが許容サイズを超えているので送信元との接続を閉じます。"), 3);
    for (size_t i = 0; i < senders.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto leaves = LeavesOf(senders[i]->Id());
        ASSERT_EQ(leaves.size(), 1u);
        EXPECT_EQ(leaves[0].reason, SteamSessionLight::kReasonOversizedPacket);
    }
    // The large packet on the voice port is stopped before the port is served, so the voice chat
    // sees nothing of it.
    EXPECT_TRUE(voice.received.empty());
    ZKIO::ZKInputStream* stream = DataStreamOf(other.Id());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetRemainingSize(), 1u);
    session->ReleaseInputStream(stream);
}

TEST_F(SteamSessionLightTest, TheLargestAllowedPacketsReachTheirStreams) {
    ScriptedPeer& peer = HostWithPeer();
    // 16384 bytes, the data channel's send size, plus two for the port. The packet below is
    // exactly this long, so the bound itself is still allowed.
    ASSERT_EQ(session->GetPacketSizeBound(), 16386u);
    peer.Send(localId, Packet(kDataPort, Bytes(16384, 3)));
    Settle(2);
    ZKIO::ZKInputStream* stream = DataStreamOf(peer.Id());
    EXPECT_EQ(stream->GetRemainingSize(), 16384u);
    session->ReleaseInputStream(stream);
    EXPECT_TRUE(LeavesOf(peer.Id()).empty());
}

// ---- packets of members still to be made ----

TEST_F(SteamSessionLightTest, APacketArrivingBeforeItsMemberIsHeldAndDeliveredOnceTheMemberExists) {
    MakeSession();
    const std::uint64_t lobby = HostLobby();
    ScriptedPeer& peer = AddPeer("early");
    // The session with the peer is open already (as when the request was answered between the
    // step's notices and its packets), so the packet is readable before the chat update is seen.
    SteamNetworking()->AcceptP2PSessionWithUser(CSteamID(peer.Id()));
    peer.JoinLobby(lobby);
    peer.SendControl(localId, 12);
    // Steps the session without running callbacks first, so the chat update is not delivered yet
    // and the packet is seen before its sender has a member.
    session->Update();
    EXPECT_EQ(session->GetHeldPacketCount(), 1u);
    // Settling delivers the chat update; the member is made and then receives the held packet.
    Settle(6);
    EXPECT_EQ(session->GetHeldPacketCount(), 0u);
    // Its connection check was answered, and its member joined.
    const std::vector<int> sent = peer.ControlIdsFrom(localId);
    // 36 is the answer to the peer's check. It is searched for because the session sends its own
    // check, 12, as well, and the order of the two does not matter here.
    EXPECT_NE(std::find(sent.begin(), sent.end(), 36), sent.end());
    EXPECT_EQ(JoinEventsOf(peer.Id()), 1);
}

TEST_F(SteamSessionLightTest, TheHeldQueueIsBoundedAndForgetsASenderThatLeavesTheLobby) {
    HostWithPeer(2);
    // The capacity is used up: this lobby member never gets a member object.
    ScriptedPeer& extra = AddPeer("extra");
    JoinPeer(extra);
    // Each packet carries one byte. Twenty are sent and four are logged as dropped, so the queue
    // holds sixteen at most.
    for (int i = 0; i < 20; ++i) extra.Send(localId, Packet(kDataPort, {static_cast<std::uint8_t>(i)}));
    Settle(2);
    EXPECT_EQ(session->GetHeldPacketCount(), SteamSessionLight::kHeldPacketLimit);
    EXPECT_EQ(log.Count(u"メンバー作成前のパケットがこれ以上保持できないので捨てます。"), 4);
    extra.LeaveLobby(session->GetLobbyId());
    Settle(2);
    // The held packets go with the player that leaves the lobby. Otherwise they would take up the
    // queue for good, as no member will ever collect them.
    EXPECT_EQ(session->GetHeldPacketCount(), 0u);
}

}  // namespace SteamSessionLightTest
