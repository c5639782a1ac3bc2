#include "ApplicationLibrary/Tessaline2/Source/SteamVoiceChat.h"

#include <gtest/gtest.h>

#include <vector>

#include "ApplicationLibrary/Tessaline2/JTRefusingAllocator.h"
#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTExternalVoiceListener.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManagerRepository.h"
#include "Platform/Steam/SteamNetworking.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamVoiceChatTest {

namespace testing = plat::steam::testing;
using ZKJTD::SteamVoiceChat;

constexpr zk_uint64 kLobbyA = 0x0186000000000001ull;
constexpr zk_uint64 kLobbyB = 0x0186000000000002ull;
constexpr zk_uint64 kSelf = testing::kDefaultSteamId;
constexpr zk_uint64 kPeerA = 0x0110000100000201ull;
constexpr zk_uint64 kPeerB = 0x0110000100000202ull;

class RecordingListener : public ZKJT::JTExternalVoiceListener {
public:
    struct Heard {
        zk_int32 index;
        std::vector<zk_uint8> sound;
    };
    zk_int32 OnVoice(zk_int32 memberIndex, const void* data, zk_uint32 size) override {
        const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
        heard.push_back({memberIndex, std::vector<zk_uint8>(bytes, bytes + size)});
        return 0;
    }
    std::vector<Heard> heard;
};

class SteamVoiceChatFixture : public JTTestSupport::SessionLibraryTest {
protected:
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ASSERT_TRUE(SteamAPI_Init());
        ZKJTD::SessionManagerRepository::GetInstance()->SetVoiceChatListener(&listener);
    }
    void TearDown() override {
        if (chat != nullptr) chat->Unref();
        ZKJTD::SessionManagerRepository::GetInstance()->SetVoiceChatListener(nullptr);
        ZKJTD::LibrarySettings::GetInstance()->titleVoiceChatEnabled = true;
        SteamAPI_Shutdown();
        SessionLibraryTest::TearDown();
    }
    void MakeChat() {
        chat = SteamVoiceChat::Create();
        ASSERT_NE(chat, nullptr);
        chat->AddRef();
    }
    // A lobby's chat with the own user and the given peers, joined in that order.
    void Join(zk_uint64 lobby, std::initializer_list<zk_uint64> peers) {
        ASSERT_TRUE(chat->JoinChat(lobby, SteamVoiceChat::kVoicePort, 4));
        ASSERT_TRUE(chat->AddChatMember(lobby, kSelf));
        for (zk_uint64 peer : peers) ASSERT_TRUE(chat->AddChatMember(lobby, peer));
    }
    void Receive(zk_uint64 lobby, zk_uint64 from, const std::vector<zk_uint8>& pcm) {
        const std::vector<uint8_t> voice = testing::EncodeVoice(pcm.data(), uint32_t(pcm.size()));
        chat->OnReceiveVoice(lobby, from, voice.data(), zk_uint32(voice.size()));
    }

    RecordingListener listener;
    SteamVoiceChat* chat = nullptr;
};

TEST_F(SteamVoiceChatFixture, WithoutAListenerTheChatDoesNotStart) {
    ZKJTD::SessionManagerRepository::GetInstance()->SetVoiceChatListener(nullptr);
    MakeChat();
    EXPECT_FALSE(chat->JoinChat(kLobbyA, SteamVoiceChat::kVoicePort, 4));
    EXPECT_TRUE(log.Has(u"ボイスチャット用のリスナーが設定されていません。", ZKJT::LOG_LEVEL_ERROR));
    EXPECT_FALSE(chat->IsInitialized());
    EXPECT_FALSE(testing::IsVoiceRecording());
    EXPECT_EQ(chat->GetChatSessionCount(), 0u);
}

