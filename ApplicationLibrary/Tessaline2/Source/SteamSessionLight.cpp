// The Steam lobby session: its life, Steam's callbacks, the step's event handling and the packet
// router. Peers are not trusted: a packet's size is bounded before any block is taken for it,
// and a lobby member that sends more than its port allows is disconnected.
#include "ApplicationLibrary/Tessaline2/Source/SteamSessionLight.h"

#include <cstring>

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManagerRepository.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProtocol.h"
#include "ApplicationLibrary/Tessaline2/Source/SessionMemberLight.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamSocketStream.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamVoiceChat.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

namespace ZKJTD {

namespace SteamSessionLightDetail {

// The data type id the Steam session never gives its members a channel for.
constexpr zk_uint32 kExcludedDataTypeId = 0x80000002u;
// The two bytes hold the port, low byte first, ahead of the payload. GetPacketSizeBound counts
// them, while a data type's sendSize covers the payload alone.
constexpr zk_uint32 kPacketHeader = 2;

// Null gives an empty string, so a name that could not be fetched can still go into a log line.
ZKTX::ZKWString FromUtf8(const char* text) {
    ZKTX::ZKWString wide;
    if (text != nullptr) wide.appendConverted(text, -1, ZKTX::CS_UTF8);
    return wide;
}

ZKTX::ZKWString NameOf(const ZKJT::JTPlayerDataHandle& player) {
    ZKTX::ZKWString name;
    player.GetName(&name);
    return name;
}

ZKTX::ZKWString TagOf(const ZKJT::JTPlayerDataHandle& player) {
    ZKTX::ZKWString tag;
    player.GetUserTag(&tag);
    return tag;
}

zk_uint64 ToUint64(const CSteamID& id) { return id.ConvertToUint64(); }

// The process's voice chat, which the repository makes on first use.
class ProcessVoiceChat final : public SteamSessionLight::VoiceChat {
public:
    // The voice chat is fetched anew on each call, and a null one counts as a refusal: the bool
    // methods return false and the others do nothing.
    bool JoinChat(zk_uint64 lobbyId, zk_uint16 port, zk_uint32 memberCount) override {
        SteamVoiceChat* voice = Get();
        return voice != nullptr && voice->JoinChat(lobbyId, port, static_cast<zk_int32>(memberCount));
    }
    void LeaveChat(zk_uint64 lobbyId) override {
        if (SteamVoiceChat* voice = Get()) voice->LeaveChat(lobbyId);
    }
    bool AddChatMember(zk_uint64 lobbyId, zk_uint64 steamId) override {
        SteamVoiceChat* voice = Get();
        return voice != nullptr && voice->AddChatMember(lobbyId, steamId);
    }
    bool RemoveChatMember(zk_uint64 lobbyId, zk_uint64 steamId) override {
        SteamVoiceChat* voice = Get();
        return voice != nullptr && voice->RemoveChatMember(lobbyId, steamId);
    }
    void OnReceiveVoice(zk_uint64 lobbyId, zk_uint64 sender, const void* data, zk_uint32 size) override {
        if (SteamVoiceChat* voice = Get()) voice->OnReceiveVoice(lobbyId, sender, data, size);
    }
    bool IsTalking(zk_uint64 lobbyId, zk_uint64 steamId) override {
        SteamVoiceChat* voice = Get();
        return voice != nullptr && voice->IsTalking(lobbyId, steamId);
    }
    bool IsChatMember(zk_uint64 lobbyId, zk_uint64 steamId) override {
        SteamVoiceChat* voice = Get();
        return voice != nullptr && voice->IsChatMember(lobbyId, steamId);
    }

private:
    static SteamVoiceChat* Get() { return SessionManagerRepository::GetInstance()->GetVoiceChat(); }
};

// The fallback for a session that was constructed without a voice chat of its own.
SteamSessionLight::VoiceChat* GetProcessVoiceChat() {
    static ProcessVoiceChat voice;
    return &voice;
}

}  // namespace SteamSessionLightDetail

// ---- life ----

SteamSessionLight::SteamSessionLight(const JTDataType* dataTypes, zk_uint32 dataTypeCount, ConnectionFilter* filter,
                                     zk_uint32 memberCapacity, VoiceChat* voiceChat)
    : SessionLight(dataTypes, dataTypeCount, filter, memberCapacity),
      m_lobbyId(0),
      m_callbackLobbyId(0),
      m_callbackSessionId(0),
      m_lobbyCreatedArrived(false),
      m_lobbyCreated(),
      m_lobbyEnteredArrived(false),
      m_lobbyEntered(),
      m_events(GetLibraryAllocator()),
      m_lobbyCreateCall(0),
      m_lobbyEnterCall(0),
      m_voiceChat(voiceChat),
      m_heldPackets(GetLibraryAllocator()) {
    // The light session's constructor ran its own SetDataTypes; this one leaves out what the
    // Steam members never carry.
    if (dataTypes != nullptr && dataTypeCount != 0) SetDataTypes(dataTypes, dataTypeCount);
    ClearSteamFields();
    // Room for the whole held queue now, so holding a packet later allocates only its bytes.
    if (!ZKKR::TransactionPoint([&] { m_heldPackets.reserve(kHeldPacketLimit); })) LogOutOfMemory(__FILE__, __LINE__);
    // From here on Steam can call into this object, so the fields the callbacks write have been
    // cleared before.
    m_personaCallback.Register(this, &SteamSessionLight::OnPersonaStateChange);
    m_chatUpdateCallback.Register(this, &SteamSessionLight::OnLobbyChatUpdate);
    m_sessionRequestCallback.Register(this, &SteamSessionLight::OnP2PSessionRequest);
    m_connectFailCallback.Register(this, &SteamSessionLight::OnP2PSessionConnectFail);
    // Clears again after registration, so an event queued while the four callbacks were being
    // registered does not reach the first step.
    ClearSteamFields();
}

SteamSessionLight::~SteamSessionLight() {
    // Callbacks and pending call results are detached first; after that Steam no longer enters
    // this object while its held packets are freed.
    m_personaCallback.Unregister();
    m_chatUpdateCallback.Unregister();
    m_sessionRequestCallback.Unregister();
    m_connectFailCallback.Unregister();
    m_lobbyCreatedResult.Cancel();
    m_lobbyEnteredResult.Cancel();
    ZKKR::ScopedLock lock(GetLock());
    ClearHeldPackets();
}

void SteamSessionLight::ClearSteamFields() {
    // The session's own lobby id, which the step's code reads. The fields below it are shared with
    // Steam's callbacks and therefore change only under m_callbackLock.
    m_lobbyId = 0;
    ZKKR::ScopedLock lock(m_callbackLock);
    m_callbackLobbyId = 0;
    m_callbackSessionId = 0;
    m_lobbyCreatedArrived = false;
    m_lobbyCreated = LobbyCreated_t();
    m_lobbyEnteredArrived = false;
    m_lobbyEntered = LobbyEnter_t();
    m_events.clear();
}

// Keeps two copies of the lobby id: m_lobbyId for code that works on the session, and
// m_callbackLobbyId for OnP2PSessionRequest, which takes only the callback lock. The session id is
// copied at this moment, so it has to be set before this call.
void SteamSessionLight::SetLobbyId(zk_uint64 lobbyId) {
    m_lobbyId = lobbyId;
    ZKKR::ScopedLock lock(m_callbackLock);
    m_callbackLobbyId = lobbyId;
    // The session request's lines name the session without touching the session's own fields.
    m_callbackSessionId = GetSessionId();
}

// Fills the pool that CreateMember draws from, one Steam member per slot of the capacity. With
// capacity 0 the loop makes none, and CreateMember allocates each member when it is needed.
bool SteamSessionLight::ReserveBuffer() {
    if (!SessionLight::ReserveBuffer()) return false;
    ZKKR::ScopedLock lock(GetLock());
    for (zk_uint32 i = 0; i < GetMemberCapacity(); ++i) {
        SteamSessionMemberLight* member = new (GetLibraryAllocator()) SteamSessionMemberLight(this);
        if (member == nullptr) {
            LogOutOfMemory(__FILE__, __LINE__);
            return false;
        }
        ReturnToPool(member);
    }
    return true;
}

bool SteamSessionLight::Initialize() {
    ZKKR::ScopedLock lock(GetLock());
    // Steam returns no matchmaking interface until its API has been initialised, so this check
    // comes before the base session changes anything.
    if (SteamMatchmaking() == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"Steamが初期化されていないため、セッションの初期化に失敗します。");
        return false;
    }
    if (!SessionLight::Initialize()) return false;
    // The setting is scaled from seconds to milliseconds: 2.5 becomes 2500, and a fraction of a
    // millisecond is cut off.
    SetHostAbsenceGrace(static_cast<zk_uint64>(LibrarySettings::GetInstance()->hostAbsenceTime * 1000.0f));
    return true;
}

