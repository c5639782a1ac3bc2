// The actions of special effects: instructions that need per-frame work, a lasting state or
// clean-up at their end become counted objects of a class derived from SpEffectActionCommon, kept
// by the character's action list (SpEffectActionList) until they report that they are done or an
// end operation removes them; the last release runs the destructor, where a class undoes what it
// applied.
//
// SpEffectActionCommon holds what every action shares: the effect, instruction and application it
// came from, its remaining and elapsed time, its strength and its life state (timed, permanent or
// tied to its effect), and answers every operation neutrally, so a class overrides only the
// operations it takes part in.
//
// The state type is held as an unsigned byte, as the application hands it over: the equipment
// type -4 reads 252, so the value gate and the removals by state type compare bytes.
//
// Contract: main thread only; every operation of the base is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SpEffectCtrl;
struct ChrStatusRecord;
struct SpEffectHandlerArgs;

// What a value operation asks: the kind of question and the category of values it is about.
struct SpEffectActionQuery {
    // The kinds the action list asks with.
    static constexpr zk_uint8 kKindValues = 6;
    static constexpr zk_uint8 kKindAddedRate = 7;
    static constexpr zk_uint8 kKindRateFactor = 8;
    static constexpr zk_uint8 kKindSfxPriority = 10;
    // The categories: 1 to 3 value arrays, 4 added rates, 5 rate factors, 6 effect-sound priority.
    static constexpr zk_uint8 kCategoryAddedRate = 4;
    static constexpr zk_uint8 kCategoryRateFactor = 5;
    static constexpr zk_uint8 kCategorySfxPriority = 6;

    zk_uint8 kind = 0;
    zk_uint8 category = 0;
    // How many floats the value array of ApplyValues holds; an action writes only inside it.
    zk_int32 valueCount = 0;
};

class SpEffectActionInterface : public ZKUT::ZKReferenceCountObject {
public:
    // The per-frame work; true while the action stays in the list.
    virtual bool Execute() = 0;
    // Writes the action's values into the status record (the character's, or a menu preview's).
    virtual void ApplyStatus(ChrStatusRecord* status) = 0;
    // Takes the application's identity from the instruction and applies the frame's time and
    // scale rates and the rules of permanence and of the tie to the effect.
    virtual void Start(const SpEffectHandlerArgs& args, zk_float32 timeRate, zk_float32 scaleRate) = 0;
    // Lets dt pass; answers the life state.
    virtual zk_int8 Advance(zk_float32 dt) = 0;
    virtual void SetTime(zk_float32 t) = 0;
    // The frame's best (lowest) effect-sound priority and whether an action after this one
    // already answered true; the answer joins those bits.
    virtual bool OnSfxPriority(zk_int32 priority, zk_uint32 bits) = 0;

    virtual zk_int32 GetEffectId() const = 0;
    virtual zk_int32 GetBank() const = 0;
    virtual zk_int32 GetIndex() const = 0;
    virtual zk_uint32 GetSerial() const = 0;
    virtual zk_float32 GetRemainingTime() const = 0;
    virtual bool HasTimeLeft() const = 0;
    virtual bool IsPermanent() const = 0;
    virtual zk_float32 GetScale() const = 0;
    virtual zk_uint16 GetSequence() const = 0;
    virtual zk_uint8 GetStateType() const = 0;
    virtual zk_uint8 GetOverlapMode() const = 0;

    // The value operations; flags carry the caller's gate bits.
    virtual void ApplyValues(zk_float32* values, const SpEffectActionQuery& query, zk_uint32 flags) const = 0;
    virtual zk_float32 GetAddedRate(const SpEffectActionQuery& query, zk_uint32 flags) const = 0;
    virtual zk_int32 GetSfxPriority(const SpEffectActionQuery& query) const = 0;
    virtual zk_float32 GetRateFactor(const SpEffectActionQuery& query, zk_uint32 flags) const = 0;
    // The extra time this action lets pass for the pending shortening kinds (bit k: kind k).
    virtual zk_float32 GetTimeShortening(zk_uint8 kindBits) const = 0;
};

