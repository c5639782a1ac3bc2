/*
 * Owns an array of effects and resolves it to one definition, chosen by a manager variable. Nested
 * collections are followed with the same manager until a plain effect answers or the depth limit
 * ends the search.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXObjectTypeCollection.h"

#include <set>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

FXObjectTypeCollection::~FXObjectTypeCollection() {
    if (items == nullptr) return;
    // The same effect may fill several slots; the set makes sure it is destroyed once.
    std::set<const FXCreatableEffect*> deleted;
    for (zk_uint32 i = 0; i < itemCount; ++i) {
        FXCreatableEffect* item = items[i];
        if (item == nullptr || !deleted.insert(item).second) continue;
        ZKSZ::DestroyOwned(item);
    }
    ZKKR::HeapDelete(items, ZKKR::GetAllocatorOf(items));
    items = nullptr;
    itemCount = 0;
}

ZKRF::ZKRuntimeClass* FXObjectTypeCollection::GetRuntimeClassStatic() {
    return ZKRF::GetRuntimeClassOf<FXObjectTypeCollection>();
}
ZKRF::ZKRuntimeClass* FXObjectTypeCollection::GetRuntimeClass() const { return GetRuntimeClassStatic(); }

FXCreatableEffect* FXObjectTypeCollection::Select(FXManager* manager) const {
    if (items == nullptr || itemCount == 0) return nullptr;
    const zk_uint32 value = manager != nullptr ? manager->GetVariable(selectorSlot) : 0;
    // An out-of-range value falls back to the first item: with 3 items, 5 picks item 0.
    return value < itemCount ? items[value] : items[0];
}

FXObjectType* FXObjectTypeCollection::GetDefinition(FXManager* manager) { return DefinitionAt(manager, 1); }

FXObjectType* FXObjectTypeCollection::DefinitionAt(FXManager* manager, zk_int32 depth) {
    FXCreatableEffect* picked = Select(manager);
    if (picked == nullptr) return nullptr;
    if (!ZKRF::IsInChain(picked->GetRuntimeClass(), GetRuntimeClassStatic())) return picked->GetDefinition(manager);
    // Stops a collection that contains itself, directly or through others, from recursing forever;
    // the answer is then null.
    if (depth >= kMaxSelectDepth) return nullptr;
    return static_cast<FXObjectTypeCollection*>(picked)->DefinitionAt(manager, depth + 1);
}

}  // namespace FFX
