// The break gauge: poise's twin, worn down by the break damage of hits. The value is the
// character's (ChrGaugeRecord::breakGauge); this controller keeps its ceiling (the row's base, or
// its alternate base while the status record's break-gauge alternate word is non-zero, plus the
// equipment's poise), regenerates it, refills it on a toggle of the alternate word, and holds the
// broken flag the damage reaction sets: the next Update refills the gauge first, carrying a
// negative overflow over. Every write clamps into the gauge's range. O(1); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
struct ChrGaugeMeter;

class ChrBreakGaugeCtrl {
public:
    ChrBreakGaugeCtrl() = default;
    ChrBreakGaugeCtrl(const ChrBreakGaugeCtrl&) = delete;
    ChrBreakGaugeCtrl& operator=(const ChrBreakGaugeCtrl&) = delete;

    // False for no character; else the character is kept (not owned), the last maximum and the
    // ceiling become the row's base and the value is clamped.
    bool Bind(CharacterCtrl* character);
    void Unbind() { m_character = nullptr; }
    void Update(zk_float32 frameTime);

    // The value lowered by the amount (clamped).
    void ApplyDamage(zk_float32 amount);
    // The value is 0 or less, unless the row's BreakGaugeImmune byte is set.
    bool IsBroken() const;
    // Marks the gauge broken; the next Update refills it.
    void SetBroken() { m_broken = true; }
    bool IsMarkedBroken() const { return m_broken; }
    // The gauge's value (0 without a character).
    zk_float32 GetValue() const;

    zk_float32 ComputeMaximum() const;
    CharacterCtrl* GetCharacter() const { return m_character; }
    zk_float32 GetLastMaximum() const { return m_lastMaximum; }

private:
    ChrGaugeMeter* Meter() const;
    bool IsAlternate() const;

    CharacterCtrl* m_character = nullptr;
    zk_float32 m_lastMaximum = 0.0f;
    bool m_broken = false;
    bool m_wasAlternate = false;
};