TEST_F(SteamVoiceChatFixture, RejoiningMakesALobbyActiveAgainAndLeavingTheLastStopsRecording) {
    MakeChat();
    Join(kLobbyA, {kPeerA});
    EXPECT_TRUE(testing::IsVoiceRecording());
    Join(kLobbyB, {kPeerB});
    EXPECT_EQ(chat->GetActiveLobby(), kLobbyB);

    ASSERT_TRUE(chat->JoinChat(kLobbyA, SteamVoiceChat::kVoicePort, 4));
    EXPECT_EQ(chat->GetActiveLobby(), kLobbyA);
    EXPECT_EQ(chat->GetChatSessionCount(), 2u);
    EXPECT_EQ(log.Count(u"既にリストに存在するので優先度だけ引き上げます。"), 1);
    EXPECT_TRUE(chat->IsChatMember(kLobbyA, kPeerA)) << "the re-joined session keeps its members";

    chat->LeaveChat(kLobbyB);  // inactive: the active chat stays
    EXPECT_EQ(chat->GetActiveLobby(), kLobbyA);
    EXPECT_EQ(chat->GetChatSessionCount(), 1u);
    EXPECT_TRUE(testing::IsVoiceRecording());

    chat->LeaveChat(kLobbyA);
    EXPECT_EQ(chat->GetActiveLobby(), 0u);
    EXPECT_FALSE(chat->IsInitialized());
    EXPECT_FALSE(testing::IsVoiceRecording());
    EXPECT_EQ(testing::GetVoiceCalls().stopRecording, 1);

    // The next join starts the system again.
    Join(kLobbyB, {});
    EXPECT_TRUE(chat->IsInitialized());
    EXPECT_EQ(testing::GetVoiceCalls().startRecording, 2);
}

TEST_F(SteamVoiceChatFixture, LeavingTheActiveChatMakesTheLastRemainingOneActive) {
    MakeChat();
    Join(kLobbyA, {});
    Join(kLobbyB, {});
    chat->LeaveChat(kLobbyB);
    EXPECT_EQ(chat->GetActiveLobby(), kLobbyA);
    EXPECT_TRUE(chat->IsInitialized());
}

TEST_F(SteamVoiceChatFixture, OnlyTheActiveChatsMembersAreHeard) {
    MakeChat();
    Join(kLobbyA, {kPeerA});
    Join(kLobbyB, {kPeerB, kPeerA});
    const std::vector<zk_uint8> pcm = {1, 2, 3, 4, 5};

    Receive(kLobbyA, kPeerA, pcm);  // a member of the inactive chat
    Receive(kLobbyB, 0x0110000100000999ull, pcm);  // not a member
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_FALSE(chat->IsTalking(kLobbyA, kPeerA));

    Receive(kLobbyB, kPeerA, pcm);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].index, 2) << "its place in the active chat's members";
    EXPECT_EQ(listener.heard[0].sound, pcm);
    EXPECT_TRUE(chat->IsTalking(kLobbyB, kPeerA));
    EXPECT_FALSE(chat->IsTalking(kLobbyB, kPeerB));
    EXPECT_EQ(testing::GetVoiceCalls().lastSampleRate, SteamVoiceChat::kDecodeSampleRate);

    // Voice that does not decode is only reported.
    const zk_uint8 junk[] = {'X', 'Y', 1, 0, 7};
    chat->OnReceiveVoice(kLobbyB, kPeerB, junk, sizeof(junk));
    EXPECT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(log.Count(u"受信ボイスデータのデコード失敗。", ZKJT::LOG_LEVEL_WARNING), 1);
    EXPECT_FALSE(chat->IsTalking(kLobbyB, kPeerB));
}

TEST_F(SteamVoiceChatFixture, TalkingLastsUntilASendStepAfterTheHoldTime) {
    MakeChat();
    Join(kLobbyA, {kPeerA});
    Receive(kLobbyA, kPeerA, {9, 9});
    clock.AdvanceMilliseconds(1000);
    chat->SendVoice();
    EXPECT_TRUE(chat->IsTalking(kLobbyA, kPeerA)) << "1000 ms exactly still counts";
    clock.AdvanceMilliseconds(1);
    EXPECT_TRUE(chat->IsTalking(kLobbyA, kPeerA)) << "flags fall only in the send step";
    chat->SendVoice();
    EXPECT_FALSE(chat->IsTalking(kLobbyA, kPeerA));
}

