// The game manager's frame: Step, which runs the current state's handler (chaining as the
// handlers ask) and then advances the fade, and the frames the states run, each one ordered list
// of steps: the in-game frame (state 30) with its held variant and the origin shift it starts
// with, the idle frame (state 10), and the reduced frames that bring the player in, the area
// wait's (state 19, with the start placement) and the world entry's (state 28, with the camera's
// first turn). A step whose manager is missing is skipped.
#include <cmath>

#include "Framework/Source/Resource/FileLoadingService.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Platform/Havok/hkMemorySystem.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Title/Source/Game/World/AppVectorUtil.h"
#include "Title/Source/Graphics/Draw/AppDecalManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Status/ChrControlData.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/SaveData/GameDataPlayerTempData.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/Input/SoftKeyManager.h"
#include "Title/Source/Game/Services/CubeEnvRecordManager.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Graphics/Draw/QualityGovernor.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/StateAct/StateActManager.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Character/FallbackPlayer.h"
#include "Title/Source/Game/Sound/SoundManagerGameHooks.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"

namespace GameManagerImpFrame {

// Compared with the frame times SumLoadWait adds up, so it is in the same unit as frameTime.
constexpr zk_float32 kLoadWaitLimit = 30.0f;
// Counted in calls of Step, not in time: with a period of 15 the collection falls on steps 15, 30,
// 45 and so on.
constexpr zk_uint32 kGarbageCollectionPeriod = 15;
constexpr zk_float32 kDegreesToRadians = 0.0174532924f;
// The quality governor's feature whose weight fades the decals.
constexpr zk_int32 kDecalFeature = 12;
// The parallel entity group may use every task worker.
constexpr zk_int32 kAllTaskWorkers = 0x7FFFFFFF;

// Without an application object drawing counts as on, so RunVisibility goes ahead.
bool IsSkipDrawing() {
    GameApplication* app = GetGameApplication();
    return app && app->IsSkipDrawing();
}

zk_float32 DecalWeight() {
    GameApplication* app = GetGameApplication();
    QualityGovernor* governor = app ? app->GetQualityGovernor() : nullptr;
    // Without a governor the decals keep their full weight of 1.
    return governor ? governor->GetFeatureWeight(kDecalFeature) : 1.0f;
}

// The physics kit's memory: the calling thread's free lists (when it has a router), then the
// shared ones.
void CollectPhysicsGarbage() {
    hkMemorySystem& memory = hkMemorySystem::getInstance();
    hkMemoryRouter* router = hkMemoryRouter::getInstance();
    if (router) memory.garbageCollectThread(*router);
    memory.garbageCollectShared();
}

void Copy4(zk_float32* out, const zk_float32* in) {
    for (int i = 0; i < 4; ++i) out[i] = in[i];
}

}  // namespace GameManagerImpFrame

// ---- Step ----

void GameManagerImp::Step(const GameFrameRecord& frame) {
    m_lastFrameTime = frame.frameTime;
    // Counted once per Step, however many handlers chain, and before they run, so RunFullFrame
    // tests its collection period against this frame's number.
    ++m_stepCounter;
    if (m_appResourceManager) {
        GameCallLog::Add("AppResourceManager", "Tick");
        m_appResourceManager->Update();
    }
    zk_int32 chained = 0;
    for (;;) {
        StateHandler handler = GetStateHandler(m_state);
        // A state with no entry in the handler table ends the loop here, before m_handlerOverrides
        // is indexed with it. An override can therefore replace a handler but not supply one for a
        // state that has none.
        if (!handler) break;
        if (m_handlerOverrides[m_state]) handler = m_handlerOverrides[m_state];
        const zk_int32 before = m_state;
        (this->*handler)(frame);
        // Compared after the handler returns, so a handler that leaves m_state as it was sends no
        // notification.
        if (m_state != before) GameManagerImpStates::NotifyStateChange(*this);
        if (m_state < 0 || !(m_requestFlags & kGameRequestChain)) break;
        // The request is used up before the next handler runs, so each handler has to ask again
        // for the chain to go on.
        m_requestFlags &= static_cast<zk_uint8>(~kGameRequestChain);
        // Limits the handlers run in one Step to kChainBound, the first included, so states that
        // keep chaining to each other can't hang the frame. Whatever state is current then goes on
        // in the next Step.
        if (++chained >= kChainBound) break;
    }
    // Advanced after the handlers, so a fade started in this Step already moves by this frame's
    // time.
    if (m_fade) m_fade->Update(frame.frameTime);
}

// ---- State 30: the in-game frame ----

void GameManagerImp::InGame(const GameFrameRecord& frame) {
    // In game the world is entered: the player's falls count from now on.
    HoldPlayerFalls(false);
    UpdateInGame(frame);
}

