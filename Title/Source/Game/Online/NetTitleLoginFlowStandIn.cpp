// Stand-in for: front end — the title flow's online start: with a game server configured, the login, the announcement list (10) and the character sync the title runs before the play, stepped by the basic manager instead of the title's screens
#include "Title/Source/Game/Online/NetTitleLoginFlowStandIn.h"

#include <algorithm>
#include <string>

#include "Title/Source/Game/FrontEnd/Title/FeStateTitle.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

void NetTitleLoginFlow::Fail(const char* what) {
    AppLog::Line((std::string("online: ") + what + "; the game plays offline").c_str());
    m_step = kFailed;
}

bool NetTitleLoginFlow::HasTitleReachedItsNetworkCheck() {
    const std::vector<zk_int32>& path = GetFeTitleFlowRecord().path;
    return std::find(path.begin(), path.end(), kNetworkCheckSubState) != path.end();
}

void NetTitleLoginFlow::Step(NetSvrManager& server) {
    switch (m_step) {
        case kIdle:
            // The title's main screen logs the game server out; its login comes after the network
            // check that follows it.
            if (server.GetPhase() < NetSvrManager::kPhaseOpen || !HasTitleReachedItsNetworkCheck()) return;
            if (!server.StartLogin()) return Fail("the login could not start");
            m_step = kLoggingIn;
            return;
        case kLoggingIn: {
            if (server.IsLoginRunning()) return;
            const zk_int32 status = server.GetLoginStatus();
            if (status != 1) return Fail(("the login failed with status " + std::to_string(status)).c_str());
            if (m_setOnline != nullptr) m_setOnline(m_context);
            zk_uint64 ids[2] = {0, 0};
            server.GetLoginIds(ids);
            AppLog::Line(("online: logged in to the game server as player " + std::to_string(ids[0])).c_str());
            if (!server.StartAnnounceMessageList(kAnnounceCount)) return Fail("the announcement list could not start");
            m_step = kAnnouncing;
            return;
        }
        case kAnnouncing:
            if (server.IsAnnounceMessageListRunning()) return;
            // Announcements are for reading only: the sync goes on without them.
            if (!server.GetAnnounceMessageListResult().IsSuccess()) AppLog::Line("online: no announcements");
            if (!server.StartLoginCharacterSync(false)) return Fail("the character sync could not start");
            m_step = kSyncing;
            return;
        case kSyncing: {
            if (server.IsLoginCharacterSyncRunning()) return;
            if (!server.GetLoginCharacterSyncResult().IsSuccess()) return Fail("the character sync failed");
            zk_uint64 ids[2] = {0, 0};
            server.GetLoginIds(ids);
            AppLog::Line(("online: character " + std::to_string(ids[1]) + " registered").c_str());
            m_step = kDone;
            return;
        }
        default:
            return;
    }
}
