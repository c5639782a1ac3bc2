/*
 * Runs voice chat over Steam for a list of lobby sessions, of which the last in the list is the
 * active one. JoinChat starts the system when needed and moves its lobby to the end; removing the
 * last session shuts the system down again. SendVoice sends recorded voice to the active session's
 * members, and OnReceiveVoice decodes theirs for the listener. Both update the talking state that
 * IsTalking reports. The methods called from outside take m_mutex, while Initialize, Shutdown,
 * FindSession, LeaveChatLocked and RemoveChatSession rely on their caller holding it.
 */
#include "ApplicationLibrary/Tessaline2/Source/SteamVoiceChat.h"

#include <new>

#include "ApplicationLibrary/Tessaline2/Source/JTExternalVoiceListener.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManagerRepository.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Steam/SteamNetworking.h"
#include "Platform/Steam/SteamUserStats.h"

namespace ZKJTD {

SteamVoiceChat* SteamVoiceChat::Create() {
    ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
    if (allocator == nullptr) return nullptr;
    // Memory and construction are separate steps, so a failed allocation can be logged and
    // answered with null.
    void* block = ZKKR::HeapNew(sizeof(SteamVoiceChat), alignof(SteamVoiceChat), allocator);
    if (block == nullptr) {
        LogOutOfMemory(__FILE__, __LINE__);
        return nullptr;
    }
    return ::new (block) SteamVoiceChat();
}

// The list's allocator also serves as the record of the heap: sessions are created and freed
// through it, and DeleteSelf frees the object itself with it.
SteamVoiceChat::SteamVoiceChat()
    : m_initialized(false),
      m_sessions(ZKStdAllocator<ChatSession*>(GetLibraryAllocator())),
      m_activeChat(nullptr),
      m_ownSteamId(0),
      m_listener(nullptr) {}

SteamVoiceChat::~SteamVoiceChat() {
    ZKKR::ScopedLock lock(m_mutex);
    Shutdown();
    // Shutdown returns at once when the system is not initialised, so whatever the list still
    // holds is freed here.
    for (ChatSession* session : m_sessions) FreeSession(session);
    m_sessions.clear();
    m_activeChat = nullptr;
}

void SteamVoiceChat::DeleteSelf() {
    Log(ZKJT::LOG_LEVEL_INFO, u"参照者がなくなったのでSteamVoiceChatを削除します。");
    // Fetched before the destructor runs, because m_sessions is gone afterwards.
    ZKKR::ZKAllocator* allocator = m_sessions.get_allocator().GetHeap();
    this->~SteamVoiceChat();
    ZKKR::HeapDelete(this, allocator);
}

// The listener is checked first, so a refused call has not started recording. Without a Steam user
// the system still counts as initialised, but no recording is started.
bool SteamVoiceChat::Initialize() {
    if (m_initialized) return true;
    ZKJT::JTExternalVoiceListener* listener = SessionManagerRepository::GetInstance()->GetVoiceChatListener();
    if (listener == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"ボイスチャット用のリスナーが設定されていません。");
        return false;
    }
    ISteamUser* user = SteamUser();
    if (user != nullptr) {
        user->StartVoiceRecording();
        m_ownSteamId = user->GetSteamID().ConvertToUint64();
    }
    m_listener = listener;
    m_initialized = true;
    Log(ZKJT::LOG_LEVEL_INFO, u"ボイスチャットシステムを初期化しました。");
    return true;
}

// Ends with no sessions, no active chat and no listener. It is reached from the destructor, or
// from RemoveChatSession once the list is empty; in that case only the recording and the flags are
// left to settle.
void SteamVoiceChat::Shutdown() {
    if (!m_initialized) return;
    Log(ZKJT::LOG_LEVEL_INFO, u"ボイスチャットシステムを終了します。");
    if (!m_sessions.empty()) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"まだ残っているチャットセッションがあるのにシステムを終了しようとしています。");
        // Frees all but the active session, which is left for LeaveChatLocked below. With lobbies
        // 1, 2 and 3 and 3 active, 1 and 2 go here.
        for (SessionList::iterator it = m_sessions.begin(); it != m_sessions.end();) {
            if (*it == m_activeChat) {
                ++it;
                continue;
            }
            Log(ZKJT::LOG_LEVEL_INFO, u"チャットセッションを取り除きます。lobbyId=0x%I64x", (*it)->lobbyId);
            FreeSession(*it);
            it = m_sessions.erase(it);
        }
        // Leaving the active chat removes the last session, which comes back here: the
        // initialised flag still set, so it is cleared first to end there.
        if (m_activeChat != nullptr) {
            const zk_uint64 lobby = m_activeChat->lobbyId;
            m_initialized = false;
            LeaveChatLocked(lobby);
            m_initialized = true;
        }
    }
    if (ISteamUser* user = SteamUser()) user->StopVoiceRecording();
    m_listener = nullptr;
    m_initialized = false;
    Log(ZKJT::LOG_LEVEL_INFO, u"ボイスチャットシステムを終了しました。");
}