void SteamSessionLight::Finalize() {
    ZKKR::ScopedLock lock(GetLock());
    // Forgetting the lobby also empties the event queue, so notices for the ended session are not
    // handled by a later one.
    ClearSteamFields();
    ClearHeldPackets();
    SessionLight::Finalize();
}

// Passes a filtered copy to the base session: the types A, 0x80000002 and B arrive there as A and
// B. Member channels, port limits and the packet size bound are all built from that list, so the
// excluded type has no part in them.
void SteamSessionLight::SetDataTypes(const JTDataType* dataTypes, zk_uint32 count) {
    ZKKR::ScopedLock lock(GetLock());
    LibraryVector<JTDataType> kept(ZKKR::GetTemporaryAllocator());
    if (!ZKKR::TransactionPoint([&] { kept.reserve(count); }))
        Log(ZKJT::LOG_LEVEL_ERROR, u"テンポラリヒープ不足のためデータタイプが設定できませんでした。");
    for (zk_uint32 i = 0; i < count; ++i) {
        if (dataTypes[i].id == SteamSessionLightDetail::kExcludedDataTypeId) continue;
        // Each append is guarded by itself, so a type that finds no memory is left out and the
        // loop goes on with the next one.
        ZKKR::TransactionPoint([&] { kept.push_back(dataTypes[i]); });
    }
    SessionLight::SetDataTypes(kept.data(), static_cast<zk_uint32>(kept.size()));
}

SteamSessionLight::VoiceChat* SteamSessionLight::GetVoiceChat() const {
    // A voice chat given to the constructor takes precedence over the process-wide one.
    return m_voiceChat != nullptr ? m_voiceChat : SteamSessionLightDetail::GetProcessVoiceChat();
}

// ---- search result ----

void SteamSessionLight::GetSearchResult(ZKJT::JTSessionSearchResult& result, bool withProperties) {
    ZKKR::ScopedLock lock(GetLock());
    // A search result describes the lobby the session is in, so it can be built only in these two
    // states.
    if (GetState() != STATE_IN_SESSION && GetState() != STATE_GAME) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"セッションに参加していないため、セッションの検索結果が取得できませんでした");
        result = ZKJT::JTSessionSearchResult();
        return;
    }
    if (m_lobbyId == 0) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"ロビーのSteamIDが無効なため、セッションの検索結果が取得できませんでした");
        return;
    }
    Log(ZKJT::LOG_LEVEL_DEBUG, withProperties ? u"プロパティありでセッションの検索結果を作成します"
                                              : u"プロパティなしでセッションの検索結果を作成します");
    ZKJT::JTSessionPropertyList properties;
    if (withProperties && !ZKKR::TransactionPoint([&] {
            properties.assign(GetProperties().begin(), GetProperties().end());
        })) {
        // A copy that ran out of memory is emptied, so the result goes out with no properties
        // rather than with part of them.
        properties.clear();
        LogOutOfMemory(__FILE__, __LINE__);
    }
    const ZKJT::JTPlayerDataHandle host = GetHost();
    ZKTX::ZKWString name;
    host.GetName(&name);
    ZKJT::JTOnlineIDHandle onlineId;
    host.GetOnlineID(&onlineId);
    zk_uint8 data[8];
    // The lobby id is the result's binary data, lowest byte first whatever the host's byte order:
    // 0x0102030405060708 is stored as 08 07 06 05 04 03 02 01. Code that reads it back must use
    // the same order.
    for (int i = 0; i < 8; ++i) data[i] = static_cast<zk_uint8>(m_lobbyId >> (8 * i));
    result = ZKJT::JTSessionSearchResult(properties, name, onlineId, data, sizeof(data));
}

// ---- members ----

