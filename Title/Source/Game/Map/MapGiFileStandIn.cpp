// Stand-in for: global-illumination data files
#include "Title/Source/Game/Map/MapGiFileStandIn.h"

namespace MapGiFiles {

// The installed getter; null answers none.
Getter installedGetter = nullptr;

void SetGetter(Getter getter) { installedGetter = getter; }

ResourceObject* GetOrCreate(AppResourceManager* manager, Kind kind, const zk_wchar* path,
                            ZKKR::ZKAllocator* allocator, zk_uint32 flags) {
    return installedGetter != nullptr ? installedGetter(manager, kind, path, allocator, flags) : nullptr;
}

}  // namespace MapGiFiles
