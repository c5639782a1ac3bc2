// The game manager's base: the state every running game shares whatever its step logic is. It
// owns one slot per world or play manager (an owning pointer, empty while the manager does not
// exist), the eight game sub-heaps carved from the global heap with their created flags, the
// player heap set, the animation runtime's allocator, the random generator, the fade and the
// cube-map renderer.
//
// Contract: exactly one game manager exists at a time, made by CreateGameManager on the
// allocator the caller passes and destroyed by DestroyGameManager with the same allocator. Every
// operation runs on the main thread. The base's virtual operations do nothing (queries answer
// false, 0 or -1); GameManagerImp gives them their behaviour.
#pragma once

#include <cstdint>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Physics/PXClothServices.h"
#include "Title/Source/Game/World/MapEntryRequest.h"
#include "Title/Source/Game/World/ScreenFade.h"

namespace ZKKR {
class ZKAllocator;
}

class PXSystem;
class PXWorld;
class PXClothWorld;
class SGWorld;
class SGLayerDynamicTree;
class SGLayerFlat;
class SGVisbTestSystem;
class SGVisbTester;
class MorphemeSystem;
class AppPrefabSystem;
class NvNavigationSystem;
class CubeEnvironmentCapture;
class CubeMapCaptureQueue;
class RaveloDrawPassContext;
class AppDeferredDecalRenderer;
class AppDecalManager;
class AppChrAppearanceParams;
class CubeEnvRecordManager;
class GameDataManager;
class SaveLoadSystem;
class GhostReplaySystem;
class GameGhostReplayWorld;
class NetBasicManager;
class CharacterManager;
class CameraManager;
struct ViewParam;
struct Matrix44;
class PadOwnershipManager;
class PadKeyAssignTable;
class FaceGenManager;
class AppTrophyManager;
class AppPresenceManager;
class FeManager;
class WordCheckerHolder;
class RaveloSfxSystem;
class SpEffectScriptStore;
class TargetManager;
class EnemyGeneratorManager;
class StateActManager;
class SignManager;
class SignRecordList;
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
class ChrWorldStandIn;
class CharacterCtrl;
class GameEntity;
class IDrawContext;

// The record Step receives each frame; its first field is the frame time in seconds.
struct GameFrameRecord {
    zk_float32 frameTime = 0.0f;
};

// An event as BroadcastMap sees it: the map it belongs to and its map block link byte (0 none;
// the absolute value names the block link, a negative value reverses its offset).
struct GameMapEvent {
    zk_int32 mapId = -1;
    zk_int8 blockLink = 0;
};

class GameManager {
public:
    // The sub-heaps: heap id, name and size in the application memory system.
    static constexpr zk_int32 kPlayerHeapId = 20;
    static constexpr zk_int32 kHavokHeapId = 21;
    static constexpr zk_int32 kSfxHeapId = 22;
    static constexpr zk_int32 kMorphemeHeapId = 23;
    static constexpr zk_int32 kSceneGraphHeapId = 24;
    static constexpr zk_int32 kFaceGenHeapId = 25;
    static constexpr zk_int32 kMenuHeapId = 26;
    static constexpr zk_int32 kRegulationHeapId = 28;

    explicit GameManager(ZKKR::ZKAllocator* allocator);
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;
    virtual ~GameManager();