void GameManagerImp::UpdateInGame(const GameFrameRecord& frame) {
    // A load that timed out goes again to the event manager's start point.
    if (m_optionFlags & kGameOptionLoadTimeOut) {
        // The event manager may overwrite this record; without one the unplaced record goes into
        // the reload as it is. There is no return here, so the rest of the frame still runs after
        // the request.
        MapEntryRequest record = MakeUnplacedStartRecord();
        if (m_eventManager) {
            m_eventManager->GetMapEntryRequest(record);
            GameCallLog::Add("EventManager", "GetMapEntryRequest");
        }
        RequestReload(record, false);
    }
    if (m_requestFlags & kGameRequestLeaving) {
        // The game keeps running while the timer drains. With 0.05 left and frames of 0.02 it
        // reads 0.03, 0.01, then -0.01, and the third frame leaves instead of updating. The
        // countdown stands before the hold test, so held frames use it up as well.
        m_leaveTimer -= frame.frameTime;
        if (m_leaveTimer <= 0.0f) {
            LeaveInGame(frame);
            return;
        }
    }
    if (m_holdFrameRequest) {
        // Marks the frame as held only while RunHeldFrame runs, which drops the flag again at its
        // end.
        m_frameHeld = true;
        RunHeldFrame(frame);
        return;
    }
    RunFullFrame(frame);
}

