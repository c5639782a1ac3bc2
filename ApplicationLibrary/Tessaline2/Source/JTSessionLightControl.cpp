// The session's control channel: reading and dispatching what each member sent, sending to one
// member or to all, and the member synchronisation by which the host finds members out of step.
// Peers are not trusted: what only a host may order is taken from the member flagged as host, and
// counts read from a message are bounded by the message and by the member capacity.
#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionLight.h"
#include "ApplicationLibrary/Tessaline2/Source/SessionMemberLight.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProtocol.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKEndianOutputStreamWriter.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

namespace ZKJTD {

namespace SessionLightControlDetail {

// Outcome of one control send. kBufferFull means the stream took fewer bytes than asked. Callers
// such as SendKickOut treat only kNoStream as failure and still return true on kBufferFull, after
// logging it or queueing a retry.
enum SendResult : zk_int32 { kSent = 0, kNoStream = 1, kBufferFull = 2 };

// Protocol ids that the receiver reads without a name of their own in the table.
constexpr zk_uint8 kProtocol6 = 6, kProtocol7 = 7, kProtocol26 = 26, kProtocol27 = 27, kProtocol28 = 28,
                   kProtocol32 = 32, kProtocol33 = 33, kProtocol43 = 43, kProtocol44 = 44, kProtocol47 = 47,
                   kProtocol48 = 48;

// The smallest player record a list can hold: the Steam record with its tag.
constexpr zk_uint32 kPlayerRecordSize = SteamPlayerData::kRecordSize;

// A null member yields an empty tag, so log calls can pass a sender or host without testing it
// first. The string is returned by value; a c_str() taken from it inside a Log call stays valid
// until that call ends, but must not be kept longer.
ZKTX::ZKWString UserTag(SessionMemberLight* member) {
    ZKTX::ZKWString tag;
    if (member != nullptr) member->GetPlayer().GetUserTag(&tag);
    return tag;
}

// For players read out of a message, who may have no member object in this session.
ZKTX::ZKWString UserTag(const ZKJT::JTPlayerDataHandle& player) {
    ZKTX::ZKWString tag;
    player.GetUserTag(&tag);
    return tag;
}

// A message built in a fixed room on the stack.
template <zk_uint32 Room>
class MessageRoom {
public:
    // The stream writes straight into bytes, so Data() and Size() describe the message without a
    // copy. The room has to outlive each use of Data().
    MessageRoom() : stream(bytes, Room) {}
    const void* Data() const { return bytes; }
    // Counts what has been written so far, so take it only after the last write to the stream.
    zk_uint32 Size() const { return stream.GetSize(); }

    // Left uninitialised: only the first Size() bytes hold message data, and no more than those
    // may be sent.
    zk_uint8 bytes[Room];
    ZKIO::ZKMemoryOutputStream stream;
};

// Fills the gap with the last id and shortens the list, so order is not kept: removing 5 from {5,
// 7, 9} leaves {9, 7}. Stopping at the first match is enough because AddMemberId lets no id in
// twice. The result tells the caller whether the id was queued.
bool RemoveMemberId(LibraryVector<zk_uint32>& ids, zk_uint32 id) {
    for (zk_uint32 i = 0; i < ids.size(); ++i) {
        if (ids[i] != id) continue;
        ids[i] = ids.back();
        ids.pop_back();
        return true;
    }
    return false;
}

// Keeps ids unique, so a member whose buffer is full several times before the next retry pass is
// still queued once. When memory runs out the failure is logged and the id is not queued, which
// means no retry for that member.
void AddMemberId(LibraryVector<zk_uint32>& ids, zk_uint32 id) {
    for (zk_uint32 existing : ids)
        if (existing == id) return;
    if (!ZKKR::TransactionPoint([&] { ids.push_back(id); })) LogOutOfMemory(__FILE__, __LINE__);
}

}  // namespace SessionLightControlDetail

// ---- sending ----

zk_int32 SessionLight::SendControlMessage(SessionMemberLight* member, const void* data, zk_uint32 size) {
    using namespace SessionLightControlDetail;
    // A stream obtained here has to be given back through ReleaseOutputStream, which is why a
    // short write only sets the result and falls through instead of returning. With no stream
    // there is nothing to release.
    ZKIO::ZKOutputStream* stream = GetOutputStream(m_controlDataType, member);
    if (stream == nullptr) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"_SendControlMessage> ZKOutputStreamが取得できませんでした。hPlayer=%s",
            UserTag(member).c_str());
        return kNoStream;
    }
    // The data is one complete message with its header, so a partial write counts as not sent. The
    // log text speaks of a retry, but none happens here: the two property senders queue one, while
    // the other senders log the result or ignore it.
    const zk_uint32 written = stream->Write(data, size);
    zk_int32 result = kSent;
    if (written < size) {
        Log(ZKJT::LOG_LEVEL_WARNING,
            u"_SendControlMessage> 送信失敗しました。バッファが一杯かもしれません。リトライします。sendReqSize=%d",
            static_cast<zk_int32>(size));
        result = kBufferFull;
    }
    ReleaseOutputStream(stream);
    return result;
}

