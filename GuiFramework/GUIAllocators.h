// The three heaps of the debug GUI and the creation helpers that use them. All three are null
// until the application points them at its GUI heap; the GUI system refuses to start while any is.
//   GUIObjectAllocator    objects, invokers, posted-signal records, the system's tables
//   GUIStringAllocator    string bodies and their texts
//   GUIContainerAllocator the storage of every growable array inside the GUI
// Main thread only.
#pragma once

#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace GuiFramework {

extern ZKKR::ZKAllocator* GUIObjectAllocator;
extern ZKKR::ZKAllocator* GUIStringAllocator;
extern ZKKR::ZKAllocator* GUIContainerAllocator;

// Points all three at one heap (null clears them).
void SetGUIAllocators(ZKKR::ZKAllocator* heap);
bool AreGUIAllocatorsSet();

// Alignment of GUI blocks: at least 4, and never less than the type needs (objects hold pointers).
template <class T>
constexpr zk_size_t GUIAlignmentOf() {
    return alignof(T) < 4 ? 4 : alignof(T);
}

// Builds a T on the given heap (default: GUIObjectAllocator); null when the heap is missing or
// exhausted. A throwing constructor gives the block back.
template <class T, class... Args>
T* GUINewOn(ZKKR::ZKAllocator* heap, Args&&... args) {
    if (heap == nullptr) return nullptr;
    void* block = ZKKR::HeapNew(sizeof(T), GUIAlignmentOf<T>(), heap);
    if (block == nullptr) return nullptr;
    try {
        return ::new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        ZKKR::HeapDelete(block, heap);
        throw;
    }
}
template <class T, class... Args>
T* GUINew(Args&&... args) {
    return GUINewOn<T>(GUIObjectAllocator, std::forward<Args>(args)...);
}

// Destroys an object made by GUINew and frees it to GUIObjectAllocator. Null does nothing.
template <class T>
void GUIDelete(T* object) {
    ZKKR::DeleteObject(object, GUIObjectAllocator);
}

}  // namespace GuiFramework
