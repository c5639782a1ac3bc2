// The one place that changes a character's hit points: it sets and restores them within their
// clamps, applies damage and healing, rescales them when the character's scaling mode changes,
// keeps a death-protected character at 1 and asks for the character's death when they run out.
// The hit points themselves live in the character: `hp` is its gauge record's current value,
// `hpMin` the record's minimum, `hpCap` the record's base maximum (the clamp every write keeps
// to) and `hpMax` the character's effective maximum (the reference of the percentage).
//
// Contract: main thread only; every operation is O(1) and allocation-free. Sums with an outside
// amount are taken in 64 bits, so no amount wraps the hit points.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

// A (value, min, max) triple: value = min below min, else the smaller of the new value and max.
struct ClampedInt {
    void Set(zk_int32 to) { value = to < min ? min : (to < max ? to : max); }

    zk_int32 value = 0;
    zk_int32 min = 0;
    zk_int32 max = 0;
};

class ChrHpCtrl {
public:
    // What ApplyDamage answers.
    enum DamageResult : zk_int32 { kDamageTaken = 0, kReachedZero = 1, kAlreadyZero = 2, kNoDamage = 3 };

    // False for none; the scaling mode becomes the character's current one.
    bool Initialize(CharacterCtrl* character);
    CharacterCtrl* GetCharacter() const { return m_character; }

    zk_int32 GetHp() const;
    zk_int32 GetHpCap() const;
    zk_int32 GetHpMax() const;
    // hp / hpMax * 100 in floating point (0 without a positive maximum).
    zk_float32 GetHpPercent() const;
    // hp = value clamped to [hpMin, hpCap].
    void SetHp(zk_int32 value);
    // Full hit points, limited by hpCap.
    void RestoreHp();
    // Raises hp by amount, never above hpCap or hpMax; nothing at hpMax or above.
    void Heal(zk_int32 amount);
    // Lowers hp by amount down to hpMin (a death-protected character stops at 1).
    zk_int32 ApplyDamage(zk_int32 amount);
    // Damage of all remaining hit points.
    void Kill();
    // Rescales the hit points from the last scaling mode's factor to the new mode's; nothing
    // when the mode is the current one.
    void SetScaleMode(zk_uint8 mode);
    zk_uint8 GetScaleMode() const { return m_scaleMode; }
    // Status flag 99: the character is death-protected and holds exactly 1 hit point.
    void UpdateLastStandFlag();
    // At 0 hit points or below, while the character is not dying and nothing is pending: posts the
    // death request of kind 10.
    void CheckDeath();

private:
    CharacterCtrl* m_character = nullptr;
    zk_uint8 m_scaleMode = 0;
};
