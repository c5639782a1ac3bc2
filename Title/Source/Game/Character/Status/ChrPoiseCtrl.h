// Poise: the gauge that hits wear down and the damage reaction asks about ("is any poise left?").
// The value itself is the character's (ChrGaugeRecord::poise); this controller keeps its ceiling
// in step with the parameter row, the equipment and the status record's bonus, regenerates it and
// refills it when the status record's alternate-regeneration word changes or a freeze ends on an
// empty gauge. Every write clamps into the gauge's range. O(1) per call; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
struct ChrGaugeMeter;

class ChrPoiseCtrl {
public:
    ChrPoiseCtrl() = default;
    ChrPoiseCtrl(const ChrPoiseCtrl&) = delete;
    ChrPoiseCtrl& operator=(const ChrPoiseCtrl&) = delete;
    virtual ~ChrPoiseCtrl();

    // False for no character; else the character is kept (not owned).
    virtual bool Bind(CharacterCtrl* character);
    virtual void Unbind() { m_character = nullptr; }
    // The ceiling from the maximum (when it changed), regeneration, then the refill on a toggle of
    // the alternate-regeneration word.
    virtual void Update(zk_float32 frameTime);

    // The current poise set to the ceiling.
    void ResetToMax();
    // The current poise lowered by the amount (clamped).
    void ApplyDamage(zk_float32 amount);
    // The current poise is above 0.
    bool HasPoise() const;
    // Nothing while frozen; a gauge at 0 or less whose freeze has just ended refills; else it
    // rises at the row's rate (the alternate rate while the alternate word is non-zero).
    void Regenerate(zk_float32 frameTime);

    // BasePoise + the equipment's poise + the status record's poise bonus.
    zk_float32 ComputeMaximum() const;
    CharacterCtrl* GetCharacter() const { return m_character; }
    zk_float32 GetLastMaximum() const { return m_lastMaximum; }

private:
    ChrGaugeMeter* Meter() const;
    bool IsFrozen() const;
    bool IsAlternate() const;

    CharacterCtrl* m_character = nullptr;
    zk_float32 m_lastMaximum = 0.0f;
    bool m_wasFrozen = false;
    bool m_wasAlternate = false;
};
