// Stand-in for: sound
// The character sound bank's resource ("chr:/sound/marn2_c%04d.bnd") that the character resource
// table's sound kind holds, until the sound layer's bank resource and its resource-manager getter
// land: no bank, so the sound kind of a type never counts as ready (the character resource list
// does not wait for it).
//
// Delete it when the sound bank resource lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManager;
class ResourceObject;

// The bank resource of path on allocator with flags, found or made in resources; null: none.
ResourceObject* GetChrSoundBankResource(AppResourceManager* resources, const zk_wchar* path,
                                        ZKKR::ZKAllocator* allocator, zk_uint32 flags);
