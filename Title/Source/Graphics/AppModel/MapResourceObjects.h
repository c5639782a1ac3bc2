// The file resources of a map area that the application resource manager hands out: the layout
// (".msb"), the navigation graph (".ngp"), the object binders and the four split-binder headers of
// the map models, textures, lighting and collision. The headers are complete (each differs from
// its multi-mount base only in its data file); the navigation graph becomes its area's graph data.
// The layout becomes its checked MSB view; the object binder and its reader belong to the map layer.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/BhdFileCap.h"
#include "Framework/Source/Resource/FileResourceObject.h"
#include "Title/Source/Game/Map/MapObjbndResourceObject.h"
#include "Title/Source/Game/Map/MsbData.h"

class NvNaviGraphData;

// A map layout file; the path is its name. A read that loads holds the checked layout (made on the
// resource's heap); a refused file holds none and fails the load.
class MsbFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MsbFileCap)
    MsbFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap) : FileResourceObject(path, nullptr, heap) {}
    ~MsbFileCap() override;
    // Any earlier layout is let go first; false when the bytes are refused (the reason is kept).
    bool OnFileRead(void* data, zk_uint32 size) override;
    // Lets go of the layout (its buffer, then its record) with the read.
    void ReleaseData() override;
    void DoUnload() override { ReleaseData(); }
    // The layout's buffer size; 0 while nothing is loaded.
    zk_uint32 GetMainMemorySize() const override;
    // Null until a read loaded.
    const MsbData* GetMsbData() const { return m_data; }
    MsbData* GetMsbData() { return m_data; }
    MsbLoadResult GetLoadResult() const { return m_result; }

private:
    void FreeLayout();

    MsbData* m_data = nullptr;
    MsbLoadResult m_result = kMsbNoData;
};

// A map's navigation graph file; the path is its name. A read that loads holds one counted
// reference to the area's graph data (made on the resource's heap); a failed read holds none.
class NgpFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(NgpFileCap)
    NgpFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap) : FileResourceObject(path, nullptr, heap) {}
    ~NgpFileCap() override;
    // Fails on no bytes or no size, when the graph data cannot be made, or when the file does
    // not load; any earlier graph data is let go first.
    bool OnFileRead(void* data, zk_uint32 size) override;
    // Lets go of the graph data with the read, as an unload or a reset does.
    void ReleaseData() override;
    void DoUnload() override { ReleaseData(); }
    // The graph data's image while it is held.
    zk_uint32 GetMainMemorySize() const override;
    // Null until a read loaded.
    NvNaviGraphData* GetGraphData() const { return m_graphData; }

private:
    NvNaviGraphData* m_graphData = nullptr;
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
