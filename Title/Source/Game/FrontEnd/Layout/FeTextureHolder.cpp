/*
 * Creates holders with one reference already counted for the caller, and has each one free itself
 * through the allocator it was placed on.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeTextureHolder.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"

void FeTextureHolder::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

FeTextureHolder* CreateTextureHolder(ZKKR::ZKAllocator* allocator, Texture* texture) {
    if (allocator == nullptr || texture == nullptr) return nullptr;
    FeTextureHolder* holder = new (allocator) FeTextureHolder(allocator, texture);
    if (holder != nullptr) holder->AddRef();
    return holder;
}
