/*
 * Reaches a session through the manager by id, not by pointer, so a handle may outlive the session
 * it names. The operations that need the session run between the manager's Find and Release, which
 * hold the locks around them. The shared result is counted separately and stays readable after the
 * session has been destroyed.
 */
#include "ApplicationLibrary/SaveLoad2/Source/SLSessionHandle.h"

#include "ApplicationLibrary/SaveLoad2/Source/SLSession.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLSessionManager.h"

namespace SaveLoad2 {

SLSessionHandle::SLSessionHandle() : m_manager(nullptr), m_id(-1), m_result(nullptr), m_kind(kSessionNone) {}

SLSessionHandle::SLSessionHandle(SLSessionManager* manager, zk_int32 id, detail::SLSessionResultInfo* result,
                                 zk_int32 kind)
    : m_manager(manager), m_id(id), m_result(nullptr), m_kind(kind) {
    ZKUT::HoldRef(m_result, result);
}

SLSessionHandle::SLSessionHandle(const SLSessionHandle& other)
    : m_manager(other.m_manager), m_id(other.m_id), m_result(nullptr), m_kind(other.m_kind) {
    ZKUT::HoldRef(m_result, other.m_result);
}

SLSessionHandle& SLSessionHandle::operator=(const SLSessionHandle& other) {
    ZKUT::HoldRef(m_result, other.m_result);
    m_manager = other.m_manager;
    m_id = other.m_id;
    m_kind = other.m_kind;
    return *this;
}

SLSessionHandle::~SLSessionHandle() { ZKUT::DropRef(m_result); }

zk_int32 SLSessionHandle::GetState() const {
    if (m_manager == nullptr) return kStateNoManager;
    SLSession* session = m_manager->Find(m_id);
    const zk_int32 state = session != nullptr ? session->GetState() : static_cast<zk_int32>(kStateFinished);
    // Find leaves the manager locked even when it returns null, so Release must follow on that
    // path too.
    m_manager->Release(m_id);
    return state;
}

void SLSessionHandle::Answer(zk_int32 answer) const {
    if (m_manager == nullptr) return;
    if (SLSession* session = m_manager->Find(m_id)) session->Answer(answer);
    m_manager->Release(m_id);
}

void SLSessionHandle::AnswerWithText(zk_int32 answer, const zk_wchar* text) const {
    if (m_manager == nullptr) return;
    if (SLSession* session = m_manager->Find(m_id)) session->AnswerWithText(answer, text);
    m_manager->Release(m_id);
}

// Gives 8 both while the session is queued or running and when it ended with 8; state 20 tells the
// two apart. A session that stored 3 reads 8 until it leaves the queue, then 3.
zk_int32 SLSessionHandle::GetResult() const {
    if (m_result == nullptr || m_manager == nullptr) return kResultFailed;
    const bool exists = m_manager->Find(m_id) != nullptr;
    m_manager->Release(m_id);
    return exists ? static_cast<zk_int32>(kResultFailed) : m_result->Get();
}

}  // namespace SaveLoad2
