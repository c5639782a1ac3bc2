// Stand-in for: character special-effect component
// Recording stand-ins for what the character's special-effect controller shares: the slot watcher
// and the shared status abnormalities, which are the character's abnormal-state watcher. Each logs
// "<Class>.<Hook>" in the shared GameCallLog and keeps what it was told in public fields tests read.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"



#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterSfxSlotCtrl;
class ChrSpEffectCtrl;
class GameEntity;
class SpEffectCtrl;
class SpEffectOwner;
struct SpEffectRequest;
struct SpEffectSlotInit;
struct GameFrameRecord;
struct HitDamageInfo;
struct HitDamageResult;

// The character's abnormal-state watcher: told of every abnormal state a special effect starts
// (kind, time, its visual effect and slot, two words of the instruction) and of its end.
class ChrAbnormalWatcher {
public:
    virtual ~ChrAbnormalWatcher() = default;
    virtual void AddState(zk_int32 kind, zk_float32 time, zk_int32 sfxId, zk_uint8 sfxPoint,
                          const SpEffectSlotInit& init, zk_uint32 wordA, zk_uint32 wordB) = 0;
    virtual void RemoveState(zk_int32 kind) = 0;
};

// The shared status abnormalities (counted: the character that made it and any that share it).
// They are the character's abnormal-state watcher; the states they are told of are recorded.
class ChrStatusAbnormalities : public ChrAbnormalWatcher {
public:
    struct AddedState {
        zk_int32 kind = -1;
        zk_float32 time = 0.0f;
        zk_int32 sfxId = 0;
        zk_uint8 sfxPoint = 0;
        zk_uint32 words[2] = {0, 0};
    };

    ~ChrStatusAbnormalities() override;
    void AddReference() { ++referenceCount; }
    // Drops one reference; the last one destroys it and frees it to its allocator.
    static void Release(ChrStatusAbnormalities* abnormalities);
    virtual void Update(const GameFrameRecord& frame, SpEffectOwner* owner);
    void SetSfxSlotCtrl(CharacterSfxSlotCtrl* slots) { sfxSlotCtrl = slots; }
    void AddState(zk_int32 kind, zk_float32 time, zk_int32 sfxId, zk_uint8 sfxPoint,
                  const SpEffectSlotInit& init, zk_uint32 wordA, zk_uint32 wordB) override;
    void RemoveState(zk_int32 kind) override { removedStates.push_back(kind); }

    ZKKR::ZKAllocator* allocator = nullptr;
    zk_int32 referenceCount = 0;
    CharacterSfxSlotCtrl* sfxSlotCtrl = nullptr;
    std::vector<AddedState> addedStates;
    std::vector<zk_int32> removedStates;
};

class ChrSpEffectSlotWatcher {
public:
    virtual ~ChrSpEffectSlotWatcher();
    virtual bool Setup(ZKKR::ZKAllocator* allocator, ChrSpEffectCtrl* control);
    virtual void Update(const GameFrameRecord& frame);
    virtual void Shutdown();
};
