// The file resources of a map area that the application resource manager hands out: the layout
// (".msb"), the navigation graph (".ngp"), the object binders and the four split-binder headers of
// the map models, textures, lighting and collision. The headers are complete (each differs from
// its multi-mount base only in its data file); the layout, navigation and object binder readers
// belong to the map and navigation layers, so until those join these classes read their file and
// accept the bytes as their base does.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/BhdFileCap.h"
#include "Framework/Source/Resource/FileResourceObject.h"

// A map layout file; the path is its name.
class MsbFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MsbFileCap)
    MsbFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap) : FileResourceObject(path, nullptr, heap) {}
};

// A map's navigation graph file; the path is its name.
class NgpFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(NgpFileCap)
    NgpFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap) : FileResourceObject(path, nullptr, heap) {}
};

// A map object binder, found by its path; the object's base name is kept as its second name.
class MapObjbndResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MapObjbndResourceObject)
    MapObjbndResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* heap)
        : FileResourceObject(path, nullptr, heap), m_secondName(name != nullptr ? name : u"") {}
    const zk_wchar* GetSecondName() const { return m_secondName.c_str(); }

private:
    ZKTX::ZKWString m_secondName;
};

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
