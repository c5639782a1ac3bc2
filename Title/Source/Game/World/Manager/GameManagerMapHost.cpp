/*
 * Answers the map manager's calls by asking the game manager's parts at the moment of each call,
 * so nothing about the player, camera or managers is cached here. Parts that may be absent are
 * tested first, and a missing one turns into a neutral answer (null, false, 0 or -1) or a dropped
 * request. The game manager pointer itself is used untested, so it has to outlive the host. The
 * query functions near the end belong to no host object and reach the map manager through the
 * global game manager instead.
 */
#include "Title/Source/Game/World/Manager/GameManagerMapHost.h"

#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Framework/Source/Resource/ResourceHooks.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Map/Navigation/MapNaviGroupTracker.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

AppResourceManagerBase* GameManagerMapHost::GetMapResources() { return m_game->GetResourceManager(); }
bool GameManagerMapHost::IsInGame() const { return m_game->IsInGame(); }
zk_int32 GameManagerMapHost::GetPhase() const { return m_game->GetPhase(); }
bool GameManagerMapHost::IsCameraInMode6() const {
    const CameraManager* cameras = m_game->GetCameraManager();
    return cameras != nullptr && cameras->IsFallDeadView();
}

MapEntity* GameManagerMapHost::GetPlayerFloor() {
    CharacterCtrl* player = m_game->GetLocalPlayerCharacter();
    // The cast may also give null, so the return below covers three cases at once: no player, no
    // usable map entity, and an entity of another part type.
    MapEntity* entity = player != nullptr ? MapEntity::CastFrom(player->GetProxyMapEntity()) : nullptr;
    // Only map hits (collision parts) are floors.
    return entity != nullptr && entity->GetPartType() == kFloorPartType ? entity : nullptr;
}

// Position and facing come from the same world matrix: row 3 is the translation and row 2 the
// local Z axis. On false the output is left untouched.
bool GameManagerMapHost::GetPlayerPosition(Vector4* out) const {
    const CharacterCtrl* player = m_game->GetLocalPlayerCharacter();
    if (player == nullptr || out == nullptr) return false;
    *out = player->GetWorldMatrix().row[3];
    return true;
}

zk_uint8 GameManagerMapHost::GetPlayerFlag() const {
    return m_game->GetLocalPlayerCharacter() != nullptr ? 1 : 0;
}

zk_int32 GameManagerMapHost::GetPlayerNavigationIndex() const {
    const CharacterCtrl* player = m_game->GetLocalPlayerCharacter();
    const ChrNaviGraphLocationComponent* location = player != nullptr ? player->GetNaviLocationComponent() : nullptr;
    // -1 covers both a missing player and a player without the location component.
    return location != nullptr ? location->GetLocationValue() : -1;
}

MapNaviGroupNavigation* GameManagerMapHost::GetNaviGroupNavigation() const { return GetGameNaviGroupNavigation(); }

bool GameManagerMapHost::GetPlayerFacing(Vector4* out) const {
    const CharacterCtrl* player = m_game->GetLocalPlayerCharacter();
    if (player == nullptr || out == nullptr) return false;
    *out = player->GetWorldMatrix().row[2];
    return true;
}

// Either output may be null when the caller wants just the other one. The result tells whether
// there is a current view, not whether anything was written.
bool GameManagerMapHost::GetCamera(Matrix44* matrix, Vector4* target) const {
    const ViewParam* view = m_game->GetCurrentView();
    if (view == nullptr) return false;
    if (matrix != nullptr) *matrix = view->world;
    if (target != nullptr) *target = view->focusPoint;
    return true;
}

void GameManagerMapHost::SetPlayerFloorValue(zk_int32 value) {
    if (CharacterCtrl* player = m_game->GetLocalPlayerCharacter()) player->SetMapFloorValue(value);
}

void GameManagerMapHost::OnMapChanged(zk_int32 oldMapId, zk_int32 newMapId) { m_game->OnMapChanged(oldMapId, newMapId); }
void GameManagerMapHost::OnFloorChanged(MapEntity* previous, MapEntity* floor) {
    m_game->OnFloorChanged(previous, floor);
}
void GameManagerMapHost::ReleaseArea(zk_int32 mapId) {
    // -1 is the id of no map, so there is nothing to release. The two managers below are
    // independent: a missing one does not keep the other from dropping its data for the map.
    if (mapId == -1) return;
    if (EventManager* events = m_game->GetEventManager()) events->OnMapUnloaded(mapId);
    if (EnemyGeneratorManager* generators = m_game->GetEnemyGeneratorManager()) generators->ClearTransientBits(mapId);
}
bool GameManagerMapHost::IsAreaNameSuppressed() const { return areaNameSuppressed; }
bool GameManagerMapHost::IsCutscenePlaying() const {
    const DemoManager* demo = m_game->GetDemoManager();
    return demo != nullptr && demo->IsPlaying();
}
void GameManagerMapHost::ShowAreaName(zk_int32 areaNameNumber) {
    if (FeManager* fe = m_game->GetFeManager()) fe->ShowMapName(areaNameNumber);
}
zk_int32 GameManagerMapHost::GetTransitionCode() const { return m_game->GetStartRecord().transitionType; }

zk_int32 GameManagerMapHost::GetOnlineContextState() const {
    NetBasicManager* net = m_game->GetNetBasicManager();
    NetManagerContext* context = net != nullptr ? net->GetNetContext() : nullptr;
    // 0 is returned both without a network manager and with a manager that has no context yet.
    return context != nullptr ? static_cast<zk_int32>(context->GetMultiplayStateCode()) : 0;
}

bool GameManagerMapHost::IsGuestInOtherWorld() const { return m_game->IsMultiplayFlag(); }

void GameManagerMapHost::RequestSave(SaveRequestCode code) {
    if (SaveLoadSystem* save = m_game->GetSaveLoadSystem()) save->RequestSave(code);
}

namespace GameManagerMapHostQueries {
// The hooks take plain function pointers with no object to carry, so the map manager is looked up
// anew on each query. This also lets a query run while no game manager exists.
const MapManager* Map() {
    GameManager* game = GetGameManager();
    return game != nullptr ? game->GetMapManager() : nullptr;
}
bool LoadedAreaCount(zk_uint32* count) {
    const MapManager* map = Map();
    // On false the count is not written, so the caller must test the result before reading it.
    if (map == nullptr || count == nullptr) return false;
    *count = static_cast<zk_uint32>(map->GetLoadedAreaCount());
    return true;
}
zk_int32 PlayerMap() {
    const MapManager* map = Map();
    return map != nullptr ? map->GetFloorMapId() : MapWorldHooks::kNoMap;
}
}  // namespace GameManagerMapHostQueries

// Static because the hooks are global: the last call decides for the whole program, whichever host
// exists.
void GameManagerMapHost::InstallQueries(bool on) {
    ResourceHooks::SetLoadedAreaCountQuery(on ? &GameManagerMapHostQueries::LoadedAreaCount : nullptr);
    MapWorldHooks::SetPlayerMapQuery(on ? &GameManagerMapHostQueries::PlayerMap : nullptr);
}