// Only frees the memory; taking the pointer out of the list is up to the caller.
void SteamVoiceChat::FreeSession(ChatSession* session) {
    if (session == nullptr) return;
    ZKKR::DeleteObject(session, m_sessions.get_allocator().GetHeap());
}

// The pointer is good only while the caller holds the lock, since a leave on another thread may
// free the session.
SteamVoiceChat::ChatSession* SteamVoiceChat::FindSession(zk_uint64 lobbyId) {
    for (ChatSession* session : m_sessions)
        if (session->lobbyId == lobbyId) return session;
    return nullptr;
}

// Joining again raises the priority: after lobbies 1, 2 and 1 the order is 2, 1 and lobby 1 is
// active. The port and memberCount of such a repeated call are not used.
bool SteamVoiceChat::JoinChat(zk_uint64 lobbyId, zk_uint16 port, zk_int32 memberCount) {
    Log(ZKJT::LOG_LEVEL_INFO, u"ボイスチャットの参加要求を追加します。lobbyId=0x%I64x", lobbyId);
    ZKKR::ScopedLock lock(m_mutex);
    if (!Initialize()) return false;
    ZKKR::ZKAllocator* heap = m_sessions.get_allocator().GetHeap();
    if (ChatSession* present = FindSession(lobbyId)) {
        Log(ZKJT::LOG_LEVEL_INFO, u"既にリストに存在するので優先度だけ引き上げます。lobbyId=0x%I64x", lobbyId);
        // Moved to the end by relinking its node: nothing to allocate, so the list cannot be
        // left without the session.
        for (SessionList::iterator it = m_sessions.begin(); it != m_sessions.end(); ++it) {
            if (*it != present) continue;
            m_sessions.splice(m_sessions.end(), m_sessions, it);
            break;
        }
    } else {
        ChatSession* session = new (heap) ChatSession(heap);
        if (session == nullptr) {
            LogOutOfMemory(__FILE__, __LINE__);
            return false;
        }
        // memberCount only reserves room; the members themselves come through AddChatMember. Zero
        // or a negative count reserves nothing, which also keeps a negative value from turning
        // into a huge size.
        if (memberCount > 0 &&
            !ZKKR::TransactionPoint([&] { session->members.reserve(static_cast<zk_size_t>(memberCount)); })) {
            LogOutOfMemory(__FILE__, __LINE__);
            FreeSession(session);
            return false;
        }
        session->lobbyId = lobbyId;
        session->port = port;
        // Until this succeeds the list does not know the session, so it has to be freed here on
        // failure.
        if (!ZKKR::TransactionPoint([&] { m_sessions.push_back(session); })) {
            LogOutOfMemory(__FILE__, __LINE__);
            FreeSession(session);
            return false;
        }
    }
    // On both paths the requested session is now at the end of the list.
    m_activeChat = m_sessions.back();
    Log(ZKJT::LOG_LEVEL_INFO, u"チャットセッションに参加しました。lobbyId=0x%I64x", lobbyId);
    return true;
}

void SteamVoiceChat::LeaveChat(zk_uint64 lobbyId) {
    Log(ZKJT::LOG_LEVEL_INFO, u"ボイスチャットの脱退要求をします。lobbyId=0x%I64x", lobbyId);
    ZKKR::ScopedLock lock(m_mutex);
    LeaveChatLocked(lobbyId);
}

void SteamVoiceChat::LeaveChatLocked(zk_uint64 lobbyId) {
    if (m_activeChat != nullptr && m_activeChat->lobbyId == lobbyId) {
        Log(ZKJT::LOG_LEVEL_INFO, u"現在有効なチャットセッションだったので終了します。lobbyId=0x%I64x", lobbyId);
        m_activeChat = nullptr;
    }
    RemoveChatSession(lobbyId);
    // The most recently joined of the remaining sessions takes over. With 1, 2, 3 in the list,
    // leaving 3 makes 2 active, while leaving 1 keeps 3.
    if (m_activeChat == nullptr && !m_sessions.empty()) m_activeChat = m_sessions.back();
}

