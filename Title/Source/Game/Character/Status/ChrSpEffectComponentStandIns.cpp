/*
 * Gives the special-effect controller working partners that record calls instead of acting on
 * them. Hook calls go to the shared call log, while added and removed abnormal states are kept in
 * lists on the object. The status abnormalities are shared by reference count, so they end through
 * Release and not through a direct delete. The slot watcher keeps no state, and its Setup can be
 * made to report failure.
 */
#include "Title/Source/Game/Character/Status/ChrSpEffectComponentStandIns.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Physics/PXClothWorld.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/GameObjectCreation.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameStandIn.h"

// ---- Status abnormalities and special effects

ChrStatusAbnormalities::~ChrStatusAbnormalities() = default;

void ChrStatusAbnormalities::Release(ChrStatusAbnormalities* abnormalities) {
    if (!abnormalities) return;
    // The count starts at 0, so each holder has to call AddReference before it may release. With
    // two holders, the first Release goes from 2 to 1 and returns; the second reaches 0 and goes
    // on to destroy the object.
    if (--abnormalities->referenceCount > 0) return;
    // Shared ones may come from whoever made the creation record: without a recorded heap the
    // heap that owns the address takes it back.
    ZKKR::ZKAllocator* heap = abnormalities->allocator ? abnormalities->allocator
                                                       : ZKKR::GetAllocatorOf(dynamic_cast<void*>(abnormalities));
    // Logged before the delete, while the object still exists. The heap also has to be worked out
    // beforehand, because the allocator field is gone once the object is destroyed.
    ChrStandInLog("ChrStatusAbnormalities", "Destroy");
    if (heap) DeleteGameObject(heap, abnormalities);
}

void ChrStatusAbnormalities::Update(const GameFrameRecord& frame, SpEffectOwner* owner) {
    (void)owner;
    GameCallLog::Add("ChrStatusAbnormalities", "Update", frame.frameTime);
}

void ChrStatusAbnormalities::AddState(zk_int32 kind, zk_float32 time, zk_int32 sfxId, zk_uint8 sfxPoint,
                                      const SpEffectSlotInit& init, zk_uint32 wordA, zk_uint32 wordB) {
    (void)init;
    AddedState state;
    state.kind = kind;
    state.time = time;
    state.sfxId = sfxId;
    state.sfxPoint = sfxPoint;
    state.words[0] = wordA;
    state.words[1] = wordB;
    // Entries are appended in call order without merging, so a kind added twice appears twice.
    // RemoveState writes to its own list and takes nothing out of this one.
    addedStates.push_back(state);
}

ChrSpEffectSlotWatcher::~ChrSpEffectSlotWatcher() { ChrStandInLog("ChrSpEffectSlotWatcher", "Destroy"); }

bool ChrSpEffectSlotWatcher::Setup(ZKKR::ZKAllocator* allocator, ChrSpEffectCtrl* control) {
    (void)allocator;
    (void)control;
    ChrStandInLog("ChrSpEffectSlotWatcher", "Setup");
    // The call is logged before the result is chosen, so a forced failure still leaves its Setup
    // entry in the log.
    return !ChrStandInSetupFails("ChrSpEffectSlotWatcher");
}

void ChrSpEffectSlotWatcher::Update(const GameFrameRecord& frame) {
    GameCallLog::Add("ChrSpEffectSlotWatcher", "Update", frame.frameTime);
}

void ChrSpEffectSlotWatcher::Shutdown() { ChrStandInLog("ChrSpEffectSlotWatcher", "Shutdown"); }