class SpEffectActionCommon : public SpEffectActionInterface {
public:
    // Life states.
    static constexpr zk_int8 kTimed = 0;
    static constexpr zk_int8 kPermanent = 1;
    static constexpr zk_int8 kTiedToEffect = 2;
    // The effect-sound priority of an action that shows nothing.
    static constexpr zk_int32 kNoSfxPriority = 255;

    // The remaining time is the time when it is above 0, else -1.0; the scale is taken as is.
    SpEffectActionCommon(zk_float32 time, zk_float32 scale);
    SpEffectActionCommon(const SpEffectActionCommon&) = delete;
    SpEffectActionCommon& operator=(const SpEffectActionCommon&) = delete;

    // Destroys the action and frees it to the heap that owns its address.
    void DeleteSelf() final;

    void ApplyStatus(ChrStatusRecord* status) override;
    void Start(const SpEffectHandlerArgs& args, zk_float32 timeRate, zk_float32 scaleRate) override;
    zk_int8 Advance(zk_float32 dt) override;
    void SetTime(zk_float32 t) override;
    bool OnSfxPriority(zk_int32 priority, zk_uint32 bits) override;

    zk_int32 GetEffectId() const override { return m_effectId; }
    zk_int32 GetBank() const override { return m_bank; }
    zk_int32 GetIndex() const override { return m_index; }
    zk_uint32 GetSerial() const override { return m_serial; }
    zk_float32 GetRemainingTime() const override {
        return m_lifeState == kTiedToEffect ? -1.0f : m_remainingTime;
    }
    bool HasTimeLeft() const override { return m_lifeState != kTiedToEffect && m_remainingTime > 0.0f; }
    bool IsPermanent() const override { return m_lifeState == kPermanent; }
    zk_float32 GetScale() const override { return m_scale; }
    zk_uint16 GetSequence() const override { return m_sequence; }
    zk_uint8 GetStateType() const override { return m_stateType; }
    zk_uint8 GetOverlapMode() const override { return m_overlapMode; }

    void ApplyValues(zk_float32* values, const SpEffectActionQuery& query, zk_uint32 flags) const override;
    zk_float32 GetAddedRate(const SpEffectActionQuery& query, zk_uint32 flags) const override;
    zk_int32 GetSfxPriority(const SpEffectActionQuery& query) const override;
    zk_float32 GetRateFactor(const SpEffectActionQuery& query, zk_uint32 flags) const override;
    zk_float32 GetTimeShortening(zk_uint8 kindBits) const override;

    zk_float32 GetElapsedTime() const { return m_elapsedTime; }
    zk_int8 GetLifeState() const { return m_lifeState; }

    // The value gate: types 26 and 252 answer only with flag bit 0, 27 and 253 only with bit 1,
    // every other type only with bit 2.
    static bool PassesGate(zk_uint8 stateType, zk_uint32 flags);
    bool PassesGate(zk_uint32 flags) const { return PassesGate(m_stateType, flags); }
    // Whether the controller still holds something of this action's application (false without a
    // controller).
    bool IsEffectAlive(const SpEffectCtrl* controller) const;

private:
    // Sets a positive remaining time; a negative life state becomes timed.
    void TakeTime(zk_float32 t);

    zk_int32 m_effectId = 0;
    zk_int32 m_bank = -1;
    zk_int32 m_index = -1;
    zk_uint32 m_serial = 0;
    zk_float32 m_remainingTime = -1.0f;
    zk_float32 m_elapsedTime = 0.0f;
    zk_float32 m_scale;
    zk_uint16 m_sequence = 0;
    zk_uint8 m_stateType = 255;
    zk_uint8 m_overlapMode = 5;
    zk_int8 m_lifeState = kTimed;
};