void SteamVoiceChat::RemoveChatSession(zk_uint64 lobbyId) {
    for (SessionList::iterator it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if ((*it)->lobbyId != lobbyId) continue;
        Log(ZKJT::LOG_LEVEL_INFO, u"チャットセッションを取り除きます。lobbyId=0x%I64x", lobbyId);
        // Kept apart because erase destroys the list node; the session itself lives until
        // FreeSession.
        ChatSession* session = *it;
        m_sessions.erase(it);
        // The active chat is cleared by the caller before it comes here; a session removed any
        // other way must not stay behind as active.
        if (m_activeChat == session) m_activeChat = nullptr;
        FreeSession(session);
        // The iterator is invalid after the erase, so the loop must end here. JoinChat keeps one
        // session per lobby, so there is no second match to look for.
        break;
    }
    // Also tested when the lobby was not found; Shutdown does nothing if the system is already
    // down.
    if (m_sessions.empty()) {
        Log(ZKJT::LOG_LEVEL_INFO, u"チャットセッションが全部なくなったのでシステムの終了処理を行います。");
        Shutdown();
    }
}

// Works on any joined lobby, active or not. Adding a member twice succeeds without a second entry,
// so each member is sent a packet only once.
bool SteamVoiceChat::AddChatMember(zk_uint64 lobbyId, zk_uint64 steamId) {
    ZKKR::ScopedLock lock(m_mutex);
    ChatSession* session = FindSession(lobbyId);
    if (session == nullptr) return false;
    for (const ChatMember& member : session->members)
        if (member.steamId == steamId) return true;
    const ChatMember added = {steamId, 0, false};
    if (!ZKKR::TransactionPoint([&] { session->members.push_back(added); })) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"メモリ不足のためチャットメンバー:0x%I64xを追加できませんでした。", steamId);
        return false;
    }
    Log(ZKJT::LOG_LEVEL_INFO, u"チャット対象メンバー:0x%I64xを追加しました。lobbyId=0x%I64x", steamId, lobbyId);
    return true;
}

// False only for an unknown lobby; a member who is not there counts as removed.
bool SteamVoiceChat::RemoveChatMember(zk_uint64 lobbyId, zk_uint64 steamId) {
    ZKKR::ScopedLock lock(m_mutex);
    ChatSession* session = FindSession(lobbyId);
    if (session == nullptr) return false;
    for (zk_size_t i = 0; i < session->members.size(); ++i) {
        if (session->members[i].steamId != steamId) continue;
        // The last member takes its place: the order of members is not kept.
        session->members[i] = session->members.back();
        session->members.pop_back();
        Log(ZKJT::LOG_LEVEL_INFO, u"チャット対象メンバー:0x%I64xを削除しました。lobbyId=0x%I64x", steamId, lobbyId);
        break;
    }
    return true;
}

// Meant to be called again and again, even in silence, because the talking flags expire only here.
void SteamVoiceChat::SendVoice() {
    ZKKR::ScopedLock lock(m_mutex);
    if (m_activeChat == nullptr) return;
    const zk_uint64 now = LibrarySettings::GetInstance()->NowMilliseconds();
    ISteamUser* user = SteamUser();
    uint32_t available = 0;
    if (user != nullptr && user->GetAvailableVoice(&available, nullptr, 0) == k_EVoiceResultOK && available > 0) {
        zk_uint8 packet[kPacketSize];
        // The port goes first, low byte first, the same layout as the packets of the socket
        // streams.
        packet[0] = static_cast<zk_uint8>(m_activeChat->port & 0xFF);
        packet[1] = static_cast<zk_uint8>(m_activeChat->port >> 8);
        uint32_t written = 0;
        // Asks for compressed voice only and leaves room for the two port bytes.
        if (user->GetVoice(true, packet + 2, kPacketSize - 2, &written, false, nullptr, 0, nullptr, 0) ==
                k_EVoiceResultOK &&
            written > 0) {
            ISteamNetworking* networking = SteamNetworking();
            for (ChatMember& member : m_activeChat->members) {
                // The local user gets no packet; having recorded voice is what marks them as
                // talking.
                if (member.steamId == m_ownSteamId) {
                    member.lastVoiceTime = now;
                    member.talking = true;
                    continue;
                }
                // Late voice is of no use, so this send type lets Steam drop a packet that cannot
                // go out at once. A failure is logged and the remaining members are still served.
                const bool sent = networking != nullptr &&
                                  networking->SendP2PPacket(CSteamID(member.steamId), packet, written + 2,
                                                            k_EP2PSendUnreliableNoDelay, 0);
                if (!sent)
                    Log(ZKJT::LOG_LEVEL_WARNING, u"ボイスパケット送信失敗。dst=0x%I64x size=%d", member.steamId,
                        static_cast<zk_int32>(written + 2));
            }
        }
    }
    // Runs for the active session whether or not voice was recorded. The flag holds up to and
    // including lastVoiceTime + kTalkHoldMilliseconds; adding to the stored time avoids an
    // unsigned subtraction that could wrap.
    for (ChatMember& member : m_activeChat->members)
        if (now > member.lastVoiceTime + kTalkHoldMilliseconds) member.talking = false;
}

