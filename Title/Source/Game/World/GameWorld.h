// The running game as its modules see it: where each world and play manager lives (null while it
// does not exist), the state of the world they share (the random generator, the camera, the fade,
// the frame's hold and loading flags), and the few questions and requests a module puts to the
// game (whether a play runs, its phase, the local player, a reload). The game manager is the one
// GameWorld: it makes, owns and drives the managers and fills these slots; a module reaches
// another module's manager here without depending on the game manager that builds it.
//
// Contract: one instance at a time, the game manager (GetGameWorld answers it, null without one).
// The slots are the game manager's; nothing here creates or frees a manager. Every operation runs
// on the main thread. The base's virtual operations do nothing (queries answer false, 0 or -1, no
// local player); the game manager gives them their behaviour.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/World/Manager/ScreenFade.h"

namespace ZKKR {
class ZKAllocator;
}

class PXSystem;
class PXWorld;
class PXClothWorld;
class SGWorld;
class SGVisbTester;
class MorphemeSystem;
class AppPrefabSystem;
class NvNavigationSystem;
class CubeEnvironmentCapture;
class CubeMapCaptureQueue;
class RaveloDrawPassContext;
class AppDecalManager;
class AppChrAppearanceParams;
class CubeEnvRecordManager;
class GameDataManager;
class SaveLoadSystem;
class GhostReplaySystem;
class NetBasicManager;
class NetBasicManagerGame;
class CharacterManager;
class CameraManager;
struct ViewParam;
struct Matrix44;
struct MapEntryRequest;
class PadOwnershipManager;
class PadKeyAssignTable;
class GameEntryTable;
class FaceGenManager;
class AppTrophyManager;
class AppPresenceManager;
class FeManager;
class RaveloSfxSystem;
class SpEffectScriptStore;
class TargetManager;
class EnemyGeneratorManager;
class StateActManager;
class SignManager;
class RumbleManager;
class AttackHitManager;
class BulletManager;
class BulletEmitterManager;
class EventManager;
class DemoManager;
class AiManager;
class MapManager;
class AppResourceManager;
class GameEntityUpdateGroups;
class ChrHeapSet;
class FallbackPlayerWorld;
class CharacterCtrl;
class MtTaskWorkerPool;

class GameWorld {
public:
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;
    virtual ~GameWorld() = default;

    // What a module asks of the running game.
    virtual bool IsLeaving() const { return false; }
    virtual bool IsInGame() const { return false; }
    virtual bool GetReloadMark() const { return false; }
    virtual zk_int32 GetPhase() const { return -1; }
    // The start of play's kind (the start record's transition type); 0 in the base.
    virtual zk_int32 GetStartKind() const { return 0; }
    // The local player character the game holds; null while it has none (always in the base).
    virtual CharacterCtrl* GetLocalPlayerCharacter() const { return nullptr; }
    // The local player's position; false (position untouched) without a local player.
    virtual bool FindLocalPlayerPosition(zk_float32 (&position)[4]) const {
        (void)position;
        return false;
    }
    // The map the play is on (-1 before the first and in the base), and the value the play was
    // started with (0 in the base).
    virtual zk_int32 GetCurrentMapId() const { return -1; }
    virtual zk_int32 GetStartValue() const { return 0; }
    // What a module asks the running game to do.
    virtual void RequestStartHere(zk_int32 startValue) { (void)startValue; }
    virtual void SetStartRecord(const MapEntryRequest& record) { (void)record; }
    virtual bool RequestReload(const MapEntryRequest& record, bool mark) {
        (void)record;
        (void)mark;
        return false;
    }
    // The local player's death has let its body go: the game brings the player back. The base
    // does nothing.
    virtual void StartPlayerDeath() {}
    // The enemy-generator manager created the local player at the start of play: the game takes
    // it as its player. The base keeps nothing.
    virtual void TakePlayer(CharacterCtrl* player) { (void)player; }
    // The camera moved (its world matrix): the listeners of the camera position follow it.
    virtual void OnCameraUpdate(const Matrix44& camera) { (void)camera; }
    // The hook of the draw system's scene adapter over the game: one render pass.
    void Draw(RaveloDrawPassContext* context) const { DrawPass(context); }
    virtual void DrawPass(RaveloDrawPassContext* context) const { (void)context; }
    // Finishes the application's frame (waits for its drawing and presents; nothing without an
    // application).
    static void FinishFrame();
    // The task worker pool the game's parallel work runs on (the application's; a test may set its
    // own); null without either.
    static MtTaskWorkerPool* GetTaskWorkerPool();