SteamSessionMemberLight* SteamSessionLight::FindMemberBySteamId(zk_uint64 steamId) const {
    for (zk_uint32 i = 0; i < GetMemberCount(); ++i) {
        // The cast holds because CreateMember and ReserveBuffer make only Steam members. The
        // search itself takes no lock; the step calls it with the session lock held.
        SteamSessionMemberLight* member = static_cast<SteamSessionMemberLight*>(GetMember(i));
        if (member->GetSteamId() == steamId) return member;
    }
    return nullptr;
}

SessionMemberLight* SteamSessionLight::FindMember(const ZKJT::JTPlayerDataHandle& player) {
    if (!player.IsValid()) return nullptr;
    // Players are matched by Steam id, so two different handles for the same user find the same
    // member.
    return FindMemberBySteamId(player.GetSteamId());
}

// The control type is not part of GetDataTypes, so it is added at the end; without it a member
// would have no channel for the session's own messages. Returns false when the list finds no
// memory.
bool SteamSessionLight::BuildChannelList(LibraryVector<JTDataType>& channels) {
    return ZKKR::TransactionPoint([&] {
        channels.assign(GetDataTypes().begin(), GetDataTypes().end());
        channels.push_back(GetControlDataType());
    });
}

// Gives back a member with its channels ready, or null. The caller owns it until the base session
// has accepted it. A nonzero capacity is a hard limit: an empty pool means failure, not a new
// allocation.
SteamSessionMemberLight* SteamSessionLight::CreateMember(const ZKJT::JTPlayerDataHandle& player) {
    SteamSessionMemberLight* member = nullptr;
    if (GetMemberCapacity() != 0) {
        member = static_cast<SteamSessionMemberLight*>(TakePoolMember());
        if (member == nullptr) {
            Log(ZKJT::LOG_LEVEL_ERROR, u"事前確保した分のメンバー数が既にいっぱいです。");
            return nullptr;
        }
    } else {
        member = new (GetLibraryAllocator()) SteamSessionMemberLight(this);
        if (member == nullptr) {
            LogOutOfMemory(__FILE__, __LINE__);
            return nullptr;
        }
    }
    LibraryVector<JTDataType> channels(ZKKR::GetTemporaryAllocator());
    if (BuildChannelList(channels) &&
        member->InitializeWithChannels(player, channels.data(), static_cast<zk_uint32>(channels.size())))
        return member;
    // The member goes back the way it came. Deleting a pooled one would shrink the pool for the
    // rest of the session, and pooling an allocated one would keep a member that capacity 0 never
    // takes from there.
    if (GetMemberCapacity() != 0) {
        member->Reset();
        ReturnToPool(member);
    } else {
        ZKKR::DeleteObject(member, GetLibraryAllocator());
    }
    return nullptr;
}

// Turns a Steam id into a session member: player handle first, then the member with its channels,
// then its flags, and last the entry in the base session's list. The lobby id must already be set,
// because the host flag is found through it.
bool SteamSessionLight::AddMember(zk_uint64 steamId, bool initial) {
    using namespace SteamSessionLightDetail;
    const zk_int32 sessionId = GetSessionId();
    ISteamFriends* friends = SteamFriends();
    const char* name = friends != nullptr ? friends->GetFriendPersonaName(CSteamID(steamId)) : nullptr;
    if (FindMemberBySteamId(steamId) != nullptr) {
        Log(ZKJT::LOG_LEVEL_INFO, u"既にセッション内に存在するため登録しませんでした：Player=%s SteamId=0x%I64x SessionId=%d",
            FromUtf8(name).c_str(), steamId, sessionId);
        // A user who is already a member counts as success, so a repeated entry notice changes
        // nothing and HandleChatUpdate logs no failure for it.
        return true;
    }
    zk_uint8 binary[8];
    // The online id is made from the Steam id's eight bytes, lowest first, the same order
    // GetSearchResult uses for the lobby id.
    for (int i = 0; i < 8; ++i) binary[i] = static_cast<zk_uint8>(steamId >> (8 * i));
    PlayerDataManager* players = PlayerDataManager::GetInstance();
    const SteamPlayerData data(players->CreateOnlineIDFromBinary(binary, sizeof(binary)), name);
    const ZKJT::JTPlayerDataHandle player = players->GetOrCreateHandle(data);
    if (!player.IsValid()) return false;
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    // The host is whoever owns the lobby at this moment. Without a matchmaking interface the
    // member is added as an ordinary one.
    const bool host =
        matchmaking != nullptr && ToUint64(matchmaking->GetLobbyOwner(CSteamID(m_lobbyId))) == steamId;
    Log(ZKJT::LOG_LEVEL_INFO, u"  追加するセッションプレイヤー :");
    Log(ZKJT::LOG_LEVEL_INFO, u"    ├ Online ID   : %s", TagOf(player).c_str());
    Log(ZKJT::LOG_LEVEL_INFO, u"    ├ Online Name : %s", NameOf(player).c_str());
    Log(ZKJT::LOG_LEVEL_INFO, u"    ├ MemberSteamId: 0x%I64x", steamId);
    Log(ZKJT::LOG_LEVEL_INFO, u"    ├ LobbyId: 0x%I64x", m_lobbyId);
    Log(ZKJT::LOG_LEVEL_INFO, u"    └ Host        : %s", host ? u"true" : u"false");
    SteamSessionMemberLight* member = CreateMember(player);
    if (member == nullptr) return false;
    // The flags and the join request are set before the member enters the list, so whoever finds
    // it there sees it complete.
    member->SetHost(host);
    member->SetInitial(initial);
    member->RequestJoin();
    if (SessionLight::AddMember(member)) return true;
    // The base session refused the member, so it still belongs to this method and is released by
    // the same rule as in CreateMember.
    if (GetMemberCapacity() != 0) {
        member->Reset();
        ReturnToPool(member);
    } else {
        ZKKR::DeleteObject(member, GetLibraryAllocator());
    }
    return false;
}

// ---- streams ----

ZKIO::ZKInputStream* SteamSessionLight::GetInputStream(const JTDataType& type, SessionMemberLight* member) {
    // The local player has no stream, since nothing is sent to oneself over the network. Callers
    // must be ready for null here and for a port without a channel.
    if (member == nullptr || member->IsLocal()) return nullptr;
    const SteamSessionMemberLight::Channel* channel =
        static_cast<SteamSessionMemberLight*>(member)->FindChannel(type.port);
    if (channel == nullptr) return nullptr;
    // The caller receives its own reference and must give it back through ReleaseInputStream.
    channel->input->AddRef();
    return channel->input;
}

