// The session manager's repository, as far as sessions and members need it: the two id counters.
// Both start at 1 and only grow, so an id is never handed out twice in a process. The session
// manager that will own it and keep its session list is not built yet; until then the process
// keeps one repository.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKJT {
class JTExternalVoiceListener;
}

namespace ZKJTD {

class SteamVoiceChat;

class SessionManagerRepository {
public:
    SessionManagerRepository() : m_nextSessionId(1), m_nextMemberId(1), m_voiceChatListener(nullptr), m_voiceChat(nullptr) {}
    virtual ~SessionManagerRepository() {}

    static SessionManagerRepository* GetInstance();

    // Each returns the counter and moves it on by one, under the repository's lock.
    zk_uint32 NextSessionId();
    zk_uint32 NextMemberId();

    // The application's receiver of decoded voice (not owned); null clears it. The voice chat
    // does not start without one.
    void SetVoiceChatListener(ZKJT::JTExternalVoiceListener* listener);
    ZKJT::JTExternalVoiceListener* GetVoiceChatListener();
    // The process's one voice chat, made on first use; the repository holds a reference to it
    // for the process. Null when it cannot be made.
    SteamVoiceChat* GetVoiceChat();

private:
    zk_uint32 m_nextSessionId;
    zk_uint32 m_nextMemberId;
    ZKJT::JTExternalVoiceListener* m_voiceChatListener;
    SteamVoiceChat* m_voiceChat;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

}  // namespace ZKJTD
