// The actions that drive the character's status record: each writes its values into the record
// once at creation and again in every status step (ApplyStatus), which Execute runs on the owner's
// record each frame; the record itself puts its effect values back to their defaults every frame
// before the effects apply again (ChrStatusRecord::ResetEffectValues). The lock-on priority writes
// the character's request record instead.
//
// Indexes read from the effect files are checked against the record's arrays (21 byte values, 30
// word values, 58 rates, the 27 state flags, the four spell-parry kinds): a maker whose index names
// nothing declines, as does a rate action of rate 0, which could not be undone at its end.
//
// Contract: main thread only; every operation is O(1).
#pragma once

#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionImpl.h"

// +0 byte index, +4 float time, +8 byte value: status byte value [index] grows by the value.
class SpEffectActionImpl_ChrStatus_Value : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 9;
    // Not applied at creation: the value of this index takes effect from the first status step.
    static constexpr zk_uint8 kDeferredIndex = 17;

    SpEffectActionImpl_ChrStatus_Value(const SpEffectHandlerArgs& args, zk_float32 time, zk_uint8 index,
                                       zk_uint8 value)
        : SpEffectActionImplBase(args, time, 0.0f), m_index(index), m_value(value) {}
    bool Execute() override;
    void ApplyStatus(ChrStatusRecord* status) override;

private:
    zk_uint8 m_index;
    zk_uint8 m_value;
};

// +0 byte index, +4 float time, +8 int value: status word value [index] grows by the value
// (wrapping in 32 bits).
class SpEffectActionImpl_ChrStatus_Value32 : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 12;

    SpEffectActionImpl_ChrStatus_Value32(const SpEffectHandlerArgs& args, zk_float32 time, zk_uint8 index,
                                         zk_int32 value)
        : SpEffectActionImplBase(args, time, 0.0f), m_index(index), m_value(value) {}
    bool Execute() override;
    void ApplyStatus(ChrStatusRecord* status) override;
    // Indexes 13 to 17 are not applied at creation.
    static bool IsDeferredIndex(zk_uint8 index) { return index >= 13 && index <= 17; }

private:
    zk_uint8 m_index;
    zk_int32 m_value;
};

// +0 byte index, +4 float time, +8 float rate: status rate [index] is multiplied by the rate in every
// step, and by 1 / rate once at the end. Also a value action: rates of indexes 12 to 21 add to the
// category-3 values, the rate of index 57 is an added rate.
class SpEffectActionImpl_ChrStatus_Rate : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 12;
    static constexpr zk_uint8 kFirstValueIndex = 12;
    static constexpr zk_uint8 kLastValueIndex = 21;
    static constexpr zk_uint8 kAddedRateIndex = 57;

    SpEffectActionImpl_ChrStatus_Rate(const SpEffectHandlerArgs& args, zk_float32 time, zk_uint8 index,
                                      zk_float32 rate)
        : SpEffectActionImplBase(args, time, 0.0f), m_index(index), m_rate(rate) {}
    bool Execute() override;
    void ApplyStatus(ChrStatusRecord* status) override;
    void ApplyValues(zk_float32* values, const SpEffectActionQuery& query, zk_uint32 flags) const override;
    zk_float32 GetAddedRate(const SpEffectActionQuery& query, zk_uint32 flags) const override;
    ~SpEffectActionImpl_ChrStatus_Rate() override;

private:
    zk_uint8 m_index;
    zk_float32 m_rate;
};

// +0 byte bit (0 to 26), +4 float time: status flag bit set while alive, cleared once not.
class SpEffectActionImpl_ChrStatus_Flag : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 8;

    SpEffectActionImpl_ChrStatus_Flag(const SpEffectHandlerArgs& args, zk_float32 time, zk_uint8 bit)
        : SpEffectActionImplBase(args, time, 0.0f), m_bit(bit) {}
    bool Execute() override;
    void ApplyStatus(ChrStatusRecord* status) override;
    // Bits 2 and 3 are taken only while the owner's online state is restricted.
    static bool IsRestrictedBit(zk_uint8 bit) { return bit == 2 || bit == 3; }

private:
    zk_uint8 m_bit;
};

// +0 float time, +4 six ints: status word values 24 to 29 and status flag 5.
class SpEffectActionImpl_ChrStatus_JumpParam : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 28;
    static constexpr zk_int32 kFirstWord = 24;
    static constexpr zk_int32 kWordCount = 6;
    static constexpr ChrCondition kFlag = ChrCondition::JumpParams;

    SpEffectActionImpl_ChrStatus_JumpParam(const SpEffectHandlerArgs& args, zk_float32 time,
                                           const zk_int32 (&words)[kWordCount]);
    bool Execute() override;
    void ApplyStatus(ChrStatusRecord* status) override;

