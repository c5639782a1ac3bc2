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
#include "Title/Source/Physics/HkxPhysFileCap.h"
#include "Title/Source/Physics/PXBreakobjResourceObject.h"
#include "Title/Source/Game/Sound/SoundResourceObject.h"
#include "Title/Source/Graphics/AppModel/AcbFileCap.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamResourceObject.h"

namespace AppResourceManagerGetters {

// The pattern every getter shares: the object registered under key with T's class, else make(heap)
// with its category from path when it has none, registered.
template <class T, class Make>
T* FindOrMake(AppResourceManager& manager, const zk_wchar* key, const zk_wchar* path, ZKKR::ZKAllocator* heap,
              Make make) {
    if (key == nullptr || path == nullptr) return nullptr;
    if (ResourceObject* found = manager.Find(key, ZKRF::GetRuntimeClassOf<T>()))
        return static_cast<T*>(found);
    T* made = make(heap != nullptr ? heap : manager.GetResourceAllocator());
    if (made == nullptr) return nullptr;
    if (made->GetUsage().category == 0) made->GetUsage().SetCategory(GetResourceCategoryFromPath(path));
    manager.Register(made);
    return made;
}

template <class T>
T* MakeHeader(AppResourceManager& manager, const zk_wchar* mount, const zk_wchar* name, const zk_wchar* path,
              ZKKR::ZKAllocator* heap, zk_uint32 flags) {
    if (mount == nullptr) return nullptr;
    return FindOrMake<T>(manager, name != nullptr ? name : path, path, heap, [&](ZKKR::ZKAllocator* on) {
        T* made = new (on) T(mount, name, path, on);
        if (made != nullptr) made->SetReadFlags(flags);
        return made;
    });
}

// The file name of path without folder or extension.
std::u16string BaseName(const zk_wchar* path) {
    std::u16string name(path);
    const std::size_t slash = name.find_last_of(u"/\\");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos) name.erase(dot);
    return name;
}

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

AppFlverModelResourceObject* AppResourceManager::GetAppFlverModelResourceObject(const zk_wchar* modelName,
                                                                                ZKKR::ZKAllocator* heap,
                                                                                zk_uint32 flags, bool lookUp,
                                                                                bool matchHeap) {
    if (heap == nullptr) heap = GetResourceAllocator();
    zk_uint32 category = 0;
    const zk_wchar* folder = GetModelDirectory(modelName, IsHighQuality(), &category);
    if (folder == nullptr) return nullptr;
    ZKTX::ZKWString path;
    path.format(u"%s/%s.bnd", folder, modelName);
    if (lookUp) {
        const ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<AppFlverModelResourceObject>();
        ResourceObject* found = matchHeap ? FindWithAllocator(modelName, cls, heap) : Find(modelName, cls);
        if (found != nullptr) return static_cast<AppFlverModelResourceObject*>(found);
    }
    if (category == 0) category = GetResourceCategoryFromPath(path.c_str());
    AppFlverModelResourceObject* model =
        new (heap) AppFlverModelResourceObject(path.c_str(), modelName, heap);
    if (model == nullptr) return nullptr;
    model->SetReadFlags(flags);
    model->GetUsage().SetCategory(category);
    Register(model);
    return model;
}

MsbFileCap* AppResourceManager::GetMsbFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                              zk_uint32 flags) {
    return AppResourceManagerGetters::FindOrMake<MsbFileCap>(
        *this, path, path, heap, [&](ZKKR::ZKAllocator* on) {
            MsbFileCap* made = new (on) MsbFileCap(path, on);
            if (made != nullptr) made->SetReadFlags(flags);
            return made;
        });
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

NgpFileCap* AppResourceManager::GetNgpFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                              zk_uint32 flags) {
    return AppResourceManagerGetters::FindOrMake<NgpFileCap>(
        *this, path, path, heap, [&](ZKKR::ZKAllocator* on) {
            NgpFileCap* made = new (on) NgpFileCap(path, on);
            if (made != nullptr) made->SetReadFlags(flags);
            return made;
        });
}

TpfFileCap* AppResourceManager::GetTpfFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                              zk_uint32 flags) {
    return AppResourceManagerGetters::FindOrMake<TpfFileCap>(
        *this, path, path, heap, [&](ZKKR::ZKAllocator* on) {
            TpfFileCap* made = new (on) TpfFileCap(path, on);
            if (made != nullptr) made->SetReadFlags(flags);
            return made;
        });
}

TextureResourceObject* AppResourceManager::GetTextureResourceObject(const zk_wchar* path,
                                                                    ZKKR::ZKAllocator* heap) {
    return AppResourceManagerGetters::FindOrMake<TextureResourceObject>(
        *this, path, path, heap,
        [&](ZKKR::ZKAllocator* on) { return new (on) TextureResourceObject(path, on); });
}

AppDecalResourceObject* AppResourceManager::GetDecalResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                                   zk_uint32 priority) {
    return AppResourceManagerGetters::FindOrMake<AppDecalResourceObject>(
        *this, path, path, heap, [&](ZKKR::ZKAllocator* on) {
            AppDecalResourceObject* made = new (on) AppDecalResourceObject(path, on);
            if (made != nullptr) made->SetBasePriority(priority);
            return made;
        });
}

MapObjbndResourceObject* AppResourceManager::GetMapObjbndResourceObject(const zk_wchar* path,
                                                                        const zk_wchar* name,
                                                                        ZKKR::ZKAllocator* heap,
                                                                        zk_uint32 flags) {
    return AppResourceManagerGetters::FindOrMake<MapObjbndResourceObject>(
        *this, path, path, heap, [&](ZKKR::ZKAllocator* on) {
            MapObjbndResourceObject* made = new (on) MapObjbndResourceObject(path, name, on);
            if (made != nullptr) made->SetReadFlags(flags);
            return made;
        });
}