// The data must start at the compressed voice, behind the two port bytes that SendVoice puts
// first. Voice for a lobby that is not active, or from a sender who is not a member, is dropped
// without decoding.
void SteamVoiceChat::OnReceiveVoice(zk_uint64 lobbyId, zk_uint64 senderId, const void* data, zk_uint32 size) {
    if (!LibrarySettings::GetInstance()->titleVoiceChatEnabled) return;
    ZKKR::ScopedLock lock(m_mutex);
    if (m_activeChat == nullptr || m_activeChat->lobbyId != lobbyId) return;
    ISteamUser* user = SteamUser();
    LibraryVector<ChatMember>& members = m_activeChat->members;
    for (zk_size_t i = 0; i < members.size(); ++i) {
        if (members[i].steamId != senderId) continue;
        zk_uint8 decoded[kDecodeBufferSize];
        uint32_t written = 0;
        const EVoiceResult result =
            user != nullptr ? user->DecompressVoice(data, size, decoded, kDecodeBufferSize, &written, kDecodeSampleRate)
                            : k_EVoiceResultNotInitialized;
        // A packet that cannot be decoded leaves the talking state as it was and does not reach
        // the listener.
        if (result != k_EVoiceResultOK || written == 0) {
            Log(ZKJT::LOG_LEVEL_WARNING, u"受信ボイスデータのデコード失敗。from=0x%I64x result=%d", senderId,
                static_cast<zk_int32>(result));
            continue;
        }
        Log(ZKJT::LOG_LEVEL_DEBUG, u"受信ボイスデータのデコード成功。from=0x%I64x size=%d ", senderId,
            static_cast<zk_int32>(written));
        members[i].lastVoiceTime = LibrarySettings::GetInstance()->NowMilliseconds();
        members[i].talking = true;
        // The listener gets the member's index, which can change: removing A from A, B, C moves C
        // from 2 to 0. The samples lie on this stack, so they must be used or copied before the
        // call returns. m_mutex is held meanwhile, so a slow listener delays the other voice
        // calls.
        if (m_listener != nullptr) m_listener->OnVoice(static_cast<zk_int32>(i), decoded, written);
    }
}

// Reports the stored flag without looking at the clock, so it is as fresh as the last SendVoice or
// OnReceiveVoice.
bool SteamVoiceChat::IsTalking(zk_uint64 lobbyId, zk_uint64 steamId) {
    if (!LibrarySettings::GetInstance()->titleVoiceChatEnabled) return false;
    ZKKR::ScopedLock lock(m_mutex);
    if (m_activeChat == nullptr || m_activeChat->lobbyId != lobbyId) return false;
    for (const ChatMember& member : m_activeChat->members)
        if (member.steamId == steamId) return member.talking;
    return false;
}

// Looks only at the active session: a member added to another joined lobby gives false until that
// lobby becomes active.
bool SteamVoiceChat::IsChatMember(zk_uint64 lobbyId, zk_uint64 steamId) {
    ZKKR::ScopedLock lock(m_mutex);
    if (m_activeChat == nullptr || m_activeChat->lobbyId != lobbyId) return false;
    for (const ChatMember& member : m_activeChat->members)
        if (member.steamId == steamId) return true;
    return false;
}

bool SteamVoiceChat::IsInitialized() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_initialized;
}

// 0 stands for no active chat.
zk_uint64 SteamVoiceChat::GetActiveLobby() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_activeChat != nullptr ? m_activeChat->lobbyId : 0;
}

// Counts the waiting sessions as well as the active one.
zk_uint32 SteamVoiceChat::GetChatSessionCount() {
    ZKKR::ScopedLock lock(m_mutex);
    return static_cast<zk_uint32>(m_sessions.size());
}

}  // namespace ZKJTD
