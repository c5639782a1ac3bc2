// The five operations that put the running game into cut-scene form and take it out again. Each
// is guarded by its flag: entering a held operation or leaving a free one does nothing.
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Graphics/Draw/QualityGovernor.h"

namespace DemoManagerOperationsDetail {

// Calls f with each non-null entry of the active list, and does nothing without a world or a
// character manager. Enter and leave steps each walk the list anew, so they need not reach the
// same characters. The list is held by reference and its size read on each turn, so f must not add
// or remove characters.
template <class F>
void ForEachCharacter(F&& f) {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return;
    const auto& list = characters->GetActiveList();
    for (zk_size_t i = 0; i < list.size(); ++i)
        if (CharacterCtrlBase* character = list[i]) f(character);
}

// The player's control switch that holds its input while a cut-scene has the world.
constexpr zk_int32 kPlayerControlSwitch = 16;

// Acts on whoever is the local player at the moment of the call. With no player, or a player
// without an operator, nothing is switched and the caller is not told.
void SetPlayerSwitch(bool on) {
    CharacterCtrl* player = LocalPlayerCharacter();
    if (CharacterOperator* op = player != nullptr ? player->GetOperator() : nullptr)
        op->SetInputSwitch(kPlayerControlSwitch, on);
}

QualityGovernor* Governor() {
    GameApplication* app = GetGameApplication();
    return app != nullptr ? app->GetQualityGovernor() : nullptr;
}

}  // namespace DemoManagerOperationsDetail

// Asks the governor for level 1 without the Reset that EnterFreeze makes first, and leaves
// m_holdLevel as it is.
void DemoManager::RaiseLevel() {
    if (QualityGovernor* governor = DemoManagerOperationsDetail::Governor()) governor->Hold(1);
}

// Numbers 1 to 5 pick the operation; another number, such as 0 or 6, is ignored. LeaveOperation
// uses the same numbering, so both switches must change together: 3 enters through EnterWorld and
// is undone by LeaveWorld.
void DemoManager::EnterOperation(zk_int32 op) {
    switch (op) {
        case 1: EnterCharacters(); break;
        case 2: EnterPhysics(); break;
        case 3: EnterWorld(); break;
        case 4: EnterFreeze(); break;
        case 5: EnterMapOverrides(); break;
        default: break;
    }
}

void DemoManager::LeaveOperation(zk_int32 op) {
    switch (op) {
        case 1: LeaveCharacters(); break;
        case 2: LeavePhysics(); break;
        case 3: LeaveWorld(); break;
        case 4: LeaveFreeze(); break;
        case 5: LeaveMapOverrides(); break;
        default: break;
    }
}

void DemoManager::EnterCharacters() {
    if (m_charactersHeld) return;
    m_charactersHeld = 1;
    DemoManagerOperationsDetail::ForEachCharacter(
        [](CharacterCtrlBase* character) { character->SetCutSceneSuspended(true); });
    // Reached on the first entry only, since a repeated one has returned above. LeaveCharacters
    // lifts the suspension but makes no call to match this one.
    CutToBlack();
}

void DemoManager::LeaveCharacters() {
    if (!m_charactersHeld) return;
    m_charactersHeld = 0;
    DemoManagerOperationsDetail::ForEachCharacter(
        [](CharacterCtrlBase* character) { character->SetCutSceneSuspended(false); });
}

void DemoManager::EnterPhysics() {
    if (m_physicsHeld) return;
    m_physicsHeld = 1;
    DemoManagerOperationsDetail::ForEachCharacter([](CharacterCtrlBase* character) {
        // Entities that do not cast to CharacterCtrl are passed over, here and by the same test in
        // LeavePhysics.
        if (CastGameEntity<CharacterCtrl>(character) != nullptr) character->SetProxySuspended(true);
    });
    // Periodic saving goes off for as long as the operation is held, so this entry has to be
    // paired with LeavePhysics, which turns it on again.
    GameWorld* game = GetGameWorld();
    if (SaveLoadSystem* save = game != nullptr ? game->GetSaveLoadSystem() : nullptr)
        save->SetPeriodicSaveEnabled(false);
}