bool SessionLight::SendConnectCheckRequest(SessionMemberLight& member) {
    using namespace SessionLightControlDetail;
    MessageRoom<128> room;
    // SendProtocolOnly only fills the room's stream despite its name; the message leaves the
    // machine in SendControlMessage. A full buffer still counts as success here, and no retry is
    // queued.
    if (!SendProtocolOnly(room.stream, ProtocolID_P2PConnectCheckRequest)) return false;
    return SendControlMessage(&member, room.Data(), room.Size()) != kNoStream;
}

bool SessionLight::SendSessionPropertyRequest(SessionMemberLight* host) {
    using namespace SessionLightControlDetail;
    if (host == nullptr) return false;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"セッションプロパティ要求を送信します");
    MessageRoom<128> room;
    // The ZKJTD:: qualifier is needed: inside this class the plain name finds the member function
    // being defined, which takes a member and not a stream. The free function writes the request
    // into the room.
    if (!ZKJTD::SendSessionPropertyRequest(room.stream)) return false;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"ProtocolID_SessionPropertyRequestを送信します：TO=%s", UserTag(host).c_str());
    const zk_int32 result = SendControlMessage(host, room.Data(), room.Size());
    if (result == kNoStream) return false;
    // The wait is opened even when the buffer was full, because RetryPendingPropertySends sends a
    // queued request again only while the wait is open. It stays unopened when there was no
    // stream, since no answer can come.
    OpenPropertyWait(host->GetMemberId());
    if (result == kBufferFull && !m_retryingPropertySends) AddMemberId(m_propertyRequestRetries, host->GetMemberId());
    return true;
}

bool SessionLight::SendSessionProperty(SessionMemberLight* member) {
    using namespace SessionLightControlDetail;
    if (member == nullptr) return false;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"セッションプロパティを送信します");
    MessageRoom<512> room;
    // The message is built from m_properties at the moment of the call. A list that cannot be
    // written into the room ends the call before anything is sent, so the member never gets half a
    // list.
    if (!SendSessionProperties(room.stream, m_properties)) return false;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"ProtocolID_SessionPropertyを送信します：TO=%s", UserTag(member).c_str());
    const zk_int32 result = SendControlMessage(member, room.Data(), room.Size());
    if (result == kNoStream) return false;
    // Queued by member id, not by pointer, so an entry for a member that leaves before the retry
    // cannot dangle; the retry pass looks the id up in m_members again.
    if (result == kBufferFull && !m_retryingPropertySends)
        AddMemberId(m_propertyMessageRetries, member->GetMemberId());
    return true;
}

void SessionLight::RetryPendingPropertySends() {
    using namespace SessionLightControlDetail;
    if (m_propertyRequestRetries.empty() && m_propertyMessageRetries.empty()) return;
    // Each is sent again once: while retrying, a full buffer does not queue it anew.
    m_retryingPropertySends = true;
    // Walks the current members and not the queues, so an id is used only if its member is still
    // in the session. An id in both queues gets both messages, the request first.
    for (SessionMemberLight* member : m_members) {
        const zk_uint32 id = member->GetMemberId();
        // RemoveMemberId must stand on the left of the &&: it takes the id out of the queue even
        // if the wait has closed meanwhile, in which case the request is no longer needed and is
        // dropped.
        if (RemoveMemberId(m_propertyRequestRetries, id) && IsPropertyWaitOpen()) SendSessionPropertyRequest(member);
        // The message is built anew, so a property change made since the failed attempt is
        // included in what the member receives.
        if (RemoveMemberId(m_propertyMessageRetries, id)) SendSessionProperty(member);
    }
    // Left set, this flag would stop both property senders from queueing a retry after any later
    // full buffer.
    m_retryingPropertySends = false;
    // What is left belongs to members that are gone.
    m_propertyRequestRetries.clear();
    m_propertyMessageRetries.clear();
}

