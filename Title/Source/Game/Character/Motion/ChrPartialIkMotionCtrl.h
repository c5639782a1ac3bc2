// The partial-IK member of the motion sub-components: the look-at and aim target with its weight,
// the two-hand IK while both hands hold one weapon, the hips adjustments of attacks and item use,
// the foot lock, the guard aim and the stabilise and spine blends. The uneven-terrain step
// belongs to the character kinds, which override UpdateUnevenTerrain. Runs on the task worker
// of the character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"
#include "Title/Source/Graphics/Morpheme/MorphemeControlParamTable.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrPartialIkMotionCtrl : public ChrMotionSubComponent {
public:
    enum Param : zk_uint32 {
        kLookAtTarget,
        kUnevenTerrainBlendWeight,
        kUnevenTerrainHips,
        kFootLockIk,
        kTwoHandIkTarget,
        kTwoHandIkBlendWeight,
        kAimTarget,
        kLookAtWeight,
        kAtkAdjustHipsRotation,
        kAtkAdustBlendWeight,
        kAtkAdjustHipsBlendWeightSlope,
        kAtkAdjustHipsPositionSlope,
        kGuardAimBlendWeight,
        kItemUseAdjustHipsRotation,
        kItemUseAdustBlendWeight,
        kBlendWeightStabilizeL,
        kBlendWeightStabilizeR,
        kBlendWeightSpineSpiral,
        kParamCount
    };
    static const char* const kParamNames[kParamCount];
    // The vector parameters among them.
    static const char* const kVectorParamNames[6];

    explicit ChrPartialIkMotionCtrl(ZKKR::ZKAllocator* allocator);
    ~ChrPartialIkMotionCtrl() override;

    // False only without character or network.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears the table.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;

    // Whether the two hands hold the weapon by IK now: a two-handed stance, a state that allows it
    // (any while hit back; else basic movement, dodge, step, jump or fall, attacking when an
    // action is in progress) and no block (a guard lifts the second block).
    bool IsTwoHandIkActive() const;

    const MorphemeControlParamTable& GetParamTable() const { return m_params; }

protected:
    // The uneven-terrain blend weight and hips (entries 1 and 2); nothing here.
    virtual void UpdateUnevenTerrain(MorphemeControlParamTable* params);

    CharacterCtrl* m_character = nullptr;
    MorphemeControlParamTable m_params;
};
