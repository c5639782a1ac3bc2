// Stand-in for: online services — the online manager's session flags, cut-scene counter and player list
// What the cut-scenes, the event results and the item packs ask of the online manager beside the
// session manager: its in-session flag and second session flag (peers present while both are set),
// the member whose world the local player plays in (empty: its own world), the session's own start
// test (a block), the count of players in a cut-scene (never below 0), and the session's player
// list. Null offline; tests install one. Delete when the online manager lands. Main thread only.
#pragma once

#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

// A member of the session's player list: its character (null: an empty slot) and its role.
struct NetSessionPlayer {
    CharacterCtrl* character = nullptr;
    zk_int32 role = 0;
};

class NetOnlineManager {
public:
    bool IsInSession() const { return inSession; }
    void RaiseCutSceneCounter() { ++cutSceneCounter; }
    void LowerCutSceneCounter() {
        if (cutSceneCounter > 0) --cutSceneCounter;
    }
    // The player list (null while it has none).
    const std::vector<NetSessionPlayer>* GetSessionPlayers() const { return playerList; }

    bool inSession = false;
    bool secondSessionFlag = false;
    ZKJT::JTPlayerDataHandle worldOwner;
    bool startBlocked = false;
    zk_int32 cutSceneCounter = 0;
    // Not owned; null: none.
    const std::vector<NetSessionPlayer>* playerList = nullptr;
};

// The installed online manager (not owned), or null.
NetOnlineManager* NetGetOnlineManager();
void NetSetOnlineManager(NetOnlineManager* manager);
