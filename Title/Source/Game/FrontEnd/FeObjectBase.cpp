/*
 * Drives an item's state machine by comparing the current state with the one recorded at the end
 * of the last update. SetState only stores a number; the hooks run in the next Update, or through
 * ApplyState, which runs a show hook at once and leaves the record alone.
 */
#include "Title/Source/Game/FrontEnd/FeObjectBase.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"

ZKRF::ZKRuntimeClass* FeObjectBase::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<FeObjectBase>(); }

void FeObjectBase::Update(zk_float32 frameTime, const FeMenuInput& input) {
    if (m_state == kStateNone) {
        // The recorded state is still 0 here, so the same update also counts as entering hidden
        // and runs ShowHidden.
        OnCreate();
        m_state = kStateHidden;
    } else {
        Tick();
    }
    // Compared after Tick, so a state set in Tick takes effect this frame. The frame that enters a
    // state runs its show hook in place of the per-frame hook.
    const bool entered = m_state != m_previousState;
    if (entered) {
        switch (m_previousState) {
        case kStateHidden: LeaveHidden(); break;
        case kStateAppearing: LeaveAppearing(); break;
        case kStateNormal: LeaveNormal(); break;
        case kStateFocused: LeaveFocused(); break;
        default: break;
        }
    }
    switch (m_state) {
    case kStateHidden:
        if (entered) ShowHidden();
        break;
    case kStateAppearing:
        if (entered) ShowAppearing();
        break;
    case kStateNormal:
        if (entered) ShowNormal();
        else TickNormal(frameTime);
        break;
    case kStateFocused:
        if (entered) ShowFocused();
        else UpdateFocused(frameTime, input);
        break;
    default: break;
    }
    m_previousState = m_state;
}

void FeObjectBase::ApplyState() {
    switch (m_state) {
    case kStateHidden: ShowHidden(); break;
    case kStateAppearing: ShowAppearing(); break;
    case kStateNormal: ShowNormal(); break;
    case kStateFocused: ShowFocused(); break;
    default: break;
    }
}

void FeObjectBase::Destroy(ZKKR::ZKAllocator* allocator, FeObjectBase* item) {
    if (item == nullptr) return;
    // The most derived object's address is the block Create allocated, even if the base lies at an
    // offset; it must be taken before the destructor ends the object.
    void* block = dynamic_cast<void*>(item);
    item->~FeObjectBase();
    if (allocator != nullptr) allocator->Free(block);
}