void SteamSessionLight::ReleaseInputStream(ZKIO::ZKInputStream* stream) {
    // The cast is right only for streams that came from GetInputStream. Null is accepted, so a
    // failed get needs no special case.
    if (stream != nullptr) static_cast<SteamSocketInputStream*>(stream)->Unref();
}

ZKIO::ZKOutputStream* SteamSessionLight::GetOutputStream(const JTDataType& type, SessionMemberLight* member) {
    if (member == nullptr || member->IsLocal()) return nullptr;
    const SteamSessionMemberLight::Channel* channel =
        static_cast<SteamSessionMemberLight*>(member)->FindChannel(type.port);
    if (channel == nullptr) return nullptr;
    // Counted like the input stream: each successful get needs one ReleaseOutputStream.
    channel->output->AddRef();
    return channel->output;
}

void SteamSessionLight::ReleaseOutputStream(ZKIO::ZKOutputStream* stream) {
    if (stream != nullptr) static_cast<SteamSocketOutputStream*>(stream)->Unref();
}

// ---- connection check ----

bool SteamSessionLight::SendConnectCheckRequest(SessionMemberLight& member) {
    return SendP2PConnectCheck(member.GetPlayer());
}

// First half of the connection check. The message carries nothing but its protocol id; the peer
// answers it in OnP2PConnectCheckRequest, and its answer ends in OnP2PConnectCheckResponce here,
// which marks the member as checked.
bool SteamSessionLight::SendP2PConnectCheck(const ZKJT::JTPlayerDataHandle& player) {
    using namespace SteamSessionLightDetail;
    zk_uint8 bytes[128];
    ZKIO::ZKMemoryOutputStream stream(bytes, sizeof(bytes));
    if (!SendProtocolOnly(stream, ProtocolID_P2PConnectCheckRequest)) return false;
    // SendControlMessage reports success as 0, so any other value means the request did not go
    // out.
    if (SendControlMessage(FindMember(player), bytes, stream.GetSize()) != 0) return false;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"　<%s:%s>へP2P通信の接続確認要求を送信しました：SessionId=%d Time=%I64d",
        NameOf(player).c_str(), TagOf(player).c_str(), GetSessionId(),
        static_cast<zk_int64>(LibrarySettings::GetInstance()->NowMilliseconds()));
    return true;
}

bool SteamSessionLight::SendP2PConnectCheckResponce(const ZKJT::JTPlayerDataHandle& player) {
    using namespace SteamSessionLightDetail;
    zk_uint8 bytes[128];
    ZKIO::ZKMemoryOutputStream stream(bytes, sizeof(bytes));
    if (!SendProtocolOnly(stream, ProtocolID_P2PConnectCheckResponce)) return false;
    if (SendControlMessage(FindMember(player), bytes, stream.GetSize()) != 0) return false;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"　<%s:%s>へP2P通信の接続応答を送信しました：SessionId=%d Time=%I64d",
        NameOf(player).c_str(), TagOf(player).c_str(), GetSessionId(),
        static_cast<zk_int64>(LibrarySettings::GetInstance()->NowMilliseconds()));
    return true;
}

void SteamSessionLight::OnP2PConnectCheckRequest(SessionMemberLight* member, ZKIO::ZKInputStream&) {
    // Answers at once, on the sender's own control channel. The result is not needed: when the
    // answer is lost, the peer's member simply stays unchecked.
    if (member != nullptr) SendP2PConnectCheckResponce(member->GetPlayer());
}

void SteamSessionLight::OnP2PConnectCheckResponce(SessionMemberLight* member, ZKIO::ZKInputStream&) {
    // Only an answer sets this mark; receiving a request proves one direction, while an answer
    // proves that packets travel both ways.
    if (member != nullptr) static_cast<SteamSessionMemberLight*>(member)->SetConnectionChecked();
}

// ---- voice ----

bool SteamSessionLight::IsMemberTalking(const ZKJT::JTPlayerDataHandle& player) {
    // The setting is read before the session lock is taken, so with member voice off the question
    // costs no lock.
    if (!LibrarySettings::GetInstance()->memberVoiceEnabled) return false;
    ZKKR::ScopedLock lock(GetLock());
    SteamSessionMemberLight* member = static_cast<SteamSessionMemberLight*>(FindMember(player));
    VoiceChat* voice = GetVoiceChat();
    return member != nullptr && voice != nullptr && voice->IsTalking(m_lobbyId, member->GetSteamId());
}

bool SteamSessionLight::IsMemberInVoiceChat(const ZKJT::JTPlayerDataHandle& player) {
    if (!LibrarySettings::GetInstance()->memberVoiceEnabled) return false;
    ZKKR::ScopedLock lock(GetLock());
    SteamSessionMemberLight* member = static_cast<SteamSessionMemberLight*>(FindMember(player));
    VoiceChat* voice = GetVoiceChat();
    // Asks whether the member has joined the voice chat, where IsMemberTalking asks whether the
    // member is speaking now.
    return member != nullptr && voice != nullptr && voice->IsChatMember(m_lobbyId, member->GetSteamId());
}

bool SteamSessionLight::AddVoiceMember(zk_uint64 steamId) {
    VoiceChat* voice = GetVoiceChat();
    return voice != nullptr && voice->AddChatMember(m_lobbyId, steamId);
}

bool SteamSessionLight::RemoveVoiceMember(zk_uint64 steamId) {
    VoiceChat* voice = GetVoiceChat();
    return voice != nullptr && voice->RemoveChatMember(m_lobbyId, steamId);
}

// Voice that is switched off, for the title or for the session, counts as success, so a caller
// does not take the missing voice chat for a failed start. False means that the join or the adding
// of a member failed.
bool SteamSessionLight::StartVoiceChat() {
    Log(ZKJT::LOG_LEVEL_INFO, u"ボイスチャットを初期化します。");
    if (!LibrarySettings::GetInstance()->titleVoiceChatEnabled) {
        Log(ZKJT::LOG_LEVEL_INFO,
            u"タイトル全体でボイスチャットが無効に設定されているので、ボイスチャットを初期化しません");
        return true;
    }
    if (!IsVoiceChatEnabled()) {
        Log(ZKJT::LOG_LEVEL_INFO, u"セッションでボイスチャットが無効に設定されているので、ボイスチャットを初期化しません");
        return true;
    }
    VoiceChat* voice = GetVoiceChat();
    // Joins under the lobby's id with the port that RoutePacket tests for. The member capacity is
    // passed as the member count.
    if (voice == nullptr || !voice->JoinChat(m_lobbyId, kVoicePort, GetMemberCapacity())) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"ボイスチャットの参加に失敗しました。");
        return false;
    }
    for (zk_uint32 i = 0; i < GetMemberCount(); ++i) {
        SessionMemberLight* member = GetMember(i);
        // Members still on their way in are skipped; only those in STATE_JOINED are added at this
        // point.
        if (member->GetState() == SessionMemberLight::STATE_JOINED && !member->AddVoice()) return false;
    }
    return true;
}