// Only tells the member to go; the member list is not touched here. True means a stream was found,
// not that the message went out: a full buffer is logged and the kick is not repeated.
bool SessionLight::SendKickOut(SessionMemberLight* member, zk_uint32 reason) {
    using namespace SessionLightControlDetail;
    if (member == nullptr) return false;
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    Log(ZKJT::LOG_LEVEL_INFO, u"キックアウトを送信します。Player=<%s> reason=%d SessionId=%d", UserTag(member).c_str(),
        static_cast<zk_int32>(reason), sessionId);
    MessageRoom<128> room;
    // The reason travels as four big-endian bytes after header and protocol id, so reason 1 goes
    // out as 00 00 00 01. OnKickOutReceived reads it with the same byte order and width; change
    // both together.
    ZKIO::ZKEndianOutputStreamWriter writer(&room.stream, ZKIO::kBigEndian);
    if (!WriteCurrentProtocolHeader(room.stream) || !WriteProtocolID(room.stream, ProtocolID_KickOut) ||
        writer.Write(static_cast<zk_uint32>(reason)) != 4)
        return false;
    const zk_int32 result = SendControlMessage(member, room.Data(), room.Size());
    if (result == kNoStream) return false;
    if (result == kBufferFull)
        Log(ZKJT::LOG_LEVEL_WARNING, u"キックアウト送信に失敗しましたが、リトライはしません。To<%s> reason=%d SessionId=%d",
            UserTag(member).c_str(), static_cast<zk_int32>(reason), sessionId);
    return true;
}

void SessionLight::SendSearchHostResponce(SessionMemberLight* member) {
    using namespace SessionLightControlDetail;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"ホスト検索応答を送信します");
    SessionMemberLight* host = nullptr;
    // Takes the first member flagged as host. Without one the asker gets no reply at all, so it
    // cannot tell a missing host from a lost message.
    for (SessionMemberLight* candidate : m_members)
        if (candidate->IsHost()) {
            host = candidate;
            break;
        }
    if (host == nullptr) {
        Log(ZKJT::LOG_LEVEL_INFO, u"ホストがいないのでホスト検索応答を送信しませんでした。SessionId=%d",
            static_cast<zk_int32>(m_sessionId));
        return;
    }
    MessageRoom<256> room;
    ZKIO::ZKEndianOutputStreamWriter writer(&room.stream, ZKIO::kBigEndian);
    if (!WriteCurrentProtocolHeader(room.stream) || !WriteProtocolID(room.stream, ProtocolID_SearchHostResponce) ||
        !host->GetPlayer().WriteToStream(writer, this))
        return;
    const zk_int32 result = SendControlMessage(member, room.Data(), room.Size());
    if (result == kNoStream) Log(ZKJT::LOG_LEVEL_WARNING, u"ホスト検索応答の送信に失敗しましたが無視します。");
    else if (result == kBufferFull)
        Log(ZKJT::LOG_LEVEL_WARNING, u"ホスト検索応答の送信に失敗しましたが、リトライはしません。");
    Log(ZKJT::LOG_LEVEL_INFO, u"ホスト検索応答を送信しました。Host=<%s>", UserTag(host).c_str());
}

// False only when the message could not be built. A failed send is logged and still returns true,
// so the caller must not take true as proof that the host was told.
bool SessionLight::SendNotifyJoinComplete(SessionMemberLight* host) {
    using namespace SessionLightControlDetail;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"セッション参加完了通知を送信します");
    MessageRoom<128> room;
    if (!SendProtocolOnly(room.stream, ProtocolID_NotifyJoinComplete)) return false;
    if (SendControlMessage(host, room.Data(), room.Size()) != kSent)
        Log(ZKJT::LOG_LEVEL_WARNING, u"セッション参加完了通知の送信に失敗しましたが無視します。");
    Log(ZKJT::LOG_LEVEL_INFO, u"セッション参加完了通知を送信しました。To=<%s>", UserTag(host).c_str());
    return true;
}

