#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ZKLY {

LYFmodCueBase::~LYFmodCueBase() {}

void LYFmodCueBase::Prepare(zk_uint32 startPosition) {
    requestedPosition = startPosition;
    prepared = 1;
}

void LYFmodCueBase::Destroy() {
    ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(this);
    this->~LYFmodCueBase();
    if (heap != nullptr) heap->Free(this);
}

}  // namespace ZKLY
