// What the map manager asks of the game manager, answered from the game manager's parts: its
// resources, state and phase, the player's floor, the cut-scenes, the front end and the saves.
//
// Contract: main thread only; lives as long as the game manager's map manager.
#pragma once

#include "Title/Source/Game/Map/MapManagerStandIn.h"

class GameManagerImp;

class GameManagerMapHost : public MapManagerHost {
public:
    // The map entities' part type of a map hit.
    static constexpr zk_uint8 kFloorPartType = 2;

    explicit GameManagerMapHost(GameManagerImp* game) : m_game(game) {}

    AppResourceManagerBase* GetMapResources() override;
    bool IsInGame() const override;
    zk_int32 GetPhase() const override;
    // The in-game camera shows its fall-dead camera (sub-camera 6): the player's floor then stays
    // what it was while the player falls out of the world.
    bool IsCameraInMode6() const override;
    MapEntity* GetPlayerFloor() override;
    bool GetPlayerPosition(Vector4* out) const override;
    bool GetPlayerFacing(Vector4* out) const override;
    // 1 while the game holds its local player: the map world then shows the pieces and objects of
    // the groups the player's floor opens, so that they stream in.
    zk_uint8 GetPlayerFlag() const override;
    zk_int32 GetPlayerNavigationIndex() const override;
    MapNaviGroupNavigation* GetNaviGroupNavigation() const override;
    // The game manager's current view: its world matrix and focus point.
    bool GetCamera(Matrix44* matrix, Vector4* target) const override;
    void SetPlayerFloorValue(zk_int32 value) override;
    void OnMapChanged(zk_int32 oldMapId, zk_int32 newMapId) override;
    void OnFloorChanged(MapEntity* previous, MapEntity* floor) override;
    bool IsAreaNameSuppressed() const override;
    bool IsCutscenePlaying() const override;
    void ShowAreaName(zk_int32 areaNameNumber) override;
    void RequestSave(SaveRequestCode code) override;
    // The map's area is let go for good (its snapshot slot was flushed): the event manager drops
    // the map's area flags and values, and the enemy generators' dead counter forgets the
    // transient bits of the map's item packs.
    void ReleaseArea(zk_int32 mapId) override;
    // The start record's transition type; the network manager's context state (0 without one).
    zk_int32 GetTransitionCode() const override;
    zk_int32 GetOnlineContextState() const override;
    bool IsGuestInOtherWorld() const override;

    // Points the resource layer's loaded-area count and the prefetcher's player map at the game's
    // map manager (its loaded areas; the map of the floor the player last stood on), or back to
    // their defaults.
    static void InstallQueries(bool on);

    // The player states that hide area names: a settable hook with no owner yet (false).
    bool areaNameSuppressed = false;

private:
    GameManagerImp* m_game;
};
