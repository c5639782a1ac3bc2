// Stand-in for: global-illumination data files
// The area's GI files (light, atlas info, point cloud) are resources of classes that do not exist
// yet: until they do, the get-or-create of each answers none, so the area's GI holders stay empty
// and count as finished. A test installs a getter to watch when and how the files are asked for.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManager;
class ResourceObject;

namespace MapGiFiles {

enum Kind : zk_int32 { kLight = 0, kAtlasInfo = 1, kPointCloud = 2 };

// (manager, kind, path, allocator, read flags) -> the registered or new resource, or null.
typedef ResourceObject* (*Getter)(AppResourceManager* manager, Kind kind, const zk_wchar* path,
                                  ZKKR::ZKAllocator* allocator, zk_uint32 flags);
// Null: none again.
void SetGetter(Getter getter);
ResourceObject* GetOrCreate(AppResourceManager* manager, Kind kind, const zk_wchar* path,
                            ZKKR::ZKAllocator* allocator, zk_uint32 flags);

}  // namespace MapGiFiles
