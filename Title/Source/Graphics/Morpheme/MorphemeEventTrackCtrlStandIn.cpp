// Stand-in for the event track control until its own class lands: it keeps its owner and the
// handler and turns no events into actions. Delete this file with the stand-in calls of
// MorphemeMotionStandIns.h once the real control is built.
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionStandIns.h"

class MorphemeEventTrackCtrl {
public:
    explicit MorphemeEventTrackCtrl(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ZKKR::ZKAllocator* m_allocator;
    MorphemeMotionCtrl* m_owner = nullptr;
    MorphemeEventTrackHandler* m_handler = nullptr;
    bool m_owned = false;
};

MorphemeEventTrackCtrl* CreateMorphemeEventTrackCtrl(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(MorphemeEventTrackCtrl), alignof(MorphemeEventTrackCtrl));
    return block != nullptr ? new (block) MorphemeEventTrackCtrl(allocator) : nullptr;
}

bool BindMorphemeEventTrackCtrl(MorphemeEventTrackCtrl* control, MorphemeMotionCtrl* owner) {
    if (control == nullptr) return false;
    control->m_handler = nullptr;
    control->m_owned = false;
    control->m_owner = owner;
    return true;
}

void DestroyMorphemeEventTrackCtrl(MorphemeEventTrackCtrl* control) {
    if (control == nullptr) return;
    ZKKR::ZKAllocator* allocator = control->m_allocator;
    control->~MorphemeEventTrackCtrl();
    allocator->Free(control);
}

void UpdateMorphemeEventTrackCtrl(MorphemeEventTrackCtrl* control) { (void)control; }

void SetMorphemeEventTrackHandler(MorphemeEventTrackCtrl* control, MorphemeEventTrackHandler* handler, bool owned) {
    if (control == nullptr) return;
    control->m_handler = handler;
    control->m_owned = owned;
}

MorphemeEventTrackHandler* GetMorphemeEventTrackHandler(const MorphemeEventTrackCtrl* control) {
    return control != nullptr ? control->m_handler : nullptr;
}
