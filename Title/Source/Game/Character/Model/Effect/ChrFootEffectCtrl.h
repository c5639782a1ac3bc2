// Makes a character's footsteps visible and audible. Every frame it follows up to eight foot dummy
// polygons of the character's model: a foot that rises is lifted, a foot that falls is coming down,
// and a coming-down foot whose ground probe (a short ray through the physics world) finds ground
// within the tolerance is grounded. A grounded foot emits its footstep once per contact: the
// ground material's effect, an optional secondary effect and puddle splash, and the footstep
// sound; a cool-down that shortens with the character's speed keeps steps apart. The FootEffect
// TimeAct track switches the sounds off for a while (the enable byte) or emits a step itself.
//
// Every character whose type has body effects gets one at set-up, stepped by the character after
// its physics (UpdateSteps) and after its motion (UpdateEmission). Each operation is O(number of
// feet). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
struct Matrix44;

class ChrFootEffectCtrl {
public:
    static constexpr zk_int32 kEntryCount = 8;
    // Foot directions and phases.
    static constexpr zk_uint8 kStill = 0;
    static constexpr zk_uint8 kRising = 1;
    static constexpr zk_uint8 kFalling = 2;
    static constexpr zk_uint8 kPhaseNone = 0;
    static constexpr zk_uint8 kPhaseLifted = 1;
    static constexpr zk_uint8 kPhaseDown = 3;
    // The physics filter of the ground probe.
    static constexpr zk_uint32 kProbeFilter = 30;

    struct Entry {
        zk_int32 paramId = 0;
        // Seconds; no step is emitted while above 0.
        zk_float32 coolDown = 0.0f;
        // 0: unused entry.
        zk_uint8 dummyPolyId = 0;
        zk_uint8 grounded = 0;
        // The step of this contact has been emitted.
        zk_uint8 emitted = 0;
        zk_uint8 forced = 0;
        // The dummy polygon's height above the character at its last movement.
        zk_float32 referenceHeight = 0.0f;
        // Seconds the direction has stayed the same.
        zk_float32 directionTime = 0.0f;
        zk_uint8 direction = kStill;
        zk_uint8 phase = kPhaseNone;
    };
    // The tuning the common row gives, in its order.
    struct Tuning {
        zk_float32 forwardOffset = 0.0f;
        zk_float32 leadTime = 0.0f;
        zk_float32 probeHeight = 0.0f;
        zk_float32 groundTolerance = 0.0f;
        zk_float32 uphillLift = 0.0f;
        zk_float32 downhillDrop = 0.0f;
        zk_float32 movementThreshold = 0.0f;
    };

    // Every entry clear, sounds enabled.
    ChrFootEffectCtrl();
    ChrFootEffectCtrl(const ChrFootEffectCtrl&) = delete;
    ChrFootEffectCtrl& operator=(const ChrFootEffectCtrl&) = delete;
    // Clears the entries.
    virtual ~ChrFootEffectCtrl();

    // Binds the character and fills the entries and the tuning from its common row (no row: no
    // feet). False only without a character.
    bool Initialize(CharacterCtrl* character);
    // Follows each foot: cool-downs, direction, phase, the ground probe.
    void UpdateSteps(zk_float32 frameTime);
    // Emits the steps of grounded feet.
    void UpdateEmission();
    // One footstep at the dummy polygon with the foot-effect row; a forced step plays no sound and,
    // on water ground out of water, no ground effect; the water check lets water ground take the
    // water effect.
    void EmitFootEffect(zk_int32 dummyPolyId, zk_int32 paramId, bool forced, bool waterCheck);
    // 0 still or not in basic movement, 1 walking, 2 moving, 3 dashing, 5 dodging or landing a roll.
    zk_int32 GetMovementKind() const;
    // 0, 1 or 2 by the water's depth at the character; 0 and inWater false out of water.
    zk_int32 GetWaterDepthClass(bool* inWater) const;

    // 0 keeps footstep sounds off (the FootEffect track).
    zk_uint8 GetEnableByte() const { return m_enable; }
    void SetEnableByte(zk_uint8 enable) { m_enable = enable; }
    const Entry& GetEntry(zk_int32 index) const { return m_entries[index]; }
    const Tuning& GetTuning() const { return m_tuning; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    // The dummy polygon's world matrix; false when the model has none.
    bool GetDummyMatrix(zk_int32 dummyPolyId, Matrix44* out) const;
    zk_float32 GetPhysicsSpeed() const;
    void ProbeGround(Entry& entry, const Matrix44& dummy);

    CharacterCtrl* m_character = nullptr;
    Entry m_entries[kEntryCount];
    zk_uint8 m_enable = 1;
    Tuning m_tuning;
    zk_float32 m_fastCoolDown = 0.0f;
    zk_float32 m_slowCoolDown = 0.0f;
};

// The ground effect of the material in the foot-effect row of the id: the row holds one effect
// id per material 1 to 32 (the layout the landing effect also reads); 0 for another material or
// a missing row.
zk_int32 ChrFootEffectTableLookup(zk_int32 paramId, zk_int32 material);
// The water effect of the movement kind (0 to 5) and depth class (0 to 2) in the water foot-effect
// row of the id; 0 for a kind or class outside those or a missing row.
zk_int32 ChrFootEffectWaterTableLookup(zk_int32 waterId, zk_int32 movementKind, zk_int32 depthClass);