// The order is the contract here. Entity groups run in slots between the managers, and the map
// manager's four passes are spread over the frame. Characters have three steps: Update before
// physics, PostPhysicsUpdate after it and EndFrameUpdate near the end. Moving a step changes which
// data of this frame the later ones see.
void GameManagerImp::RunFullFrame(const GameFrameRecord& frame) {
    const zk_float32 dt = frame.frameTime;
    GameEntityUpdateGroups* groups = m_entityUpdateGroups;
    // Applied before any manager updates, so the whole frame works in one set of coordinates.
    if (m_originShiftPending) ApplyOriginShift();
    // The request is set anew each frame: pending network work keeps it at 1, and once the work is
    // gone Run sees 0.
    m_sequencer.request = (m_netBasicManagerGame && m_netBasicManagerGame->HasPendingWork()) ? 1 : 0;
    m_sequencer.Run(m_feManager);
    // When the sequencer has just closed, the screen clears over 2 seconds, unless a demo is
    // playing; then the fade is left as it is.
    if (m_sequencer.justClosed && !(m_demoManager && m_demoManager->IsPlaying())) StartFadeToZero(2.0f, 1);
    // Opens the effects' frame that Frame closes further down; what the managers do in between
    // falls inside it.
    if (m_raveloSfxSystem) m_raveloSfxSystem->BeginFrame();
    if (m_demoManager) {
        m_demoManager->Update(frame.frameTime);
        GameCallLog::Add("DemoManager", "Update", frame.frameTime);
    }
    if (m_mapManager) m_mapManager->UpdateFirst(frame);
    if (groups) groups->RunSerial(&frame, GameUpdateGroup::FrameStart);
    if (m_enemyGeneratorManager) {
        m_enemyGeneratorManager->Update(frame);
        GameCallLog::Add("EnemyGeneratorManager", "Update", frame.frameTime);
    }
    if (groups) groups->RunSerial(&frame, GameUpdateGroup::Backread);
    if (m_mapManager) m_mapManager->UpdateSecond(frame);
    if (groups) groups->RunSerial(&frame, GameUpdateGroup::Prefab, GameUpdateGroup::Animation);
    if (m_signManager) {
        GameCallLog::Add("SignManager", "Update", frame.frameTime);
        m_signManager->Update(frame.frameTime);
    }
    if (m_characterManager) {
        GameCallLog::Add("CharacterManager", "Update", dt);
        m_characterManager->Update(frame);
    }
    // After the characters, so the records their packets made this frame close with it.
    if (m_ghostReplaySystem) m_ghostReplaySystem->Update(frame.frameTime);
    if (m_bulletEmitterManager) {
        m_bulletEmitterManager->Update(frame.frameTime);
        GameCallLog::Add("BulletEmitterManager", "Update", frame.frameTime);
    }
    if (m_bulletManager) {
        m_bulletManager->Update(frame.frameTime);
        GameCallLog::Add("BulletManager", "Update", frame.frameTime);
    }
    if (m_targetManager) {
        m_targetManager->Update();
        GameCallLog::Add("TargetManager", "Update", frame.frameTime);
    }
    if (m_mapManager) m_mapManager->UpdateThird(frame);
    // A pause by the map manager skips only the update. ClearChanges below still runs, so old
    // changes don't pile up during the pause.
    if (m_stateActManager && !(m_mapManager && m_mapManager->IsStateActPaused())) m_stateActManager->Update(frame.frameTime);
    if (m_attackHitManager) {
        // The attack volumes are stepped before physics, while the manager's own Update waits
        // until after the parallel entity group.
        m_attackHitManager->StepVolumes(dt);
        GameCallLog::Add("AttackHitManager", "StepVolumes", dt);
    }
    if (groups) groups->RunSerial(&frame, GameUpdateGroup::BeforePhysics);
    // Steps placed after this one, from PostPhysicsUpdate to the AfterPhysics group, can rely on a
    // finished physics step, since StepPhysicsWorld starts and finishes it in the same call.
    StepPhysicsWorld(dt);
    if (m_gameDataManager) m_gameDataManager->Update(frame);
    if (m_characterManager) {
        GameCallLog::Add("CharacterManager", "PostPhysicsUpdate", dt);
        m_characterManager->PostPhysicsUpdate(frame);
    }
    if (m_bulletManager) {
        m_bulletManager->UpdateSecond(frame);
        GameCallLog::Add("BulletManager", "UpdateSecond", frame.frameTime);
    }
    if (m_demoManager) {
        m_demoManager->UpdateSlotAttachments();
        GameCallLog::Add("DemoManager", "UpdateSlotAttachments");
    }
    if (groups) groups->RunSerial(&frame, GameUpdateGroup::AfterPhysics);
    if (m_pxClothWorld) {
        m_pxClothWorld->Update(dt);
        GameCallLog::Add("PXClothWorld", "Update", dt);
    }
    if (m_pxSystem) {
        m_pxSystem->ResetTimers();
        GameCallLog::Add("PXSystem", "EndStep");
    }
    // Done before the parallel group is started, so the shared lists are collected ahead of this
    // frame's parallel entity work.
    if (m_stepCounter % GameManagerImpFrame::kGarbageCollectionPeriod == 0) GameManagerImpFrame::CollectPhysicsGarbage();
    if (groups)
        groups->RunParallel(GetTaskWorkerPool(), &frame, GameUpdateGroup::Parallel,
                            GameManagerImpFrame::kAllTaskWorkers);
    if (m_attackHitManager) {
        m_attackHitManager->Update(dt);
        GameCallLog::Add("AttackHitManager", "Update", dt);
    }
    if (m_rumbleManager) {
        m_rumbleManager->Update(frame);
        GameCallLog::Add("RumbleManager", "Update", frame.frameTime);
    }
    if (m_cameraManager) {
        GameCallLog::Add("CameraManager", "Update", frame.frameTime);
        m_cameraManager->Update(frame);
    }
    if (m_mapManager) m_mapManager->UpdateFourth(frame);
    if (m_eventManager) {
        m_eventManager->Update(frame.frameTime);
        GameCallLog::Add("EventManager", "Update", frame.frameTime);
    }
    if (groups) groups->RunSerial(&frame, GameUpdateGroup::AfterEvents);
    // Clears the state changes once the events and the AfterEvents group have run. A step that has
    // to react to a change of this frame must stand above this line.
    if (m_stateActManager) m_stateActManager->ClearChanges();
    if (m_aiManager) {
        GameCallLog::Add("AiManager", "Update", frame.frameTime);
        m_aiManager->Update(frame);
    }
    if (m_nvNavigationSystem) {
        GameCallLog::Add("NvNavigationSystem", "Update", dt);
        m_nvNavigationSystem->Update(dt);
    }
    if (m_raveloSfxSystem) m_raveloSfxSystem->Frame(dt, GetTaskWorkerPool());
    if (m_appDecalManager) {
        // Set before Update, so the decals are updated with this frame's weight and not the last
        // one's.
        m_appDecalManager->SetFadeFactor(GameManagerImpFrame::DecalWeight());
        m_appDecalManager->Update(dt);
    }
    if (m_faceGenManager) {
        GameCallLog::Add("FaceGenManager", "Update", dt);
        m_faceGenManager->Update();
    }
    if (m_netBasicManager) {
        GameCallLog::Add("NetBasicManager", "Update", dt);
        m_netBasicManager->Update(dt);
    }
    if (m_characterManager) {
        GameCallLog::Add("CharacterManager", "EndFrameUpdate", dt);
        m_characterManager->EndFrameUpdate(frame);
    }
    if (groups) groups->RunSerial(&frame, GameUpdateGroup::FrameEnd);
    // Comes after the camera's update and the last entity group, so the test sees the frame's
    // final state.
    RunVisibility(true);
    if (m_feManager) {
        // A frame still marked as held gives the front end its suspended update; the mark is
        // dropped right after, so the next full frame updates it normally.
        if (m_frameHeld)
            m_feManager->UpdateSuspended(dt);
        else
            m_feManager->Update(dt);
    }
    m_frameHeld = false;
    InputServices* input = GetInputServices();
    // Asked after the front end's update, so the soft keyboard closes in the same frame in which
    // the front end becomes busy.
    if (input && input->HasInput() && m_feManager && m_feManager->IsFrontendBusy()) {
        if (SoftKeyManager* keys = input->GetSoftKeyManager()) keys->Close();
    }
    if (m_saveLoadSystem) {
        m_saveLoadSystem->Update(dt);
        GameCallLog::Add("SaveLoadSystem", "Update", dt);
    }
    if (m_cubeEnvRecordManager) m_cubeEnvRecordManager->Update(frame.frameTime);
    if (m_appResourceManager) {
        GameCallLog::Add("AppResourceManager", "Update", dt);
        m_appResourceManager->UpdatePrefetch(dt);
    }
    // Stands last, so a close request lets the frame finish before the return to the title is
    // asked for.
    if (IsCloseRequested()) RequestReturnToTitle(false);
}

