/*
 * Serves session and member ids, the voice chat listener and the shared voice chat from one
 * object. Apart from GetInstance, each method holds m_mutex while it touches the fields, so
 * threads can call them in any order.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManagerRepository.h"

#include "ApplicationLibrary/Tessaline2/Source/SteamVoiceChat.h"

namespace ZKJTD {

SessionManagerRepository* SessionManagerRepository::GetInstance() {
    // Lives for the process: ids must stay unique across every session the process ever makes.
    static SessionManagerRepository repository;
    return &repository;
}

zk_uint32 SessionManagerRepository::NextSessionId() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_nextSessionId++;
}

zk_uint32 SessionManagerRepository::NextMemberId() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_nextMemberId++;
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
    // The test and the creation happen under one lock, so two threads asking first at the same
    // time cannot each create a voice chat.
    if (m_voiceChat == nullptr) ZKUT::HoldRef(m_voiceChat, SteamVoiceChat::Create());
    return m_voiceChat;
}

}  // namespace ZKJTD
