/*
 * Finds or makes resource objects and builds the paths under which one map area's files are
 * requested. A map request formats its path from the map id, then passes it with a heap from
 * m_mapHeaps and fixed flags to a getter; most getters here end in FindOrMake, which searches by
 * key and runtime class before it makes and registers anything. The path usually doubles as the
 * key, so changing a path format also changes which requests share an object. Call SetMapHeaps
 * before the first map request, since an object found later stays on the heap it was made on.
 */
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

#include <string>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Draw/GX/AppDecalResourceObject.h"
#include "Framework/Source/Resource/CommonbndFileCap.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Framework/Source/Resource/TextureResourceObject.h"
#include "Framework/Source/Resource/TpfFileCap.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/MapResourceObjects.h"

namespace AppResourceManagerGetters {

// Shared body of the four split-binder getters. T sets both the class searched for and the class
// made. The lambda runs only when nothing is registered under the key, so a later call with the
// same key but another mount gets the first header, made with the first mount.
template <class T>
T* MakeHeader(AppResourceManager& manager, const zk_wchar* mount, const zk_wchar* name, const zk_wchar* path,
              ZKKR::ZKAllocator* heap, zk_uint32 flags) {
    // FindOrMake checks only the key and the path, so a null mount has to be refused here.
    if (mount == nullptr) return nullptr;
    return manager.FindOrMake<T>(name != nullptr ? name : path, path, heap, [&](ZKKR::ZKAllocator* on) {
        T* made = new (on) T(mount, name, path, on);
        // The flags are set inside the maker so that they are in place before FindOrMake registers
        // the object.
        if (made != nullptr) made->SetReadFlags(flags);
        return made;
    });
}

// The file name of path without folder or extension.
std::u16string BaseName(const zk_wchar* path) {
    std::u16string name(path);
    // The folder goes first, so that a dot in a folder name is not taken for the extension:
    // "x.y/tex" gives "tex", while cutting at the dot first would leave "x".
    const std::size_t slash = name.find_last_of(u"/\\");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    // Only the last extension is removed, so "wall.a.tif" becomes "wall.a".
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos) name.erase(dot);
    return name;
}

// Holds the formatted name in its own buffer. Short points into that buffer, so the object must
// outlive every use of the pointer, and the name must not be empty because one character is
// skipped unchecked.
struct MapNames {
    explicit MapNames(zk_int32 mapId) { MapWorldHooks::FormatMapName(mapId, name); }
    // The map name without its leading "m", as the texture, lighting and collision files use it.
    const zk_wchar* Short() const { return name + 1; }
    zk_wchar name[MapWorldHooks::kMapNameCapacity];
};

}  // namespace AppResourceManagerGetters

AppResourceManager::AppResourceManager(ZKKR::ZKAllocator* resourceAllocator,
                                       ZKKR::ZKAllocator* tableAllocator, zk_uint32 bucketCount)
    : AppResourceManagerBase(resourceAllocator, tableAllocator, bucketCount) {}

AppResourceManager::~AppResourceManager() {}

// Does not go through FindOrMake, because here the lookup is optional, can be limited to one heap,
// and the category comes first from the directory table.
AppFlverModelResourceObject* AppResourceManager::GetAppFlverModelResourceObject(const zk_wchar* modelName,
                                                                                ZKKR::ZKAllocator* heap,
                                                                                zk_uint32 flags, bool lookUp,
                                                                                bool matchHeap) {
    // Resolved before the lookup because matchHeap compares against it: a null heap then means a
    // match on the manager's own heap.
    if (heap == nullptr) heap = GetResourceAllocator();
    zk_uint32 category = 0;
    const zk_wchar* folder = GetModelDirectory(modelName, IsHighQuality(), &category);
    // This comes before the lookup, so a name the table lacks gives null even if an object is
    // registered under it.
    if (folder == nullptr) return nullptr;
    ZKTX::ZKWString path;
    path.format(u"%s/%s.bnd", folder, modelName);
    if (lookUp) {
        const ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<AppFlverModelResourceObject>();
        // The key is the model name and not the path, so a model found here may have been made
        // from the other quality's folder.
        ResourceObject* found = matchHeap ? FindWithAllocator(modelName, cls, heap) : Find(modelName, cls);
        if (found != nullptr) return static_cast<AppFlverModelResourceObject*>(found);
    }
    if (category == 0) category = GetResourceCategoryFromPath(path.c_str());
    AppFlverModelResourceObject* model =
        new (heap) AppFlverModelResourceObject(path.c_str(), modelName, heap);
    if (model == nullptr) return nullptr;
    model->SetReadFlags(flags);
    // Set unconditionally, unlike in FindOrMake, so the table's category replaces any the
    // constructor chose.
    model->GetUsage().SetCategory(category);
    // Registered last, so that a later lookup finds the model with its flags and category already
    // set. With lookUp false this can add another object under a name already in use.
    Register(model);
    return model;
}