// The host's half of the member check: it sends its own member list, each receiver compares it
// with its local one, and SendSyncSessionMemberResponce returns the number of players missing
// there. The body is one count byte followed by that many player records.
bool SessionLight::SendSyncSessionMemberRequest() {
    using namespace SessionLightControlDetail;
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    Log(ZKJT::LOG_LEVEL_DEBUG, u"メンバー同期要求を全員に送信します。SessionId=%d", sessionId);
    zk_uint32 count = 0;
    // Counted beforehand because the count precedes the records on the wire. This condition and
    // the skip test in the writing loop below must stay exact opposites; if they drift apart, the
    // receiver reads too few records or runs past the last one.
    for (SessionMemberLight* member : m_members)
        if (member->GetState() == SessionMemberLight::STATE_JOINED && (!m_joinedOnly || member->IsJoinNotified()))
            ++count;
    // The count has to fit one byte. Cast without this test, 256 members would be announced as 0.
    if (count > 255) return false;
    MessageRoom<2016> room;
    ZKIO::ZKEndianOutputStreamWriter writer(&room.stream, ZKIO::kBigEndian);
    const zk_uint8 countByte = static_cast<zk_uint8>(count);
    if (!WriteCurrentProtocolHeader(room.stream) ||
        !WriteProtocolID(room.stream, ProtocolID_SyncSessionMemberRequest) || room.stream.Write(&countByte, 1) != 1)
        return false;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"メンバー同期要求に含まれるメンバー情報：%d人分", static_cast<zk_int32>(count));
    for (SessionMemberLight* member : m_members) {
        if (member->GetState() != SessionMemberLight::STATE_JOINED || (m_joinedOnly && !member->IsJoinNotified()))
            continue;
        Log(ZKJT::LOG_LEVEL_DEBUG, u"\t<%s> state:%d localId:%d NotifyJoined:%d", UserTag(member).c_str(),
            static_cast<zk_int32>(member->GetState()), static_cast<zk_int32>(member->GetMemberId()),
            member->IsJoinNotified() ? 1 : 0);
        // All records are written before the first send, so a list that cannot be written
        // completely reaches nobody.
        if (!member->GetPlayer().WriteToStream(writer, this)) return false;
    }
    for (SessionMemberLight* member : m_members) {
        // Recipients are chosen more loosely than the listed players: with m_joinedOnly set, a
        // joined member that has not yet reported join completion is left out of the list but
        // still receives it.
        if (member->IsLocal() || member->GetState() != SessionMemberLight::STATE_JOINED) continue;
        const zk_int32 result = SendControlMessage(member, room.Data(), room.Size());
        // A missing stream ends the loop at once. Members earlier in the list have already been
        // sent the request, so false does not mean that nobody got it.
        if (result == kNoStream) return false;
        if (result == kBufferFull)
            Log(ZKJT::LOG_LEVEL_WARNING, u"メンバー同期要求送信に失敗しましたが、リトライはしません。To<%s> SessionId=%d",
                UserTag(member).c_str(), sessionId);
    }
    return true;
}

bool SessionLight::SendSyncSessionMemberResponce(SessionMemberLight* host, zk_uint32 missCount) {
    using namespace SessionLightControlDetail;
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    Log(ZKJT::LOG_LEVEL_INFO, u"メンバー同期の結果をホストに送信します。missCount=%d SessionId=%d",
        static_cast<zk_int32>(missCount), sessionId);
    MessageRoom<512> room;
    // Capped rather than cut to fit the byte: 300 becomes 255, where a plain cast would give 44,
    // and 256 would turn into 0 and read as a perfect match.
    const zk_uint8 missByte = static_cast<zk_uint8>(missCount > 255 ? 255 : missCount);
    if (!WriteCurrentProtocolHeader(room.stream) ||
        !WriteProtocolID(room.stream, ProtocolID_SyncSessionMemberResponce) || room.stream.Write(&missByte, 1) != 1)
        return false;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"ProtocolID_SyncSessionMemberResponceを送信します：TO=%s", UserTag(host).c_str());
    const zk_int32 result = SendControlMessage(host, room.Data(), room.Size());
    if (result == kNoStream) return false;
    if (result == kBufferFull)
        Log(ZKJT::LOG_LEVEL_WARNING, u"メンバー同期の結果送信に失敗しましたが、リトライはしません。To<%s> SessionId=%d",
            UserTag(host).c_str(), sessionId);
    return true;
}