private:
    zk_int32 m_words[kWordCount];
};

// +0 float time, +4 three ints: status word values 5 to 7 and status flag 16; the end writes the
// words again and clears the flag.
class SpEffectActionImpl_ChrStatus_StrongFist : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 16;
    static constexpr zk_int32 kFirstWord = 5;
    static constexpr zk_int32 kWordCount = 3;
    static constexpr ChrCondition kFlag = ChrCondition::StrongFist;

    SpEffectActionImpl_ChrStatus_StrongFist(const SpEffectHandlerArgs& args, zk_float32 time,
                                            const zk_int32 (&words)[kWordCount]);
    bool Execute() override;
    void ApplyStatus(ChrStatusRecord* status) override;
    ~SpEffectActionImpl_ChrStatus_StrongFist() override;

private:
    zk_int32 m_words[kWordCount];
};

// +0 float time, +4 byte kind, +8 five floats: kind 0 scales the first bullet factor group (status
// flag 7), kind 1 the third (flag 9), kind 2 the second (flag 8); other kinds do nothing.
class SpEffectActionImpl_ChrStatus_BulletParam : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 28;
    static constexpr zk_int32 kFactorCount = 5;

    SpEffectActionImpl_ChrStatus_BulletParam(const SpEffectHandlerArgs& args, zk_float32 time, zk_uint8 kind,
                                             const zk_float32 (&factors)[kFactorCount]);
    bool Execute() override;
    void ApplyStatus(ChrStatusRecord* status) override;

private:
    zk_uint8 m_kind;
    zk_float32 m_factors[kFactorCount];
};

// +0 float time, +4 int kind (0 to 3), +8 float value: while alive status flag 11 + kind is set and
// status word value [kind] holds the value; once not, the flag clears and the word is 0.
class SpEffectActionImpl_Special_SpellParry : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 12;
    static constexpr zk_int32 kKindCount = 4;

    SpEffectActionImpl_Special_SpellParry(const SpEffectHandlerArgs& args, zk_float32 time, zk_int32 kind,
                                          zk_float32 value)
        : SpEffectActionImplBase(args, time, 0.0f), m_kind(kind), m_value(value) {}
    bool Execute() override;
    void ApplyStatus(ChrStatusRecord* status) override;

private:
    zk_int32 m_kind;
    zk_float32 m_value;
};

// The two factors the speed-change actions scale.
struct SpEffectStatus_MovingSpeedChange {
    static zk_float32& Factor(ChrStatusRecord& status);
};
struct SpEffectStatus_SwingSpeedChange {
    static zk_float32& Factor(ChrStatusRecord& status);
};

// +0 float time, +4 float rate, +8 byte gate bits (bit 0 for class-2 characters, bit 1 for the
// others): the factor of Kind (movement speed, turning speed) is multiplied by the rate.
template <class Kind>
class SpEffectActionImpl_ChrStatus_MovementRate : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 9;

    SpEffectActionImpl_ChrStatus_MovementRate(const SpEffectHandlerArgs& args, zk_float32 time,
                                              zk_float32 rate)
        : SpEffectActionImplBase(args, time, 0.0f), m_rate(rate) {}
    bool Execute() override;
    void ApplyStatus(ChrStatusRecord* status) override;

private:
    zk_float32 m_rate;
};

// +0 float value: the character's first request record takes the lock-on factor 1 / value (9999.0
// for a value not above 0.0001) every frame, 1.0 at the end. It has no time of its own and lives
// until its effect's actions are ended.
class SpEffectActionImpl_ChrStatus_LockOnPriority : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 4;
    static constexpr zk_float32 kSmallestValue = 0.0001f;
    static constexpr zk_float32 kLargestFactor = 9999.0f;

    SpEffectActionImpl_ChrStatus_LockOnPriority(const SpEffectHandlerArgs& args, zk_float32 value)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_value(value) {}
    bool Execute() override;
    static zk_float32 FactorOf(zk_float32 value) {
        return value > kSmallestValue ? 1.0f / value : kLargestFactor;
    }
    ~SpEffectActionImpl_ChrStatus_LockOnPriority() override;

private:
    zk_float32 m_value;
};