    // The seed last given to the random generator (123456789 until the game manager seeds it).
    zk_uint32 GetRandomSeed() const { return m_random.seed; }
    XorShiftRandom& GetRandom() { return m_random; }
    // The active camera's position, written every frame by the scene.
    const zk_float32* GetCameraPosition() const { return m_cameraPosition; }
    void SetCameraPosition(const zk_float32 (&position)[4]);
    // The current camera's 4 x 4 matrix (rows side, up, forward, position): the current view's
    // world matrix; null while there is no current view.
    const Matrix44* GetCurrentCameraMatrix() const;
    // The view record the game looks through: the camera manager's active slot's (null before a
    // slot is made active). The record stays the camera manager's.
    const ViewParam* GetCurrentView() const { return m_currentView; }
    void SetCurrentView(const ViewParam* view) { m_currentView = view; }
    // The position answered for the player while there is none: (0, 0, 0, 1) at construction.
    const zk_float32* GetLastPlayerPosition() const { return m_lastPlayerPosition; }
    // 1: render passes go through the scene graph; 0: the characters draw themselves.
    zk_uint8 GetSceneGraphDrawing() const { return m_sceneGraphDrawing; }
    void SetSceneGraphDrawing(zk_uint8 flag) { m_sceneGraphDrawing = flag; }
    // Incremented by every step of the game manager.
    zk_uint32 GetStepCounter() const { return m_stepCounter; }
    ScreenFade* GetFade() const { return m_fade; }
    zk_uint8 GetFadeOrder() const { return m_fadeOrder; }
    void SetFadeOrder(zk_uint8 order) { m_fadeOrder = order; }
    // The fade toward black (1) or clear (0) over the time (at once when it is not positive),
    // drawn in the order given (0 before the front end); nothing before the game made the fade.
    void StartFadeToOne(zk_float32 time, zk_uint8 order);
    void StartFadeToZero(zk_float32 time, zk_uint8 order);
    // The fade has time left; its value is above 0 (false before the game made the fade).
    bool IsFading() const { return m_fade && m_fade->IsFading(); }
    bool IsFadeVisible() const { return m_fade && m_fade->IsVisible(); }
    // The renderer of cube-map captures (null before the game manager's initialisation or without
    // memory for it) and the queue of capture requests (null outside the world systems).
    CubeEnvironmentCapture* GetCubeMapRenderer() const { return m_cubeMapRenderer; }
    CubeMapCaptureQueue* GetCubeMapCaptureQueue() const { return m_cubeMapCaptureQueue; }
    PXWorld* GetPhysicsWorld() const { return m_pxWorld; }
    PXClothWorld* GetClothWorld() const { return m_pxClothWorld; }
    // Map code asks for the world to stand still for one frame.
    void RequestHoldFrame() { m_holdFrameRequest = true; }
    bool IsHoldFrameRequested() const { return m_holdFrameRequest; }
    bool IsFrameHeld() const { return m_frameHeld; }
    ChrHeapSet* GetPlayerHeapSet() const { return m_playerHeapSet; }