void SessionLight::SendNotifyErrorLeave() {
    using namespace SessionLightControlDetail;
    Log(ZKJT::LOG_LEVEL_INFO, u"エラー脱退通知を全員に送信します。SessionId=%d", static_cast<zk_int32>(m_sessionId));
    MessageRoom<128> room;
    if (!SendProtocolOnly(room.stream, ProtocolID_NotifyErrorLeave)) return;
    // Goes to remote members in whatever state, unlike the member sync, which wants STATE_JOINED.
    // Results are ignored, so one unreachable member does not keep the others from being told.
    for (SessionMemberLight* member : m_members)
        if (!member->IsLocal()) SendControlMessage(member, room.Data(), room.Size());
}

// ---- receiving ----

void SessionLight::ReceiveControlMessages(SessionMemberLight* member) {
    // Drains the messages waiting from this member. Every way out of the loop leads to
    // ReleaseInputStream, so leave it with break and not with return once the stream is held.
    ZKIO::ZKInputStream* stream = GetInputStream(m_controlDataType, member);
    if (stream == nullptr) return;
    ZKKR::ZKAllocator* scratch = ZKKR::GetTemporaryAllocator();
    // A member that a handler removes from the list is still stepped to the end of its messages
    // in this step; the member object itself stays valid until the step's removal pass.
    while (stream->HasMoreData()) {
        // Taken as the size of the current message, and read anew on each pass because messages
        // differ in length.
        const zk_uint32 size = stream->GetRemainingSize();
        // An empty message still takes a block, so that it is read (and dropped) like any other.
        zk_uint8* buffer = static_cast<zk_uint8*>(ZKKR::HeapNew(size != 0 ? size : 1, 8, scratch));
        if (buffer == nullptr) {
            LogOutOfMemory(__FILE__, __LINE__);
            break;
        }
        // Anything but the full size, a negative result included, stops reading from this member
        // for this call. The buffer is freed here because the break skips the delete at the end of
        // the loop.
        const zk_int32 read = stream->Read(buffer, size);
        if (read != static_cast<zk_int32>(size)) {
            Log(ZKJT::LOG_LEVEL_WARNING, u"制御メッセージの受信に失敗。res=%d", read);
            ZKKR::HeapDelete(buffer, scratch);
            break;
        }
        // The body reads from the scratch buffer, which is freed right after dispatch. Handlers
        // must copy what they want to keep and must not hold on to the stream.
        ZKIO::ZKMemoryInputStream body(buffer, size);
        // Consumes the header, leaving the body at the protocol id and then the payload, the same
        // order in which the senders write them. A version mismatch drops this message alone; the
        // loop goes on with the next.
        if (!CheckCurrentProtocolHeader(body)) {
            Log(ZKJT::LOG_LEVEL_WARNING, u"プロトコルバージョンが異なっています：FROM=%s",
                SessionLightControlDetail::UserTag(member).c_str());
            Log(ZKJT::LOG_LEVEL_WARNING, u"データは無視しました");
        } else {
            const zk_uint8 protocolId = ReadProtocolID(body);
            Log(ZKJT::LOG_LEVEL_DEBUG, u"Recv ProtocolID_<%d>:FROM=%s SessionId=%d", static_cast<zk_int32>(protocolId),
                SessionLightControlDetail::UserTag(member).c_str(), static_cast<zk_int32>(m_sessionId));
            DispatchControlMessage(member, protocolId, body);
        }
        ZKKR::HeapDelete(buffer, scratch);
    }
    ReleaseInputStream(stream);
}

// Gate for orders that only a host may give. It logs the rejected message itself, so callers
// simply skip the action. A null sender is refused too.
bool SessionLight::IsFromHost(SessionMemberLight* sender, zk_uint8 protocolId) {
    if (sender != nullptr && sender->IsHost()) return true;
    Log(ZKJT::LOG_LEVEL_WARNING, u"ホスト以外から受信したプロトコル(%u)を破棄しました。：FROM=%s SessionId=%d",
        static_cast<zk_uint32>(protocolId), SessionLightControlDetail::UserTag(sender).c_str(),
        static_cast<zk_int32>(m_sessionId));
    return false;
}