MapbhdMultiMountFileCap* AppResourceManager::GetMapbhdFileCap(const zk_wchar* mount, const zk_wchar* name,
                                                              const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                              zk_uint32 flags) {
    return AppResourceManagerGetters::MakeHeader<MapbhdMultiMountFileCap>(*this, mount, name, path, heap,
                                                                          flags);
}

TpfbhdMultiMountFileCap* AppResourceManager::GetTpfbhdFileCap(const zk_wchar* mount, const zk_wchar* name,
                                                              const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                              zk_uint32 flags) {
    return AppResourceManagerGetters::MakeHeader<TpfbhdMultiMountFileCap>(*this, mount, name, path, heap,
                                                                          flags);
}

GibhdMultiMountFileCap* AppResourceManager::GetGibhdFileCap(const zk_wchar* mount, const zk_wchar* name,
                                                            const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                            zk_uint32 flags) {
    return AppResourceManagerGetters::MakeHeader<GibhdMultiMountFileCap>(*this, mount, name, path, heap,
                                                                         flags);
}

HkxbhdMultiMountFileCap* AppResourceManager::GetHkxbhdFileCap(const zk_wchar* mount, const zk_wchar* name,
                                                              const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                              zk_uint32 flags) {
    return AppResourceManagerGetters::MakeHeader<HkxbhdMultiMountFileCap>(*this, mount, name, path, heap,
                                                                          flags);
}

TpfFileCap* AppResourceManager::GetTpfFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                              zk_uint32 flags) {
    return FindOrMake<TpfFileCap>(path, path, heap, [&](ZKKR::ZKAllocator* on) {
        TpfFileCap* made = new (on) TpfFileCap(path, on);
        if (made != nullptr) made->SetReadFlags(flags);
        return made;
    });
}

TextureResourceObject* AppResourceManager::GetTextureResourceObject(const zk_wchar* path,
                                                                    ZKKR::ZKAllocator* heap) {
    return FindOrMake<TextureResourceObject>(
        path, path, heap, [&](ZKKR::ZKAllocator* on) { return new (on) TextureResourceObject(path, on); });
}

AppDecalResourceObject* AppResourceManager::GetDecalResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                                   zk_uint32 priority) {
    return FindOrMake<AppDecalResourceObject>(path, path, heap, [&](ZKKR::ZKAllocator* on) {
        AppDecalResourceObject* made = new (on) AppDecalResourceObject(path, on);
        // Runs for a new archive only; asking again with another priority leaves the first one in
        // place.
        if (made != nullptr) made->SetBasePriority(priority);
        return made;
    });
}

MapbhdMultiMountFileCap* AppResourceManager::RequestMapBinder(zk_int32 mapId) {
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    path.format(u"map:/model/map/%s.mapbhd", map.name);
    // The null name makes the path the key, so repeated requests for one area share a header. A
    // null heap in m_mapHeaps falls back to the manager's own.
    return GetMapbhdFileCap(u"mapbnd", nullptr, path.c_str(), m_mapHeaps.resources, kMapBinderFlags);
}

TpfbhdMultiMountFileCap* AppResourceManager::RequestMapTextureBinder(zk_int32 mapId) {
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    // The quality is read on each call and alters the path, which is also the key. A request after
    // a quality switch therefore makes a second header instead of finding the first.
    path.format(IsHighQuality() ? u"maphq:/model_hq/map/t%s.tpfbhd" : u"map:/model/map/t%s.tpfbhd",
                map.Short());
    return GetTpfbhdFileCap(u"tpfbnd", nullptr, path.c_str(), m_mapHeaps.resources, kMapBinderFlags);
}

