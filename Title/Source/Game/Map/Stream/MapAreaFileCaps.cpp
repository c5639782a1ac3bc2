/*
 * Turns the raw bytes of a map area's layout and navigation graph files into usable objects, and
 * finds or makes the resources that hold them. A request builds the path from a map id or a model
 * path, picks the heap and read flags, and passes them to the application resource manager through
 * a getter. When a file's bytes arrive, OnFileRead parses them and keeps the result only if
 * loading succeeds. ReleaseData drops that result before the base class releases its own data.
 */
#include "Title/Source/Game/Map/Stream/MapAreaFileCaps.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Map/Model/MapObjbndResourceObject.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace MapAreaFileCapsDetail {

// Formats the name in the constructor into a buffer inside the object, so the object must outlive
// each use of the name.
struct MapName {
    explicit MapName(zk_int32 mapId) { MapWorldHooks::FormatMapName(mapId, name); }
    zk_wchar name[MapWorldHooks::kMapNameCapacity];
};

}  // namespace MapAreaFileCapsDetail

// ---- The layout

MsbFileCap::~MsbFileCap() {
    FreeLayout();
}

// The earlier layout goes first, so a refused read never leaves stale data behind. Each outcome is
// recorded in m_result for GetLoadResult.
bool MsbFileCap::OnFileRead(void* data, zk_uint32 size) {
    FreeLayout();
    // The signed cast refuses sizes of 0x80000000 and above along with 0, since they turn
    // negative.
    if (data == nullptr || static_cast<zk_int32>(size) <= 0) {
        m_result = kMsbNoData;
        return false;
    }
    ZKKR::ZKAllocator* allocator = GetFileDataAllocator();
    void* block = allocator != nullptr ? allocator->Allocate(sizeof(MsbData)) : nullptr;
    if (block == nullptr) {
        m_result = kMsbNoMemory;
        return false;
    }
    // The record is built in place on a raw block, so it has to be destroyed and its block freed
    // in two steps, both here on failure and in FreeLayout.
    MsbData* layout = new (block) MsbData(allocator);
    m_result = layout->Load(data, size);
    if (m_result == kMsbLoaded) {
        m_data = layout;
        return true;
    }
    layout->~MsbData();
    allocator->Free(block);
    return false;
}

// m_result is left alone, so after a release it may still say kMsbLoaded; test GetMsbData for null
// to learn whether a layout is held.
void MsbFileCap::FreeLayout() {
    if (m_data == nullptr) return;
    // Read before the destructor runs, because the allocator is known through the record being
    // destroyed.
    ZKKR::ZKAllocator* allocator = m_data->GetAllocator();
    m_data->~MsbData();
    allocator->Free(m_data);
    m_data = nullptr;
}

void MsbFileCap::ReleaseData() {
    FreeLayout();
    FileResourceObject::ReleaseData();
}

zk_uint32 MsbFileCap::GetMainMemorySize() const {
    return m_data != nullptr ? m_data->GetSize() : 0;
}

// ---- The navigation graph

NgpFileCap::~NgpFileCap() {
    ZKUT::DropRef(m_graphData);
}

bool NgpFileCap::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr || size == 0) return false;
    ZKUT::DropRef(m_graphData);
    NvNaviGraphData* graph = NvNaviGraphData::Create(GetFileDataAllocator());
    if (graph == nullptr) return false;
    // The reference is taken before Load, so a failed load is undone by dropping it, with no
    // separate delete.
    ZKUT::HoldRef(m_graphData, graph);
    if (m_graphData->Load(data, size)) return true;
    ZKUT::DropRef(m_graphData);
    return false;
}

void NgpFileCap::ReleaseData() {
    ZKUT::DropRef(m_graphData);
    FileResourceObject::ReleaseData();
}

zk_uint32 NgpFileCap::GetMainMemorySize() const {
    return m_graphData != nullptr ? m_graphData->GetImageSize() : 0;
}