// Some cases test the sender here through IsFromHost; others leave it to their handler, as
// OnSessionPropertyReceived and OnNotifyLeavePlayerReceived do. A new message that gives an order
// needs the test in one of the two places.
void SessionLight::DispatchControlMessage(SessionMemberLight* member, zk_uint8 protocolId, ZKIO::ZKInputStream& body) {
    using namespace SessionLightControlDetail;
    switch (protocolId) {
        // Any member may ask, and it is answered from this machine's own m_properties whether or
        // not this machine is the host.
        case ProtocolID_SessionPropertyRequest:
            if (!SendSessionProperty(member))
                Log(ZKJT::LOG_LEVEL_WARNING, u"ProtocolID_SessionPropertyRequestを受信しましたが、返信に失敗しました。");
            break;
        case ProtocolID_SyncSessionMemberRequest:
            // A host ignores the list whoever sends it; a member takes it from its host only.
            if (m_host || IsFromHost(member, protocolId)) OnSyncSessionMemberRequest(member, body);
            break;
        case ProtocolID_SyncSessionMemberResponce:
            OnSyncSessionMemberResponce(member, body);
            break;
        case ProtocolID_SearchHost:
            SendSearchHostResponce(member);
            break;
        case ProtocolID_SessionProperty:
            OnSessionPropertyReceived(member, body);
            break;
        case ProtocolID_StartGameRequest:
            if (!IsFromHost(member, protocolId)) break;
            Log(ZKJT::LOG_LEVEL_INFO, u"ゲーム開始要求を受信したのでStartGameを実行します。");
            StartGame(true);
            break;
        case ProtocolID_ShowSession:
            if (IsFromHost(member, protocolId)) SetVisible(true);
            break;
        case ProtocolID_HideSession:
            if (IsFromHost(member, protocolId)) SetVisible(false);
            break;
        case ProtocolID_SearchHostResponce:
            OnSearchHostResponceReceived(body);
            break;
        case ProtocolID_NotifyLeavePlayer:
            OnNotifyLeavePlayerReceived(member, body);
            break;
        case ProtocolID_KickOut:
            if (IsFromHost(member, protocolId)) OnKickOutReceived(body);
            break;
        case ProtocolID_NotifyJoinComplete:
            // With m_joinedOnly set, SendSyncSessionMemberRequest lists a member only once this
            // flag is set.
            member->SetJoinNotified(true);
            break;
        case ProtocolID_NotifyErrorLeave:
            // The leave applies to the sender itself; the message names no player, so it cannot be
            // used to report someone else.
            member->RequestLeave(0, kMemberReasonErrorLeave);
            break;
        case ProtocolID_P2PConnectCheckRequest:
            OnP2PConnectCheckRequest(member, body);
            break;
        case ProtocolID_P2PConnectCheckResponce:
            OnP2PConnectCheckResponce(member, body);
            break;
        case kProtocol6:
            OnProtocolID6(member, body);
            break;
        case kProtocol7:
            OnProtocolID7(member, body);
            break;
        case kProtocol26:
        case kProtocol27:
            OnProtocolID26And27(member, body);
            break;
        case kProtocol28:
            OnProtocolID28(member, body);
            break;
        case kProtocol32:
            OnProtocolID32(member, body);
            break;
        case kProtocol33:
            OnProtocolID33(member, body);
            break;
        case kProtocol43:
            OnProtocolID43(member, body);
            break;
        case kProtocol44:
            OnProtocolID44(member, body);
            break;
        case kProtocol47:
            OnProtocolID47(member, body);
            break;
        case kProtocol48:
            OnProtocolID48(member, body);
            break;
        // An unknown id costs the sender nothing but this one message, which is logged and
        // dropped.
        default:
            Log(ZKJT::LOG_LEVEL_WARNING, u"未使用のプロトコル(%u)を受信しました。無視します。：FROM=%s SessionId=%d",
                static_cast<zk_uint32>(protocolId), UserTag(member).c_str(), static_cast<zk_int32>(m_sessionId));
            break;
    }
}

