// Status build-up: hits carry amounts of seven kinds besides their damage; each kind fills a
// gauge of the character (ChrGaugeRecord::buildUps, 0 to 100). A gauge that reaches 100 puts the
// kind's special effect on the character and falls back by 100; gauges drain at a rate set by the
// common row's decay pair and the status record's resistance, each after a 0.5 s delay that every
// accepted build-up restarts. A resistance of 70 or more makes a kind immune. Every condition that
// refuses a build-up ends quietly. Update is O(7); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
struct ChrGaugeMeter;

// Where the damage step hands the build-up amounts of a hit, kind by kind.
class ChrBuildUpTarget {
public:
    virtual ~ChrBuildUpTarget();
    virtual void Accumulate(zk_int32 kind, zk_float32 amount) = 0;
};

class ChrBuildUpCtrl : public ChrBuildUpTarget {
public:
    static constexpr zk_int32 kKindCount = 7;
    static constexpr zk_float32 kFull = 100.0f;
    static constexpr zk_float32 kImmuneResistance = 70.0f;
    static constexpr zk_float32 kDelay = 0.5f;
    // The decay time that freezes a gauge.
    static constexpr zk_float32 kFrozenDecay = -1.0f;
    // The kind whose full gauge takes all health instead of only adding its effect.
    static constexpr zk_int32 kKindFatal = 6;

    struct KindInfo {
        zk_int32 effectId;
        zk_int8 stateType;
        // The common row's decay pair: the decay time at an empty gauge and at a full one (each
        // the time to drain 100 points).
        zk_uint32 decayLow;
        zk_uint32 decayHigh;
    };
    // The kind's row (a kind outside 0..6 reads kind 0's).
    static const KindInfo& GetKindInfo(zk_int32 kind);
    // The effect that a full gauge of the kind adds: kind 2 takes its second effect for a
    // character whose type column 3 is 0.
    zk_int32 GetEffectId(zk_int32 kind) const;
    // The protection category whose coating keeps the kind from building up.
    static zk_int32 GetProtectionCategory(zk_int32 kind);

    ChrBuildUpCtrl() = default;
    ChrBuildUpCtrl(const ChrBuildUpCtrl&) = delete;
    ChrBuildUpCtrl& operator=(const ChrBuildUpCtrl&) = delete;

    void Bind(CharacterCtrl* character) { m_character = character; }
    CharacterCtrl* GetCharacter() const { return m_character; }

    // The status record's resistance of the kind; 0 for a kind outside 0..6 or without a record.
    zk_float32 GetResistance(zk_int32 kind) const;
    // Adds a positive amount to a kind that is not immune (up to the ceiling) and restarts its
    // delay.
    void AddBuildUp(zk_int32 kind, zk_float32 amount);
    void ReduceBuildUp(zk_int32 kind, zk_float32 amount);
    // The kind's decay time at its current value, scaled by 1 / resistance (at most 9999 times).
    zk_float32 GetDecayTime(zk_int32 kind, zk_float32 resistance) const;
    // A hit's amount of the kind: added below 100; at 100 or more the gauge falls back by 100 and
    // fires the kind's effect.
    void Accumulate(zk_int32 kind, zk_float32 amount) override;
    // Each kind's delay runs down, then it drains.
    void Update(zk_float32 frameTime);

    zk_float32 GetDelay(zk_int32 kind) const { return IsKind(kind) ? m_delays[kind] : 0.0f; }
    // The kind's gauge (null without a character or for a kind outside 0..6).
    ChrGaugeMeter* GetGauge(zk_int32 kind) const;

private:
    static bool IsKind(zk_int32 kind) { return kind >= 0 && kind < kKindCount; }
    void Fire(zk_int32 kind);

    CharacterCtrl* m_character = nullptr;
    zk_float32 m_delays[kKindCount] = {};
};
