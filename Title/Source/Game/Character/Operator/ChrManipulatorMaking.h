// Making an operator's manipulators: each lives on its character's allocator and is attached to
// the character before the operator keeps it.
#pragma once

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

// A manipulator of class T made on the character's allocator and attached to the character; null,
// with nothing left behind, when there is no character or either step fails.
template <class T>
T* MakeAttachedManipulator(CharacterCtrl* owner, const char* name) {
    if (owner == nullptr) return nullptr;
    ZKKR::ZKAllocator* allocator = owner->GetAllocator();
    T* manipulator = NewGameObject<T>(allocator, name, allocator);
    if (manipulator == nullptr) return nullptr;
    if (!manipulator->Attach(owner)) {
        manipulator->Detach();
        DeleteGameObject(allocator, manipulator);
        return nullptr;
    }
    return manipulator;
}
