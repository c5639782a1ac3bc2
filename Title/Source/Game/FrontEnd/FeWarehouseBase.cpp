/*
 * Gathers one frame of menu input into m_input, translating pad action bits into front-end bits
 * through the binding tables. ReadInput takes the pressed and repeat sets from the pad state as
 * they are, while ReadHeldInput works them out from the held buttons with one timer per binding.
 * Both clear the words first and merge the pointer's last. Each starts the frame's input afresh,
 * so a second read replaces the first.
 */
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"

#include "Title/Source/Game/FrontEnd/FePointerState.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace FeWarehouseBaseInput {
// bit must lie in 0 to 63; a larger shift of a 64-bit value is undefined.
inline bool Has(zk_uint64 set, zk_int32 bit) { return ((set >> bit) & 1u) != 0; }
}  // namespace FeWarehouseBaseInput

void FeWarehouseBase::SetSlotObject(zk_int32 index, FeComponentBase* object) {
    FeSlotEntry* entry = GetSlotEntry(index);
    if (entry == nullptr) return;
    entry->references[0] = object;
    // The other references go too, so none from the slot's previous object stays behind.
    for (zk_int32 i = 1; i < FeSlotEntry::kReferenceCount; ++i) entry->references[i] = nullptr;
}

void FeWarehouseBase::ClearInput() {
    m_input.pressed = 0;
    m_input.repeat = 0;
    m_input.held = 0;
    // Timers are handed out by call order, so the index must restart for each binding to find its
    // own timer again. The timers themselves and the pointer position survive the clearing.
    m_timerIndex = 0;
}

void FeWarehouseBase::ReadInput(zk_float32 frameTime, bool withStick) {
    (void)frameTime;
    using FeWarehouseBaseInput::Has;
    ClearInput();
    const AppPadState* state = m_manager != nullptr ? m_manager->GetCurrentInputState() : nullptr;
    const zk_uint64 held = state != nullptr ? state->buttons : 0;
    const zk_uint64 pressed = state != nullptr ? state->pressed : 0;
    const zk_uint64 repeat = state != nullptr ? state->repeat : 0;
    auto apply = [&](const FeMenuInputBinding& binding) {
        // Several actions may feed the same front-end bit, hence OR and not assignment.
        if (Has(held, binding.actionBit)) m_input.held |= binding.frontEndBit;
        if (Has(pressed, binding.actionBit)) m_input.pressed |= binding.frontEndBit;
        if (Has(repeat, binding.actionBit)) m_input.repeat |= binding.frontEndBit;
    };
    for (const FeMenuInputBinding& binding : kBindings) apply(binding);
    if (withStick) {
        for (const FeMenuInputBinding& binding : kStickBindings) apply(binding);
    }
    AddPointer();
}

void FeWarehouseBase::StepHeldBinding(const FeMenuInputBinding& binding, zk_uint64 held, zk_float32 frameTime) {
    // More bindings than timers would share none: the extra ones simply get no repeat.
    if (m_timerIndex >= kRepeatTimerCount) return;
    zk_float32& timer = m_repeatTimers[m_timerIndex++];
    if (!FeWarehouseBaseInput::Has(held, binding.actionBit)) {
        // Zero marks a released button, so the next frame it is held counts as a new press.
        timer = 0.0f;
        return;
    }
    m_input.held |= binding.frontEndBit;
    if (timer <= 0.0f) {
        timer = kRepeatDelay;
        m_input.pressed |= binding.frontEndBit;
        m_input.repeat |= binding.frontEndBit;
        return;
    }
    // With 0.1 left and a frame of 0.2 the timer falls to -0.1, raises repeat and restarts at the
    // full interval; the overrun is not carried over. Refilling it here also keeps the next frame
    // from reading as a fresh press.
    timer -= frameTime;
    if (timer <= 0.0f) {
        timer = kRepeatInterval;
        m_input.repeat |= binding.frontEndBit;
    }
}

void FeWarehouseBase::ReadHeldInput(zk_float32 frameTime, bool withStick) {
    ClearInput();
    const AppPadState* state = m_manager != nullptr ? m_manager->GetCurrentInputState() : nullptr;
    // Without a pad state every button reads as released, which resets the timers stepped below.
    const zk_uint64 held = state != nullptr ? state->buttons : 0;
    for (const FeMenuInputBinding& binding : kBindings) StepHeldBinding(binding, held, frameTime);
    if (withStick) {
        // The stick bindings come after the fixed ones, so leaving them out does not shift the
        // timers of kBindings.
        for (const FeMenuInputBinding& binding : kStickBindings) StepHeldBinding(binding, held, frameTime);
    }
    AddPointer();
}

void FeWarehouseBase::AddPointer() {
    const FePointerState* pointer = m_manager != nullptr ? m_manager->GetPointerState() : nullptr;
    // Without a pointer the previous coordinates remain in m_input.
    if (pointer == nullptr) return;
    m_input.pressed |= pointer->GetPressedWord();
    m_input.repeat |= pointer->GetRepeatWord();
    m_input.held |= pointer->GetHeldWord();
    const zk_float32* position = pointer->GetPositionWords();
    m_input.pointerX = position[0];
    m_input.pointerY = position[1];
    m_input.pointerX2 = position[2];
    m_input.pointerY2 = position[3];
}