SoundResourceObject* AppResourceManager::GetSoundResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                                zk_uint32 flags) {
    return AppResourceManagerGetters::FindOrMake<SoundResourceObject>(
        *this, path, path, heap, [&](ZKKR::ZKAllocator* on) {
            SoundResourceObject* made = new (on) SoundResourceObject(path, on);
            if (made != nullptr) made->SetReadFlags(flags);
            return made;
        });
}

MsbFileCap* AppResourceManager::RequestMapMsb(zk_int32 mapId) {
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    path.format(u"map:/map/%s/%s.msb", map.name, map.name);
    return GetMsbFileCap(path.c_str(), m_mapHeaps.resources, kMapFileFlags);
}

MapbhdMultiMountFileCap* AppResourceManager::RequestMapBinder(zk_int32 mapId) {
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    path.format(u"map:/model/map/%s.mapbhd", map.name);
    return GetMapbhdFileCap(u"mapbnd", nullptr, path.c_str(), m_mapHeaps.resources, kMapBinderFlags);
}

TpfbhdMultiMountFileCap* AppResourceManager::RequestMapTextureBinder(zk_int32 mapId) {
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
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
    path.format(u"map:/model/map/l%s.hkxbhd", map.Short());
    return GetHkxbhdFileCap(u"lohkxbnd", nullptr, path.c_str(), m_mapHeaps.resources, kMapBinderFlags);
}

HkxbhdMultiMountFileCap* AppResourceManager::RequestMapHighHkxBinder(zk_int32 mapId) {
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    path.format(u"map:/model/map/h%s.hkxbhd", map.Short());
    return GetHkxbhdFileCap(u"hihkxbnd", nullptr, path.c_str(), m_mapHeaps.resources, kMapBinderFlags);
}

NgpFileCap* AppResourceManager::RequestMapNavigation(zk_int32 mapId) {
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    path.format(u"map:/map/%s/%s.ngp", map.name, map.name);
    return GetNgpFileCap(path.c_str(), m_mapHeaps.resources, kMapFileFlags);
}

TpfFileCap* AppResourceManager::RequestMapTextureFile(zk_int32 mapId, const zk_wchar* name) {
    if (name == nullptr) return nullptr;
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    path.format(u"tpfbnd:/%s/%s.dcx", map.name, name);
    return GetTpfFileCap(path.c_str(), m_mapHeaps.resources, kMapTextureFileFlags);
}

TpfFileCap* AppResourceManager::RequestMapGiTextureFile(zk_int32 mapId, const zk_wchar* name) {
    if (name == nullptr) return nullptr;
    AppResourceManagerGetters::MapNames map(mapId);
    ZKTX::ZKWString path;
    path.format(u"gibnd:/%s/%s.dcx", map.name, name);
    return GetTpfFileCap(path.c_str(), m_mapHeaps.resources, kMapGiTextureFileFlags);
}

TextureResourceObject* AppResourceManager::RequestMapTexture(zk_int32 mapId, const zk_wchar* name) {
    if (name == nullptr) return nullptr;
    AppResourceManagerGetters::MapNames map(mapId);
    const std::u16string stem = AppResourceManagerGetters::BaseName(name);
    ZKTX::ZKWString path;
    path.format(u"lotpf:/%s/%s", map.name, stem.c_str());
    return GetTextureResourceObject(path.c_str(), m_mapHeaps.resources);
}

CommonbndFileCap* AppResourceManager::RequestCommonClothBinder() {
    return GetCommonbndFileCap(kCommonClothPath, m_mapHeaps.global, kCommonClothFlags);
}

MapObjbndResourceObject* AppResourceManager::RequestMapObjectBinder(const zk_wchar* path) {
    if (path == nullptr) return nullptr;
    const std::u16string base = AppResourceManagerGetters::BaseName(path);
    if (base.empty()) return nullptr;
    ZKTX::ZKWString binder;
    binder.format(IsHighQuality() ? u"objhq:/model_hq/obj/%s.bnd" : u"obj:/model/obj/%s.bnd", base.c_str());
    return GetMapObjbndResourceObject(binder.c_str(), base.c_str(), m_mapHeaps.objects,
                                      kMapObjectBinderFlags);
}

template <class T>
T* AppResourceManager::GetOrCreateFileResource(const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags) {
    return AppResourceManagerGetters::FindOrMake<T>(*this, path, path, heap, [&](ZKKR::ZKAllocator* on) {
        T* made = new (on) T(path, on);
        if (made != nullptr) made->SetReadFlags(flags);
        return made;
    });
}

template AcbFileCap* AppResourceManager::GetOrCreateFileResource<AcbFileCap>(const zk_wchar*, ZKKR::ZKAllocator*,
                                                                             zk_uint32);
template PXBreakobjResourceObject* AppResourceManager::GetOrCreateFileResource<PXBreakobjResourceObject>(
    const zk_wchar*, ZKKR::ZKAllocator*, zk_uint32);
template RaveloFilterParamResourceObject*
AppResourceManager::GetOrCreateFileResource<RaveloFilterParamResourceObject>(const zk_wchar*, ZKKR::ZKAllocator*,
                                                                             zk_uint32);
template HkxPhysFileCap* AppResourceManager::GetOrCreateFileResource<HkxPhysFileCap>(const zk_wchar*,
                                                                                     ZKKR::ZKAllocator*, zk_uint32);