// ---- The getters and requests

namespace MapAreaFiles {

MsbFileCap* GetMsbFileCap(AppResourceManager& manager, const zk_wchar* path, ZKKR::ZKAllocator* heap,
                          zk_uint32 flags) {
    return manager.GetOrCreateFileResource<MsbFileCap>(path, heap, flags);
}

NgpFileCap* GetNgpFileCap(AppResourceManager& manager, const zk_wchar* path, ZKKR::ZKAllocator* heap,
                          zk_uint32 flags) {
    return manager.GetOrCreateFileResource<NgpFileCap>(path, heap, flags);
}

MapObjbndResourceObject* GetMapObjbndResourceObject(AppResourceManager& manager, const zk_wchar* path,
                                                    const zk_wchar* name, ZKKR::ZKAllocator* heap,
                                                    zk_uint32 flags) {
    // The lambda captures by reference, so it has to run before this call returns. The flags are
    // set only on an object made here; one that is found keeps its own.
    return manager.FindOrMake<MapObjbndResourceObject>(path, path, heap, [&](ZKKR::ZKAllocator* on) {
        MapObjbndResourceObject* made = new (on) MapObjbndResourceObject(path, name, on);
        if (made != nullptr) made->SetReadFlags(flags);
        return made;
    });
}

MsbFileCap* RequestMapMsb(AppResourceManager& manager, zk_int32 mapId) {
    MapAreaFileCapsDetail::MapName map(mapId);
    ZKTX::ZKWString path;
    // The map name serves as both folder and file name: a name X gives map:/map/X/X.msb.
    path.format(u"map:/map/%s/%s.msb", map.name, map.name);
    return GetMsbFileCap(manager, path.c_str(), manager.GetMapHeaps().resources,
                         AppResourceManager::kMapFileFlags);
}

NgpFileCap* RequestMapNavigation(AppResourceManager& manager, zk_int32 mapId) {
    MapAreaFileCapsDetail::MapName map(mapId);
    ZKTX::ZKWString path;
    path.format(u"map:/map/%s/%s.ngp", map.name, map.name);
    return GetNgpFileCap(manager, path.c_str(), manager.GetMapHeaps().resources,
                         AppResourceManager::kMapFileFlags);
}

// Only the base name of the path matters. A path ending in /o123.xyz gives
// obj:/model/obj/o123.bnd, or objhq:/model_hq/obj/o123.bnd in high quality. Objects are found by
// path, so a request after a quality switch does not return the binder of the other quality.
MapObjbndResourceObject* RequestMapObjectBinder(AppResourceManager& manager, const zk_wchar* path) {
    if (path == nullptr) return nullptr;
    const ZKTX::ZKWString base = ZKTX::GetBaseNameWithoutExtension(path);
    if (base.empty()) return nullptr;
    ZKTX::ZKWString binder;
    binder.format(manager.IsHighQuality() ? u"objhq:/model_hq/obj/%s.bnd" : u"obj:/model/obj/%s.bnd",
                  base.c_str());
    return GetMapObjbndResourceObject(manager, binder.c_str(), base.c_str(), manager.GetMapHeaps().objects,
                                      AppResourceManager::kMapObjectBinderFlags);
}

void RegisterMapAreaFileClasses() {
    // The guard is a plain flag with no lock, so calls must stay on one thread.
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<MsbFileCap>(ZKRF_NAMES("MsbFileCap"));
    ZKRF::LinkBaseClass<MsbFileCap, FileResourceObject>();
    ZKRF::NameClass<NgpFileCap>(ZKRF_NAMES("NgpFileCap"));
    ZKRF::LinkBaseClass<NgpFileCap, FileResourceObject>();
    ZKRF::NameClass<MapObjbndResourceObject>(ZKRF_NAMES("MapObjbndResourceObject"));
    ZKRF::LinkBaseClass<MapObjbndResourceObject, FileResourceObject>();
}

}  // namespace MapAreaFiles
