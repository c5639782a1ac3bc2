#include "Title/Source/Graphics/Animation/TimeAct/TimeActEventHandler.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActTrack.h"

void TimeActEventHandler::ReleaseEventObject(TimeActTrack* object) {
    if (object == nullptr) return;
    // Looked up before the destructor runs: the address is what names the heap.
    ZKKR::ZKAllocator* owner = ZKKR::GetAllocatorOf(object);
    object->~TimeActTrack();
    owner->Free(object);
}
