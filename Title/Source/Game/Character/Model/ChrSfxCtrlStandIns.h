// Stand-in for: character effect controls
// Recording stand-in for the character's weapon effect control: set up with the character,
// stepped, stopped, and keeping the effects it was asked to start and stop in public fields tests
// read. It logs "<Class>.<Hook>" in the shared GameCallLog.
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
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"


#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

class CharacterCtrl;
class CharacterCtrlBase;
class ChrAsmModel;
struct GameFrameRecord;

// What a weapon effect is started with (its fields' meanings are the weapon-effect control's).
struct ChrWepSfxRequest {
    zk_float32 a = 0.1f;
    zk_int32 d = 0;
    zk_int32 b = 0;
    zk_float32 c = 1.0f;
    zk_int32 e = 0;
};

class ChrWepSfxCtrl {
public:
    ChrWepSfxCtrl(CharacterModelCtrlStandIn* model = nullptr, ChrAsmModel* appearanceModel = nullptr)
        : model(model), appearanceModel(appearanceModel) {}
    virtual ~ChrWepSfxCtrl();
    virtual bool Setup(CharacterCtrl* character);
    virtual void Stop();
    virtual void Update(const GameFrameRecord& frame);
    // Whether a weapon is held in the hand (0 to 2; tests set weaponInHand).
    virtual bool HasWeapon(zk_int32 hand) const { return hand >= 0 && hand < 3 && weaponInHand[hand]; }
    // A weapon effect of the hand on the side; the side's effect stops.
    virtual void StartWeaponSfx(zk_int32 hand, zk_int32 side, zk_int32 effectId,
                                const ChrWepSfxRequest& request);
    virtual void StopWeaponSfx(zk_int32 side);
    CharacterModelCtrlStandIn* model;
    ChrAsmModel* appearanceModel;
    bool weaponInHand[3] = {false, false, false};
    struct Started {
        zk_int32 hand = 0;
        zk_int32 side = 0;
        zk_int32 effectId = 0;
        ChrWepSfxRequest request;
    };
    std::vector<Started> started;
    std::vector<zk_int32> stoppedSides;
};
