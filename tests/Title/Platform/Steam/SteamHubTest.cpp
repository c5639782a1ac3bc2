// The in-process hub: lobbies with their call results and member changes, names in shared
// lobbies, call-result delivery, and peers' own packet queues.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/Steam/SteamFriends.h"
#include "Platform/Steam/SteamHub.h"
#include "Platform/Steam/SteamMatchmaking.h"
#include "Platform/Steam/SteamNetworking.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamHubTest {

namespace testing = plat::steam::testing;
using plat::steam::Context;
using plat::steam::Hub;
using plat::steam::ReceivedCallback;

// Records what the default user's registered objects receive, in order.
struct Recorder {
    struct Entry {
        int32_t id;
        uint64_t lobby;
        uint64_t user;
        uint32_t value;  // result, response or change flags
    };
    std::vector<Entry> entries;

    void OnCreated(LobbyCreated_t* p, bool) { entries.push_back({513, p->m_ulSteamIDLobby, 0, uint32_t(p->m_eResult)}); }
    void OnEntered(LobbyEnter_t* p, bool) {
        entries.push_back({504, p->m_ulSteamIDLobby, 0, p->m_EChatRoomEnterResponse});
    }
    void OnChat(LobbyChatUpdate_t* p) {
        entries.push_back({506, p->m_ulSteamIDLobby, p->m_ulSteamIDUserChanged, p->m_rgfChatMemberStateChange});
    }
    void OnPersona(PersonaStateChange_t* p) { entries.push_back({304, 0, p->m_ulSteamID, uint32_t(p->m_nChangeFlags)}); }

    CCallback<Recorder, LobbyChatUpdate_t> chat;
    CCallback<Recorder, PersonaStateChange_t> persona;
    CCallResult<Recorder, LobbyCreated_t> created;
    CCallResult<Recorder, LobbyEnter_t> entered;
};

class SteamHubFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testing::Reset();
        ASSERT_TRUE(SteamAPI_Init());
        mm = SteamMatchmaking();
        ASSERT_NE(mm, nullptr);
        // Registered after the reset, which drops every registration.
        recorder.chat.Register(&recorder, &Recorder::OnChat);
        recorder.persona.Register(&recorder, &Recorder::OnPersona);
    }
    void TearDown() override {
        SteamAPI_Shutdown();
        testing::Reset();
        ZKKR::SetClock(nullptr);
    }
    // The default user creates a lobby and receives its id.
    uint64_t CreateLobby(int32_t maxMembers = 4) {
        recorder.created.Set(mm->CreateLobby(k_ELobbyTypePublic, maxMembers), &recorder, &Recorder::OnCreated);
        SteamAPI_RunCallbacks();
        return recorder.entries.empty() ? 0 : recorder.entries.back().lobby;
    }
    // The peer joins and answers the response its call result carries.
    static uint32_t PeerJoins(Context& peer, uint64_t lobby) {
        const SteamAPICall_t call = peer.Matchmaking()->JoinLobby(CSteamID(lobby));
        peer.RunCallbacks();
        for (const ReceivedCallback& got : peer.TakeCallbacks())
            if (got.id == LobbyEnter_t::k_iCallback && got.call == call)
                return got.As<LobbyEnter_t>().m_EChatRoomEnterResponse;
        return 0;
    }
    std::vector<uint64_t> Members(ISteamMatchmaking* view, uint64_t lobby) {
        std::vector<uint64_t> members;
        for (int32_t i = 0; i < view->GetNumLobbyMembers(CSteamID(lobby)); ++i)
            members.push_back(view->GetLobbyMemberByIndex(CSteamID(lobby), i).ConvertToUint64());
        return members;
    }

    ISteamMatchmaking* mm = nullptr;
    Recorder recorder;
};

