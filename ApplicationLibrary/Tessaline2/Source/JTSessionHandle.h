// The game's way to a light session: a lock-guarded counted reference through which it creates,
// joins and leaves the session, kicks members, reaches the members' streams and voice state and
// reads the member list. A non-empty handle holds one reference, so it never dangles; every
// operation on an empty handle answers its failure value. Also the free function that classifies
// a member's departure reason.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTDataType.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRecords.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

namespace ZKJTD {
class SessionLight;
}

namespace ZKJT {

class JTSessionPropertyList;
class JTSessionSearchResult;

class JTSessionHandle {
public:
    // Reasons the handle gives the session for the application's own leave and kick-out.
    static constexpr zk_uint32 kReasonApplicationLeave = 0xFF000023u;
    static constexpr zk_uint32 kReasonApplicationKickOut = 0xFF000019u;

    JTSessionHandle() : m_session(nullptr) {}
    // Adds a reference to the session (none for null).
    explicit JTSessionHandle(ZKJTD::SessionLight* session);
    JTSessionHandle(const JTSessionHandle& other);
    // Takes a reference of the other's session under the other's lock, then swaps under its own:
    // never holds both, so two handles may be assigned to each other from two threads.
    JTSessionHandle& operator=(const JTSessionHandle& other);
    ~JTSessionHandle();

    bool IsValid() const;
    void Release();

    void SetDataTypes(const JTDataType* dataTypes, zk_uint32 count);
    bool CreateSession(const JTSessionPropertyList& properties);
    bool JoinSession(const JTSessionSearchResult& result);
    bool LeaveSession();
    bool LeaveSessionWithError();
    bool KickOut(const JTPlayerDataHandle& player);
    JTPlayerDataHandle GetHost();
    ZKIO::ZKInputStream* GetInputStream(zk_uint32 dataTypeId, const JTPlayerDataHandle& player);
    ZKIO::ZKOutputStream* GetOutputStream(zk_uint32 dataTypeId, const JTPlayerDataHandle& player);
    // True once the session released the stream; false for a null stream (nothing done) and for
    // an empty handle, which gives the stream's reference back directly (the output flushed first).
    bool ReleaseInputStream(ZKIO::ZKInputStream* stream);
    bool ReleaseOutputStream(ZKIO::ZKOutputStream* stream);
    // Fills the result from the session and answers whether it is valid; the argument is passed
    // through to the session.
    bool GetSearchResult(JTSessionSearchResult& result, zk_uint32 argument);
    void EnableVoiceChat();
    bool IsMemberTalking(const JTPlayerDataHandle& player);
    bool IsMemberInVoiceChat(const JTPlayerDataHandle& player);
    bool SetMemberMute(const JTPlayerDataHandle& player, bool mute);
    // Appends the joined members' handles; an empty handle empties the vector.
    void GetMemberList(ZKJTD::LibraryVector<JTPlayerDataHandle>& players);

    // The session held (for the library); null when empty.
    ZKJTD::SessionLight* GetSession() const;

private:
    ZKJTD::SessionLight* m_session;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

// Whether a member's departure reason (detail word, result code) is a disconnection: the
// transport's lost-connection codes, the leave after an error-leave notice, and a failed
// peer-to-peer session that timed out (0x8001101D with detail 4).
bool IsDisconnectionReason(zk_uint32 detail, zk_uint32 resultCode);

}  // namespace ZKJT
