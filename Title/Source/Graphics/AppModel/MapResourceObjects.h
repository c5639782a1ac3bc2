// The split-binder headers of a map area that the application resource manager hands out: the
// four headers of the map models, textures, lighting and collision. Each is complete (it differs
// from its multi-mount base only in its data file). The area's layout, navigation graph and
// object binders belong to the map layer (Title/Source/Game/Map/Stream/MapAreaFileCaps.h).
#pragma once

#include "Framework/Source/Resource/BhdFileCap.h"

// The split-binder headers of a map: each joins the multi-mount of its mount name and reads its
// data from the file beside it with its own extension.
class MapbhdMultiMountFileCap : public BhdMultiMountFileCap {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MapbhdMultiMountFileCap)
    MapbhdMultiMountFileCap(const zk_wchar* mount, const zk_wchar* name, const zk_wchar* path,
                            ZKKR::ZKAllocator* heap)
        : BhdMultiMountFileCap(mount, path, name, heap) {}
    const zk_wchar* GetDataExtension() const override { return u".mapbdt"; }
};

class TpfbhdMultiMountFileCap : public BhdMultiMountFileCap {
public:
    ZK_RESOURCE_RUNTIME_CLASS(TpfbhdMultiMountFileCap)
    TpfbhdMultiMountFileCap(const zk_wchar* mount, const zk_wchar* name, const zk_wchar* path,
                            ZKKR::ZKAllocator* heap)
        : BhdMultiMountFileCap(mount, path, name, heap) {}
    const zk_wchar* GetDataExtension() const override { return u".tpfbdt"; }
};

class GibhdMultiMountFileCap : public BhdMultiMountFileCap {
public:
    ZK_RESOURCE_RUNTIME_CLASS(GibhdMultiMountFileCap)
    GibhdMultiMountFileCap(const zk_wchar* mount, const zk_wchar* name, const zk_wchar* path,
                           ZKKR::ZKAllocator* heap)
        : BhdMultiMountFileCap(mount, path, name, heap) {}
    const zk_wchar* GetDataExtension() const override { return u".gibdt"; }
};

class HkxbhdMultiMountFileCap : public BhdMultiMountFileCap {
public:
    ZK_RESOURCE_RUNTIME_CLASS(HkxbhdMultiMountFileCap)
    HkxbhdMultiMountFileCap(const zk_wchar* mount, const zk_wchar* name, const zk_wchar* path,
                            ZKKR::ZKAllocator* heap)
        : BhdMultiMountFileCap(mount, path, name, heap) {}
    const zk_wchar* GetDataExtension() const override { return u".hkxbdt"; }
};