    // The manager slots, for queries by other subsystems and tests (null while absent).
    CharacterManager* GetCharacterManager() const { return m_characterManager; }
    // The local player and the boot scene's character settings (made with the character manager).
    FallbackPlayerWorld* GetFallbackPlayerWorld() const { return m_fallbackPlayerWorld; }
    TargetManager* GetTargetManager() const { return m_targetManager; }
    CameraManager* GetCameraManager() const { return m_cameraManager; }
    FeManager* GetFeManager() const { return m_feManager; }
    CubeEnvRecordManager* GetCubeEnvRecordManager() const { return m_cubeEnvRecordManager; }
    AppTrophyManager* GetAppTrophyManager() const { return m_appTrophyManager; }
    SaveLoadSystem* GetSaveLoadSystem() const { return m_saveLoadSystem; }
    // The ghost replays, while the world has characters.
    GhostReplaySystem* GetGhostReplaySystem() const { return m_ghostReplaySystem; }
    AppPresenceManager* GetAppPresenceManager() const { return m_appPresenceManager; }
    MapManager* GetMapManager() const { return m_mapManager; }
    EventManager* GetEventManager() const { return m_eventManager; }
    EnemyGeneratorManager* GetEnemyGeneratorManager() const { return m_enemyGeneratorManager; }
    SignManager* GetSignManager() const { return m_signManager; }
    BulletManager* GetBulletManager() const { return m_bulletManager; }
    NetBasicManager* GetNetBasicManager() const { return m_netBasicManager; }
    // The game's side of the basic manager, while there is one.
    NetBasicManagerGame* GetNetBasicManagerGame() const { return m_netBasicManagerGame; }
    StateActManager* GetStateActManager() const { return m_stateActManager; }
    GameDataManager* GetGameDataManager() const { return m_gameDataManager; }
    SGWorld* GetSceneGraphWorld() const { return m_sgWorld; }
    SGVisbTester* GetVisibilityTester() const { return m_sgVisbTester; }
    PXSystem* GetPhysicsSystem() const { return m_pxSystem; }
    MorphemeSystem* GetMorphemeSystem() const { return m_morphemeSystem; }
    AppPrefabSystem* GetAppPrefabSystem() const { return m_appPrefabSystem; }
    GameEntityUpdateGroups* GetEntityUpdateGroups() const { return m_entityUpdateGroups; }
    PadOwnershipManager* GetPadOwnershipManager() const { return m_padOwnershipManager; }
    PadKeyAssignTable* GetPadKeyAssignTable() const { return m_padKeyAssignTable; }
    GameEntryTable* GetEntryTable() const { return m_entryTable; }
    NvNavigationSystem* GetNavigationSystem() const { return m_nvNavigationSystem; }
    RaveloSfxSystem* GetSfxSystem() const { return m_raveloSfxSystem; }
    AttackHitManager* GetAttackHitManager() const { return m_attackHitManager; }
    RumbleManager* GetRumbleManager() const { return m_rumbleManager; }
    BulletEmitterManager* GetBulletEmitterManager() const { return m_bulletEmitterManager; }
    AiManager* GetAiManager() const { return m_aiManager; }
    DemoManager* GetDemoManager() const { return m_demoManager; }
    // Set while a cut-scene holds the world (other parts of the game read it).
    zk_uint8 GetDemoWorldFlag() const { return m_demoWorldFlag; }
    void SetDemoWorldFlag(zk_uint8 flag) { m_demoWorldFlag = flag; }
    // The multiplay flag: set while the local player is a guest in another player's world (the
    // guest's warp into the host's world sets it, its warp home clears it). A guest leaves the
    // world's saved and shared state to the host.
    bool IsMultiplayFlag() const { return m_multiplayFlag; }
    void SetMultiplayFlag(bool on) { m_multiplayFlag = on; }
    // Someone has waited long this frame: the front end shows its waiting screen.
    bool IsLongWait() const { return m_longWait; }
    void SetLongWait(bool on) { m_longWait = on; }
    // Raised by an area's collision while a part on its core navigation groups is not yet in.
    bool IsLoadingPending() const { return m_loadingPending; }
    void SetLoadingPending(bool on) { m_loadingPending = on; }
    // Raised by a back-read safety region while collision the player needs has not come in.
    bool IsLoadingWait() const { return m_loadingWait; }
    void SetLoadingWait(bool on) { m_loadingWait = on; }
    // An area's collision has come in whole: how often, and the map id of the last one.
    void OnAreaCollisionReady(zk_int32 mapId) {
        m_lastCollisionReadyMap = mapId;
        ++m_collisionReadyCount;
    }
    zk_int32 GetCollisionReadyCount() const { return m_collisionReadyCount; }
    zk_int32 GetLastCollisionReadyMap() const { return m_lastCollisionReadyMap; }
    // The special-effect definitions every special-effect controller reads (null outside a play).
    SpEffectScriptStore* GetSpEffectScriptStore() const { return m_spEffectScriptStore; }
    AppDecalManager* GetDecalManager() const { return m_appDecalManager; }
    AppResourceManager* GetResourceManager() const { return m_appResourceManager; }
    // Null unless the world was built with the face-generation flag.
    FaceGenManager* GetFaceGenManager() const { return m_faceGenManager; }
    AppChrAppearanceParams* GetChrAppearanceParams() const { return m_chrAppearanceParams; }

protected:
    GameWorld() = default;