bool SteamSessionLight::EndVoiceChat() {
    Log(ZKJT::LOG_LEVEL_INFO, u"ボイスチャットを終了します。");
    // Only the title-wide setting decides here, so LeaveChat is also called for a session whose
    // own voice flag is off.
    if (LibrarySettings::GetInstance()->titleVoiceChatEnabled) {
        if (VoiceChat* voice = GetVoiceChat()) voice->LeaveChat(m_lobbyId);
    } else {
        Log(ZKJT::LOG_LEVEL_INFO,
            u"タイトル全体でボイスチャットが無効に設定されているので、ボイスチャットの後処理をしません");
    }
    return true;
}

// ---- task framework ----

void SteamSessionLight::AbortTask() {
    // The call results are cancelled before the arrival flags are cleared. In the other order a
    // result that came in between would set its flag again, and the next task would take it for
    // its own.
    m_lobbyCreatedResult.Cancel();
    m_lobbyEnteredResult.Cancel();
    m_lobbyCreateCall = 0;
    m_lobbyEnterCall = 0;
    {
        ZKKR::ScopedLock lock(m_callbackLock);
        m_lobbyCreatedArrived = false;
        m_lobbyEnteredArrived = false;
    }
    SessionLight::AbortTask();
}

void SteamSessionLight::OnHostAbsent() {
    Log(ZKJT::LOG_LEVEL_WARNING, u"一定時間ホスト不在が続いたので脱退します。SessionId=%d Time=%d", GetSessionId(),
        static_cast<zk_int32>(LibrarySettings::GetInstance()->NowMilliseconds()));
    // Ends the wait whose length Initialize set through SetHostAbsenceGrace.
    LeaveSession(kReasonHostGone);
}

// ---- Steam's callbacks ----

void SteamSessionLight::OnLobbyCreated(LobbyCreated_t* result, bool) {
    ZKKR::ScopedLock lock(m_callbackLock);
    // The struct is copied because Steam's pointer is good only during the callback. The flag is
    // set under the same lock, so whoever sees the flag also sees the whole result.
    m_lobbyCreated = *result;
    m_lobbyCreatedArrived = true;
}

void SteamSessionLight::OnLobbyEntered(LobbyEnter_t* result, bool) {
    ZKKR::ScopedLock lock(m_callbackLock);
    m_lobbyEntered = *result;
    m_lobbyEnteredArrived = true;
}

// Callbacks only note what happened; HandleEvents acts on it in the step, under the session lock.
// That way a callback touches neither the member list nor the session lock. The line number is the
// caller's, so an out-of-memory log names the callback whose event was lost.
void SteamSessionLight::QueueEvent(const SteamEvent& event, zk_int32 line) {
    ZKKR::ScopedLock lock(m_callbackLock);
    if (!ZKKR::TransactionPoint([&] { m_events.push_back(event); })) LogOutOfMemory(__FILE__, line);
}

void SteamSessionLight::OnPersonaStateChange(PersonaStateChange_t* data) {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"_OnPersonaStateChange > SteamId:0x%I64x flag:0x%x", data->m_ulSteamID,
        static_cast<zk_uint32>(data->m_nChangeFlags));
    // The lobby id is 0 because this notice names none; HandlePersonaChange looks the user up by
    // Steam id alone.
    QueueEvent({SteamEvent::KIND_PERSONA, data->m_ulSteamID, 0, static_cast<zk_uint32>(data->m_nChangeFlags)},
               __LINE__);
}

void SteamSessionLight::OnLobbyChatUpdate(LobbyChatUpdate_t* data) {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"_OnLobbyChatUpdate > LobbyId:0x%I64x MemberSteamId:0x%I64x flag:0x%x",
        data->m_ulSteamIDLobby, data->m_ulSteamIDUserChanged, static_cast<zk_uint32>(data->m_rgfChatMemberStateChange));
    // The lobby id travels with the event and is compared only in the step, where m_lobbyId may be
    // read.
    QueueEvent({SteamEvent::KIND_CHAT_UPDATE, data->m_ulSteamIDUserChanged, data->m_ulSteamIDLobby,
                static_cast<zk_uint32>(data->m_rgfChatMemberStateChange)},
               __LINE__);
}

void SteamSessionLight::OnP2PSessionConnectFail(P2PSessionConnectFail_t* data) {
    const zk_uint64 remote = data->m_steamIDRemote.ConvertToUint64();
    Log(ZKJT::LOG_LEVEL_DEBUG, u"_OnP2PSessionConnectFail > SteamId:0x%I64x ErrorCode:%d", remote,
        static_cast<zk_int32>(data->m_eP2PSessionError));
    // The flags field carries Steam's error code here, which later becomes the detail of the leave
    // request.
    QueueEvent({SteamEvent::KIND_CONNECT_FAIL, remote, 0, static_cast<zk_uint32>(data->m_eP2PSessionError)}, __LINE__);
}

// Answered at once instead of being queued. It works from the copies SetLobbyId made, so it needs
// only the callback lock, and that one is released before Steam is called.
void SteamSessionLight::OnP2PSessionRequest(P2PSessionRequest_t* data) {
    const CSteamID remote = data->m_steamIDRemote;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"_OnP2PSessionRequest > SteamId:0x%I64x", remote.ConvertToUint64());
    zk_uint64 lobby = 0;
    zk_int32 sessionId = 0;
    {
        ZKKR::ScopedLock lock(m_callbackLock);
        lobby = m_callbackLobbyId;
        sessionId = m_callbackSessionId;
    }
    ISteamFriends* friends = SteamFriends();
    // Steam's lobby is asked, not the member list. A user who has entered the lobby but whose
    // entry notice is still queued is accepted too, and the packets that follow are kept by
    // HoldPacket.
    if (friends != nullptr && friends->IsUserInSource(remote, CSteamID(lobby))) {
        Log(ZKJT::LOG_LEVEL_INFO, u"P2P接続通知があったので接続を許可します。MemberSteamId:0x%I64x SessionId:%d",
            remote.ConvertToUint64(), sessionId);
        if (ISteamNetworking* networking = SteamNetworking()) networking->AcceptP2PSessionWithUser(remote);
        return;
    }
    Log(ZKJT::LOG_LEVEL_INFO,
        u"P2P接続通知がありましたが、ロビーにいなかったので無視します。MemberSteamId:0x%I64x SessionId:%d",
        remote.ConvertToUint64(), sessionId);
}