TEST_F(SteamHubFixture, ACreatedLobbyIsOwnedByItsCreatorAndIdsLieInTheirOwnRanges) {
    const uint64_t self = testing::kDefaultSteamId;
    Context& peer = Hub::AddPeer("Peer");
    const uint64_t lobby = CreateLobby(3);
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].value, 1u);
    EXPECT_FALSE(recorder.created.IsActive());
    EXPECT_GE(lobby, testing::kFirstLobbyId);
    EXPECT_GE(peer.SteamId(), testing::kFirstPeerId);
    EXPECT_LT(peer.SteamId(), testing::kFirstLobbyId);
    EXPECT_EQ(Hub::Find(peer.SteamId()), &peer);
    EXPECT_EQ(Hub::Find(lobby), nullptr);

    EXPECT_EQ(mm->GetLobbyOwner(CSteamID(lobby)).ConvertToUint64(), self);
    EXPECT_EQ(Members(mm, lobby), std::vector<uint64_t>{self});
    // Outsiders see nothing of it.
    EXPECT_EQ(peer.Matchmaking()->GetNumLobbyMembers(CSteamID(lobby)), 0);
    EXPECT_FALSE(peer.Matchmaking()->GetLobbyOwner(CSteamID(lobby)).IsValid());

    const std::vector<testing::LobbyInfo> lobbies = testing::GetLobbies();
    ASSERT_EQ(lobbies.size(), 1u);
    EXPECT_EQ(lobbies[0].maxMembers, 3);
    EXPECT_EQ(lobbies[0].type, int32_t(k_ELobbyTypePublic));
}

TEST_F(SteamHubFixture, TheCreationScriptGivesAnotherResultNoAnswerOrAFailedCall) {
    testing::SetCreateLobbyScript({2, true, false});
    CreateLobby();
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].value, 2u);
    EXPECT_EQ(recorder.entries[0].lobby, 0u);
    EXPECT_TRUE(testing::GetLobbies().empty());

    testing::SetCreateLobbyScript({1, false, false});
    const SteamAPICall_t silent = mm->CreateLobby(k_ELobbyTypePublic, 4);
    EXPECT_NE(silent, k_uAPICallInvalid);
    recorder.created.Set(silent, &recorder, &Recorder::OnCreated);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(recorder.entries.size(), 1u);
    EXPECT_TRUE(recorder.created.IsActive());

    testing::SetCreateLobbyScript({1, true, true});
    EXPECT_EQ(mm->CreateLobby(k_ELobbyTypePublic, 4), k_uAPICallInvalid);
}

TEST_F(SteamHubFixture, JoinsAnswerSuccessFullOrUnknownAndEarlierMembersHearFirst) {
    const uint64_t lobby = CreateLobby(2);
    Context& first = Hub::AddPeer("First");
    Context& second = Hub::AddPeer("Second");

    const SteamAPICall_t call = first.Matchmaking()->JoinLobby(CSteamID(lobby));
    // The owner's chat update was queued before the joiner's answer: the owner sees the joiner
    // in the member list and hears of it at its next run.
    SteamAPI_RunCallbacks();
    ASSERT_EQ(recorder.entries.size(), 2u);
    EXPECT_EQ(recorder.entries[1].id, 506);
    EXPECT_EQ(recorder.entries[1].user, first.SteamId());
    EXPECT_EQ(recorder.entries[1].value, uint32_t(k_EChatMemberStateChangeEntered));
    first.RunCallbacks();
    const std::vector<ReceivedCallback> got = first.TakeCallbacks();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].call, call);
    EXPECT_EQ(got[0].As<LobbyEnter_t>().m_EChatRoomEnterResponse, uint32_t(k_EChatRoomEnterResponseSuccess));
    EXPECT_EQ(got[0].As<LobbyEnter_t>().m_ulSteamIDLobby, lobby);

    EXPECT_EQ(PeerJoins(second, lobby), uint32_t(k_EChatRoomEnterResponseFull));
    EXPECT_EQ(PeerJoins(second, testing::kFirstLobbyId + 99), uint32_t(k_EChatRoomEnterResponseDoesntExist));
    // A member joining again is answered yes and changes nothing.
    EXPECT_EQ(PeerJoins(first, lobby), uint32_t(k_EChatRoomEnterResponseSuccess));

    const std::vector<uint64_t> expected{testing::kDefaultSteamId, first.SteamId()};
    EXPECT_EQ(Members(mm, lobby), expected);
    EXPECT_EQ(Members(first.Matchmaking(), lobby), expected);
    EXPECT_TRUE(first.Friends()->IsUserInSource(CSteamID(testing::kDefaultSteamId), CSteamID(lobby)));
    EXPECT_TRUE(SteamFriends()->IsUserInSource(CSteamID(first.SteamId()), CSteamID(lobby)));
    EXPECT_FALSE(SteamFriends()->IsUserInSource(CSteamID(second.SteamId()), CSteamID(lobby)));
    // An outsider cannot ask about the lobby's members.
    EXPECT_FALSE(second.Friends()->IsUserInSource(CSteamID(first.SteamId()), CSteamID(lobby)));
    SteamAPI_RunCallbacks();
    EXPECT_EQ(recorder.entries.size(), 2u) << "neither the refused joins nor the repeated one reach the owner";
}

