#include "Framework/Source/Resource/MessageResourceObject_ForRegulation.h"

#include "Framework/Source/Resource/RegulationBinderHooks.h"

void MessageResourceObject_ForRegulation::DoLoad() {
    // The block is always a copy, so the binder's bytes and the record's inflated ones serve alike.
    auto complete = [this](void* data, zk_uint32 size, bool) { OnReadComplete(data, size, nullptr); };
    if (!RegulationBinderHooks::LoadEntry(GetPath(), GetDataAllocatorOfBlock(), complete))
        MemoryResourceObject::DoLoad();
}