void DemoManager::LeavePhysics() {
    if (!m_physicsHeld) return;
    m_physicsHeld = 0;
    GameWorld* game = GetGameWorld();
    if (SaveLoadSystem* save = game != nullptr ? game->GetSaveLoadSystem() : nullptr)
        save->SetPeriodicSaveEnabled(true);
    DemoManagerOperationsDetail::ForEachCharacter([](CharacterCtrlBase* character) {
        if (CastGameEntity<CharacterCtrl>(character) != nullptr) character->SetProxySuspended(false);
    });
}

void DemoManager::EnterWorld() {
    if (m_worldSwitched) return;
    // Set before the world is looked up, so the operation counts as held even when there is no
    // world and the rest is skipped. LeaveWorld clears it in the same way.
    m_worldSwitched = 1;
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return;
    game->SetDemoWorldFlag(1);
    if (RaveloSfxSystem* sfx = game->GetSfxSystem()) sfx->SetDemoSuspended(true);
    if (Sound::SoundManager* sound = Sound::GetSoundManager()) sound->SetPaused(true);
    // True turns the holding switch on: the player's input is held here and given back by the
    // false in LeaveWorld.
    DemoManagerOperationsDetail::SetPlayerSwitch(true);
    DemoParamRow row;
    // Without a row for the scene the whole map block is skipped, the filter set and the
    // kEveryDemoId calls included; the steps after it still run.
    const bool hasRow = FindDemoParamRow(m_sceneNumber, row);
    if (MapManager* map = game->GetMapManager(); map != nullptr && hasRow) {
        map->SwitchFilterSetNow(row.filterSet);
        map->SetBlockGroupEnabled(m_mapId, kEveryDemoId, false);
        // Zero entries are skipped, so a row may name fewer ids than it has slots: entries 5, 0, 7
        // would make two calls, for 5 and 7.
        for (zk_uint16 id : row.blockGroupIds)
            if (id != 0) map->SetBlockGroupEnabled(m_mapId, id, false);
        map->SetMapLightEnabled(kEveryDemoId, false);
        // A light is addressed by one id built from the map and the row's number, while a block
        // group takes the two as separate arguments.
        for (zk_uint16 id : row.lightIds)
            if (id != 0) map->SetMapLightEnabled(MakeLightId(m_mapId, id), false);
    }
    DemoManagerOperationsDetail::ForEachCharacter([](CharacterCtrlBase* character) { character->SetVisible(false); });
    if (FeManager* fe = game->GetFeManager()) {
        fe->HideHud(kFrontEndLayerMask);
        // The front end's operators rest (the HUD hides) while the cut-scene holds the world.
        fe->SuspendOperators();
    }
    if (RumbleManager* rumble = game->GetRumbleManager()) {
        rumble->ClearAllCameraNoise();
        rumble->ClearAllPadRumble();
    }
}

// Takes EnterWorld's groups of steps in reverse: front end, characters, map, player switch, sound,
// effects, and the world flag last. Camera noise and pad rumble were cleared rather than paused,
// so nothing here starts them again.
void DemoManager::LeaveWorld() {
    if (!m_worldSwitched) return;
    m_worldSwitched = 0;
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return;
    if (FeManager* fe = game->GetFeManager()) {
        fe->ShowHud(kFrontEndLayerMask);
        fe->ResumeOperators();
    }
    DemoManagerOperationsDetail::ForEachCharacter([](CharacterCtrlBase* character) { character->SetVisible(true); });
    DemoParamRow row;
    // The row is not kept from EnterWorld but found again, so m_sceneNumber and m_mapId must not
    // change while the operation is held. With other values this would switch on blocks and lights
    // other than those that were switched off.
    const bool hasRow = FindDemoParamRow(m_sceneNumber, row);
    if (MapManager* map = game->GetMapManager(); map != nullptr && hasRow) {
        map->RestoreFilterSet();
        map->SetBlockGroupEnabled(m_mapId, kEveryDemoId, true);
        for (zk_uint16 id : row.blockGroupIds)
            if (id != 0) map->SetBlockGroupEnabled(m_mapId, id, true);
        map->SetMapLightEnabled(kEveryDemoId, true);
        for (zk_uint16 id : row.lightIds)
            if (id != 0) map->SetMapLightEnabled(MakeLightId(m_mapId, id), true);
    }
    DemoManagerOperationsDetail::SetPlayerSwitch(false);
    if (Sound::SoundManager* sound = Sound::GetSoundManager()) sound->SetPaused(false);
    if (RaveloSfxSystem* sfx = game->GetSfxSystem()) sfx->SetDemoSuspended(false);
    game->SetDemoWorldFlag(0);
}