TEST_F(SteamHubFixture, LeavingPassesOwnershipToTheEarliestAndAnEmptyLobbyIsGone) {
    const uint64_t lobby = CreateLobby(8);
    Context& a = Hub::AddPeer("A");
    Context& b = Hub::AddPeer("B");
    Context& c = Hub::AddPeer("C");
    ASSERT_EQ(PeerJoins(a, lobby), 1u);
    ASSERT_EQ(PeerJoins(b, lobby), 1u);
    ASSERT_EQ(PeerJoins(c, lobby), 1u);
    a.TakeCallbacks();
    b.RunCallbacks();
    b.TakeCallbacks();

    mm->LeaveLobby(CSteamID(lobby));
    EXPECT_EQ(a.Matchmaking()->GetLobbyOwner(CSteamID(lobby)).ConvertToUint64(), a.SteamId());
    EXPECT_EQ(mm->GetNumLobbyMembers(CSteamID(lobby)), 0);
    b.RunCallbacks();
    const std::vector<ReceivedCallback> heard = b.TakeCallbacks();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].As<LobbyChatUpdate_t>().m_ulSteamIDUserChanged, testing::kDefaultSteamId);
    EXPECT_EQ(heard[0].As<LobbyChatUpdate_t>().m_rgfChatMemberStateChange, uint32_t(k_EChatMemberStateChangeLeft));

    // A vanished client leaves as disconnected; the owner vanishing passes ownership on.
    Hub::Vanish(a);
    EXPECT_TRUE(a.IsGone());
    EXPECT_EQ(b.Matchmaking()->GetLobbyOwner(CSteamID(lobby)).ConvertToUint64(), b.SteamId());
    b.RunCallbacks();
    const std::vector<ReceivedCallback> vanished = b.TakeCallbacks();
    ASSERT_EQ(vanished.size(), 1u);
    EXPECT_EQ(vanished[0].As<LobbyChatUpdate_t>().m_rgfChatMemberStateChange,
              uint32_t(k_EChatMemberStateChangeDisconnected));
    EXPECT_EQ(a.Matchmaking()->JoinLobby(CSteamID(lobby)), k_uAPICallInvalid);

    b.Matchmaking()->LeaveLobby(CSteamID(lobby));
    c.Matchmaking()->LeaveLobby(CSteamID(lobby));
    EXPECT_TRUE(testing::GetLobbies().empty());
    EXPECT_EQ(PeerJoins(b, lobby), uint32_t(k_EChatRoomEnterResponseDoesntExist));
}

TEST_F(SteamHubFixture, ACallResultArrivesOnceACancelledOneNeverAndAnEarlyOneWaitsForItsObject) {
    // Answered before its object is registered: it waits.
    const SteamAPICall_t early = mm->CreateLobby(k_ELobbyTypePublic, 4);
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(recorder.entries.empty());
    recorder.created.Set(early, &recorder, &Recorder::OnCreated);
    SteamAPI_RunCallbacks();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(recorder.entries.size(), 1u);

    // Cancelled while their answers wait.
    recorder.created.Set(mm->CreateLobby(k_ELobbyTypePublic, 4), &recorder, &Recorder::OnCreated);
    recorder.created.Cancel();
    recorder.entered.Set(mm->JoinLobby(CSteamID(testing::kFirstLobbyId)), &recorder, &Recorder::OnEntered);
    recorder.entered.Cancel();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(recorder.entries.size(), 1u);

    // A second Set gives up the first call.
    const SteamAPICall_t first = mm->CreateLobby(k_ELobbyTypePublic, 4);
    const SteamAPICall_t second = mm->CreateLobby(k_ELobbyTypePublic, 4);
    recorder.created.Set(first, &recorder, &Recorder::OnCreated);
    recorder.created.Set(second, &recorder, &Recorder::OnCreated);
    SteamAPI_RunCallbacks();
    ASSERT_EQ(recorder.entries.size(), 2u);
    EXPECT_EQ(recorder.entries[1].lobby, testing::GetLobbies().back().id);

    // Every delivery is in the log, in order.
    const std::vector<ReceivedCallback> delivered = testing::GetDeliveredCallbacks();
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(delivered.back().call, second);
}