void GameManagerImp::RunHeldFrame(const GameFrameRecord& frame) {
    // The world stands still: every manager sees a frame time of 0, only the front end runs on.
    const GameFrameRecord still{};
    // Cleared first: a new request raised during this frame, for instance from the front end's
    // update, stays set and holds the next frame too.
    m_holdFrameRequest = false;
    if (m_cameraManager) {
        GameCallLog::Add("CameraManager", "Update", still.frameTime);
        m_cameraManager->Update(still);
    }
    if (m_raveloSfxSystem) m_raveloSfxSystem->BeginFrame();
    if (m_mapManager) m_mapManager->UpdateFirst(still);
    if (m_entityUpdateGroups)
        m_entityUpdateGroups->RunSerial(&still, GameUpdateGroup::FrameStart, GameUpdateGroup::Backread);
    // The remaining map passes run back to back, since none of the steps that separate them in the
    // full frame run here.
    if (m_mapManager) {
        m_mapManager->UpdateSecond(still);
        m_mapManager->UpdateThird(still);
        m_mapManager->UpdateFourth(still);
    }
    if (m_nvNavigationSystem) {
        GameCallLog::Add("NvNavigationSystem", "Update", 0.0f);
        m_nvNavigationSystem->Update(0.0f);
    }
    // Pairs with BeginFrame above. No worker pool is passed, unlike in the full frame.
    if (m_raveloSfxSystem) m_raveloSfxSystem->Frame(0.0f, nullptr);
    if (m_netBasicManager) {
        GameCallLog::Add("NetBasicManager", "Update", 0.0f);
        m_netBasicManager->Update(0.0f);
    }
    RunVisibility(false);
    // Gets the real frame time, so menus go on moving while the world is held.
    if (m_feManager) m_feManager->UpdateSuspended(frame.frameTime);
    m_frameHeld = false;
}

// Effects, sound, player, rumble and camera all move by the same offset in one call. Leaving one
// out would make it jump relative to the others. Anything new that keeps world positions between
// frames has to be considered here.
void GameManagerImp::ApplyOriginShift() {
    if (m_raveloSfxSystem) m_raveloSfxSystem->Shift(m_originShift);
    SoundManagerGameHooks::Shift(m_originShift);
    zk_float32 moved[4];
    if (GetPlayerPosition(moved)) {
        // A player at (100, 0, 50, 1) shifted by (-100, 0, 0, 0) ends at (0, 0, 50, 1). The fourth
        // component is added too, so the shift's own has to be 0 for the position to keep its w;
        // the camera message below passes 0 explicitly.
        for (int i = 0; i < 4; ++i) moved[i] += m_originShift[i];
        WritePlayerPosition(moved);
    }
    if (m_rumbleManager) {
        m_rumbleManager->ShiftOrigin(m_originShift);
        GameCallLog::Add("RumbleManager", "ShiftOrigin");
    }
    if (m_cameraManager) {
        GameCallLog::AddValue("CameraManager", "HandleRequest", 8);
        m_cameraManager->HandleRequest(
            CameraMessage::Shift({m_originShift[0], m_originShift[1], m_originShift[2], 0.0f}));
    }
    // Zeroed together with the flag, so the same offset isn't applied again in the next full
    // frame.
    for (int i = 0; i < 4; ++i) m_originShift[i] = 0.0f;
    m_originShiftPending = false;
}

void GameManagerImp::RunVisibility(bool counterRule) {
    SGVisbTester* tester = m_sgVisbTester;
    if (!tester || !tester->enabled || !m_cameraManager) return;
    // The visibility tester's volume stays its default until the renderer's view volumes come.
    GXViewVolume volume;
    if (counterRule) {
        // Views the player takes in a few special modes need a few frames of settling.
        const ChrControlData* control = GetPlayerControl();
        // Holds when the top flag bit is set, the mode is 4 and the sub-mode is 9, 10 or 11. The
        // counter is raised on every such frame, so the settling time starts over until the player
        // leaves these modes.
        if (control && (control->flags & 0x80000000u) && control->mode == 4 && control->subMode >= 9 &&
            control->subMode <= 11)
            tester->RaiseResetCounter(SGVisbTester::kResetFrames);
    }
    if (GameManagerImpFrame::IsSkipDrawing()) return;
    // The test comes after the skip check: a frame that isn't drawn may still raise the reset
    // counter but starts no test of its own.
    tester->BeginFrame();
    tester->Test(volume);
}

void GameManagerImp::LeaveInGame(const GameFrameRecord&) {
    // Dropped so the countdown in UpdateInGame doesn't fire a second time; the timer is set back
    // to 1 for the next departure.
    m_requestFlags &= static_cast<zk_uint8>(~kGameRequestLeaving);
    ChainTo(kGameStateLeaving);
    m_leaveTimer = 1.0f;
    // The player leaves the world: its block is kept for the next player character, with the kind
    // of the transition.
    GameDataPlayerTempData* kept = m_gameDataManager ? m_gameDataManager->GetTempData() : nullptr;
    // The fallback player leaves m_player null, so nothing is captured for it and the block kept
    // from before stays.
    if (kept && m_player)
        kept->CaptureFrom(m_player, LeaveReasonForTransition(m_startRecord.transitionType));
    if (m_saveLoadSystem) {
        // A return to the title asks for its own save, unless the title argument option is set. In
        // that case, and for other departures, a save is asked for only if one is already pending
        // and both parts of the system are enabled.
        if ((m_requestFlags & kGameRequestReturnToTitle) && !(m_optionFlags & kGameOptionTitleArgument))
            m_saveLoadSystem->RequestSave(SaveRequestCode::ReturnToTitle);
        else if (m_saveLoadSystem->HasRequestPending() && m_saveLoadSystem->AreBothEnabled())
            m_saveLoadSystem->RequestSave(SaveRequestCode::LeavingWorld);
    }
    if (!(m_optionFlags & kGameOptionTitleArgument)) {
        // Run at once, so the request takes effect in this frame and not only when the next state
        // runs the sequencer.
        m_sequencer.request = 1;
        m_sequencer.Run(m_feManager);
    }
    // The loading screen replaces the black fade at once.
    StartFadeToZero(0.0f, 0);
}

