// Plays the game's cut-scenes, one at a time. A request loads the scene, fades the screen to
// black, hides and freezes the running game through five enter operations, preloads characters
// and voices, hands playback to the timeline player, keeps skipping in step with peers, and then
// hands the world and the screen back in reverse order. A scene number AABBNN names the map area
// AA, the block BB and the scene files. Main thread only; Update is O(characters) in the frames
// that enter or leave a cut-scene, else O(tracks of the cut).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManager;
class DemoExtraResource;
class DemoPacketCtrl;
class DemoResource;
class DemoSoundHandle;
class DemoTimeLinePlayer;
class DemoVoiceQueue;

enum class DemoState : zk_int32 {
    Idle = 0,
    LoadScene = 1,
    EnterDemo = 2,
    WaitScene = 3,
    LoadExtra = 4,
    WaitExtra = 5,
    CheckStart = 6,
    WaitMap = 7,
    Prepare = 8,
    WaitPreload = 9,
    Play = 10,
    Unload = 11,
    LeaveDemo = 12,
    WaitMapAfter = 13,
    End = 14,
};

// The fields of a DemoParam row the manager reads.
struct DemoParamRow {
    static constexpr zk_size_t kSize = 44;
    zk_uint8 drawGroup = 0;
    zk_uint8 generatorSetting = 0;
    zk_uint8 drawGroup2 = 0;
    zk_uint8 playbackOption = 0;
    zk_uint8 filterBytes[3] = {0, 0, 0};
    zk_uint8 filterSet = 0;
    zk_float32 filterValue = 0.0f;
    zk_uint8 filterBytes2[3] = {0, 0, 0};
    zk_float32 filterFloats[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint16 lightIds[2] = {0, 0};
    zk_uint16 blockGroupIds[2] = {0, 0};
    zk_float32 viewScaleDivisor = 0.0f;

    // The row's fields from its bytes (at least kSize of them).
    static DemoParamRow Read(const void* bytes);
};

class DemoManager {
public:
    static constexpr zk_int32 kSubObjectCount = 6;
    static constexpr zk_float32 kLongWaitSeconds = 3.0f;
    static constexpr zk_float32 kPreloadLimitSeconds = 20.0f;
    static constexpr zk_float32 kFadeSeconds = 0.1f;
    // The character number that stands for the player (never waited for).
    static constexpr zk_int32 kPlayerCharacter = 100;
    // Block groups and map lights of this id belong to every cut-scene.
    static constexpr zk_int32 kEveryDemoId = 999999999;
    static constexpr zk_uint32 kFrontEndLayerMask = 0xFFDFFBFF;
    static constexpr zk_int32 kParamHeapId = 28;
    static constexpr zk_int32 kRequirementBatch = 5;

    // resources null: the game manager's at each load.
    explicit DemoManager(ZKKR::ZKAllocator* allocator, AppResourceManager* resources = nullptr);
    virtual ~DemoManager();
    DemoManager(const DemoManager&) = delete;
    DemoManager& operator=(const DemoManager&) = delete;

    // Creates the six sub-objects and registers the packet controller; false (none left) when a
    // creation fails.
    bool Initialize();
    void Finalize();
    // Lifts operations 4 and 3 and rebuilds the sub-objects; the state is kept, so a running
    // cut-scene runs out through its remaining states.
    void Reset();
    void LoadDemoParam();
    void ReleaseDemoParam();
    // Ignored unless idle.
    void RequestDemo(zk_int32 sceneNumber, bool fadeInAtEnd, bool fadeOutAtStart);
    void Update(zk_float32 frameTime);
    bool IsPlaying() const { return m_state != DemoState::Idle; }
    void UpdateSlotAttachments();

