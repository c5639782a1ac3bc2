// What the game holds of a session it started: ask its state, answer its questions, read its
// result once it is gone.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace SaveLoad2 {

class SLSessionManager;
namespace detail {
class SLSessionResultInfo;
}

// A copyable value: the manager, the session id, a counted reference to the session's shared
// result, and the kind (2 save, 3 load, 12 nothing started). Every operation looks the session up
// under the manager's lock and takes the session's lock for one step. Main thread.
class SLSessionHandle {
public:
    // The empty handle (kind 12).
    SLSessionHandle();
    SLSessionHandle(SLSessionManager* manager, zk_int32 id, detail::SLSessionResultInfo* result, zk_int32 kind);
    SLSessionHandle(const SLSessionHandle& other);
    SLSessionHandle& operator=(const SLSessionHandle& other);
    ~SLSessionHandle();

    // 25 without a manager; the session's state, or 20 once the session is gone.
    zk_int32 GetState() const;
    // The game's answer (0 yes, 1 no, 2 retry, 3 none).
    void Answer(zk_int32 answer) const;
    // The same with a storage folder.
    void AnswerWithText(zk_int32 answer, const zk_wchar* text) const;
    // 8 without a result or a manager and while the session exists; the session's code once it is gone.
    zk_int32 GetResult() const;
    zk_int32 GetKind() const { return m_kind; }
    zk_int32 GetId() const { return m_id; }

private:
    SLSessionManager* m_manager;
    zk_int32 m_id;
    detail::SLSessionResultInfo* m_result;
    zk_int32 m_kind;
};

}  // namespace SaveLoad2