// Folds the transition types into the reasons kept with the player's block: types 2, 3, 5 and 6
// all become 3, while 4 stays 4. A type not listed gives 0.
zk_int32 GameManagerImp::LeaveReasonForTransition(zk_int32 transitionType) {
    switch (transitionType) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
        case 3:
        case 5:
        case 6:
            return 3;
        case 4:
            return 4;
        default:
            return 0;
    }
}

// ---- The physics step the in-game, idle and entry frames share ----

void GameManagerImp::StepPhysicsWorld(zk_float32 frameTime) {
    if (!m_pxWorld) return;
    // The system is updated before the world steps. Without a world this line isn't reached, so
    // the system isn't updated either.
    if (m_pxSystem) m_pxSystem->Update(frameTime);
    // Start and finish follow each other directly, so the step is complete on return and callers
    // may read its results at once.
    m_pxWorld->StartStep(frameTime);
    GameCallLog::Add("PXWorld", "Step", frameTime);
    m_pxWorld->FinishStep();
    GameCallLog::Add("PXWorld", "AfterStep");
}

// ---- State 10: the idle frame ----

void GameManagerImp::Idle(const GameFrameRecord& frame) {
    // A pending close keeps the game idle so the application can shut down.
    if (IsCloseRequested()) return;
    // The title has loaded the slot of a play that continues from the save before it asks for the
    // play, so the play starts at once.
    if (m_requestFlags & kGameRequestPlayStart) {
        // Used up here, so coming back to the idle state later doesn't start another play by
        // itself.
        m_requestFlags &= static_cast<zk_uint8>(~kGameRequestPlayStart);
        m_state = kGameStateCreatePlay;
        return;
    }
    // Without a title flow (front end) or online play nobody asks for a play: it starts by itself.
    if (!m_feManager || !m_netBasicManager) RequestStartHere(0);
    const zk_float32 dt = frame.frameTime;
    // The same character, physics and cloth order as in game, but without map, events, bullets or
    // entity groups, as no world is loaded in this state.
    if (m_characterManager) m_characterManager->Update(frame);
    StepPhysicsWorld(dt);
    if (m_characterManager) m_characterManager->PostPhysicsUpdate(frame);
    if (m_pxClothWorld) m_pxClothWorld->Update(dt);
    if (m_pxSystem) m_pxSystem->ResetTimers();
    if (m_cameraManager) m_cameraManager->Update(frame);
    if (m_faceGenManager) m_faceGenManager->Update();
    if (m_characterManager) m_characterManager->EndFrameUpdate(frame);
    if (m_saveLoadSystem) m_saveLoadSystem->Update(dt);
    if (m_nvNavigationSystem) m_nvNavigationSystem->Update(dt);
    if (m_feManager) m_feManager->Update(dt);
    if (m_netBasicManager) {
        GameCallLog::Add("NetBasicManager", "Update", dt);
        m_netBasicManager->Update(dt);
    }
    // The resource manager has nothing to do in an idle frame.
}

// ---- State 19: the area wait ----

void GameManagerImp::WaitArea(const GameFrameRecord& frame) {
    // Runs before the checks, so loading and creation move on each frame and the tests below see
    // their latest state.
    RunSettleFrame(frame);
    // The area, the map and the character resources must all be there first. The last two tests
    // keep a second player from being made while the first one is still getting ready.
    if (m_mapManager && m_characterManager && m_enemyGeneratorManager && m_mapManager->IsAreaLoaded(m_currentMapId) &&
        m_mapManager->IsMapReady(m_currentMapId) && AreCharacterResourcesReady() && !HasPlayer() &&
        !m_enemyGeneratorManager->IsPlayerPlaced())
        PlacePlayer();
    // Without a map or generator manager nobody could place a player, so there is nothing to wait
    // for. Otherwise the player must exist and be ready.
    const bool ready = !(m_mapManager && m_enemyGeneratorManager) || (HasPlayer() && IsPlayerReady());
    SumLoadWait(frame.frameTime);
    // The wait is summed just above, so the frame that reaches the limit moves on at once even
    // though the player isn't ready.
    if (!ready && !(m_optionFlags & kGameOptionLoadTimeOut)) return;
    PurgeResources();
    ChainTo(kGameStateAreaLoaded);
}

