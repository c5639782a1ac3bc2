/*
 * Gives the application a counted reference to a session and forwards its calls there. Each handle
 * that is not empty owns one reference, taken on construction, copy or assignment and given back
 * by Release or the destructor. The handle's own mutex guards the pointer and stays held during a
 * forwarded call, so a Release or reassignment of the same handle from another thread waits until
 * that call returns. An empty handle is a normal state: calls on it do nothing or answer with
 * false, null or an empty value.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionHandle.h"

#include "ApplicationLibrary/Tessaline2/Source/JTSessionLight.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSocketManager.h"

namespace ZKJT {

// Adds a reference of its own and does not take over the caller's. Someone who wraps a session
// held with one reference brings it to two and must still release the first.
JTSessionHandle::JTSessionHandle(ZKJTD::SessionLight* session) : m_session(session) {
    if (m_session != nullptr) m_session->AddRef();
}

// Reading the pointer and adding the reference happen under the other's lock, so a Release there
// cannot come in between. This handle's own lock is not needed, as no other thread can know the
// object yet.
JTSessionHandle::JTSessionHandle(const JTSessionHandle& other) : m_session(nullptr) {
    ZKKR::ScopedLock lock(other.m_lock);
    m_session = other.m_session;
    if (m_session != nullptr) m_session->AddRef();
}

JTSessionHandle& JTSessionHandle::operator=(const JTSessionHandle& other) {
    // The incoming reference is taken under the other's lock (and before this handle lets its
    // own go): a thread reassigning the other meanwhile cannot free the session between the read
    // and the reference, and assigning a handle to itself never lets the session go. The two
    // locks are never held together.
    ZKJTD::SessionLight* incoming = nullptr;
    {
        ZKKR::ScopedLock lock(other.m_lock);
        incoming = other.m_session;
        if (incoming != nullptr) incoming->AddRef();
    }
    ZKJTD::SessionLight* old = nullptr;
    {
        ZKKR::ScopedLock lock(m_lock);
        old = m_session;
        m_session = incoming;
    }
    // Done after the lock is dropped, so a last release does not tear the session down while this
    // handle is locked. On self-assignment the count goes, for example, from 1 to 2 and back to 1.
    if (old != nullptr) old->Release();
    return *this;
}

JTSessionHandle::~JTSessionHandle() { Release(); }

// The answer can be outdated as soon as the lock is dropped if another thread uses the handle,
// which is why each forwarding method makes its own null test.
bool JTSessionHandle::IsValid() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_session != nullptr;
}

// The pointer is cleared along with the reference, so a second call, or the destructor after an
// explicit Release, finds null and gives nothing back twice.
void JTSessionHandle::Release() {
    ZKKR::ScopedLock lock(m_lock);
    ZKJTD::SessionLight* old = m_session;
    m_session = nullptr;
    if (old != nullptr) old->Release();
}

// No reference is added for the caller. The lock covers just the read, so the pointer must not be
// used beyond the life of a reference held elsewhere.
ZKJTD::SessionLight* JTSessionHandle::GetSession() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_session;
}

void JTSessionHandle::SetDataTypes(const JTDataType* dataTypes, zk_uint32 count) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_session != nullptr) m_session->SetDataTypes(dataTypes, count);
}

bool JTSessionHandle::CreateSession(const JTSessionPropertyList& properties) {
    ZKKR::ScopedLock lock(m_lock);
    return m_session != nullptr && m_session->CreateSession(properties, false, 0);
}

bool JTSessionHandle::JoinSession(const JTSessionSearchResult& result) {
    ZKKR::ScopedLock lock(m_lock);
    return m_session != nullptr && m_session->JoinSession(result);
}

// False means either that the handle is empty or that the session refused; the two cannot be told
// apart here. The same holds for the other forwarded calls that return bool.
bool JTSessionHandle::LeaveSession() {
    ZKKR::ScopedLock lock(m_lock);
    return m_session != nullptr && m_session->LeaveSession(kReasonApplicationLeave);
}

bool JTSessionHandle::LeaveSessionWithError() {
    ZKKR::ScopedLock lock(m_lock);
    return m_session != nullptr && m_session->LeaveSessionWithError(kReasonApplicationLeave);
}

bool JTSessionHandle::KickOut(const JTPlayerDataHandle& player) {
    ZKKR::ScopedLock lock(m_lock);
    return m_session != nullptr && m_session->KickOut(player, kReasonApplicationKickOut);
}

JTPlayerDataHandle JTSessionHandle::GetHost() {
    ZKKR::ScopedLock lock(m_lock);
    return m_session != nullptr ? m_session->GetHost() : JTPlayerDataHandle();
}

ZKIO::ZKInputStream* JTSessionHandle::GetInputStream(zk_uint32 dataTypeId, const JTPlayerDataHandle& player) {
    ZKKR::ScopedLock lock(m_lock);
    return m_session != nullptr ? m_session->GetInputStream(dataTypeId, player) : nullptr;
}

ZKIO::ZKOutputStream* JTSessionHandle::GetOutputStream(zk_uint32 dataTypeId, const JTPlayerDataHandle& player) {
    ZKKR::ScopedLock lock(m_lock);
    return m_session != nullptr ? m_session->GetOutputStream(dataTypeId, player) : nullptr;
}

// The result tells whether a session took the stream back, not whether the stream was released:
// with an empty handle it is released and the answer is still false.
bool JTSessionHandle::ReleaseInputStream(ZKIO::ZKInputStream* stream) {
    if (stream == nullptr) return false;
    ZKKR::ScopedLock lock(m_lock);
    if (m_session == nullptr) {
        // The stream's reference must go back even when its session is gone from the handle.
        ZKJTD::SocketManager::ReleaseInputStream(stream);
        return false;
    }
    m_session->ReleaseInputStream(stream);
    return true;
}

bool JTSessionHandle::ReleaseOutputStream(ZKIO::ZKOutputStream* stream) {
    if (stream == nullptr) return false;
    ZKKR::ScopedLock lock(m_lock);
    if (m_session == nullptr) {
        ZKJTD::SocketManager::ReleaseOutputStream(stream);
        return false;
    }
    m_session->ReleaseOutputStream(stream);
    return true;
}

// Success is judged by the filled result, not by the call itself. Any nonzero argument counts as
// true, so 2 acts like 1. On an empty handle the result is left as it was.
bool JTSessionHandle::GetSearchResult(JTSessionSearchResult& result, zk_uint32 argument) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_session == nullptr) return false;
    m_session->GetSearchResult(result, argument != 0);
    return result.IsValid();
}

void JTSessionHandle::EnableVoiceChat() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_session != nullptr) m_session->EnableVoiceChat();
}

bool JTSessionHandle::IsMemberTalking(const JTPlayerDataHandle& player) {
    ZKKR::ScopedLock lock(m_lock);
    return m_session != nullptr && m_session->IsMemberTalking(player);
}

bool JTSessionHandle::IsMemberInVoiceChat(const JTPlayerDataHandle& player) {
    ZKKR::ScopedLock lock(m_lock);
    return m_session != nullptr && m_session->IsMemberInVoiceChat(player);
}

bool JTSessionHandle::SetMemberMute(const JTPlayerDataHandle& player, bool mute) {
    ZKKR::ScopedLock lock(m_lock);
    return m_session != nullptr && m_session->SetMemberMute(player, mute);
}

void JTSessionHandle::GetMemberList(ZKJTD::LibraryVector<JTPlayerDataHandle>& players) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_session == nullptr) {
        // Empties the caller's list so that members from an earlier call are not taken for current
        // ones.
        players.clear();
        return;
    }
    m_session->GetMemberList(players);
}

// The detail matters for one code only: 0x8001101D gives true with detail 4 and false with detail
// 3, while 0x80000002 gives true whatever the detail. Codes not listed, 0 among them, give false.
bool IsDisconnectionReason(zk_uint32 detail, zk_uint32 resultCode) {
    switch (resultCode) {
        case 0x80000002u:
        case 0x80000004u:
        case 0x80002002u:
        case 0x80002005u:
        case 0x80002006u:
        case 0x80002007u:
        case 0x80002008u:
        case 0x80011020u:
            return true;
        case 0x8001101Du:
            return detail == 4;
        default:
            return false;
    }
}

}  // namespace ZKJT