    // The base's own initialisation (GameManagerImp's Initialize calls it first): releases what a
    // previous one made, clears the camera position and the per-frame query fields, seeds the
    // random generator with the low 32 bits of the performance counter and creates the cube-map
    // renderer on the own allocator (null when it gets no memory: the game runs without captures).
    virtual bool Initialize(const struct GameManagerConfig& config);
    // Releases what Initialize made.
    virtual void Finalize();
    virtual void Step(const GameFrameRecord& frame) { (void)frame; }
    virtual void RequestStart(const MapEntryRequest& record, zk_int32 startValue) {
        (void)record;
        (void)startValue;
    }
    virtual void RequestStartHere(zk_int32 startValue) { (void)startValue; }
    virtual void SetStartRecord(const MapEntryRequest& record) { (void)record; }
    virtual bool RequestReturnToTitle(bool flag) {
        (void)flag;
        return false;
    }
    virtual bool RequestReload(const MapEntryRequest& record, bool mark) {
        (void)record;
        (void)mark;
        return false;
    }
    virtual bool IsLeaving() const { return false; }
    virtual bool IsInGame() const { return false; }
    virtual bool GetReloadMark() const { return false; }
    virtual zk_int32 GetPhase() const { return -1; }
    virtual void RequestOriginShift(const zk_float32 (&vector)[4]) { (void)vector; }
    // Tells the local player, the sign, map, event and camera managers that the map changed,
    // then hands the material system the first entry of that map's loaded area (0 without one)
    // and answers what the material system stored (0 without a material system).
    virtual zk_int32 Broadcast(zk_int32 context, zk_int32 mapId);
    // Forwards both to the map manager and the camera manager.
    virtual void BroadcastMap(zk_int32 value, const GameMapEvent& event);
    // Has every character of the character manager cache its linked map value; the argument is
    // not used.
    virtual void ForEachCharacter(void* unused);
    virtual void ForwardEventValue(zk_int32 value) { (void)value; }
    virtual void NoOperation() {}
    virtual void BeginNextCycle() {}
    // The start of play's kind (the start record's transition type); 0 in the base.
    virtual zk_int32 GetStartKind() const { return 0; }
    // The enemy-generator manager created the local player at the start of play: the game
    // manager takes it as its player. The base keeps nothing.
    virtual void TakePlayer(CharacterCtrl* player) { (void)player; }
    // The local player character the game manager holds; null while it has none (always in the
    // base).
    virtual CharacterCtrl* GetLocalPlayerCharacter() const { return nullptr; }
    virtual const MapEntryRequest& GetStartRecord() const;
    virtual bool CanClose() const { return true; }

    ZKKR::ZKAllocator* GetOwnAllocator() const { return m_allocator; }
    // The seed last given to the random generator (123456789 until Initialize).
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
    // The camera moved (its world matrix): the listeners of the camera position follow it.
    virtual void OnCameraUpdate(const Matrix44& camera) { (void)camera; }
    // The position answered for the player while there is none: (0, 0, 0, 1) at construction.
    const zk_float32* GetLastPlayerPosition() const { return m_lastPlayerPosition; }
    // 1: render passes go through the scene graph; 0: the characters draw themselves.
    zk_uint8 GetSceneGraphDrawing() const { return m_sceneGraphDrawing; }
    void SetSceneGraphDrawing(zk_uint8 flag) { m_sceneGraphDrawing = flag; }
    zk_uint32 GetStepCounter() const { return m_stepCounter; }
    ScreenFade* GetFade() const { return m_fade; }
    zk_uint8 GetFadeOrder() const { return m_fadeOrder; }
    void SetFadeOrder(zk_uint8 order) { m_fadeOrder = order; }
    // The fade toward black (1) or clear (0) over the time (at once when it is not positive),
    // drawn in the order given (0 before the front end); nothing before Initialize made the fade.
    void StartFadeToOne(zk_float32 time, zk_uint8 order);
    void StartFadeToZero(zk_float32 time, zk_uint8 order);
    // The fade has time left; its value is above 0 (false before Initialize made the fade).
    bool IsFading() const { return m_fade && m_fade->IsFading(); }
    bool IsFadeVisible() const { return m_fade && m_fade->IsVisible(); }
    // The renderer of cube-map captures (null before Initialize or without memory for it) and the
    // queue of capture requests (null outside the world systems).
    CubeEnvironmentCapture* GetCubeMapRenderer() const { return m_cubeMapRenderer; }
    CubeMapCaptureQueue* GetCubeMapCaptureQueue() const { return m_cubeMapCaptureQueue; }
    // The hook of the draw system's scene adapter over the game manager: one render pass.
    void Draw(RaveloDrawPassContext* context) const { DrawPass(context); }
    virtual void DrawPass(RaveloDrawPassContext* context) const { (void)context; }
    PXWorld* GetPhysicsWorld() const { return m_pxWorld; }
    PXClothWorld* GetClothWorld() const { return m_pxClothWorld; }
    // Map code asks for the world to stand still for one frame.
    void RequestHoldFrame() { m_holdFrameRequest = true; }
    bool IsHoldFrameRequested() const { return m_holdFrameRequest; }
    bool IsFrameHeld() const { return m_frameHeld; }