    DemoState GetState() const { return m_state; }
    zk_int32 GetSceneNumber() const { return m_sceneNumber; }
    bool GetFadeInAtEnd() const { return m_fadeInAtEnd != 0; }
    bool GetFadeOutAtStart() const { return m_fadeOutAtStart != 0; }
    zk_int32 GetMapId() const { return m_mapId; }
    zk_float32 GetWaitTime() const { return m_waitTime; }
    zk_float32 GetPreloadTime() const { return m_preloadTime; }
    zk_int32 GetFrameCounter() const { return m_frameCounter; }
    // How many requested cut-scenes reached playback (a scene that fails to load is not counted).
    zk_int32 GetScenesPlayed() const { return m_scenesPlayed; }
    bool IsSkipRequested() const { return m_skipRequested != 0; }
    bool IsSessionNotified() const { return m_sessionNotified != 0; }
    // Which enter operation (1 to 5) is in force.
    bool IsOperationHeld(zk_int32 op) const;
    bool AreDrawGroupsChanged() const { return m_drawGroupsChanged != 0; }
    // How many of the six sub-objects exist.
    zk_int32 CountSubObjects() const;
    DemoTimeLinePlayer* GetPlayer() const { return m_player; }
    DemoResource* GetSceneResource() const { return m_sceneResource; }
    DemoExtraResource* GetExtraResource() const { return m_extraResource; }
    DemoPacketCtrl* GetPacketCtrl() const { return m_packetCtrl; }
    DemoVoiceQueue* GetVoiceQueue() const { return m_voiceQueue; }
    DemoSoundHandle* GetStreamSlot() const { return m_streamSlot; }
    const CheckedParamTable& GetDemoParamTable() const { return m_demoParam; }
    // The scene's row, or false without one.
    bool FindDemoParamRow(zk_int32 sceneNumber, DemoParamRow& out) const;

    // The 128-bit draw-group mask of a row's two group numbers: bit 0 always, numbers of 128 or
    // more set nothing.
    static void MakeDrawGroupMask(zk_uint8 first, zk_uint8 second, zk_uint32 (&mask)[4]);
    // The map light id of a row's light value in the map block: (area * 100 + block) * 10000 + value.
    static zk_int32 MakeLightId(zk_int32 mapId, zk_int32 value);
    // The map-block id of a scene number: area << 24 | block << 16.
    static zk_int32 SceneBlockId(zk_int32 sceneNumber);

protected:
    // The skip input of this frame (the application input's; tests answer their own).
    virtual bool IsSkipInputHeld() const;

private:
    // Sets the next state; true when it runs in the same frame.
    bool Advance();
    bool Abort();
    // Abort with a log line that names the scene and why it did not play.
    bool AbortWithLine(const char* why);
    bool RunState(zk_float32 frameTime);
    bool StateLoadScene();
    bool StateEnterDemo();
    bool StateWaitScene();
    bool StateLoadExtra();
    bool StateWaitExtra();
    bool StateCheckStart();
    bool StateWaitMap();
    bool StatePrepare();
    bool StateWaitPreload(zk_float32 frameTime);
    bool StatePlay();
    bool StateUnload();
    bool StateLeaveDemo();
    bool StateWaitMapAfter();
    bool StateEnd();
    bool SetUpTimeline();
    bool IsPreloaded() const;
    void Tail(zk_float32 frameTime);
    void LowerSessionCounter();
    static bool IsMapNotReady();
    static void SetScenePasses(bool on);
    static void CutToBlack();
    // The application's level record held at level 1 at least.
    static void RaiseLevel();

    // The enter and leave operations (DemoManagerOperations.cpp).
    void EnterOperation(zk_int32 op);
    void LeaveOperation(zk_int32 op);
    void EnterCharacters();
    void LeaveCharacters();
    void EnterPhysics();
    void LeavePhysics();
    void EnterWorld();
    void LeaveWorld();
    void EnterFreeze();
    void LeaveFreeze();
    void EnterMapOverrides();
    void LeaveMapOverrides();

    ZKKR::ZKAllocator* m_allocator;
    AppResourceManager* m_resources;
    DemoTimeLinePlayer* m_player = nullptr;
    DemoResource* m_sceneResource = nullptr;
    DemoExtraResource* m_extraResource = nullptr;
    DemoPacketCtrl* m_packetCtrl = nullptr;
    DemoVoiceQueue* m_voiceQueue = nullptr;
    DemoSoundHandle* m_streamSlot = nullptr;
    CheckedParamTable m_demoParam{"DemoManager", "DemoParam", DemoParamRow::kSize};
    DemoState m_state = DemoState::Idle;
    zk_int32 m_mapId = -1;
    zk_int32 m_sceneNumber = 0;
    zk_float32 m_waitTime = 0.0f;
    zk_float32 m_preloadTime = 0.0f;
    zk_uint8 m_charactersHeld = 0;
    zk_uint8 m_physicsHeld = 0;
    zk_uint8 m_worldSwitched = 0;
    zk_uint8 m_worldFrozen = 0;
    zk_uint8 m_mapOverridesSet = 0;
    zk_uint8 m_drawGroupsChanged = 0;
    zk_uint8 m_fadeInAtEnd = 1;
    zk_uint8 m_fadeOutAtStart = 1;
    zk_uint8 m_sessionNotified = 0;
    zk_uint8 m_holdLevel = 0;
    zk_uint8 m_skipRequested = 0;
    zk_int32 m_frameCounter = 0;
    zk_int32 m_scenesPlayed = 0;
};
