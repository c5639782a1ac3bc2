#include "Framework/Source/Resource/MessageResourceObject_ForRegulation.h"

#include "Framework/Source/Resource/RegulationBinderHooks.h"

void MessageResourceObject_ForRegulation::DoLoad() {
    RegulationBinderHooks::RegulationEntry entry(GetDataAllocatorOfBlock());
    if (RegulationBinderHooks::LookUp(GetPath(), entry) == RegulationBinderHooks::kRegulationEntryAbsent) {
        MemoryResourceObject::DoLoad();
        return;
    }
    // The block is always a copy, so the binder's bytes and the record's inflated ones serve alike.
    OnReadComplete(const_cast<void*>(entry.data), entry.size, nullptr);
}
