// What a font binder resource needs of the font system, which lives above the resource layer: a
// font set made on an allocator, the system's add (which loads the set from the bytes and keeps
// it, or destroys it when the id is taken or the load fails), its remove by id, and the total size
// a set reports. One table of operations, installed by the application's font renderer; null goes
// back to the default, which is no font system (every font binder load fails).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

struct FontSystemOps {
    // A new, empty font set on the allocator, or null.
    void* (*createFontSet)(ZKKR::ZKAllocator* allocator);
    // Loads the set from the bytes and registers it under id; false (the set destroyed) when the
    // id is taken or the load fails.
    bool (*addFontSet)(zk_uint32 id, void* fontSet, const void* data, zk_uint32 size);
    // Destroys and unregisters the set under id, if any.
    void (*removeFontSet)(zk_uint32 id);
    // The bytes of the page textures of a set the system holds.
    zk_uint32 (*fontSetSize)(const void* fontSet);
};

namespace FontSystemHooks {
// The installed operations, or null when there is no font system (the default).
const FontSystemOps* GetFontSystem();
// Installs ops (kept by address); null goes back to the default.
void SetFontSystem(const FontSystemOps* ops);
}  // namespace FontSystemHooks