TextureContainerResourceObject* AppResourceManager::RequestMapLowTextures(zk_int32 mapId) {
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    path.format(u"map:/model/map/t%s_low.tpfbdt", map.Short());
    TextureContainerResourceObject* textures =
        GetTextureContainerResourceObject(path.c_str(), m_mapHeaps.resources, 0);
    // A container already in use keeps the settings its first user loaded it with.
    if (textures != nullptr && textures->GetUseCount() == 0) {
        ZKTX::ZKWString prefix;
        // RequestMapTexture builds its paths with this same prefix, so the two formats must change
        // together. The prefix takes the full map name, while the file name above takes the short
        // one.
        prefix.format(u"lotpf:/%s/", map.name);
        textures->SetPublishing(true, prefix.c_str());
        textures->SetRawTpf(true);
    }
    return textures;
}

GibhdMultiMountFileCap* AppResourceManager::RequestMapGiBinder(zk_int32 mapId) {
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    path.format(IsHighQuality() ? u"maphq:/model_hq/map/g%s.gibhd" : u"map:/model/map/g%s.gibhd",
                map.Short());
    return GetGibhdFileCap(u"gibnd", nullptr, path.c_str(), m_mapHeaps.resources, kMapBinderFlags);
}

HkxbhdMultiMountFileCap* AppResourceManager::RequestMapLowHkxBinder(zk_int32 mapId) {
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    // The low and high requests look for the same class, so the letter "l" or "h" in the path is
    // what keeps their keys apart; each also has its own mount.
    path.format(u"map:/model/map/l%s.hkxbhd", map.Short());
    return GetHkxbhdFileCap(u"lohkxbnd", nullptr, path.c_str(), m_mapHeaps.resources, kMapBinderFlags);
}

HkxbhdMultiMountFileCap* AppResourceManager::RequestMapHighHkxBinder(zk_int32 mapId) {
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    path.format(u"map:/model/map/h%s.hkxbhd", map.Short());
    return GetHkxbhdFileCap(u"hihkxbnd", nullptr, path.c_str(), m_mapHeaps.resources, kMapBinderFlags);
}

TpfFileCap* AppResourceManager::RequestMapTextureFile(zk_int32 mapId, const zk_wchar* name) {
    // Stops here because a null name must not reach the %s below.
    if (name == nullptr) return nullptr;
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    // The root "tpfbnd" is the mount named in RequestMapTextureBinder, so that binder has to be
    // mounted by the time this file is read, though not yet when the object is made. The name goes
    // in unchanged: "a.tpf" ends the path as "a.tpf.dcx".
    path.format(u"tpfbnd:/%s/%s.dcx", map.name, name);
    return GetTpfFileCap(path.c_str(), m_mapHeaps.resources, kMapTextureFileFlags);
}

TpfFileCap* AppResourceManager::RequestMapGiTextureFile(zk_int32 mapId, const zk_wchar* name) {
    if (name == nullptr) return nullptr;
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    // Relies in the same way on the "gibnd" mount of RequestMapGiBinder.
    path.format(u"gibnd:/%s/%s.dcx", map.name, name);
    return GetTpfFileCap(path.c_str(), m_mapHeaps.resources, kMapGiTextureFileFlags);
}

TextureResourceObject* AppResourceManager::RequestMapTexture(zk_int32 mapId, const zk_wchar* name) {
    if (name == nullptr) return nullptr;
    AppResourceManagerGetters::MapNames map(mapId);
    // The texture is addressed by its bare name: "tex/wall_a.tif" gives "wall_a" and so
    // "lotpf:/<map>/wall_a". Names that differ only in folder or extension therefore share one
    // resource within an area.
    const std::u16string stem = AppResourceManagerGetters::BaseName(name);
    ZKTX::ZKWString path;
    path.format(u"lotpf:/%s/%s", map.name, stem.c_str());
    return GetTextureResourceObject(path.c_str(), m_mapHeaps.resources);
}

CommonbndFileCap* AppResourceManager::RequestCommonClothBinder() {
    // The path holds no map name, so every area asks for the same binder; the global heap keeps it
    // off the map resource heap.
    return GetCommonbndFileCap(kCommonClothPath, m_mapHeaps.global, kCommonClothFlags);
}
