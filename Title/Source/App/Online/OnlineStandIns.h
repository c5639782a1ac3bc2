// What the penalty list, the watch and the handles ask of the online layer, the save system and
// the game data: one interface, and a recording fake the tests script. Stand-in until the online
// service managers, the basic manager and the save system's local player and inventory land; the
// process-wide services are null until one is installed.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class OnlineServices {
public:
    virtual ~OnlineServices() = default;
    virtual bool IsLoggedIn() = 0;                    // the game-server login flag
    virtual bool IsMultiplayIdle() = 0;               // no multiplay flow active
    virtual zk_uint32 GetLocalIdentity() = 0;         // the local player's id for penalties
    virtual void NotifyPenalty(zk_uint32 playerId) = 0;
    virtual void MarkPlayerStatusChanged(zk_int32 item) = 0;
    virtual bool HasPenaltyParams() = 0;              // a current online parameter row exists
    virtual zk_float32 GetPenaltyTime() = 0;
    virtual bool HasLocalPlayer() = 0;
    virtual zk_int32 GetAffiliation() = 0;
    virtual bool HasInventory() = 0;
    virtual bool HasItem(zk_int32 item, zk_int32 count) = 0;
    virtual bool IsDuelAvailable() = 0;
    virtual bool HasServerManager() = 0;              // the basic manager and the server manager exist
    virtual bool QueryServerOnlineState() = 0;
};

OnlineServices* GetOnlineServices();
void SetOnlineServices(OnlineServices* services);

// A fake whose answers are fields and whose calls are recorded.
class RecordingOnlineServices : public OnlineServices {
public:
    bool IsLoggedIn() override { return loggedIn; }
    bool IsMultiplayIdle() override { return multiplayIdle; }
    zk_uint32 GetLocalIdentity() override { return localIdentity; }
    void NotifyPenalty(zk_uint32 playerId) override { notified.push_back(playerId); }
    void MarkPlayerStatusChanged(zk_int32 item) override { statusItems.push_back(item); }
    bool HasPenaltyParams() override { return penaltyParams; }
    zk_float32 GetPenaltyTime() override { return penaltyTime; }
    bool HasLocalPlayer() override { return localPlayer; }
    zk_int32 GetAffiliation() override { return affiliation; }
    bool HasInventory() override { return inventory; }
    bool HasItem(zk_int32 item, zk_int32 count) override {
        for (zk_int32 held : items)
            if (held == item && count <= 1) return true;
        return false;
    }
    bool IsDuelAvailable() override { return duelAvailable; }
    bool HasServerManager() override { return serverManager; }
    bool QueryServerOnlineState() override { return serverOnline; }

    bool loggedIn = true;
    bool multiplayIdle = true;
    zk_uint32 localIdentity = 0;
    bool penaltyParams = true;
    zk_float32 penaltyTime = 600.0f;
    bool localPlayer = true;
    zk_int32 affiliation = 0;
    bool inventory = true;
    std::vector<zk_int32> items;
    bool duelAvailable = true;
    bool serverManager = true;
    bool serverOnline = false;
    std::vector<zk_uint32> notified;
    std::vector<zk_int32> statusItems;
};
