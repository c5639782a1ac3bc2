// Stand-in for: online services — the game-server manager's logout and the disconnect reason's reset at the title
// The server manager as the title main screen reaches it: Logout ends the game-server session
// and NetClearDisconnectReason forgets why the last connection ended. Offline there is no session
// and no reason, so both only count their calls. Delete when the online layer lands.
//
// Contract: main thread only; O(1). Header only, so the front end reaches it without linking the
// online module.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NetSvrManager {
public:
    void Logout() { ++m_logouts; }
    zk_int32 GetLogoutCount() const { return m_logouts; }

private:
    zk_int32 m_logouts = 0;
};

namespace NetSvrManagerStandInState {
inline NetSvrManager g_manager;
inline zk_int32 g_reasonClears = 0;
}  // namespace NetSvrManagerStandInState

// The one server manager.
inline NetSvrManager* NetGetSvrManager() { return &NetSvrManagerStandInState::g_manager; }
inline void NetClearDisconnectReason() { ++NetSvrManagerStandInState::g_reasonClears; }
inline zk_int32 NetGetDisconnectReasonClearCount() { return NetSvrManagerStandInState::g_reasonClears; }