// A reduced frame with no physics step, camera or targets. PostPhysicsUpdate is still called, so
// the characters go through both of their update halves.
void GameManagerImp::RunSettleFrame(const GameFrameRecord& frame) {
    const zk_float32 dt = frame.frameTime;
    if (m_mapManager) m_mapManager->UpdateFirst(frame);
    if (m_entityUpdateGroups) m_entityUpdateGroups->RunSerial(&frame, GameUpdateGroup::Backread);
    if (m_mapManager) m_mapManager->UpdateSecond(frame);
    if (m_characterManager) m_characterManager->Update(frame);
    if (m_mapManager) m_mapManager->UpdateThird(frame);
    if (m_enemyGeneratorManager) m_enemyGeneratorManager->Update(frame);
    if (m_eventManager) m_eventManager->Update(dt);
    if (m_entityUpdateGroups) m_entityUpdateGroups->RunSerial(&frame, GameUpdateGroup::AfterEvents);
    if (m_stateActManager) m_stateActManager->ClearChanges();
    if (m_characterManager) m_characterManager->PostPhysicsUpdate(frame);
    if (m_mapManager) m_mapManager->UpdateFourth(frame);
    if (m_feManager) m_feManager->Update(dt);
    if (m_faceGenManager) m_faceGenManager->Update();
    if (m_netBasicManager) {
        GameCallLog::Add("NetBasicManager", "Update", dt);
        m_netBasicManager->Update(dt);
    }
}

void GameManagerImp::SumLoadWait(zk_float32 frameTime) {
    if (m_optionFlags & kGameOptionLoadTimeOut) return;
    // Only time in which the loader is idle counts. After 20 seconds of waiting, one busy frame
    // puts the sum back to 0 and a full 30 must pass again, so a slow load that still makes
    // progress doesn't time out.
    if (IsLoaderBusy()) {
        m_loadWait = 0.0f;
        return;
    }
    m_loadWait += frameTime;
    // From here on the early return above keeps the flag as it is; WaitArea, EnterWorld and
    // UpdateInGame each act on it.
    if (m_loadWait >= GameManagerImpFrame::kLoadWaitLimit) m_optionFlags |= kGameOptionLoadTimeOut;
}

// Uses m_enemyGeneratorManager without a check, so the caller must have made sure it exists, as
// WaitArea does.
void GameManagerImp::PlacePlayer() {
    ComputeStartPlacement();
    const Vector4 position{m_startPosition[0], m_startPosition[1], m_startPosition[2], m_startPosition[3]};
    const Vector4 rotation{m_startRotation[0], m_startRotation[1], m_startRotation[2], m_startRotation[3]};
    // The start and its pending mark are set before SpawnPlayer, which makes the player for that
    // start. On failure the mark is taken back below.
    m_enemyGeneratorManager->SetPlayerStart(m_currentMapId, m_currentAreaByte, position, rotation);
    m_enemyGeneratorManager->SetStartPending(true);
    GameCallLog::AddValue("EnemyGeneratorManager", "SetPlayerStart", m_currentMapId);
    // The generators hand the created player over through TakePlayer.
    if (m_enemyGeneratorManager->SpawnPlayer() != nullptr) return;
    // The world waits for a player forever, so a failed creation (no character tables, no active
    // area) gets the fallback player in its place.
    m_enemyGeneratorManager->SetStartPending(false);
    m_player = nullptr;
    // Source 2 marks the fallback player. EnterWorld needs it, because the generators don't report
    // this player as placed.
    m_playerSource = 2;
    SetFallbackPlayerExists(true);
}

void GameManagerImp::ComputeStartPlacement() {
    using GameManagerImpFrame::Copy4;
    static const zk_float32 kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    static const zk_float32 kNoRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const MapEntryRequest& record = m_startRecord;
    const MapAreaData* area =
        m_mapManager ? m_mapManager->GetAreaData(m_mapManager->FindAreaIndex(m_currentMapId)) : nullptr;
    // The defaults go in first, so a case that finds no data simply leaves the world origin and no
    // rotation behind.
    Copy4(m_startPosition, kOrigin);
    Copy4(m_startRotation, kNoRotation);
    // Kind 0 takes the record's position as it is, 1 takes it relative to the area's origin, 2
    // uses the area's first start point, 3 an event point and 4 a phantom location. An unknown
    // kind keeps the defaults.
    switch (record.placementKind) {
        case 0:
        case 1:
            for (int i = 0; i < 3; ++i) m_startPosition[i] = record.position[i];
            // The record's position gives three components, so w is set by hand. For kind 1, (10,
            // 0, 5) in an area with origin (100, 20, -50) becomes (110, 20, -45); without area
            // data it stays (10, 0, 5).
            m_startPosition[3] = 1.0f;
            Copy4(m_startRotation, record.rotation);
            if (record.placementKind == 1 && area)
                for (int i = 0; i < 3; ++i) m_startPosition[i] += area->origin[i];
            break;
        case 2:
            if (area && !area->startPoints.empty()) {
                const MapStartPoint& point = area->startPoints.front();
                Copy4(m_startPosition, point.position);
                const zk_float32* q = point.rotation;
                // The stored rotation is brought to unit length: (0, 2, 0, 0) has length 2 and
                // becomes (0, 1, 0, 0). One of length 0 can't be divided, so the default rotation
                // stays.
                const zk_float32 length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
                if (length > 0.0f)
                    for (int i = 0; i < 4; ++i) m_startRotation[i] = q[i] / length;
            } else if (area) {
                Copy4(m_startPosition, area->origin);
            }
            break;
        case 3:
            if (m_eventManager) {
                zk_float32 position[4];
                zk_float32 rotation[4];
                // Looked up into locals, so a failed lookup can't leave half a result in the start
                // placement.
                if (m_eventManager->GetEventPoint(record.GetPointId(), position, rotation)) {
                    Copy4(m_startPosition, position);
                    Copy4(m_startRotation, rotation);
                }
            }
            break;
        case 4:
            if (m_eventManager) {
                zk_float32 position[4];
                zk_float32 angles[3];
                if (m_eventManager->GetPhantomLocation(m_currentMapId, record.GetPointId(), position, angles)) {
                    Copy4(m_startPosition, position);
                    // The location's angles are in degrees and the quaternion is built from
                    // radians: 90 becomes about 1.5708.
                    const Vector4 q = Quaternion::FromEuler(angles[0] * GameManagerImpFrame::kDegreesToRadians,
                                                            angles[1] * GameManagerImpFrame::kDegreesToRadians,
                                                            angles[2] * GameManagerImpFrame::kDegreesToRadians);
                    m_startRotation[0] = q.x;
                    m_startRotation[1] = q.y;
                    m_startRotation[2] = q.z;
                    m_startRotation[3] = q.w;
                }
            }
            break;
        default:
            break;
    }
}

