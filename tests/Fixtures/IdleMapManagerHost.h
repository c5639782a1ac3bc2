// A map manager host with no game behind it: no resources, player, floor or camera, never in game.
// It keeps the areas it is asked to release and answers the transition code and online context
// state a test sets. Header only.
#pragma once

#include <vector>

#include "Title/Source/Game/Map/MapManagerStandIn.h"

namespace ZKTest {

class IdleMapManagerHost : public MapManagerHost {
public:
    AppResourceManagerBase* GetMapResources() override { return nullptr; }
    bool IsInGame() const override { return false; }
    zk_int32 GetPhase() const override { return 0; }
    bool IsCameraInMode6() const override { return false; }
    MapEntity* GetPlayerFloor() override { return nullptr; }
    bool GetPlayerPosition(Vector4*) const override { return false; }
    zk_uint8 GetPlayerFlag() const override { return 0; }
    void OnMapChanged(zk_int32, zk_int32) override {}
    void OnFloorChanged(MapEntity*, MapEntity*) override {}
    bool IsAreaNameSuppressed() const override { return false; }
    bool IsCutscenePlaying() const override { return false; }
    void ShowAreaName(zk_int32) override {}
    void RequestSave(SaveRequestCode) override {}
    void ReleaseArea(zk_int32 mapId) override { released.push_back(mapId); }
    zk_int32 GetTransitionCode() const override { return transitionCode; }
    zk_int32 GetOnlineContextState() const override { return onlineState; }
    bool IsGuestInOtherWorld() const override { return guest; }
    bool guest = false;

    std::vector<zk_int32> released;
    zk_int32 transitionCode = 0;
    zk_int32 onlineState = 0;
};

}  // namespace ZKTest
