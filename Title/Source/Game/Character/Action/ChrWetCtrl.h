// How wet a character looks and with which liquid. Each update it takes the strongest of the
// coating the character's special effects carry, the water it stands in (by the source mode its
// ground gives) and a wet request left in its status record, fades between states over 0.3 s,
// pushes the result to the model, the assembly's model and the state record, applies the matching
// coating effect, and puts a lit torch out when a wet request leaves it more than half wet.
//
// One per character, made and stepped by its action control after the poise control. Plain data;
// Update is O(1). A missing row, special-effect control or game leaves the character as it is.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class ChrWetCtrl {
public:
    static constexpr zk_float32 kPhaseTime = 0.3f;
    static constexpr zk_uint8 kNone = 255;
    static constexpr zk_int32 kRowCount = 3;
    // The node-state byte that counts as a dip (the character goes under): fully wet from the dip
    // threshold on.
    static constexpr zk_int32 kDipSlot = 10;
    // The coating kind of rows 0, 1 and 2: a coating of the kind's category (7, 12 and 10) makes
    // the row a candidate, and the row's result applies that kind.
    static constexpr zk_int32 kRowCoatingKinds[kRowCount] = {0, 2, 1};
    // The coating effects of kinds 0..3.
    static constexpr zk_int32 kCoatingEffects[4] = {900800, 900700, 900900, 0};

    enum Phase : zk_uint8 { kIdle = 0, kFadeOut = 1, kFadeIn = 2, kCrossFade = 3 };

    ChrWetCtrl() = default;
    ChrWetCtrl(const ChrWetCtrl&) = delete;
    ChrWetCtrl& operator=(const ChrWetCtrl&) = delete;

    // Stores the character; false without one.
    bool Bind(CharacterCtrl* character);
    void Unbind() { m_character = nullptr; }
    void Update(zk_float32 frameTime);
    // The depth source the ground under the character gives (its wetness byte): 1 the depth for
    // row 0, 2 fully wet with row 0, 4 the same forced, 5 and 6 the depth for rows 1 and 2; others
    // give nothing.
    void SetSourceMode(zk_uint8 mode) { m_sourceMode = mode; }

    // 0 out of water; else the depth under the water surface over the character's reference
    // height, 1.0 from the dip or the flag threshold on when the dip flag or the wet flag is set.
    zk_float32 GetDepthRatio() const;

    // The curve of a curve type (0 x, 1 x squared, 2 1 - (1 - x) squared; others x) and its
    // inverse, both clamped to [0, 1].
    static zk_float32 ApplyCurve(zk_uint8 type, zk_float32 x);
    static zk_float32 ApplyInverseCurve(zk_uint8 type, zk_float32 x);
    // The coating category of coating kinds 0 (water), 1 (oil) and 2 (poison): the abnormal-state
    // table's numbers of the three wet kinds; kind 3 and others give the invalid entry's.
    static zk_int32 GetCoatingCategory(zk_int32 kind);
    // Applies the coating of kind 0..3 at the amount through the special-effect control.
    void ApplyCoatingByKind(zk_int32 kind, zk_float32 amount);

    CharacterCtrl* GetCharacter() const { return m_character; }
    zk_uint8 GetSourceMode() const { return m_sourceMode; }
    Phase GetPhase() const { return m_phase; }
    zk_float32 GetLastAmount() const { return m_lastAmount; }
    zk_int32 GetLastState() const { return m_lastState; }
    zk_uint8 GetLastLiquid() const { return m_lastLiquid; }

    zk_float32 dipThreshold = 0.2f;
    zk_float32 flagThreshold = 0.2f;

private:
    struct Candidate {
        zk_int32 row = -1;
        zk_float32 amount = 0.0f;
        zk_uint8 liquid = 0;
    };
    void TakeStronger(Candidate& best, zk_int32 row, zk_float32 amount, bool curve) const;
    void Push(bool hasResult, zk_float32 amount, zk_float32 factor, zk_uint8 liquid);

    CharacterCtrl* m_character = nullptr;
    zk_uint8 m_sourceMode = 0;
    Phase m_phase = kIdle;
    zk_float32 m_fromAmount = 0.0f;
    zk_float32 m_toAmount = 0.0f;
    zk_float32 m_clock = 0.0f;
    zk_uint8 m_fromState = kNone;
    zk_uint8 m_toState = kNone;
    zk_uint8 m_fromLiquid = 0;
    zk_uint8 m_toLiquid = 0;
    zk_float32 m_lastAmount = 0.0f;
    zk_int32 m_lastState = -1;
    zk_uint8 m_lastLiquid = 0;
};