// ---- State 28: the world entry ----

void GameManagerImp::EnterWorld(const GameFrameRecord& frame) {
    // Leaves out the front end, which is updated below, after the sequencer has run.
    RunEnterFrame(frame);
    // The fallback player of a failed creation is placed by the game manager, not the generators.
    const bool placed = !m_enemyGeneratorManager || m_enemyGeneratorManager->IsPlayerPlaced() ||
                        (m_playerSource == 2 && HasPlayer());
    // Ready means that all areas are ready, the player is placed and ready, and no network join is
    // pending. A missing manager counts as ready, so the entry can't hang on it.
    const bool ready = (!m_mapManager || m_mapManager->AreAllAreasReady()) && placed &&
                       (!HasPlayer() || IsPlayerReady()) && (!m_netBasicManagerGame || !m_netBasicManagerGame->HasPendingJoin());
    // Pending network work keeps the sequencer requested but is not part of ready: the world can
    // be entered while the sequencer is still up, and RunFullFrame then goes on driving it.
    m_sequencer.request = (!ready || (m_netBasicManagerGame && m_netBasicManagerGame->HasPendingWork())) ? 1 : 0;
    m_sequencer.Run(m_feManager);
    if (m_feManager) m_feManager->Update(frame.frameTime);
    // After a time-out the game goes in without EnterWorldReady. The option flag stays set, so
    // UpdateInGame finds it and asks for a reload at the event manager's start point.
    if (m_optionFlags & kGameOptionLoadTimeOut) {
        m_sequencer.request = 0;
        m_sequencer.Run(m_feManager);
        if (m_netBasicManager) {
            GameCallLog::Add("NetBasicManager", "TimeOut");
            m_netBasicManager->OnGameAbort();
        }
        ChainTo(kGameStateInGame);
        return;
    }
    SumLoadWait(frame.frameTime);
    // When the limit is reached in this very frame the entry stops here, even if the world has
    // just become ready, and the next frame takes the time-out branch.
    if ((m_optionFlags & kGameOptionLoadTimeOut) || !ready) return;
    EnterWorldReady();
}

// Differs from the settle frame in that targets, physics, camera and navigation run too. The
// generators come before the characters, and physics comes after the events, not before them as in
// game.
void GameManagerImp::RunEnterFrame(const GameFrameRecord& frame) {
    const zk_float32 dt = frame.frameTime;
    if (m_mapManager) m_mapManager->UpdateFirst(frame);
    if (m_enemyGeneratorManager) m_enemyGeneratorManager->Update(frame);
    if (m_entityUpdateGroups) m_entityUpdateGroups->RunSerial(&frame, GameUpdateGroup::Backread);
    if (m_mapManager) m_mapManager->UpdateSecond(frame);
    if (m_characterManager) m_characterManager->Update(frame);
    if (m_targetManager) m_targetManager->Update();
    if (m_mapManager) m_mapManager->UpdateThird(frame);
    if (m_eventManager) m_eventManager->Update(dt);
    if (m_entityUpdateGroups) m_entityUpdateGroups->RunSerial(&frame, GameUpdateGroup::AfterEvents);
    if (m_stateActManager) m_stateActManager->ClearChanges();
    if (m_faceGenManager) m_faceGenManager->Update();
    StepPhysicsWorld(dt);
    if (m_pxSystem) m_pxSystem->ResetTimers();
    if (m_characterManager) m_characterManager->PostPhysicsUpdate(frame);
    if (m_cameraManager) m_cameraManager->Update(frame);
    if (m_mapManager) m_mapManager->UpdateFourth(frame);
    if (m_nvNavigationSystem) m_nvNavigationSystem->Update(dt);
    if (m_netBasicManager) {
        GameCallLog::Add("NetBasicManager", "Update", dt);
        m_netBasicManager->Update(dt);
    }
}

