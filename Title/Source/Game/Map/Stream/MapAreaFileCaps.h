// The map layer's own files of an area, as the application resource manager hands them out: the
// layout (".msb"), which becomes its checked MSB view, and the navigation graph (".ngp"), which
// becomes its area's graph data; with the getters and requests that make and find them, and the
// map object binders, on the manager as its other getters do (AppResourceManager::FindOrMake).
// The split-binder headers of the area's models, textures, lighting and collision are the
// graphics' (Title/Source/Graphics/AppModel/MapResourceObjects.h).
//
// Contract: main thread only. A getter that finds its object costs one hash and one bucket walk;
// a request adds the formatting of one path.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

class AppResourceManager;
class MapObjbndResourceObject;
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

namespace MapAreaFiles {

// The registered object of the path and the kind, returned as it is whatever heap and flags the
// call gives; otherwise made on the heap (the manager's own when null), with the flags as its read
// flags and the category of its path, and registered. Null only for a null path or when the object
// cannot be made.
MsbFileCap* GetMsbFileCap(AppResourceManager& manager, const zk_wchar* path, ZKKR::ZKAllocator* heap,
                          zk_uint32 flags);
NgpFileCap* GetNgpFileCap(AppResourceManager& manager, const zk_wchar* path, ZKKR::ZKAllocator* heap,
                          zk_uint32 flags);
// Found by path; name is kept as its second name.
MapObjbndResourceObject* GetMapObjbndResourceObject(AppResourceManager& manager, const zk_wchar* path,
                                                    const zk_wchar* name, ZKKR::ZKAllocator* heap,
                                                    zk_uint32 flags);

// The layout and the navigation graph of one map area (mapId as the map layer forms it, AA<<24 |
// BB<<16 | CC<<8 | DD) on the manager's map resource heap, with AppResourceManager::kMapFileFlags.
MsbFileCap* RequestMapMsb(AppResourceManager& manager, zk_int32 mapId);
NgpFileCap* RequestMapNavigation(AppResourceManager& manager, zk_int32 mapId);
// "objhq:/model_hq/obj/<base>.bnd" while high quality is set, else "obj:/model/obj/<base>.bnd",
// with base the file name of path without folder or extension, on the map object heap; null for a
// null or empty base.
MapObjbndResourceObject* RequestMapObjectBinder(AppResourceManager& manager, const zk_wchar* path);

// Names the classes above and the map object binder and links their base. Call it on the start-up
// thread after the framework resource module's registration (the game does, right after the
// application model layer's); a second call does nothing.
void RegisterMapAreaFileClasses();

}  // namespace MapAreaFiles