TEST_F(SteamHubFixture, NamesAreKnownInASharedLobbyAndAWithheldNameComesWithAPersonaChange) {
    Context& peer = Hub::AddPeer("Wanderer");
    Context& stranger = Hub::AddPeer("Stranger");
    EXPECT_STREQ(peer.Friends()->GetPersonaName(), "Wanderer");
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(CSteamID(peer.SteamId())), "");
    const uint64_t lobby = CreateLobby();
    testing::WithholdPersonaName(peer.SteamId(), true);
    ASSERT_EQ(PeerJoins(peer, lobby), 1u);
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(CSteamID(peer.SteamId())), "");
    EXPECT_STREQ(peer.Friends()->GetFriendPersonaName(CSteamID(testing::kDefaultSteamId)), "Player");
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(CSteamID(stranger.SteamId())), "");

    testing::WithholdPersonaName(peer.SteamId(), false);
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(CSteamID(peer.SteamId())), "Wanderer");
    SteamAPI_RunCallbacks();
    ASSERT_FALSE(recorder.entries.empty());
    EXPECT_EQ(recorder.entries.back().id, 304);
    EXPECT_EQ(recorder.entries.back().user, peer.SteamId());
    EXPECT_EQ(recorder.entries.back().value, uint32_t(k_EPersonaChangeName));
}

TEST_F(SteamHubFixture, PeersExchangePacketsThroughTheirOwnQueuesWithSessionRequests) {
    Context& peer = Hub::AddPeer("Peer");
    ISteamNetworking* net = SteamNetworking();
    const uint8_t hello[] = {1, 2, 3};
    ASSERT_TRUE(net->SendP2PPacket(CSteamID(peer.SteamId()), hello, sizeof(hello), k_EP2PSendReliable, 0));

    // The peer holds it until it accepts the session it was asked for.
    ISteamNetworking* peerNet = peer.Networking();
    uint32_t size = 0;
    EXPECT_FALSE(peerNet->IsP2PPacketAvailable(&size, 0));
    peer.RunCallbacks();
    const std::vector<ReceivedCallback> got = peer.TakeCallbacks();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, P2PSessionRequest_t::k_iCallback);
    EXPECT_EQ(got[0].As<P2PSessionRequest_t>().m_steamIDRemote.ConvertToUint64(), testing::kDefaultSteamId);
    ASSERT_TRUE(peerNet->AcceptP2PSessionWithUser(CSteamID(testing::kDefaultSteamId)));
    uint8_t buffer[8] = {};
    CSteamID from;
    ASSERT_TRUE(peerNet->ReadP2PPacket(buffer, sizeof(buffer), &size, &from, 0));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(from.ConvertToUint64(), testing::kDefaultSteamId);

    // The answer reaches the default user at once: it opened the session by sending.
    const uint8_t reply[] = {9, 8};
    ASSERT_TRUE(peerNet->SendP2PPacket(CSteamID(testing::kDefaultSteamId), reply, sizeof(reply), k_EP2PSendReliable, 0));
    ASSERT_TRUE(net->ReadP2PPacket(buffer, sizeof(buffer), &size, &from, 0));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(from.ConvertToUint64(), peer.SteamId());

    ASSERT_EQ(testing::GetP2PSends(peer).size(), 1u);
    EXPECT_EQ(testing::GetP2PSends(peer)[0].to, testing::kDefaultSteamId);
    EXPECT_EQ(testing::GetP2PSends(Hub::Default()).size(), 1u);
    EXPECT_EQ(testing::GetP2PSessions(peer), std::vector<uint64_t>{testing::kDefaultSteamId});

    // A vanished peer sends nothing and what goes to it is lost.
    Hub::Vanish(peer);
    EXPECT_FALSE(peerNet->SendP2PPacket(CSteamID(testing::kDefaultSteamId), reply, sizeof(reply), k_EP2PSendReliable, 0));
    EXPECT_TRUE(net->SendP2PPacket(CSteamID(peer.SteamId()), hello, sizeof(hello), k_EP2PSendReliable, 0));
    EXPECT_FALSE(peerNet->IsP2PPacketAvailable(&size, 0));
}