// Four things must hold: the wait is open, there is a sender, it is the host, and it is the one
// waited for. A zero m_propertyWaitHost names no particular member, so any host passes; if it is
// 3, an answer from member 4 is dropped even if that member is flagged as host.
void SessionLight::OnSessionPropertyReceived(SessionMemberLight* sender, ZKIO::ZKInputStream& body) {
    // The properties are only ever the host's answer to this machine's request.
    if (!IsPropertyWaitOpen() || sender == nullptr || !sender->IsHost() ||
        (m_propertyWaitHost != 0 && sender->GetMemberId() != m_propertyWaitHost)) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"要求していないセッションプロパティを受信したので破棄しました。：FROM=%s SessionId=%d",
            SessionLightControlDetail::UserTag(sender).c_str(), static_cast<zk_int32>(m_sessionId));
        return;
    }
    Log(ZKJT::LOG_LEVEL_DEBUG, u"セッションプロパティを受信しました");
    // Read into a separate list first, so a message that breaks off halfway leaves m_properties as
    // it was.
    ZKJT::JTSessionPropertyList received;
    if (!ReadSessionProperties(body, received)) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"受信したセッションプロパティの読み込みに失敗しました。");
        return;
    }
    if (!ZKKR::TransactionPoint([&] { m_properties.assign(received.begin(), received.end()); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        return;
    }
    // Clears bit 0 and keeps the other bits. It comes after the assignment, so a failed read or
    // lack of memory leaves the wait as it was.
    m_propertyWait &= ~1u;
    // The answer has arrived, so a request still queued for this host need not be sent again.
    SessionLightControlDetail::RemoveMemberId(m_propertyRequestRetries, sender->GetMemberId());
    Log(ZKJT::LOG_LEVEL_DEBUG, u"セッションプロパティ受信処理を終了しました");
}

void SessionLight::OnSyncSessionMemberRequest(SessionMemberLight* sender, ZKIO::ZKInputStream& body) {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    // The dispatcher lets the list through on a host without checking the sender, so this test is
    // what keeps a host from acting on it.
    if (m_host) {
        Log(ZKJT::LOG_LEVEL_WARNING,
            u"ProtocolID_SyncSessionMemberRequestを受信しましたが自身がホストでした。無視します。SessionId=%d", sessionId);
        return;
    }
    zk_uint8 count = 0;
    if (body.Read(&count, 1) != 1) return;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"メンバー同期のプレイヤー数：%u SessionId=%d", static_cast<zk_uint32>(count), sessionId);
    // The count comes from the peer: no more records than the body can hold, nor than a session
    // of this capacity can have.
    const zk_uint32 fits = body.GetRemainingSize() / SessionLightControlDetail::kPlayerRecordSize;
    // If the remaining bytes have room for 3 records and the count says 4, the whole message is
    // dropped before any player is created. A capacity of zero sets no limit, leaving only the
    // size test.
    if (count > fits || (m_memberCapacity != 0 && count > m_memberCapacity)) {
        Log(ZKJT::LOG_LEVEL_WARNING,
            u"ProtocolID_SyncSessionMemberRequestを受信しましたが、不正なプレイヤーデータでした。Member:%d/%d SessionId=%d",
            static_cast<zk_int32>(fits), static_cast<zk_int32>(count), sessionId);
        return;
    }
    ZKIO::ZKEndianInputStreamReader reader(&body, ZKIO::kBigEndian);
    zk_uint32 missCount = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        ZKJT::JTPlayerDataHandle player = CreatePlayerDataHandleFromStream(reader);
        // One bad record abandons the whole comparison without a response, because a count based
        // on part of the list would mislead the host.
        if (!player.IsValid()) {
            Log(ZKJT::LOG_LEVEL_WARNING,
                u"ProtocolID_SyncSessionMemberRequestを受信しましたが、不正なプレイヤーデータでした。Member:%d/%d SessionId=%d",
                static_cast<zk_int32>(i), static_cast<zk_int32>(count), sessionId);
            return;
        }
        const ZKTX::ZKWString tag = SessionLightControlDetail::UserTag(player);
        // Only listed players absent here are counted. If the host lists A, B and C while A, C and
        // D are known locally, missCount is 1 for B; the extra D goes unreported. A zero count is
        // sent back as well, telling the host that the lists agree.
        if (FindMember(player) != nullptr) {
            Log(ZKJT::LOG_LEVEL_DEBUG, u"　　<%s>はローカルのメンバーと一致します。 ", tag.c_str());
        } else {
            ++missCount;
            Log(ZKJT::LOG_LEVEL_WARNING, u"　　<%s>はセッションメンバーの筈ですがローカルにいません。SessionId=%d",
                tag.c_str(), sessionId);
        }
    }
    if (!SendSyncSessionMemberResponce(sender, missCount))
        Log(ZKJT::LOG_LEVEL_WARNING, u"メンバー同期結果の送信に失敗しました。missCount=%d SessionId=%d",
            static_cast<zk_int32>(missCount), sessionId);
}