// ---- the step: events ----

void SteamSessionLight::UpdatePlatform(zk_uint64) {
    ZKKR::ScopedLock lock(GetLock());
    // The order keeps a sender's packets in sequence. Say packet 1 was held and the entry notice
    // is now queued: the event makes the member, then packet 1 is delivered, then packet 2 is
    // read. Reading before delivering would put packet 2 ahead of packet 1.
    HandleEvents();
    DeliverHeldPackets();
    ReadPackets();
}

void SteamSessionLight::HandleEvents() {
    LibraryVector<SteamEvent> events(GetLibraryAllocator());
    {
        // The callback lock covers only the exchange. Events that arrive while the handlers run
        // land in the emptied queue and wait for the next step.
        ZKKR::ScopedLock lock(m_callbackLock);
        if (m_events.empty()) return;
        // Both arrays live on the library allocator, so the exchange moves no element.
        events.swap(m_events);
    }
    for (const SteamEvent& event : events) {
        switch (event.kind) {
            case SteamEvent::KIND_PERSONA:
                HandlePersonaChange(event);
                break;
            case SteamEvent::KIND_CHAT_UPDATE:
                HandleChatUpdate(event);
                break;
            case SteamEvent::KIND_CONNECT_FAIL:
                HandleConnectFail(event);
                break;
            default:
                break;
        }
    }
}

void SteamSessionLight::HandlePersonaChange(const SteamEvent& event) {
    const zk_int32 sessionId = GetSessionId();
    SteamSessionMemberLight* member = FindMemberBySteamId(event.steamId);
    if (member == nullptr) {
        Log(ZKJT::LOG_LEVEL_INFO,
            u"メンバー情報変更通知がありましたが、ロビーにいなかったので無視します。MemberSteamId:0x%I64x SessionId:%d",
            event.steamId, sessionId);
        return;
    }
    ISteamFriends* friends = SteamFriends();
    // The event says who changed, not what the name is now, so the current name is asked from
    // Steam. The change flags are not looked at, and any persona change refreshes the name.
    const char* name = friends != nullptr ? friends->GetFriendPersonaName(CSteamID(event.steamId)) : nullptr;
    if (name == nullptr || name[0] == 0) {
        Log(ZKJT::LOG_LEVEL_INFO,
            u"メンバー情報変更通知がありましたが、名前が取れなかったので無視します。MemberSteamId:0x%I64x SessionId:%d",
            event.steamId, sessionId);
        // An empty or missing name leaves the member's known name in place.
        return;
    }
    SteamPlayerDataHelper(member->GetPlayer()).SetName(name);
    Log(ZKJT::LOG_LEVEL_INFO, u"メンバーの名前を更新しました。Name=%s SessionId=%d MemberSteamId=0x%I64x",
        SteamSessionLightDetail::FromUtf8(name).c_str(), sessionId, event.steamId);
}

void SteamSessionLight::HandleChatUpdate(const SteamEvent& event) {
    const zk_int32 sessionId = GetSessionId();
    // A notice can come from a lobby this session has already left or is not in; acting on it
    // would add or remove the wrong members.
    if (event.lobbyId != m_lobbyId) {
        Log(ZKJT::LOG_LEVEL_INFO,
            u"メンバー参加脱退通知がありましたが、違うロビーなので無視します。NotifyLobbyId:0x%I64x SessionId:%d",
            event.lobbyId, sessionId);
        return;
    }
    // The entry flag is tested first and ends the method, so a notice carrying both kinds of flag
    // counts as an entry.
    if ((event.flags & kChatMemberEntered) != 0) {
        Log(ZKJT::LOG_LEVEL_INFO, u"メンバー参加通知があったので追加します。MemberSteamId:0x%I64x SessionId:%d",
            event.steamId, sessionId);
        if (!AddMember(event.steamId, false))
            Log(ZKJT::LOG_LEVEL_ERROR,
                u"メンバー参加通知がありましたが追加に失敗しました。MemberSteamId:0x%I64x SessionId:%d", event.steamId,
                sessionId);
        return;
    }
    if ((event.flags & kChatMemberGone) == 0) return;
    // Done before the member is looked up, because held packets belong to users who are not
    // members yet. Left in the queue, they would fill its places and be delivered if the same user
    // came back.
    DropHeldPackets(event.steamId);
    SteamSessionMemberLight* member = FindMemberBySteamId(event.steamId);
    if (member == nullptr) {
        Log(ZKJT::LOG_LEVEL_INFO,
            u"メンバー脱退通知がありましたが、既にいなかったので無視します。MemberSteamId:0x%I64x SessionId:%d",
            event.steamId, sessionId);
        return;
    }
    Log(ZKJT::LOG_LEVEL_INFO, u"メンバー切断通知があったので切断します。MemberSteamId:0x%I64x SessionId:%d",
        event.steamId, sessionId);
    // Two values go along: Steam's flags as the detail, and the reason that tells a lobby exit
    // from a failed connection or an oversized packet.
    member->RequestLeave(event.flags, kReasonLobbyLeft);
}

void SteamSessionLight::HandleConnectFail(const SteamEvent& event) {
    const zk_int32 sessionId = GetSessionId();
    SteamSessionMemberLight* member = FindMemberBySteamId(event.steamId);
    if (member == nullptr) {
        Log(ZKJT::LOG_LEVEL_INFO,
            u"P2P切断通知がありましたが、ロビーにいなかったので無視します。MemberSteamId:0x%I64x Error:%d SessionId:%d",
            event.steamId, static_cast<zk_int32>(event.flags), sessionId);
        return;
    }
    Log(ZKJT::LOG_LEVEL_INFO,
        u"P2P切断通知があったのでメンバー脱退します。MemberSteamId:0x%I64x Name:%s Error:%d SessionId:%d",
        event.steamId, SteamSessionLightDetail::NameOf(member->GetPlayer()).c_str(),
        static_cast<zk_int32>(event.flags), sessionId);
    member->RequestLeave(event.flags, kReasonConnectFailed);
}

