// How the game manager and the characters create their parts: on an allocator, with null for no
// memory. A test may watch the creations through GameObjectCreationWatch (none by default): it
// hears every name asked for and may refuse one, which then gets no memory.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

class GameObjectCreationWatch {
public:
    virtual ~GameObjectCreationWatch() = default;
    // Told of each creation asked for by class name; true: the creation gets no memory.
    virtual bool RefuseCreation(const char* name) = 0;
};
// The watch (not owned); null: none.
void SetGameObjectCreationWatch(GameObjectCreationWatch* watch);
// Whether the watch refuses the creation of the class name (false without a watch).
bool GameObjectCreationRefused(const char* name);

// Creates the object on the allocator: null when it gives no memory (or the watch refuses the
// name). DeleteGameObject destroys it, frees it to the allocator and empties the slot.
template <class T, class... A>
T* NewGameObject(ZKKR::ZKAllocator* allocator, const char* name, A&&... args) {
    if (!allocator || GameObjectCreationRefused(name)) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    if (!block) return nullptr;
    return new (block) T(static_cast<A&&>(args)...);
}
template <class T>
void DeleteGameObject(ZKKR::ZKAllocator* allocator, T*& object) {
    if (!object) return;
    object->~T();
    allocator->Free(object);
    object = nullptr;
}
