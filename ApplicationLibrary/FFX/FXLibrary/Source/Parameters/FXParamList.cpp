#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"

namespace FFX {

bool FXParamList::Reserve(zk_int32 itemCount) {
    Clear();
    if (itemCount <= 0) return true;
    const zk_size_t bytes = sizeof(FXParam*) * static_cast<zk_size_t>(itemCount);
    void* memory = GetParameterAllocator()->Allocate(bytes, alignof(FXParam*));
    if (memory == nullptr) return false;
    items = static_cast<FXParam**>(memory);
    for (zk_int32 i = 0; i < itemCount; ++i) items[i] = nullptr;
    count = itemCount;
    return true;
}

void FXParamList::Clear() {
    if (items != nullptr) {
        GetParameterAllocator()->Free(items, sizeof(FXParam*) * static_cast<zk_size_t>(count), alignof(FXParam*));
    }
    items = nullptr;
    count = 0;
}

}  // namespace FFX