// ---- the step: packets ----

zk_uint32 SteamSessionLight::GetPortSendSize(zk_uint16 port) const {
    if (GetControlDataType().port == port) return GetControlDataType().sendSize;
    for (const JTDataType& type : GetDataTypes())
        if (type.port == port) return type.sendSize;
    return 0;
}

// The largest whole packet that any port permits. With a control size of 1024 and types of 512 and
// 4096 it is 4096 + 2 = 4098. It is a first limit only; DeliverToMember and HoldPacket then apply
// the port's own.
zk_uint32 SteamSessionLight::GetPacketSizeBound() const {
    zk_uint32 largest = GetControlDataType().sendSize;
    for (const JTDataType& type : GetDataTypes())
        if (type.sendSize > largest) largest = type.sendSize;
    return largest + SteamSessionLightDetail::kPacketHeader;
}

zk_uint32 SteamSessionLight::GetHeldPacketCount() const {
    // GetLock is not const, hence the cast; the count itself changes nothing.
    ZKKR::ScopedLock lock(const_cast<SteamSessionLight*>(this)->GetLock());
    return static_cast<zk_uint32>(m_heldPackets.size());
}

void SteamSessionLight::ReadPackets() {
    ISteamNetworking* networking = SteamNetworking();
    if (networking == nullptr) return;
    const zk_uint32 bound = GetPacketSizeBound();
    zk_uint32 size = 0;
    // Remembers the sender refused last, across the passes of this step; ReadOnePacket uses it to
    // end the loop.
    zk_uint64 refused = 0;
    // Every pass takes the packet it looked at away, read or dropped with its sender's session.
    while (networking->IsP2PPacketAvailable(&size, 0)) {
        if (!ReadOnePacket(size, bound, &refused)) break;
    }
}

// Returns whether the loop may go on. False leaves whatever is still queued at Steam for a later
// step.
bool SteamSessionLight::ReadOnePacket(zk_uint32 size, zk_uint32 bound, zk_uint64* refused) {
    ISteamNetworking* networking = SteamNetworking();
    zk_uint8 local[kStackPacketSize];
    zk_uint8* buffer = local;
    // The room given to Steam: the stack buffer's size, or exactly the packet's size once a block
    // was taken for it.
    zk_uint32 room = kStackPacketSize;
    ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
    // Above the bound the packet gets no block: the read into the stack fails but names the sender.
    if (size > kStackPacketSize && size <= bound) {
        buffer = static_cast<zk_uint8*>(ZKKR::HeapNew(size, 8, allocator));
        if (buffer == nullptr) {
            // The packet stays for a later step.
            LogOutOfMemory(__FILE__, __LINE__);
            return false;
        }
        room = size;
    }
    zk_uint32 read = 0;
    CSteamID remote;
    const bool got = networking->ReadP2PPacket(buffer, room, &read, &remote, 0);
    bool goOn = true;
    // Decided by the announced size, not by whether the read worked. If the stack buffer held 1200
    // bytes and the bound were 600, a packet of 900 would be read without trouble and still be
    // refused.
    if (size > bound) {
        const zk_uint64 sender = remote.ConvertToUint64();
        // Without a sender nothing can drop the packet, and a sender whose closed session still
        // offers one would be met again: either waits for a later step.
        goOn = sender != 0 && sender != *refused;
        // Example: the first oversized packet from A is refused and the loop goes on; if the next
        // one is from A again, it is refused too and the loop ends. One from B in between would go
        // on, as only the latest sender is remembered.
        RefuseSender(sender, size);
        *refused = sender;
    } else if (!got) {
        Log(ZKJT::LOG_LEVEL_DEBUG, u"ReadP2PPacketが失敗。受信データが無かった？");
        goOn = false;
    } else {
        RoutePacket(remote.ConvertToUint64(), buffer, read);
    }
    // The buffer ends here, so nothing behind RoutePacket may keep a pointer into it; HoldPacket
    // copies the payload for that reason.
    if (buffer != local) ZKKR::HeapDelete(buffer, allocator);
    return goOn;
}

void SteamSessionLight::RoutePacket(zk_uint64 sender, const zk_uint8* packet, zk_uint32 size) {
    // This check must come before the port is read, since that takes two bytes. A packet of
    // exactly two bytes passes and has an empty payload.
    if (size < SteamSessionLightDetail::kPacketHeader) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"ヘッダサイズに満たない謎パケットを受信。捨てます。size=%d",
            static_cast<zk_int32>(size));
        return;
    }
    // Low byte first: the bytes 34 12 (hex) give port 0x1234.
    const zk_uint16 port = static_cast<zk_uint16>(packet[0] | (packet[1] << 8));
    const zk_uint8* payload = packet + SteamSessionLightDetail::kPacketHeader;
    const zk_uint32 payloadSize = size - SteamSessionLightDetail::kPacketHeader;
    // Voice is passed on before the member lookup, with the sender's id, and it has no channel on
    // the member. The port limits below do not apply to it, only the bound from ReadOnePacket.
    if (port == kVoicePort) {
        if (VoiceChat* voice = GetVoiceChat()) voice->OnReceiveVoice(m_lobbyId, sender, payload, payloadSize);
        return;
    }
    SteamSessionMemberLight* member = FindMemberBySteamId(sender);
    if (member != nullptr) {
        DeliverToMember(member, port, payload, payloadSize);
        return;
    }
    ISteamFriends* friends = SteamFriends();
    // The sender is in Steam's lobby but not yet a member, because the entry notice has not been
    // handled. Dropping the packet would lose the first messages of a new member, so it waits for
    // DeliverHeldPackets.
    if (m_lobbyId != 0 && friends != nullptr && friends->IsUserInSource(CSteamID(sender), CSteamID(m_lobbyId))) {
        HoldPacket(sender, port, payload, payloadSize);
        return;
    }
    Log(ZKJT::LOG_LEVEL_DEBUG, u"パケット受信したものの相手が見つかりませんでした。remoteId=0x%I64x", sender);
}

