// The game manager of the running game: its configuration, the numbered state machine that Step
// runs (build the world, idle, load and run a play, leave it, tear everything down), the requests
// other subsystems make of it and the platform's shutdown callback.
//
// Contract: one instance (CreateGameManager). Initialize copies the configuration, carves the
// sub-heaps and pumps states 0 to 6 (bounded: false with a log line when the world does not come
// up); each Step runs the current state's handler, chaining up to 128 further handlers in the
// same step, then advances the fade. Finalize tears down whatever exists from any state. Main
// thread only; the shutdown callback arrives inside SteamAPI_RunCallbacks on the main thread.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Platform/Steam/SteamApi.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/FrontEnd/FeGameOperatorFactory.h"
#include "Title/Source/Game/World/Manager/GameManager.h"

class GameEntity;
class MtTaskWorkerPool;
class IDrawContext;
class PlayerCharacter;
struct ChrControlData;
class RaveloDrawPassContext;
struct AppMouseEvent;
class NvNaviGraphWorld;
struct Matrix44;

// A bound callback the configuration hands over; the game manager owns it and frees it to the
// allocator stored in it.
class GameManagerCallbackObjectBase {
public:
    explicit GameManagerCallbackObjectBase(ZKKR::ZKAllocator* owner) : m_owner(owner) {}
    virtual ~GameManagerCallbackObjectBase() {}
    virtual void Invoke() = 0;
    ZKKR::ZKAllocator* GetOwner() const { return m_owner; }

private:
    ZKKR::ZKAllocator* m_owner;
};

template <class T>
class GameManagerCallbackObject : public GameManagerCallbackObjectBase {
public:
    typedef void (T::*Member)();
    GameManagerCallbackObject(ZKKR::ZKAllocator* owner, T* object, Member member)
        : GameManagerCallbackObjectBase(owner), m_object(object), m_member(member) {}
    void Invoke() override { (m_object->*m_member)(); }

private:
    T* m_object;
    Member m_member;
};

// Creates a callback object on the allocator (null when it gives no memory).
template <class T>
GameManagerCallbackObjectBase* NewGameManagerCallback(ZKKR::ZKAllocator* allocator, T* object, void (T::*member)());

class MapAreaProviders;

// What Initialize is given (copied).
struct GameManagerConfig {
    zk_float32 worldExtent = 0.0f;
    // 0 means the default 0x1D400000.
    zk_uint32 managerFlags = 0;
    MapEntryRequest startRecord{};
    const zk_wchar* const* effectPaths = nullptr;
    zk_int32 effectPathCount = 0;
    const zk_wchar* const* shaderPaths = nullptr;
    zk_int32 shaderPathCount = 0;
    zk_int32 startValue = 0;
    GameManagerCallbackObjectBase* worldBuilt = nullptr;
    GameManagerCallbackObjectBase* playCreated = nullptr;
    GameManagerCallbackObjectBase* worldLeft = nullptr;
    zk_uint8 options[4] = {0, 0, 0, 0};
    // What the map's areas are built with; null: the game's own (their resource and prefab sets
    // load every area's files).
    MapAreaProviders* areaProviders = nullptr;
};

// The manager flag bits.
enum GameManagerFlag : zk_uint32 {
    kGameFlagCameras = 0x1,
    kGameFlagCharacters = 0x2,
    kGameFlagMap = 0x4,
    kGameFlagAttackHit = 0x10,
    kGameFlagTargets = 0x20,
    kGameFlagEnemyGenerators = 0x40,
    kGameFlagBullets = 0x80,
    kGameFlagEvents = 0x100,
    kGameFlagFrontEnd = 0x200,
    kGameFlagDemo = 0x400,
    kGameFlagRumble = 0x800,
    kGameFlagSigns = 0x1000,
    kGameFlagCubeCaptureA = 0x40000,
    kGameFlagCubeCaptureB = 0x80000,
    kGameFlagPhysics = 0x400000,
    kGameFlagNavigation = 0x800000,
    kGameFlagResources = 0x1000000,
    kGameFlagEffects = 0x2000000,
    kGameFlagSceneGraph = 0x4000000,
    kGameFlagMorpheme = 0x8000000,
    kGameFlagPrefabs = 0x10000000,
    kGameFlagFaceGen = 0x20000000,
    kGameFlagMenu = 0x40000000,
    kGameFlagOnline = 0x80000000u,
};
constexpr zk_uint32 kGameDefaultManagerFlags = 0x1D400000;