    HeapMemory& GetPlayerHeap() { return m_playerHeap; }
    HeapMemory& GetHavokHeap() { return m_havokHeap; }
    HeapMemory& GetSfxHeap() { return m_sfxHeap; }
    HeapMemory& GetMorphemeHeap() { return m_morphemeHeap; }
    HeapMemory& GetSceneGraphHeap() { return m_sceneGraphHeap; }
    HeapMemory& GetFaceGenHeap() { return m_faceGenHeap; }
    HeapMemory& GetMenuHeap() { return m_menuHeap; }
    HeapMemory& GetRegulationHeap() { return m_regulationHeap; }
    bool IsPlayerHeapCreated() const { return m_playerHeapCreated; }
    bool IsHavokHeapCreated() const { return m_havokHeapCreated; }
    bool IsSfxHeapCreated() const { return m_sfxHeapCreated; }
    bool IsMorphemeHeapCreated() const { return m_morphemeHeapCreated; }
    bool IsSceneGraphHeapCreated() const { return m_sceneGraphHeapCreated; }
    bool IsFaceGenHeapCreated() const { return m_faceGenHeapCreated; }
    bool IsMenuHeapCreated() const { return m_menuHeapCreated; }
    bool IsRegulationHeapCreated() const { return m_regulationHeapCreated; }
    ChrHeapSet* GetPlayerHeapSet() const { return m_playerHeapSet; }
    ZKKR::ZKAllocator* GetMorphemeAllocator() const { return m_morphemeAllocator; }

    // The manager slots, for queries by other subsystems and tests (null while absent).
    CharacterManager* GetCharacterManager() const { return m_characterManager; }
    // The local player and the boot scene's character settings (made with the character manager).
    ChrWorldStandIn* GetChrWorldStandIn() const { return m_chrWorldStandIn; }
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
    ZKKR::ZKAllocator* m_allocator;

    // Manager slots (owning; empty while the manager does not exist).
    PXSystem* m_pxSystem = nullptr;
    PXWorld* m_pxWorld = nullptr;
    PXClothWorld* m_pxClothWorld = nullptr;
    // What the model layer's cloth controls are lent while the physics exists.
    PXClothServices m_clothServices;
    SGWorld* m_sgWorld = nullptr;
    SGLayerDynamicTree* m_sgLayerDynamicTree = nullptr;
    SGLayerFlat* m_sgLayerFlat = nullptr;
    SGVisbTestSystem* m_sgVisbTestSystem = nullptr;
    SGVisbTester* m_sgVisbTester = nullptr;
    MorphemeSystem* m_morphemeSystem = nullptr;
    AppPrefabSystem* m_appPrefabSystem = nullptr;
    NvNavigationSystem* m_nvNavigationSystem = nullptr;
    CubeMapCaptureQueue* m_cubeMapCaptureQueue = nullptr;
    AppDeferredDecalRenderer* m_appDeferredDecalRenderer = nullptr;
    AppDecalManager* m_appDecalManager = nullptr;
    // The character appearance tables of the play (made at play load, freed at its end).
    AppChrAppearanceParams* m_chrAppearanceParams = nullptr;
    CubeEnvRecordManager* m_cubeEnvRecordManager = nullptr;
    GameDataManager* m_gameDataManager = nullptr;
    SaveLoadSystem* m_saveLoadSystem = nullptr;
    GhostReplaySystem* m_ghostReplaySystem = nullptr;
    GameGhostReplayWorld* m_ghostReplayWorld = nullptr;
    NetBasicManager* m_netBasicManager = nullptr;
    CharacterManager* m_characterManager = nullptr;
    ChrWorldStandIn* m_chrWorldStandIn = nullptr;
    CameraManager* m_cameraManager = nullptr;
    PadOwnershipManager* m_padOwnershipManager = nullptr;
    PadKeyAssignTable* m_padKeyAssignTable = nullptr;
    FaceGenManager* m_faceGenManager = nullptr;
    AppTrophyManager* m_appTrophyManager = nullptr;
    AppPresenceManager* m_appPresenceManager = nullptr;
    FeManager* m_feManager = nullptr;
    WordCheckerHolder* m_wordCheckerHolder = nullptr;
    RaveloSfxSystem* m_raveloSfxSystem = nullptr;
    SpEffectScriptStore* m_spEffectScriptStore = nullptr;
    TargetManager* m_targetManager = nullptr;
    EnemyGeneratorManager* m_enemyGeneratorManager = nullptr;
    StateActManager* m_stateActManager = nullptr;
    SignManager* m_signManager = nullptr;
    SignRecordList* m_signRecordList = nullptr;
    RumbleManager* m_rumbleManager = nullptr;
    AttackHitManager* m_attackHitManager = nullptr;
    BulletManager* m_bulletManager = nullptr;
    BulletEmitterManager* m_bulletEmitterManager = nullptr;
    EventManager* m_eventManager = nullptr;
    DemoManager* m_demoManager = nullptr;
    AiManager* m_aiManager = nullptr;
    MapManager* m_mapManager = nullptr;
    // The game's resource manager: from Initialize (with flag 0x1000000) to Finalize.
    AppResourceManager* m_appResourceManager = nullptr;
    GameEntityUpdateGroups* m_entityUpdateGroups = nullptr;