TEST_F(SteamHubFixture, AJoinersFirstPacketReachesTheOwnerAfterItsArrival) {
    const uint64_t lobby = CreateLobby();
    Context& peer = Hub::AddPeer("Peer");
    ASSERT_NE(peer.Matchmaking()->JoinLobby(CSteamID(lobby)), k_uAPICallInvalid);
    const uint8_t hello[] = {7};
    ASSERT_TRUE(peer.Networking()->SendP2PPacket(CSteamID(testing::kDefaultSteamId), hello, 1, k_EP2PSendReliable, 0));
    SteamAPI_RunCallbacks();
    std::vector<int32_t> ids;
    for (const ReceivedCallback& got : testing::GetDeliveredCallbacks()) ids.push_back(got.id);
    // The creation's answer, then the member's arrival, then its session request.
    EXPECT_EQ(ids, (std::vector<int32_t>{LobbyCreated_t::k_iCallback, LobbyChatUpdate_t::k_iCallback,
                                         P2PSessionRequest_t::k_iCallback}));
}

TEST_F(SteamHubFixture, AnUnansweredSessionRequestFailsAtTheSenderAfterTenSeconds) {
    ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    struct Failures {
        std::vector<uint64_t> remotes;
        void On(P2PSessionConnectFail_t* p) { remotes.push_back(p->m_steamIDRemote.ConvertToUint64()); }
        CCallback<Failures, P2PSessionConnectFail_t> callback{this, &Failures::On};
    } failures;
    Context& peer = Hub::AddPeer("Peer");
    const uint8_t byte = 1;
    ASSERT_TRUE(SteamNetworking()->SendP2PPacket(CSteamID(peer.SteamId()), &byte, 1, k_EP2PSendReliable, 0));
    ASSERT_TRUE(peer.Networking()->SendP2PPacket(CSteamID(0x0110000100000999ull), &byte, 1, k_EP2PSendReliable, 0));
    clock.AdvanceMilliseconds(9999);
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(failures.remotes.empty());
    clock.AdvanceMilliseconds(1);
    SteamAPI_RunCallbacks();  // the expiry, and its notice in the same run
    EXPECT_EQ(failures.remotes, std::vector<uint64_t>{peer.SteamId()});

    // And the other way: the default user never answers the peer's request.
    Context& other = Hub::AddPeer("Other");
    ASSERT_TRUE(other.Networking()->SendP2PPacket(CSteamID(testing::kDefaultSteamId), &byte, 1, k_EP2PSendReliable, 0));
    clock.AdvanceMilliseconds(10000);
    SteamAPI_RunCallbacks();
    other.RunCallbacks();
    const std::vector<ReceivedCallback> got = other.TakeCallbacks();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, P2PSessionConnectFail_t::k_iCallback);
    EXPECT_EQ(got[0].As<P2PSessionConnectFail_t>().m_steamIDRemote.ConvertToUint64(), testing::kDefaultSteamId);
    EXPECT_EQ(got[0].As<P2PSessionConnectFail_t>().m_eP2PSessionError, 4);
}

TEST_F(SteamHubFixture, LobbyCallsFromManyThreadsKeepEveryMemberAndEveryAnswer) {
    const uint64_t lobby = CreateLobby(250);
    std::vector<Context*> peers;
    for (int i = 0; i < 8; ++i) peers.push_back(&Hub::AddPeer("P" + std::to_string(i)));
    std::vector<std::thread> threads;
    for (Context* peer : peers)
        threads.emplace_back([peer, lobby] {
            for (int round = 0; round < 20; ++round) {
                peer->Matchmaking()->JoinLobby(CSteamID(lobby));
                peer->Matchmaking()->LeaveLobby(CSteamID(lobby));
            }
            peer->Matchmaking()->JoinLobby(CSteamID(lobby));
        });
    std::thread runner([] {
        for (int i = 0; i < 50; ++i) SteamAPI_RunCallbacks();
    });
    for (std::thread& thread : threads) thread.join();
    runner.join();
    EXPECT_EQ(mm->GetNumLobbyMembers(CSteamID(lobby)), 9);
    EXPECT_EQ(mm->GetLobbyOwner(CSteamID(lobby)).ConvertToUint64(), testing::kDefaultSteamId);
    for (Context* peer : peers) {
        peer->RunCallbacks();
        int answers = 0;
        for (const ReceivedCallback& got : peer->TakeCallbacks()) answers += got.id == LobbyEnter_t::k_iCallback;
        EXPECT_EQ(answers, 21);
    }
}

}  // namespace SteamHubTest