enum GameState : zk_int32 {
    kGameStateEnded = -1,
    kGameStateBegin = 0,
    kGameStateWaitLoader,
    kGameStateReleaseMap,
    kGameStateBuildWorld,
    kGameStateDestroyWorld,
    kGameStateWorldBuilt,
    kGameStateWaitWorldLoad,
    kGameStateReleaseWorld,
    kGameStateWorldReady,
    kGameStateBeginReleaseWorld,
    kGameStateIdle,
    kGameStateCreatePlay,
    kGameStateDestroyPlay,
    kGameStateBeginPlayLoad,
    kGameStateWaitPlayLoad,
    kGameStateEndPlay,
    kGameStatePlayLoaded,
    kGameStateBeginEndPlay,
    kGameStatePlaceStart,
    kGameStateWaitArea,
    kGameStateUnloadArea,
    kGameStateWaitUnload,
    kGameStateAreaLoaded,
    kGameStateBeginUnload,
    kGameStatePassThrough,
    kGameStateWaitLoaderInWorld,
    kGameStatePurgeBeforeUnload,
    kGameStatePrepareEnter,
    kGameStateEnterWorld,
    kGameStateLeaveWorld,
    kGameStateInGame,
    kGameStateLeaving,
    kGameStateCount
};

// Request flag bits.
enum GameRequestFlag : zk_uint8 {
    kGameRequestChain = 0x01,
    kGameRequestLeaving = 0x02,
    kGameRequestReturnToTitle = 0x04,
    kGameRequestReload = 0x08,
    kGameRequestPlayStart = 0x10,
    kGameRequestReloadMarkWanted = 0x20,
    kGameRequestReloadMark = 0x40,
    kGameRequestConfigOption = 0x80,
};

// Option flag bits.
enum GameOptionFlag : zk_uint8 {
    kGameOptionConfig0 = 0x01,
    kGameOptionConfig1 = 0x02,
    kGameOptionTitleArgument = 0x04,
    kGameOptionLoadTimeOut = 0x08,
    kGameOptionConstructed = 0x10,
};

// Shows and hides the front end's now-loading screen across frames: position 0 hidden, 1 shown,
// 2 closing; positions 1 and 2 count as visible.
struct NowLoadingSequencer {
    zk_int32 position = 0;
    zk_int32 request = 0;
    bool justClosed = false;

    void Run(FeManager* frontEnd);
    bool IsVisible() const { return position == 1 || position == 2; }
};

class FeManagerHost;
class GameManagerMapHost;
class MapEntity;

class GameManagerImp : public GameManager {
public:
    typedef void (GameManagerImp::*StateHandler)(const GameFrameRecord& frame);
    // Seconds of the shared clock, from the first step, after which Initialize gives up waiting
    // for the world to come up: long enough for a slow disk, short enough to report a stuck load.
    static constexpr zk_float64 kInitializeTimeBound = 60.0;
    // Each step also sleeps 1 ms, so this many steps take at least that minute: the same bound
    // where sleeping does not move the clock (the headless run's virtual clock).
    static constexpr zk_int32 kInitializeStepBound = static_cast<zk_int32>(kInitializeTimeBound * 1000.0);
    static constexpr zk_int32 kChainBound = 128;

    explicit GameManagerImp(ZKKR::ZKAllocator* allocator);
    ~GameManagerImp() override;

