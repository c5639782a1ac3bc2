// Stand-in for: mixers and multichannel levels
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMixerData.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ZKLY {

// The owning heap is looked up from the pointer itself, so the block must be heap memory.
void LYFreeHandedBlock(const void* block) {
    if (block != nullptr) ZKKR::GetAllocatorOf(block)->Free(const_cast<void*>(block));
}

void LYMixerList::Apply(const void* block) { LYFreeHandedBlock(block); }

// True even for null: the block is gone, so it must not be posted again.
bool LYMultiChannelData::Load(const void* block) {
    LYFreeHandedBlock(block);
    return true;
}

}  // namespace ZKLY