    // Manager slots (owned by the game manager; empty while the manager does not exist).
    PXSystem* m_pxSystem = nullptr;
    PXWorld* m_pxWorld = nullptr;
    PXClothWorld* m_pxClothWorld = nullptr;
    SGWorld* m_sgWorld = nullptr;
    SGVisbTester* m_sgVisbTester = nullptr;
    MorphemeSystem* m_morphemeSystem = nullptr;
    AppPrefabSystem* m_appPrefabSystem = nullptr;
    NvNavigationSystem* m_nvNavigationSystem = nullptr;
    CubeMapCaptureQueue* m_cubeMapCaptureQueue = nullptr;
    AppDecalManager* m_appDecalManager = nullptr;
    // The character appearance tables of the play (made at play load, freed at its end).
    AppChrAppearanceParams* m_chrAppearanceParams = nullptr;
    CubeEnvRecordManager* m_cubeEnvRecordManager = nullptr;
    GameDataManager* m_gameDataManager = nullptr;
    SaveLoadSystem* m_saveLoadSystem = nullptr;
    GhostReplaySystem* m_ghostReplaySystem = nullptr;
    NetBasicManager* m_netBasicManager = nullptr;
    NetBasicManagerGame* m_netBasicManagerGame = nullptr;
    CharacterManager* m_characterManager = nullptr;
    FallbackPlayerWorld* m_fallbackPlayerWorld = nullptr;
    CameraManager* m_cameraManager = nullptr;
    PadOwnershipManager* m_padOwnershipManager = nullptr;
    PadKeyAssignTable* m_padKeyAssignTable = nullptr;
    GameEntryTable* m_entryTable = nullptr;
    FaceGenManager* m_faceGenManager = nullptr;
    AppTrophyManager* m_appTrophyManager = nullptr;
    AppPresenceManager* m_appPresenceManager = nullptr;
    FeManager* m_feManager = nullptr;
    RaveloSfxSystem* m_raveloSfxSystem = nullptr;
    SpEffectScriptStore* m_spEffectScriptStore = nullptr;
    TargetManager* m_targetManager = nullptr;
    EnemyGeneratorManager* m_enemyGeneratorManager = nullptr;
    StateActManager* m_stateActManager = nullptr;
    SignManager* m_signManager = nullptr;
    RumbleManager* m_rumbleManager = nullptr;
    AttackHitManager* m_attackHitManager = nullptr;
    BulletManager* m_bulletManager = nullptr;
    BulletEmitterManager* m_bulletEmitterManager = nullptr;
    EventManager* m_eventManager = nullptr;
    DemoManager* m_demoManager = nullptr;
    AiManager* m_aiManager = nullptr;
    MapManager* m_mapManager = nullptr;
    // The game's resource manager: from the game manager's initialisation (with flag 0x1000000)
    // to its end.
    AppResourceManager* m_appResourceManager = nullptr;
    GameEntityUpdateGroups* m_entityUpdateGroups = nullptr;
    ChrHeapSet* m_playerHeapSet = nullptr;
    CubeEnvironmentCapture* m_cubeMapRenderer = nullptr;

    zk_uint32 m_stepCounter = 0;
    ScreenFade* m_fade = nullptr;
    // 0: the fade quad is drawn before the front end, 1: after it.
    zk_uint8 m_fadeOrder = 1;
    zk_uint8 m_sceneGraphDrawing = 1;
    bool m_holdFrameRequest = false;
    zk_uint8 m_demoWorldFlag = 0;
    bool m_multiplayFlag = false;
    bool m_longWait = false;
    bool m_loadingPending = false;
    bool m_loadingWait = false;
    zk_int32 m_collisionReadyCount = 0;
    zk_int32 m_lastCollisionReadyMap = -1;
    bool m_frameHeld = false;

    XorShiftRandom m_random{XorShiftRandom::kDefaultSeed};
    zk_float32 m_lastPlayerPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 m_cameraPosition[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const ViewParam* m_currentView = nullptr;
};

// The running game (the single game manager), or null.
GameWorld* GetGameWorld();
// The running game's local player character; null without either.
CharacterCtrl* LocalPlayerCharacter();

// The fade of the running game (nothing, or false, without one or before it made the fade).
void StartFadeToOne(zk_float32 time, zk_uint8 order);
void StartFadeToZero(zk_float32 time, zk_uint8 order);
bool IsFading();
bool IsFadeVisible();
