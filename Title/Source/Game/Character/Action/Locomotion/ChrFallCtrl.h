// A character's falls: notices when the character leaves the ground, remembers the height it fell
// from and how long it falls, keeps the status record's falling bit and airborne counter, and on
// landing deals fall damage, records the landing for the animation, plays the landing effect and
// sound of the floor, and kills a character that falls too long or into a kill zone.
//
// Owned by the character's action control, which updates it every frame. Update is O(1) apart
// from the landing probe (one sphere cast of up to 10 hits). Main thread only. The fields are
// open: the animation side reads the landing pending byte and the fall height.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

class ChrFallCtrl {
public:
    // Fall heights are clamped into this range before their damage.
    static constexpr zk_float32 kMaxFallHeight = 9999.9f;
    // The node-state slots of the jump and its take-off.
    static constexpr zk_int32 kSlotJump = 12;
    static constexpr zk_int32 kSlotJumpTakeOff = 13;
    // Landing types the fall starts with, and the landing kinds they give the landing record.
    static constexpr zk_int32 kLandingTypeDodge = 3;
    static constexpr zk_int32 kLandingTypeJump = 4;
    // Death motions and sources of the death requests.
    static constexpr zk_int32 kMotionHeavyLanding = 60;
    static constexpr zk_int32 kMotionLanding = 160;
    static constexpr zk_int32 kMotionFallDeath = 90;
    static constexpr zk_uint8 kSourceFall = 2;
    static constexpr zk_uint8 kSourceFallSurvived = 4;
    // The landing probe: a sphere of 0.1 from 0.5 above the character 2.5 down, filter 31.
    static constexpr zk_float32 kProbeRadius = 0.1f;
    static constexpr zk_float32 kProbeRise = 0.5f;
    static constexpr zk_float32 kProbeLength = 2.5f;
    static constexpr zk_uint32 kProbeFilter = 31;
    static constexpr zk_int32 kNoMaterial = 1;

    // Every field cleared.
    ChrFallCtrl() = default;

    // Stores the character; start position = its position. False without a character.
    bool Initialise(CharacterCtrl* owner);
    // Start height - the character's current height.
    zk_float32 GetFallHeight() const;
    // Fall damage for the height (only for a locally driven, living character that may take it).
    void ApplyFallDamage(zk_float32 height);
    // Death by falling (same conditions, and not while the never-lethal word is set).
    void ApplyFallDeath();
    // The floor material id under the character, 1 when none.
    zk_int32 ProbeLandingMaterial() const;
    void Update(zk_float32 dt);

    CharacterCtrl* character = nullptr;
    zk_uint8 falling = 0;
    zk_uint8 deepFallLatch = 0;
    zk_uint8 deepFallThisFrame = 0;
    zk_uint8 landingPending = 0;
    zk_uint8 landingLatch = 0;
    zk_uint8 startRequest = 0;
    zk_uint8 wasAirborne = 0;
    // Start height - landing height of the last landing.
    zk_float32 fallHeight = 0.0f;
    zk_float32 fallTimeAtLanding = 0.0f;
    zk_float32 landingRecoveryTimer = 0.0f;
    zk_float32 fallTime = 0.0f;
    Vector4 startPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 lastGroundedPosition = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    // The landing's effect and sound, when the character's type and state allow them.
    void PlayLandingEffects();
    // The common conditions of fall damage and fall death.
    bool MayTakeFallDamage() const;
    // Status flag 9 and the death request, unless flag 9 is already set.
    void RequestDeath(zk_int32 motion, zk_uint8 source) const;
    Vector4 Position() const;
};