    bool Initialize(const GameManagerConfig& config) override;
    void Finalize() override;
    void Step(const GameFrameRecord& frame) override;
    void RequestStart(const MapEntryRequest& record, zk_int32 startValue) override;
    void RequestStartHere(zk_int32 startValue) override;
    void SetStartRecord(const MapEntryRequest& record) override;
    bool RequestReturnToTitle(bool flag) override;
    bool RequestReload(const MapEntryRequest& record, bool mark) override;
    // The player-death step: the play reloads at the event manager's map entry (the bonfire the
    // player last rested or kindled at, else the map's default place) by the death's transition,
    // which waits 6 s and fades out over 3 s before the play is left, and is taken while the
    // player is down. Nothing happens while the game is already leaving or not in game.
    void StartPlayerDeath() override;
    bool IsLeaving() const override;
    bool IsInGame() const override;
    bool GetReloadMark() const override;
    zk_int32 GetPhase() const override;
    void RequestOriginShift(const zk_float32 (&vector)[4]) override;
    void BroadcastMap(zk_int32 value, const GameMapEvent& event) override;
    void ForwardEventValue(zk_int32 value) override;
    // The player stepped onto another map, or onto another floor part; forwarded to the map
    // manager.
    void OnMapChanged(zk_int32 oldMapId, zk_int32 newMapId);
    void OnFloorChanged(MapEntity* previous, MapEntity* floor);
    // What the map manager asks of the game (null before Begin and after the map is released).
    GameManagerMapHost* GetMapHost() const { return m_mapHost; }
    void BeginNextCycle() override;
    const MapEntryRequest& GetStartRecord() const override { return m_startRecord; }
    // The start record's transition type (1: a return by the event system's map entry, as after
    // a death), not the start value: that is the player status id, and taking it for the kind made
    // every start count as a summoned one, whose saved hit points are refilled.
    zk_int32 GetStartKind() const override { return m_startRecord.transitionType; }
    // The created local player becomes the game manager's player (its stand-in steps aside).
    void TakePlayer(CharacterCtrl* player) override;
    CharacterCtrl* GetLocalPlayerCharacter() const override { return m_player; }
    // Where the local player of this play came from: "created" (the generators created it),
    // "loaded" (created from the save the play continued from), "fallback" (its creation failed
    // and the fallback player took its place) or "none" (not placed yet).
    const char* GetPlayerSourceName() const;
    // The continuation from the save that held the first play start.
    // The play's start applied a slot the title loaded (its Load Game).
    bool IsPlayLoadedFromSave() const { return m_playLoaded; }
    bool CanClose() const override;

    // Queries other subsystems use.
    bool IsPlayerDown() const;
    bool IsPlayerDownOrSummonBusy() const;
    bool IsSummonStateSet() const;
    bool IsStartingOrIdle() const;
    // Whether the entity is the local player character.
    bool IsLocalPlayer(const GameEntity* entity) const;
    // The local player's position, or the last known player position without a player.
    void GetLocalPlayerPosition(zk_float32 (&position)[4]) const;
    // The local player's position; false (position untouched) without a local player.
    bool FindLocalPlayerPosition(zk_float32 (&position)[4]) const override;
    // The navigation system's graph world, or null.
    NvNaviGraphWorld* GetNaviGraphWorld() const;
    // The camera moved: the effects and the sound listener follow it.
    void OnCameraUpdate(const Matrix44& camera) override;

    // The game's 56 collision layers on the physics world (nothing without one); once, by the
    // world build, before the first step.
    void SetupCollisionLayers();
    static constexpr zk_int32 kCollisionLayerCount = 56;
    // Whether the game's layer list lets layers a and b (0..55) collide.
    static bool GameLayersCollide(zk_int32 layerA, zk_int32 layerB);
    // One EnableCollision or DisableCollision call per layer pair (i, j), 0 <= j <= i <= 55, in
    // that order; layers 56-63 are not touched.
    template <class World>
    static void ApplyCollisionLayers(World& world) {
        for (zk_int32 i = 0; i < kCollisionLayerCount; ++i) {
            for (zk_int32 j = 0; j <= i; ++j) {
                if (GameLayersCollide(i, j))
                    world.EnableCollision(i, j);
                else
                    world.DisableCollision(i, j);
            }
        }
    }

    // Called after each handler that changed the state (in Step and in Finalize's unload path),
    // with the manager in its new state; null: none. The headless run report samples through it.
    typedef void (*StateObserver)(const GameManagerImp& manager);
    static void SetStateObserver(StateObserver observer);

    // Replaces one state's handler on this object (null gives the table's back): tests drive
    // the step loop with handlers of their own.
    void OverrideStateHandler(zk_int32 state, StateHandler handler);
    // The reason recorded in the player's data for leaving the world by transition type: -2 and
    // -1 give 0, 0 gives 1, 1 gives 2, 2, 3, 5 and 6 give 3, 4 gives 4, anything else 0.
    static zk_int32 LeaveReasonForTransition(zk_int32 transitionType);
    // The record the event manager fills with a start point: (-1, -1, -1, -1, 0, 0).
    static MapEntryRequest MakeUnplacedStartRecord();
    // The camera's turn for a start rotation: the angle from +Z of the rotation's forward
    // direction in the horizontal plane, in radians, negative toward -X.
    static zk_float32 StartYawOfRotation(const zk_float32 (&rotation)[4]);

