// The actions that show something on the character or play a sound: slot effects (one lasting
// visual per priority shows at a time), the full-body and weapon effects, the effect icons and the
// reaction sound near locked targets.
//
// Contract: main thread only; every operation is O(1) but the reaction sound's walk of the
// character's lock-target list.
#pragma once

#include "Title/Source/Game/Character/SpEffect/SpEffectActionImpl.h"

// +0 int effect id, +4 byte dummy polygon, +5 byte lasting (1), +6 byte priority (255: the
// instruction's carried byte), +7 byte condition (1: only while the vitals percentage is at most
// the ratio; any other value: always), +8 float ratio. A lasting visual with a priority shows only
// while no visual of a better (lower) priority shows after it in the list (OnSfxPriority); one
// without a priority shows while its effect lives; a visual that does not last is created once and
// then left to play on its own.
class SpEffectActionImpl_Basic_Sfx : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 12;
    static constexpr zk_int32 kLastingSlot = 0xC087;
    static constexpr zk_int32 kSingleSlot = 0xC086;

    struct Params {
        zk_int32 effectId = 0;
        zk_uint8 dummyPolyId = 0;
        zk_uint8 lasting = 0;
        zk_uint8 priority = 0;
        zk_uint8 condition = 0;
        zk_float32 ratio = 0.0f;
    };

    SpEffectActionImpl_Basic_Sfx(const SpEffectHandlerArgs& args, const Params& params);
    ~SpEffectActionImpl_Basic_Sfx() override;
    bool Execute() override;
    zk_int32 GetSfxPriority(const SpEffectActionQuery& query) const override;
    bool OnSfxPriority(zk_int32 best, zk_uint32 bits) override;

    zk_int32 GetHandle() const { return m_handle; }
    zk_uint8 GetPriority() const { return m_params.priority; }

private:
    bool IsLasting() const { return m_params.lasting == 1; }
    // The character exists, nothing hides it and the condition holds.
    bool ShowTest() const;
    // Creates the visual when the test holds and none exists; deletes it when the test fails.
    void UpdateVisual();
    void DeleteVisual();

    Params m_params;
    zk_int32 m_handle = -1;
    zk_int32 m_slot;
};

// +0 int effect value, +4 int lasting (1): the full-body effect starts at once; a lasting one stops
// when its effect ends (and at the end of the action).
class SpEffectActionImpl_FullBodySfx : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 8;

    SpEffectActionImpl_FullBodySfx(const SpEffectHandlerArgs& args, bool lasting)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_lasting(lasting) {}
    ~SpEffectActionImpl_FullBodySfx() override;
    bool Execute() override;

private:
    bool m_lasting;
};

// +0 int effect id, then five floats a, b, c, d, e: the weapon effect of the hand the state type
// names (26 or 252: hand 1, slot 1; 27 or 253: hand 2, slot 2; else the body, slot 0), laid once
// the weapon-effect holder can show that model, with the chain parameters (a, d, b, c, e) as
// (step, curve, start fraction, end fraction, jitter); the slot is cleared at the end.
class SpEffectActionImpl_Special_WeaponSfx : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 24;

    struct Params {
        zk_int32 effectId = 0;
        zk_float32 a = 0.0f;
        zk_float32 b = 0.0f;
        zk_float32 c = 0.0f;
        zk_float32 d = 0.0f;
        zk_float32 e = 0.0f;
    };

    SpEffectActionImpl_Special_WeaponSfx(const SpEffectHandlerArgs& args, const Params& params)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_params(params) {}
    ~SpEffectActionImpl_Special_WeaponSfx() override;
    bool Execute() override;

    bool IsStarted() const { return m_started != 0; }

private:
    Params m_params;
    zk_uint8 m_started = 0;
    zk_uint8 m_hand = 0;
    zk_uint8 m_side = 0;
};

// +0 int icon effect id, +4 byte mode, +8 float ratio: while its effect lives, mode 0 adds the icon
// to the controller's icon list every frame, mode 1 only while the vitals percentage is at most the
// ratio.
class SpEffectActionImpl_DisplayIcon : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 12;

    SpEffectActionImpl_DisplayIcon(const SpEffectHandlerArgs& args, zk_int32 iconId, zk_uint8 mode,
                                   zk_float32 ratio)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_iconId(iconId), m_mode(mode), m_ratio(ratio) {}
    bool Execute() override;

private:
    zk_int32 m_iconId;
    zk_uint8 m_mode;
    zk_float32 m_ratio;
};

// +0 float range, +4 height above, +8 height below, +12 least interval, +16 most interval, +20 int
// sound id: for the local player, the sound plays when a locked target stands within the range and
// the height window; the countdown to the next test is drawn between the two intervals.
class SpEffectActionImpl_ChrStatus_SearchSound : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 24;

    struct Params {
        zk_float32 range = 0.0f;
        zk_float32 heightAbove = 0.0f;
        zk_float32 heightBelow = 0.0f;
        zk_float32 leastInterval = 0.0f;
        zk_float32 mostInterval = 0.0f;
        zk_int32 soundId = 0;
    };

    SpEffectActionImpl_ChrStatus_SearchSound(const SpEffectHandlerArgs& args, const Params& params,
                                             bool localPlayer)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_params(params), m_localPlayer(localPlayer) {}
    zk_int8 Advance(zk_float32 dt) override;
    bool Execute() override;

    zk_float32 GetCountdown() const { return m_countdown; }

private:
    // Some locked target lies within the range and the height window around the character.
    bool HasTargetInRange() const;

    Params m_params;
    bool m_localPlayer;
    zk_float32 m_countdown = 0.0f;
};