    // Incremented by every Step.
    zk_uint32 m_stepCounter = 0;
    ScreenFade* m_fade = nullptr;
    // 0: the fade quad is drawn before the front end, 1: after it.
    zk_uint8 m_fadeOrder = 1;
    zk_uint8 m_sceneGraphDrawing = 1;
    bool m_holdFrameRequest = false;
    zk_uint8 m_demoWorldFlag = 0;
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

    // The eight sub-heaps (carved from the global heap while created), constructed in this
    // order (heap ids 20, 21, 22, 24, 23, 25, 26, 28) and destroyed in the reverse one.
    RegularHeapMemory m_playerHeap;
    RegularHeapMemory m_havokHeap;
    RegularHeapMemory m_sfxHeap;
    RegularHeapMemory m_sceneGraphHeap;
    RobustBiHeapMemory m_morphemeHeap;
    RegularHeapMemory m_faceGenHeap;
    RegularHeapMemory m_menuHeap;
    BiHeapMemory m_regulationHeap;
    bool m_playerHeapCreated = false;
    bool m_havokHeapCreated = false;
    bool m_sfxHeapCreated = false;
    bool m_morphemeHeapCreated = false;
    bool m_sceneGraphHeapCreated = false;
    bool m_faceGenHeapCreated = false;
    bool m_menuHeapCreated = false;
    bool m_regulationHeapCreated = false;
    ChrHeapSet* m_playerHeapSet = nullptr;
    ZKKR::ZKAllocator* m_morphemeAllocator = nullptr;

    CubeEnvironmentCapture* m_cubeMapRenderer = nullptr;
    MapEntryRequest m_baseStartRecord{};
};

// The single game manager, or null.
GameManager* GetGameManager();
// The single game manager's local player character; null without either.
CharacterCtrl* LocalPlayerCharacter();
// Creates the single GameManagerImp on the allocator (16-byte aligned); answers it, or the one
// that already exists, or null when the allocator gives no memory.
GameManager* CreateGameManager(ZKKR::ZKAllocator* allocator);
// Finalises, destroys and frees the instance to the allocator and clears the pointer; answers 1,
// or 0 (doing nothing) without an instance.
zk_int32 DestroyGameManager(ZKKR::ZKAllocator* allocator);

// The fade of the single game manager (nothing, or false, without one or before Initialize).
void StartFadeToOne(zk_float32 time, zk_uint8 order);
void StartFadeToZero(zk_float32 time, zk_uint8 order);
bool IsFading();
bool IsFadeVisible();