    // Sub-heaps (carved by Initialize, given back by Finalize).
    void CreateSubHeaps(zk_uint32 flags);
    void ReleaseSubHeaps();

    // The 32 state handlers, in state order.
    void Begin(const GameFrameRecord& frame);
    void WaitLoader(const GameFrameRecord& frame);
    void ReleaseMap(const GameFrameRecord& frame);
    void BuildWorld(const GameFrameRecord& frame);
    void DestroyWorld(const GameFrameRecord& frame);
    void WorldBuilt(const GameFrameRecord& frame);
    void WaitWorldLoad(const GameFrameRecord& frame);
    void ReleaseWorld(const GameFrameRecord& frame);
    void WorldReady(const GameFrameRecord& frame);
    void BeginReleaseWorld(const GameFrameRecord& frame);
    void Idle(const GameFrameRecord& frame);
    void CreatePlay(const GameFrameRecord& frame);
    void DestroyPlay(const GameFrameRecord& frame);
    void BeginPlayLoad(const GameFrameRecord& frame);
    void WaitPlayLoad(const GameFrameRecord& frame);
    void EndPlay(const GameFrameRecord& frame);
    void PlayLoaded(const GameFrameRecord& frame);
    void BeginEndPlay(const GameFrameRecord& frame);
    void PlaceStart(const GameFrameRecord& frame);
    void WaitArea(const GameFrameRecord& frame);
    void UnloadArea(const GameFrameRecord& frame);
    void WaitUnload(const GameFrameRecord& frame);
    void AreaLoaded(const GameFrameRecord& frame);
    void BeginUnload(const GameFrameRecord& frame);
    void PassThrough(const GameFrameRecord& frame);
    void WaitLoaderInWorld(const GameFrameRecord& frame);
    void PurgeBeforeUnload(const GameFrameRecord& frame);
    void PrepareEnter(const GameFrameRecord& frame);
    void EnterWorld(const GameFrameRecord& frame);
    void LeaveWorld(const GameFrameRecord& frame);
    void InGame(const GameFrameRecord& frame);
    void Leaving(const GameFrameRecord& frame);
    // The handler of a state, or null (the ended state and numbers outside 0..31).
    static StateHandler GetStateHandler(zk_int32 state);

    // World systems (state 3 and state 4).
    void BuildWorldSystems();
    void DestroyWorldSystems();
    // The in-game frame, its held variant and the origin shift.
    void UpdateInGame(const GameFrameRecord& frame);
    void RunHeldFrame(const GameFrameRecord& frame);
    void ApplyOriginShift();
    // Draws the fade quad through the context when visible and drawn in that order (0 before the
    // front end, 1 after).
    void DrawFade(IDrawContext* context, zk_uint8 order);

    // The drawing the boot scene and the framework draw system ask for (GameManagerImpDraw.cpp).
    // Each does nothing without the manager it draws. DrawPass runs on the render-pass tasks,
    // several passes at once; it only reads the game manager.
    // The face-generation manager's draw step.
    void DrawFaceGen(IDrawContext* context);
    // The fade under the front end (fade order 0), the front end, the application's screen
    // rectangle handed back to the context, then the fade over the front end (order 1).
    void DrawFrontEndAndFade(IDrawContext* context);
    // Every character's appearance into the context.
    void DrawCharacters(IDrawContext* context);
    // One drawn frame of the capture queue, through the cube-map renderer and the framework draw
    // system, the scene being this game manager (mask 23).
    void StepCubeMapCapture(IDrawContext* context);
    // One render pass: the scene graph (or, without it, the characters' models), then the effects
    // and decals of the main scene pass and the effects of the reflection pass.
    void DrawPass(RaveloDrawPassContext* context) const override;
    // A mouse event of the boot scene: the active camera operator's hook, then the front end's.
    void DispatchSceneEvent(const AppMouseEvent& event);
    // The scene-graph pass kind of a pass type: 2 to 30 give 2, 31 gives 8, 32 gives 32, 35 gives
    // 16, every other type 1.
    static zk_uint32 SceneGraphPassKind(zk_int32 passType);
    // Set (the default): the main scene pass on the application's main target runs the visibility
    // systems' occlusion steps first and culls by their answers.
    zk_uint8 occlusionTest = 1;

