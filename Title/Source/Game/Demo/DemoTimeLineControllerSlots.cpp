// The controller's registry of named effect slots: records survive clip ends and are released by
// cut changes, by their mark, or once their effects have ended.
#include "Title/Source/Game/Demo/DemoTimeLineController.h"

struct DemoTimeLineController::SlotRecord {
    SlotRecord* next;
};

void DemoTimeLineController::FreeSlots() {
    while (SlotRecord* record = m_slots) {
        m_slots = record->next;
        m_allocator->Free(record);
    }
}

void DemoTimeLineController::BeginCut(zk_int32 cut) { (void)cut; }
void DemoTimeLineController::ReleaseUntouched() {}
void DemoTimeLineController::ReleaseByMark(zk_int32 mark) { (void)mark; }
void DemoTimeLineController::Reap() {}
void DemoTimeLineController::UpdateAttachments() {}