void SteamSessionLight::DeliverToMember(SteamSessionMemberLight* member, zk_uint16 port, const zk_uint8* payload,
                                        zk_uint32 size) {
    const SteamSessionMemberLight::Channel* channel = member->FindChannel(port);
    if (channel == nullptr) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"パケット受信したものの対応するストリームがありません。remoteId=0x%I64x port=%d",
            member->GetSteamId(), static_cast<zk_int32>(port));
        return;
    }
    // The bound in ReadOnePacket is the largest of all ports, so each port needs its own check.
    // With a bound of 4098 and a port limit of 512, a payload of 600 gets this far and is refused
    // here.
    if (size > GetPortSendSize(port)) {
        // The header is added back because RefuseSender logs the size of the whole packet.
        RefuseSender(member->GetSteamId(), size + SteamSessionLightDetail::kPacketHeader);
        return;
    }
    const zk_uint64 result = channel->input->Push(payload, size);
    if (result == 0) return;
    Log(ZKJT::LOG_LEVEL_ERROR, u"受信バッファにパケットが入りませんでした。異常が発生しているので切断します。member=%s:%s",
        SteamSessionLightDetail::NameOf(member->GetPlayer()).c_str(),
        SteamSessionLightDetail::TagOf(member->GetPlayer()).c_str());
    // A failed Push packs two values into its result: the upper 32 bits are the leave reason, the
    // lower 32 the detail. 0x0000000500000002 requests a leave with reason 5 and detail 2.
    member->RequestLeave(static_cast<zk_int64>(result & 0xFFFFFFFFu), static_cast<zk_uint32>(result >> 32));
}

// Cuts off a sender, member or not: closes its Steam session, frees what was held for it, and asks
// its member to leave if there is one. An unknown sender, id 0, is only logged.
void SteamSessionLight::RefuseSender(zk_uint64 sender, zk_uint32 size) {
    Log(ZKJT::LOG_LEVEL_WARNING,
        u"受信パケットが許容サイズを超えているので送信元との接続を閉じます。remoteId=0x%I64x size=%d", sender,
        static_cast<zk_int32>(size));
    if (sender == 0) return;
    if (ISteamNetworking* networking = SteamNetworking()) networking->CloseP2PSessionWithUser(CSteamID(sender));
    DropHeldPackets(sender);
    if (SteamSessionMemberLight* member = FindMemberBySteamId(sender)) member->RequestLeave(0, kReasonOversizedPacket);
}

// Keeps a copy of a packet until its sender becomes a member. Port and size are checked first, so
// the queue takes only what a channel could carry.
void SteamSessionLight::HoldPacket(zk_uint64 sender, zk_uint16 port, const zk_uint8* payload, zk_uint32 size) {
    const zk_uint32 sendSize = GetPortSendSize(port);
    if (sendSize == 0) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"パケット受信したものの対応するストリームがありません。remoteId=0x%I64x port=%d",
            sender, static_cast<zk_int32>(port));
        return;
    }
    if (size > sendSize) {
        RefuseSender(sender, size + SteamSessionLightDetail::kPacketHeader);
        return;
    }
    // A full queue turns the new packet away and keeps the older ones. The limit is shared by all
    // senders and matches the room reserved in the constructor.
    if (m_heldPackets.size() >= kHeldPacketLimit) {
        Log(ZKJT::LOG_LEVEL_WARNING,
            u"メンバー作成前のパケットがこれ以上保持できないので捨てます。remoteId=0x%I64x port=%d size=%d", sender,
            static_cast<zk_int32>(port), static_cast<zk_int32>(size));
        return;
    }
    ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
    // An empty payload still takes one byte, so a null pointer means only that memory ran out and
    // an empty packet is held like any other. The queue entry owns the block through a plain
    // pointer; whoever removes the entry must free it.
    HeldPacket packet = {sender, port, size, static_cast<zk_uint8*>(ZKKR::HeapNew(size != 0 ? size : 1, 8, allocator))};
    if (packet.bytes == nullptr || !ZKKR::TransactionPoint([&] { m_heldPackets.push_back(packet); })) {
        // The entry did not get into the queue, so nobody else would free the block.
        if (packet.bytes != nullptr) ZKKR::HeapDelete(packet.bytes, allocator);
        LogOutOfMemory(__FILE__, __LINE__);
        return;
    }
    // The entry is already in the queue, but its copy points to the same block, so filling it now
    // fills the queued packet.
    if (size != 0) std::memcpy(packet.bytes, payload, size);
    Log(ZKJT::LOG_LEVEL_DEBUG, u"メンバー作成前のパケットを保持します。remoteId=0x%I64x port=%d size=%d", sender,
        static_cast<zk_int32>(port), static_cast<zk_int32>(size));
}

// Goes through the queue in order of arrival. With A1, B1, A2 held and only A a member, A1 is
// delivered, B1 is passed over, A2 is delivered, and B1 remains for a later step.
void SteamSessionLight::DeliverHeldPackets() {
    zk_uint32 i = 0;
    while (i < m_heldPackets.size()) {
        SteamSessionMemberLight* member = FindMemberBySteamId(m_heldPackets[i].sender);
        if (member == nullptr) {
            ++i;
            continue;
        }
        // Taken out first: delivery may drop the sender's other held packets.
        const HeldPacket packet = m_heldPackets[i];
        // The index stays where it is, because the next packet moves into this place. Entries
        // before it belong to users who are not members, so a drop of this sender's packets during
        // delivery removes none of them and the index stays right.
        m_heldPackets.erase(m_heldPackets.begin() + i);
        DeliverToMember(member, packet.port, packet.bytes, packet.size);
        // Once the entry is out of the queue this local copy is the block's only owner, so it is
        // freed here whatever became of the delivery.
        ZKKR::HeapDelete(packet.bytes, GetLibraryAllocator());
    }
}

void SteamSessionLight::DropHeldPackets(zk_uint64 sender) {
    zk_uint32 i = 0;
    while (i < m_heldPackets.size()) {
        if (m_heldPackets[i].sender != sender) {
            ++i;
            continue;
        }
        // Erasing an entry does not free its bytes, so the block goes first, while the entry still
        // names it.
        ZKKR::HeapDelete(m_heldPackets[i].bytes, GetLibraryAllocator());
        m_heldPackets.erase(m_heldPackets.begin() + i);
    }
}

// Frees the blocks of all senders. Finalize and the destructor call it with the session lock held;
// the vector by itself would drop only the pointers.
void SteamSessionLight::ClearHeldPackets() {
    for (const HeldPacket& packet : m_heldPackets) ZKKR::HeapDelete(packet.bytes, GetLibraryAllocator());
    m_heldPackets.clear();
}

}  // namespace ZKJTD