    // State and flags, for the front end, the map code and tests.
    zk_int32 GetState() const { return m_state; }
    void SetState(zk_int32 state) { m_state = state; }
    // Sets the next state and asks Step to run its handler within the same step.
    void ChainTo(zk_int32 state) {
        m_state = state;
        m_requestFlags |= kGameRequestChain;
    }
    zk_uint8 GetRequestFlags() const { return m_requestFlags; }
    zk_uint8 GetOptionFlags() const { return m_optionFlags; }
    zk_uint32 GetManagerFlags() const { return m_managerFlags; }
    zk_float32 GetWorldExtent() const { return m_worldExtent; }
    zk_float32 GetLeaveTimer() const { return m_leaveTimer; }
    zk_float32 GetLoadWait() const { return m_loadWait; }
    zk_int32 GetStartValue() const override { return m_startValue; }
    zk_int32 GetCurrentMapId() const override { return m_currentMapId; }
    zk_uint8 GetCurrentAreaByte() const { return m_currentAreaByte; }
    const NowLoadingSequencer& GetSequencer() const { return m_sequencer; }
    const zk_float32* GetStartPosition() const { return m_startPosition; }
    const zk_float32* GetStartRotation() const { return m_startRotation; }
    const zk_float32* GetOriginShift() const { return m_originShift; }
    bool IsOriginShiftPending() const { return m_originShiftPending; }
    zk_float32 GetLastFrameTime() const { return m_lastFrameTime; }
    // The default start record (placement kind 2, the map "m10_02_00_00", area byte 3).
    static MapEntryRequest MakeDefaultStartRecord() {
        MapEntryRequest record;
        record.SetDefault();
        return record;
    }

    // Finishes the application's frame (waits for its drawing and presents); logged as
    // "App.FinishFrame" for the call order.
    static void FinishFrame();

    // The task worker pool the world's per-thread physics set-up and entity phase 9 run on
    // (the application's; a test may set its own). Null: neither is broadcast.
    static MtTaskWorkerPool* GetTaskWorkerPool();
    static void SetTaskWorkerPoolForTesting(MtTaskWorkerPool* pool);

private:
    GameManagerMapHost* m_mapHost = nullptr;
    // Handler of the platform's shutdown notification: sets the application's close request.
    void OnSteamShutdown(SteamShutdown_t* notification);
    // Frees the two path arrays and the three callback objects.
    void ReleaseConfiguration();
    void CreatePlayManagers();
    void DestroyPlayManagers();
    // The application's close request and the file loading service's busy state (false without
    // either), as every state and frame reads them.
    static bool IsCloseRequested();
    static bool IsLoaderBusy();
    // Every resource without users goes (logged "AppResourceManager.Purge"); nothing without the
    // resource manager.
    void PurgeResources();
    // The sign-set controllers drop every sign (logged "SignSetCtrlManager.ResetAll"); nothing
    // without the sign manager or its controllers.
    void ResetSignSets();
    // The play's appearance tables are let go and their holder freed; nothing without one.
    void ReleaseAppearanceParams();

