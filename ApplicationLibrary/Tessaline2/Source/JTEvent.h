// The event record the library posts to the application, and the event numbers with their names.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTLobbyMemberInfo.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRecords.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionSearchResult.h"

namespace ZKJTD {
class RankingScoreInputCollection;
}

// X(number, name)
#define ZKJT_EVENT_LIST(X)                  \
    X(0, EVENT_NONE)                        \
    X(1, EVENT_NETWORK_DESTROY)             \
    X(2, EVENT_LAN_DISCONNECT)              \
    X(3, EVENT_LAN_CONNECT)                 \
    X(4, EVENT_END_SIGN)                    \
    X(5, EVENT_SIGN_IN)                     \
    X(6, EVENT_SIGN_OUT)                    \
    X(7, EVENT_CREATE_SESSION)              \
    X(8, EVENT_JOIN_SESSION)                \
    X(9, EVENT_QUICK_JOIN_SESSION)          \
    X(10, EVENT_INVITE_SESSION)             \
    X(11, EVENT_JOIN_INVITATION)            \
    X(12, EVENT_LEAVE_SESSION)              \
    X(13, EVENT_RECEIVE_INVITATION)         \
    X(14, EVENT_JOIN_PLAYER)                \
    X(15, EVENT_LEAVE_PLAYER)               \
    X(16, EVENT_SEARCH_SESSION_END)         \
    X(17, EVENT_MIGRATION)                  \
    X(18, EVENT_BECAME_HOST)                \
    X(19, EVENT_KICK_PLAYER)                \
    X(20, EVENT_GRANT_OWNERSHIP)            \
    X(21, EVENT_WRITE_RANKING)              \
    X(22, EVENT_READ_RANKING_BY_RANK)       \
    X(23, EVENT_READ_RANKING_BY_PLAYER)     \
    X(24, EVENT_SHOW_SESSION)               \
    X(25, EVENT_HIDE_SESSION)               \
    X(26, EVENT_START_GAME)                 \
    X(27, EVENT_END_GAME)                   \
    X(28, EVENT_LOAD_SESSION_PROPERTY)      \
    X(29, EVENT_STORE_SESSION_PROPERTY)     \
    X(30, EVENT_KICK_OUT)                   \
    X(31, EVENT_NEW_INVITATION)             \
    X(32, EVENT_START_PHASE)                \
    X(33, EVENT_END_PHASE)                  \
    X(34, EVENT_SESSION_DISAPPEARED)        \
    X(35, EVENT_LOOKUP_QOS_END_ALL)         \
    X(36, EVENT_LOOKUP_QOS_END_PLAYER)      \
    X(37, EVENT_CUSTOM_ACTION_PRESSED)      \
    X(38, EVENT_RECEIVE_DATA)               \
    X(39, EVENT_DIFFERENT_VERSION)          \
    X(40, EVENT_GET_SERVERINFOLIST)         \
    X(41, EVENT_GET_WORLDINFOLIST)          \
    X(42, EVENT_SEARCH_LOBBY_END)           \
    X(43, EVENT_JOIN_LOBBY)                 \
    X(44, EVENT_LEAVE_LOBBY)                \
    X(45, EVENT_GET_LOBBY_MEMBER_INFO)      \
    X(46, EVENT_P2P_INITIALIZE)             \
    X(47, EVENT_P2P_FINALIZE)               \
    X(48, EVENT_P2P_SWITCH_TO_HOST)         \
    X(49, EVENT_INVITATION_SELECTED)        \
    X(50, EVENT_JOIN_INVITATION_SELECTED)   \
    X(51, EVENT_ACCEPT_INVITATION)          \
    X(52, EVENT_GET_FRIENDLIST)             \
    X(53, EVENT_INVITE_SESSION_BY_PLAYER)   \
    X(54, EVENT_VERIFY_STRING_RESULT)       \
    X(55, EVENT_NETWORK_INIT)

namespace ZKJT {

enum JTEventKind : zk_int32 {
#define ZKJT_EVENT_ENUM(number, name) name = number,
    ZKJT_EVENT_LIST(ZKJT_EVENT_ENUM)
#undef ZKJT_EVENT_ENUM
};

}  // namespace ZKJT

// One event as the application receives it: a value record; the queue and the delivery keep
// copies. A list that cannot be copied for want of memory stays empty (with an error line).
class JTEvent {
public:
    explicit JTEvent(zk_int32 eventKind);
    JTEvent(zk_int32 eventKind, bool eventSucceeded, zk_int32 eventContext);
    JTEvent(zk_int32 eventKind, bool eventSucceeded, zk_int32 eventValue, zk_int32 eventContext);
    // The session form: (kind, succeeded, sessionId, value).
    static JTEvent ForSession(zk_int32 eventKind, bool eventSucceeded, zk_int32 eventSessionId, zk_int32 eventValue);
    JTEvent(zk_int32 eventKind, zk_int32 eventSessionId, const ZKJT::JTPlayerDataHandle& eventPlayer);
    JTEvent(zk_int32 eventKind, zk_int32 eventSessionId, const ZKJT::JTPlayerDataHandle& eventPlayer,
            zk_int64 eventValue64);
    JTEvent(zk_int32 eventKind, const ZKJTD::LockedWords<2>& target, zk_int32 eventValue, zk_int32 eventContext);
    JTEvent(zk_int32 eventKind, const ZKJTD::LibraryVector<ZKJT::JTServerInfo>& servers, zk_int32 eventContext);
    JTEvent(zk_int32 eventKind, const ZKJTD::LibraryVector<JTWorldInfo>& worlds, zk_int32 eventContext);
    // The ranking-results form: a copy of the collection on the library allocator.
    JTEvent(zk_int32 eventKind, const ZKJTD::RankingScoreInputCollection& results);
    JTEvent(const JTEvent& other);
    JTEvent& operator=(const JTEvent& other);
    ~JTEvent();

    zk_int32 kind;
    bool succeeded;
    zk_int32 value;
    zk_int64 value64;
    zk_int32 sessionId;
    ZKJT::JTPlayerDataHandle player;
    ZKJTD::LibraryVector<ZKJT::JTServerInfo> serverInfos;
    ZKJTD::LibraryVector<JTWorldInfo> worldInfos;
    // Owned; null unless the event answers a ranking read. Null also when it could not be copied.
    ZKJTD::RankingScoreInputCollection* rankingResults;
    ZKJTD::LockedWords<2> qosTarget;
    zk_int32 context;
    // Carried and copied with the record; nothing in the library fills them.
    ZKJTD::LibraryVector<ZKJT::JTPlayerDataHandle> players;
    ZKJTD::LibraryVector<ZKJT::JTSessionSearchResult> searchResults;
    ZKJTD::LibraryVector<ZKJTD::LockedWords<4>> wordRecords;
    ZKJTD::LibraryVector<ZKJT::JTLobbyMemberInfo> lobbyMembers;
};

namespace ZKJTD {

// The event's name for log lines; "Unknown" outside the table.
const zk_wchar* GetEventName(zk_int32 kind);

}  // namespace ZKJTD
