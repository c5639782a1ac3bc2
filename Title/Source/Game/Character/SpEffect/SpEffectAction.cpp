/*
 * Carries the state that special-effect actions share, and the neutral answers a derived class
 * inherits. The constructor stores time and strength, Start scales both, copies the application's
 * identity and settles the life state, and Advance then moves the clocks by that state. The life
 * state decides whether time runs down and what the time getters report. Start multiplies what is
 * already stored, so a second call would apply its rates again.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectAction.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"

namespace SpEffectActionCommonDetail {

// The instructions whose actions live as long as their effect, whatever time they were given.
struct TiedPair {
    zk_int32 bank;
    zk_int32 index;
};
constexpr TiedPair kTiedPairs[] = {
    {100040, 1}, {100040, 8}, {100130, 2}, {100110, 3}, {100130, 4}, {100040, 4}, {100040, 5},
};
// Damage generation is tied to its effect only when it has no time of its own.
constexpr TiedPair kTiedWithoutTime = {100170, 0};

}  // namespace SpEffectActionCommonDetail

SpEffectActionCommon::SpEffectActionCommon(zk_float32 time, zk_float32 scale) : m_scale(scale) {
    if (time > 0.0f) m_remainingTime = time;
}

void SpEffectActionCommon::DeleteSelf() {
    // The cast to void* yields the address of the complete object, whatever base the call came
    // through, and the allocator is looked up by that address.
    ZKKR::DeleteObject(this, ZKKR::GetAllocatorOf(dynamic_cast<void*>(this)));
}

void SpEffectActionCommon::ApplyStatus(ChrStatusRecord*) {}

void SpEffectActionCommon::TakeTime(zk_float32 t) {
    m_remainingTime = t;
    // Permanent and tied actions keep their state; a tied one stores the time, but
    // GetRemainingTime still answers -1.0.
    if (m_lifeState < 0) m_lifeState = kTimed;
}

void SpEffectActionCommon::Start(const SpEffectHandlerArgs& args, zk_float32 timeRate, zk_float32 scaleRate) {
    using namespace SpEffectActionCommonDetail;
    // A time of 10 at rate 1.5 becomes 15; a product of 0 or less leaves the stored time as it
    // was.
    const zk_float32 t = GetRemainingTime() * timeRate;
    if (t > 0.0f) TakeTime(t);
    m_scale *= scaleRate;
    const SpEffectInstructionContext* context = args.context;
    if (context != nullptr) {
        m_effectId = context->effectId;
        // Bank -1 matches none of the tied pairs below.
        m_bank = context->instruction.IsValid() ? context->instruction.bank : -1;
        m_index = context->index;
        m_serial = context->serial;
        m_sequence = context->sequence;
        m_stateType = static_cast<zk_uint8>(context->stateType);
        m_overlapMode = context->overlapMode;
    }
    // Equipment and applications made permanent by an earlier instruction never count down.
    const bool permanent = (context != nullptr && SpEffect::IsEquipmentStateType(context->stateType)) ||
                           (args.groups != nullptr && args.groups->others.GetCount(2) != 0);
    if (permanent && m_lifeState <= kTimed) m_lifeState = kPermanent;
    // Advance never lowers a permanent action's time, so this floor keeps HasTimeLeft true even
    // when it was created without a time (-1.0 becomes 1.0).
    if (m_lifeState == kPermanent && m_remainingTime < 1.0f) m_remainingTime = 1.0f;
    // Runs after the permanence rule, so the tie wins: a permanent action of a listed pair ends up
    // tied, and IsPermanent then answers false.
    for (const TiedPair& pair : kTiedPairs)
        if (pair.bank == m_bank && pair.index == m_index && m_lifeState < kTiedToEffect)
            m_lifeState = kTiedToEffect;
    // Must follow the floor above: a permanent action has at least 1.0 by now and so stays
    // permanent.
    if (m_bank == kTiedWithoutTime.bank && m_index == kTiedWithoutTime.index &&
        m_lifeState != kTiedToEffect && !(m_remainingTime > 0.0f))
        m_lifeState = kTiedToEffect;
}

zk_int8 SpEffectActionCommon::Advance(zk_float32 dt) {
    // The remaining time may fall below 0, and the answer is the state, not expiry; HasTimeLeft
    // tells that. Elapsed time grows in every state.
    if (m_lifeState != kPermanent && m_lifeState != kTiedToEffect) m_remainingTime -= dt;
    m_elapsedTime += dt;
    return m_lifeState;
}

void SpEffectActionCommon::SetTime(zk_float32 t) {
    if (t > 0.0f) TakeTime(t);
}

bool SpEffectActionCommon::OnSfxPriority(zk_int32, zk_uint32) {
    return false;
}

void SpEffectActionCommon::ApplyValues(zk_float32*, const SpEffectActionQuery&, zk_uint32) const {}

zk_float32 SpEffectActionCommon::GetAddedRate(const SpEffectActionQuery&, zk_uint32) const {
    return 0.0f;
}

zk_int32 SpEffectActionCommon::GetSfxPriority(const SpEffectActionQuery& query) const {
    // The lowest priority is the best, so the largest integer cannot beat another answer.
    return query.category == SpEffectActionQuery::kCategorySfxPriority ? kNoSfxPriority : 0x7FFFFFFF;
}

zk_float32 SpEffectActionCommon::GetRateFactor(const SpEffectActionQuery&, zk_uint32) const {
    return 1.0f;
}

zk_float32 SpEffectActionCommon::GetTimeShortening(zk_uint8) const {
    return 0.0f;
}

bool SpEffectActionCommon::PassesGate(zk_uint8 stateType, zk_uint32 flags) {
    // Flags of 5 let types 26 and 252 and the ordinary types through, but not 27 or 253.
    if (stateType == 26 || stateType == 252) return (flags & 1u) != 0;
    if (stateType == 27 || stateType == 253) return (flags & 2u) != 0;
    return (flags & 4u) != 0;
}

bool SpEffectActionCommon::IsEffectAlive(const SpEffectCtrl* controller) const {
    return controller != nullptr && controller->IsSequenceAlive(m_sequence);
}
