#include "ApplicationLibrary/Tessaline2/Source/JTSessionManagerRepository.h"

#include <algorithm>
#include <atomic>

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionLight.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamVoiceChat.h"

namespace ZKJTD {

namespace RepositoryDetail {

std::atomic<zk_uint32> g_nextSessionId{1};
std::atomic<zk_uint32> g_nextMemberId{1};

}  // namespace RepositoryDetail

SessionManagerRepository::SessionManagerRepository()
    : m_sessions(GetLibraryAllocator()), m_voiceChatListener(nullptr), m_voiceChat(nullptr) {}

SessionManagerRepository::~SessionManagerRepository() {
    LibraryVector<SessionLight*> held(GetLibraryAllocator());
    SteamVoiceChat* voiceChat = nullptr;
    {
        ZKKR::ScopedLock lock(m_mutex);
        held.swap(m_sessions);
        voiceChat = m_voiceChat;
        m_voiceChat = nullptr;
    }
    // Released outside the lock: a session's last release runs its destructor.
    for (SessionLight* session : held) session->Release();
    if (voiceChat != nullptr) voiceChat->Unref();
}

SessionManagerRepository* SessionManagerRepository::GetInstance() {
    SessionManager* manager = SessionManager::FindInstance();
    if (manager != nullptr && manager->GetRepository() != nullptr) return manager->GetRepository();
    // Sessions made outside a manager (tools, tests) share this one.
    static SessionManagerRepository standby;
    return &standby;
}

bool SessionManagerRepository::AddSession(SessionLight* session) {
    if (session == nullptr) return false;
    ZKKR::ScopedLock lock(m_mutex);
    if (!ZKKR::TransactionPoint([&] { m_sessions.push_back(session); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    session->AddRef();
    return true;
}

void SessionManagerRepository::RemoveSession(SessionLight* session) {
    SessionLight* removed = nullptr;
    {
        ZKKR::ScopedLock lock(m_mutex);
        auto it = std::find(m_sessions.begin(), m_sessions.end(), session);
        if (it == m_sessions.end()) return;
        removed = *it;
        *it = m_sessions.back();
        m_sessions.pop_back();
    }
    removed->Release();
}

bool SessionManagerRepository::CopySessions(LibraryVector<SessionLight*>& out) {
    ZKKR::ScopedLock lock(m_mutex);
    const size_t first = out.size();
    if (!ZKKR::TransactionPoint([&] { out.insert(out.end(), m_sessions.begin(), m_sessions.end()); })) {
        out.resize(first);
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    for (size_t i = first; i < out.size(); ++i) out[i]->AddRef();
    return true;
}

zk_uint32 SessionManagerRepository::GetSessionCount() {
    ZKKR::ScopedLock lock(m_mutex);
    return static_cast<zk_uint32>(m_sessions.size());
}

zk_uint32 SessionManagerRepository::NextSessionId() { return RepositoryDetail::g_nextSessionId.fetch_add(1); }

zk_uint32 SessionManagerRepository::NextMemberId() { return RepositoryDetail::g_nextMemberId.fetch_add(1); }

void SessionManagerRepository::SetWorldInfo(const JTWorldInfo& world) {
    ZKKR::ScopedLock lock(m_mutex);
    m_worldInfo = world;
}

JTWorldInfo SessionManagerRepository::GetWorldInfo() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_worldInfo;
}

void SessionManagerRepository::SetVoiceChatListener(ZKJT::JTExternalVoiceListener* listener) {
    ZKKR::ScopedLock lock(m_mutex);
    m_voiceChatListener = listener;
}

ZKJT::JTExternalVoiceListener* SessionManagerRepository::GetVoiceChatListener() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_voiceChatListener;
}

SteamVoiceChat* SessionManagerRepository::GetVoiceChat() {
    ZKKR::ScopedLock lock(m_mutex);
    if (m_voiceChat == nullptr) ZKUT::HoldRef(m_voiceChat, SteamVoiceChat::Create());
    return m_voiceChat;
}

SteamSessionManagerRepository::SteamSessionManagerRepository() { GetVoiceChat(); }

}  // namespace ZKJTD