    zk_uint32 m_managerFlags = 0;
    zk_float32 m_worldExtent = 0.0f;
    GameManagerCallbackObjectBase* m_worldBuiltCallback = nullptr;
    GameManagerCallbackObjectBase* m_playCreatedCallback = nullptr;
    GameManagerCallbackObjectBase* m_worldLeftCallback = nullptr;
    zk_int32 m_startValue = 0;
    // The local player the generators created (not owned: the character manager holds it); null
    // before its placement, after the area is unloaded, and while the fallback player stands.
    CharacterCtrl* m_player = nullptr;
    // The player whose fall measurement the game holds (its landing-reset counter raised once)
    // until the play is in game; empty when none.
    ChrHandle m_fallsHeldPlayer;
    // 0 no player placed yet, 1 created, 2 fallback (kept after the area is unloaded for the report).
    zk_uint8 m_playerSource = 0;
    // Holds the first play start while the play continues from the save.
    bool m_playLoaded = false;
    zk_int32 m_state = kGameStateEnded;
    zk_uint8 m_requestFlags = 0;
    zk_uint8 m_optionFlags = 0;
    MapAreaProviders* m_areaProviders = nullptr;
    zk_uint8 m_mapLoadByte = 0;
    zk_float32 m_leaveTimer = 0.0f;
    zk_float32 m_loadWait = 0.0f;
    NowLoadingSequencer m_sequencer{};
    // The front end's operators of the running game; outlives the front-end manager.
    FeGameOperatorFactory m_feOperatorFactory;
    // What the front-end manager asks of the game: made with it on the same allocator and
    // deleted after it (DeleteGameObject through the base's virtual destructor).
    class FeHost;
    FeManagerHost* CreateFeHost(ZKKR::ZKAllocator* allocator);
    FeManagerHost* m_feHost = nullptr;
    MapEntryRequest m_startRecord{};
    zk_int32 m_currentMapId = -1;
    zk_uint8 m_currentAreaByte = 0;
    zk_float32 m_startPosition[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_startRotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_originShift[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_originShiftPending = false;
    const zk_wchar** m_effectPaths = nullptr;
    zk_int32 m_effectPathCount = 0;
    const zk_wchar** m_shaderPaths = nullptr;
    zk_int32 m_shaderPathCount = 0;
    zk_float32 m_lastFrameTime = 0.0f;
    CCallback<GameManagerImp, SteamShutdown_t> m_steamShutdownCallback;

    // The steps' own helpers.
    // The fallback player of a failed creation (null while the created player stands or while
    // the stand-in world has no player).
    PlayerCharacter* GetPlayerCharacter() const;
    // The local player, whichever stands: the created one, else the stand-in.
    bool HasPlayer() const { return m_player != nullptr || GetPlayerCharacter() != nullptr; }
    // Its control record; null without a player.
    ChrControlData* GetPlayerControl() const;
    // Its life (the created player's hit points); 0 without a player.
    zk_int32 GetPlayerLife() const;
    // Its readiness: the stand-in's answer; the created player, which has no ready-check
    // component, is ready once it exists.
    bool IsPlayerReady() const;
    // Its position; false (position untouched) without a player.
    bool GetPlayerPosition(zk_float32 (&position)[4]) const;
    // Writes its new physics position, marked as changed (the created player's body is placed
    // there on its next physics step).
    void WritePlayerPosition(const zk_float32 (&position)[4]);
    // The start placement: the generators are given the start and create the player; when the
    // creation fails the fallback player takes its place, so the world still comes up.
    void PlacePlayer();
    // Holds or lets go of the local player's fall measurement. A player placed while its area
    // still loads has its falls held from its placement until the play is in game: the collision
    // under it may come in only during the world's entry, and a drop it makes before its floor is
    // there is no fall (it neither counts towards a fall death nor turns the player's motion into
    // a fall's).
    void HoldPlayerFalls(bool hold);
    // Whether the resident character's resources are ready (true without a resource list).
    bool AreCharacterResourcesReady() const;
    // State 18's choice of the start record.
    void ChooseStartRecord();
    // What both leave requests tell the player, the enemy generators and the front end.
    void NotifyLeaveRequested();
    // The start position and rotation by the start record's placement kind.
    void ComputeStartPlacement();
    // Sums the load wait while the loader is idle (a busy loader resets it); at 30 s sets the
    // load time-out.
    void SumLoadWait(zk_float32 frameTime);
    // The visibility test of the in-game and held frames.
    void RunVisibility(bool counterRule);
    void RunSettleFrame(const GameFrameRecord& frame);
    void RunEnterFrame(const GameFrameRecord& frame);
    void RunFullFrame(const GameFrameRecord& frame);
    // The frames' physics step (nothing without a world): the system's update, then the world's
    // step started and finished, each logged.
    void StepPhysicsWorld(zk_float32 frameTime);
    void LeaveInGame(const GameFrameRecord& frame);
    void EnterWorldReady();

    StateHandler m_handlerOverrides[kGameStateCount] = {};
};

namespace GameManagerImpStates {
// Runs the state observer, when one is set.
void NotifyStateChange(const GameManagerImp& manager);
}  // namespace GameManagerImpStates

template <class T>
GameManagerCallbackObjectBase* NewGameManagerCallback(ZKKR::ZKAllocator* allocator, T* object, void (T::*member)()) {
    void* block = allocator->Allocate(sizeof(GameManagerCallbackObject<T>));
    if (!block) return nullptr;
    return new (block) GameManagerCallbackObject<T>(allocator, object, member);
}