void SessionLight::OnSyncSessionMemberResponce(SessionMemberLight* sender, ZKIO::ZKInputStream& body) {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    // Only a host sends the list, so an answer means nothing to a plain member.
    if (!m_host) {
        Log(ZKJT::LOG_LEVEL_WARNING,
            u"ProtocolID_SyncSessionMemberResponceを受信しましたがホストでないので無視します。SessionId=%d", sessionId);
        return;
    }
    zk_uint8 missCount = 0;
    if (body.Read(&missCount, 1) != 1) return;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"プレイヤー<%s>のメンバー同期結果 missCount=%d SessionId=%d",
        SessionLightControlDetail::UserTag(sender).c_str(), static_cast<zk_int32>(missCount), sessionId);
    // Kept with the member that answered and replaced by its next answer. This handler only
    // records the number; it neither removes the member nor sends the list again.
    sender->SetMissCount(missCount);
}

void SessionLight::OnSearchHostResponceReceived(ZKIO::ZKInputStream& body) {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    ZKIO::ZKEndianInputStreamReader reader(&body, ZKIO::kBigEndian);
    ZKJT::JTPlayerDataHandle player = CreatePlayerDataHandleFromStream(reader);
    if (!player.IsValid()) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"ProtocolID_SearchHostResponceを受信しましたが、不正なプレイヤーデータでした。SessionId=%d",
            sessionId);
        return;
    }
    // Even a valid player record changes nothing in the session: it is read, logged with the
    // current migration state, and dropped.
    Log(ZKJT::LOG_LEVEL_WARNING,
        u"ProtocolID_SearchHostResponceを受信しましたが、マイグレーション状態が想定外です。無視します。State=%d SessionId=%d",
        m_migrationState, sessionId);
}

void SessionLight::OnNotifyLeavePlayerReceived(SessionMemberLight* sender, ZKIO::ZKInputStream& body) {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    ZKIO::ZKEndianInputStreamReader reader(&body, ZKIO::kBigEndian);
    ZKJT::JTPlayerDataHandle player = CreatePlayerDataHandleFromStream(reader);
    if (!player.IsValid()) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"ProtocolID_NotifyLeavePlayerを受信しましたが、不正なプレイヤーデータでした。SessionId=%d",
            sessionId);
        return;
    }
    // A member speaks for itself; only the host speaks for others.
    if (player != sender->GetPlayer() && !IsFromHost(sender, ProtocolID_NotifyLeavePlayer)) return;
    const ZKTX::ZKWString tag = SessionLightControlDetail::UserTag(player);
    // A current member is only marked as having announced its leave; it stays in m_members here.
    // The failed initial members are searched only if no current member matches, and a player
    // found in neither place is ignored.
    if (SessionMemberLight* member = FindMember(player)) {
        Log(ZKJT::LOG_LEVEL_INFO, u"<%s>のセッション脱退通知を受け取りました。SessionId=%d", tag.c_str(), sessionId);
        member->SetLeaveAnnounced(true);
        return;
    }
    for (zk_uint32 i = 0; i < m_failedInitialMembers.size(); ++i) {
        SessionMemberLight* failed = m_failedInitialMembers[i];
        if (failed->GetPlayer() != player) continue;
        Log(ZKJT::LOG_LEVEL_INFO,
            u"接続失敗した初期メンバー<%s>のセッション脱退通知を受け取りました。リストから削除します。SessionId=%d",
            tag.c_str(), sessionId);
        // Taken out of the list before it is disposed of, so the list never holds a pointer to a
        // disposed member. The return matters as well: erase moves the later entries down, and
        // failed must not be used again.
        m_failedInitialMembers.erase(m_failedInitialMembers.begin() + i);
        DisposeMember(failed);
        return;
    }
}

void SessionLight::OnKickOutReceived(ZKIO::ZKInputStream& body) {
    ZKIO::ZKEndianInputStreamReader reader(&body, ZKIO::kBigEndian);
    // Checked before reading, so a message too short to hold the reason does not make this machine
    // leave.
    if (body.GetRemainingSize() < 4) return;
    const zk_uint32 reason = reader.ReadUInt32();
    Log(ZKJT::LOG_LEVEL_INFO, u"キックアウト通知を受信したので脱退します。reason=0x%x", reason);
    LeaveSession(reason);
    // Leaving happens for any reason value, but the kick-out event is posted only for this one,
    // and only after LeaveSession has been called.
    if (reason == kReasonKickedByHost)
        PostSessionEvent(JTEvent::ForSession(ZKJT::EVENT_KICK_OUT, true, static_cast<zk_int32>(m_sessionId),
                                             static_cast<zk_int32>(reason)));
}

}  // namespace ZKJTD