void DemoManager::EnterFreeze() {
    if (m_worldFrozen) return;
    m_worldFrozen = 1;
    GameWorld* game = GetGameWorld();
    if (game != nullptr) {
        // Grabs in progress are let go for good; leaving the freeze does not bring them back.
        if (CharacterManager* characters = game->GetCharacterManager())
            if (ChrGrabSync* grabs = characters->GetGrabSync()) grabs->ClearAll();
        // LeaveFreeze clears the hold with the same constant, so the two calls must stay paired.
        if (EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager())
            generators->SetHoldFlags(EnemyGeneratorManager::kHoldCutScene);
        if (AiManager* ai = game->GetAiManager()) ai->SetSuspended(true);
        if (MapManager* map = game->GetMapManager()) map->SetDemoPaused(true);
        // Cut-scene mode: bullets not marked to stay go, the rest wait with the hits.
        if (BulletManager* bullets = game->GetBulletManager()) bullets->Suspend(1);
        if (BulletEmitterManager* emitters = game->GetBulletEmitterManager()) emitters->Suspend(1);
        if (AttackHitManager* hits = game->GetAttackHitManager()) hits->SetSuspended(1);
    }
    if (QualityGovernor* governor = DemoManagerOperationsDetail::Governor()) {
        // Reset has to come before Hold, so that level 1 is asked of a governor that has just been
        // reset; in the other order the Reset would follow the hold.
        governor->Reset();
        governor->Hold(1);
    }
    // Set even without a world or a governor. LeaveFreeze zeroes it before its own world check, so
    // in these two methods it moves together with m_worldFrozen.
    m_holdLevel = 1;
}

void DemoManager::LeaveFreeze() {
    if (!m_worldFrozen) return;
    m_worldFrozen = 0;
    m_holdLevel = 0;
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return;
    // The systems are released in the reverse of the order in which EnterFreeze stopped them, hits
    // first and enemy generators last.
    if (AttackHitManager* hits = game->GetAttackHitManager()) hits->SetSuspended(0);
    if (BulletEmitterManager* emitters = game->GetBulletEmitterManager()) emitters->Suspend(0);
    if (BulletManager* bullets = game->GetBulletManager()) bullets->Suspend(0);
    if (MapManager* map = game->GetMapManager()) map->SetDemoPaused(false);
    if (AiManager* ai = game->GetAiManager()) ai->SetSuspended(false);
    if (EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager())
        generators->ClearHoldFlags(EnemyGeneratorManager::kHoldCutScene);
}

void DemoManager::EnterMapOverrides() {
    if (m_mapOverridesSet) return;
    m_mapOverridesSet = 1;
    GameWorld* game = GetGameWorld();
    DemoParamRow row;
    if (game == nullptr || !FindDemoParamRow(m_sceneNumber, row)) return;
    if (EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager())
        generators->OverrideZone(m_mapId, row.generatorSetting);
    MapManager* map = game->GetMapManager();
    if (map == nullptr) return;
    zk_uint32 mask[4];
    MakeDrawGroupMask(row.drawGroup, row.drawGroup2, mask);
    zk_uint32 current[4];
    map->GetDrawGroupMask(current);
    // One differing word is enough to switch. If the current mask and the row's are both 1, 0, 0,
    // 0, nothing is switched and m_drawGroupsChanged is not set; if the row gives 3, 0, 0, 0, the
    // first comparison differs, the groups are switched and the flag records it.
    if (current[0] != mask[0] || current[1] != mask[1] || current[2] != mask[2] || current[3] != mask[3]) {
        map->SwitchDrawGroups(m_mapId, mask);
        m_drawGroupsChanged = 1;
    }
}

void DemoManager::LeaveMapOverrides() {
    if (!m_mapOverridesSet) return;
    m_mapOverridesSet = 0;
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return;
    if (EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager()) generators->RestoreZone();
    // Restores only what EnterMapOverrides really switched: when the masks matched there is no
    // switch to undo. Clearing the flag keeps it from carrying over to the next time the overrides
    // are set.
    if (m_drawGroupsChanged) {
        if (MapManager* map = game->GetMapManager()) map->RestoreDrawGroups();
        m_drawGroupsChanged = 0;
    }
}