void GameManagerImp::EnterWorldReady() {
    if (m_cameraManager) {
        // The fallback player is no character the cameras can follow.
        m_cameraManager->HandleRequest(CameraMessage::Target(m_player));
        // Turns the camera to the yaw the player starts with, using the rotation
        // ComputeStartPlacement left in m_startRotation.
        m_cameraManager->HandleRequest(CameraMessage::Turn(0.0f, StartYawOfRotation(m_startRotation)));
        // A camera mode of -1 stands for the normal in-game slot; another value is used as the
        // slot number itself.
        const zk_int32 slot = m_startRecord.cameraMode == -1 ? CameraManager::kIngameSlot : m_startRecord.cameraMode;
        GameCallLog::AddValue("CameraManager", "SetActiveOperator", slot);
        m_cameraManager->SetActiveOperator(slot);
    }
    // The screen is covered at once and then clears over 2 seconds. If the sequencer is still
    // visible, the fade waits for RunFullFrame, which starts it when the sequencer closes.
    if (!m_sequencer.IsVisible() && m_startRecord.cutSceneId == 0) {
        StartFadeToOne(0.0f, 1);
        StartFadeToZero(2.0f, 1);
    }
    if (m_characterManager) m_characterManager->LateFrameStep();
    if (m_eventManager) {
        m_eventManager->ActivateTalkAndActions();
        GameCallLog::Add("EventManager", "ActivateTalkAndActions");
    }
    if (m_netBasicManager) {
        GameCallLog::Add("NetBasicManager", "EnteredWorld");
        m_netBasicManager->StartWorld();
        // The player stands in the new world: the warp is complete for the multiplay flows.
        m_netBasicManager->OnWarpCompleted();
    }
    if (m_feManager) m_feManager->ReleaseMenuOpenLock();
    if (m_mapManager) m_mapManager->SetEntered();
    // With a cut-scene the screen is covered and stays so here: no fade back is started, and the
    // demo is requested behind it.
    if (m_startRecord.cutSceneId != 0 && m_demoManager) {
        StartFadeToOne(0.0f, 1);
        m_demoManager->RequestDemo(m_startRecord.cutSceneId, true, true);
    }
    ChainTo(kGameStateInGame);
}

// Gives the turn about Y in radians, from -pi to pi, that takes +Z to the horizontal direction the
// rotation faces.
zk_float32 GameManagerImp::StartYawOfRotation(const zk_float32 (&rotation)[4]) {
    // The forward direction: +Z turned by the rotation (q v q*).
    const Vector4 q{rotation[0], rotation[1], rotation[2], rotation[3]};
    const Vector4 conjugate{-rotation[0], -rotation[1], -rotation[2], rotation[3]};
    const Vector4 forwardZ{0.0f, 0.0f, 1.0f, 0.0f};
    // For this to be q v q*, Multiply(a, b) has to mean b times a. Swapping q and its conjugate
    // would turn the other way and flip the sign of the yaw.
    const Vector4 turned = Quaternion::Multiply(conjugate, Quaternion::Multiply(forwardZ, q));
    zk_float32 fx = turned.x;
    zk_float32 fz = turned.z;
    const zk_float32 length = std::sqrt(fx * fx + fz * fz);
    // Height is dropped, so a direction straight up or down has no horizontal part and gives 0.
    // Written as a negated test, it also catches a length that is not a number.
    if (!(length > 0.0f)) return 0.0f;
    fx /= length;
    fz /= length;
    // The shortest-arc rotation from +Z to (fx, 0, fz) turns about Y only.
    if (fz >= 0.99999f) return 0.0f;
    zk_float32 w;
    zk_float32 y;
    // Facing almost exactly backwards, s below would be close to 0 and the division by it
    // unstable, so the half turn about Y is set directly and the result is pi.
    if (fz <= -0.99999f) {
        w = 0.0f;
        y = 1.0f;
    } else {
        // Half-angle form: w is the cosine and y the sine of half the turn. Facing +X (fx 1, fz
        // 0), s is 1.4142 and both w and y are 0.7071.
        const zk_float32 s = std::sqrt((1.0f + fz) * 2.0f);
        w = s * 0.5f;
        y = fx / s;
    }
    // Keeps rounding from pushing w outside -1 to 1, where the arc cosine has no value.
    const zk_float32 clamped = w < -1.0f ? -1.0f : (w > 1.0f ? 1.0f : w);
    // The function works on four values at once; only x carries the angle, the rest is filler.
    const Vector4 angles = AcosVec4(Vector4{clamped, 0.0f, 0.0f, 0.0f});
    // The arc cosine gives half the turn without a direction, so it is doubled and takes its sign
    // from y. With w at 0.7071 the result is 1.5708 for +X and -1.5708 for -X.
    const zk_float32 angle = 2.0f * angles.x;
    return y < 0.0f ? -angle : angle;
}
