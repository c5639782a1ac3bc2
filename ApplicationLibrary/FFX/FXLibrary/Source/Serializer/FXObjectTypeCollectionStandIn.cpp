/*
 * Tears down a collection together with the definitions its items point to, and keeps the one log
 * of definition part reads that the whole process shares.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXObjectTypeCollectionStandIn.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

FXObjectTypeCollection::~FXObjectTypeCollection() {
    if (items == nullptr) return;
    // One definition may stand in several items: each is destroyed at its first occurrence.
    for (zk_int32 i = 0; i < count; ++i) {
        bool earlier = false;
        // Compares addresses only, so the already destroyed definition is not touched: with items
        // A, B, A, index 2 matches index 0 and A is destroyed once.
        for (zk_int32 j = 0; j < i && !earlier; ++j) earlier = items[j] == items[i];
        if (!earlier) ZKSZ::DestroyOwned(items[i]);
    }
    ZKKR::HeapDelete(items, ZKKR::GetAllocatorOf(items));
    items = nullptr;
    count = 0;
}

ZKRF::ZKRuntimeClass* FXObjectTypeCollection::GetRuntimeClassStatic() {
    return ZKRF::GetRuntimeClassOf<FXObjectTypeCollection>();
}
ZKRF::ZKRuntimeClass* FXObjectTypeCollection::GetRuntimeClass() const { return GetRuntimeClassStatic(); }

void FXObjectTypePartLog::Record(zk_int32 part) {
    // The count runs on past the array: a ninth read stores nothing but makes reads 9.
    if (reads < 8) order[reads] = part;
    ++reads;
}

FXObjectTypePartLog& GetObjectTypePartLog() {
    static FXObjectTypePartLog log;
    return log;
}

}  // namespace FFX