TEST_F(SteamVoiceChatFixture, TheSendStepSendsCapturedVoiceToEveryOtherMember) {
    MakeChat();
    Join(kLobbyA, {kPeerA, kPeerB});
    chat->SendVoice();  // nothing captured: nothing sent
    EXPECT_TRUE(testing::GetP2PSends().empty());
    EXPECT_FALSE(chat->IsTalking(kLobbyA, kSelf));

    std::vector<zk_uint8> pcm(500);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = zk_uint8(i);
    testing::InjectVoice(pcm.data(), zk_uint32(pcm.size()));
    chat->SendVoice();
    EXPECT_TRUE(chat->IsTalking(kLobbyA, kSelf));
    const std::vector<testing::P2PSend> sends = testing::GetP2PSends();
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0].to, kPeerA);
    EXPECT_EQ(sends[1].to, kPeerB);
    for (const testing::P2PSend& send : sends) {
        EXPECT_EQ(send.sendType, int32_t(k_EP2PSendUnreliableNoDelay));
        EXPECT_EQ(send.channel, 0);
        ASSERT_GT(send.bytes.size(), 2u);
        EXPECT_EQ(send.bytes[0], 0x14);  // port 10004, little-endian
        EXPECT_EQ(send.bytes[1], 0x27);
        EXPECT_EQ(std::vector<uint8_t>(send.bytes.begin() + 2, send.bytes.end()),
                  testing::EncodeVoice(pcm.data(), zk_uint32(pcm.size())));
    }

    testing::RefuseP2PSends(true);
    testing::InjectVoice(pcm.data(), 10);
    chat->SendVoice();
    EXPECT_EQ(log.Count(u"ボイスパケット送信失敗。", ZKJT::LOG_LEVEL_WARNING), 2);
}

TEST_F(SteamVoiceChatFixture, TitleVoiceOffSilencesTalkingButMembershipStillAnswers) {
    MakeChat();
    Join(kLobbyA, {kPeerA});
    Receive(kLobbyA, kPeerA, {1});
    ZKJTD::LibrarySettings::GetInstance()->titleVoiceChatEnabled = false;
    EXPECT_FALSE(chat->IsTalking(kLobbyA, kPeerA));
    EXPECT_TRUE(chat->IsChatMember(kLobbyA, kPeerA));
    Receive(kLobbyA, kPeerA, {2});
    EXPECT_EQ(listener.heard.size(), 1u) << "nothing is received while it is off";
    ZKJTD::LibrarySettings::GetInstance()->titleVoiceChatEnabled = true;
    EXPECT_TRUE(chat->IsTalking(kLobbyA, kPeerA));
}

TEST_F(SteamVoiceChatFixture, MembershipChangesAnswerAsTheLobbysSessionAllows) {
    MakeChat();
    Join(kLobbyA, {kPeerA, kPeerB});
    EXPECT_TRUE(chat->RemoveChatMember(kLobbyA, 0x0110000100000999ull));
    EXPECT_TRUE(chat->IsChatMember(kLobbyA, kPeerA));
    EXPECT_TRUE(chat->IsChatMember(kLobbyA, kPeerB));
    EXPECT_TRUE(chat->AddChatMember(kLobbyA, kPeerA));  // present: true, no copy
    EXPECT_FALSE(chat->AddChatMember(kLobbyB, kPeerA));
    EXPECT_FALSE(chat->RemoveChatMember(kLobbyB, kPeerA));

    // The last member takes the removed one's place: kPeerB is now at index 1.
    EXPECT_TRUE(chat->RemoveChatMember(kLobbyA, kSelf));
    Receive(kLobbyA, kPeerA, {7});
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].index, 1);
    EXPECT_FALSE(chat->IsChatMember(kLobbyA, kSelf));
}

TEST_F(SteamVoiceChatFixture, WithoutMemoryAJoinFailsAndTheChatListStaysAsItWas) {
    JTTestSupport::RefusingLibraryAllocator allocator;
    MakeChat();
    ASSERT_TRUE(chat->JoinChat(kLobbyA, SteamVoiceChat::kVoicePort, 0));  // no room reserved
    ASSERT_TRUE(chat->AddChatMember(kLobbyA, kSelf));
    allocator.Refuse(true);
    EXPECT_FALSE(chat->JoinChat(kLobbyB, SteamVoiceChat::kVoicePort, 4));
    EXPECT_FALSE(chat->AddChatMember(kLobbyA, kPeerB));
    EXPECT_EQ(log.Count(u"メモリ不足のためチャットメンバー:"), 1);
    EXPECT_GE(log.Count(u"ネットワークメモリ不足です。"), 1);
    EXPECT_EQ(chat->GetChatSessionCount(), 1u);
    EXPECT_EQ(chat->GetActiveLobby(), kLobbyA);
    allocator.Refuse(false);
    chat->Unref();
    chat = nullptr;
}

TEST_F(SteamVoiceChatFixture, TheRepositoryHoldsTheProcesssOneVoiceChat) {
    SteamVoiceChat* held = ZKJTD::SessionManagerRepository::GetInstance()->GetVoiceChat();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(ZKJTD::SessionManagerRepository::GetInstance()->GetVoiceChat(), held);
    EXPECT_GE(held->GetRefCount(), 1);
}

}  // namespace SteamVoiceChatTest
