// The game's resource manager: AppResourceManagerBase with the getters of the model binders, the
// map's split binders and textures, and the requests the map layer makes for one area. The game's
// own kinds of file (the map layer's layout, navigation graph and object binders, the sound
// binders) are made and found by the game through FindOrMake and GetOrCreateFileResource.
//
// Every getter follows the base's pattern (FindOrMake): the registered object of the key name and
// the kind's runtime class is returned as it is, whatever heap and flags the call gives; otherwise
// the object is made on the heap (the manager's own when null), takes the flags, takes the
// category of its path when its constructor left none, and is registered. Null only when the
// object cannot be made or the path is null. The files are read later, when a holder requests the
// load.
//
// Contract: main thread only. A getter that finds its object costs one hash and one bucket walk; a
// map request adds the formatting of one path.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ResourceCategory.h"

class AppDecalResourceObject;
class AppFlverModelResourceObject;
class GibhdMultiMountFileCap;
class HkxbhdMultiMountFileCap;
class MapbhdMultiMountFileCap;
class MorphemeAnimBinderDataResourceObject;
class MorphemeBinderDataResourceObject;
class MorphemeSystem;
class TextureResourceObject;
class TpfbhdMultiMountFileCap;
class TpfFileCap;

class AppResourceManager : public AppResourceManagerBase {
public:
    // Request flags of the map requests; their meaning is the file loader's.
    static constexpr zk_uint32 kMapFileFlags = 256;
    static constexpr zk_uint32 kMapBinderFlags = 2;
    static constexpr zk_uint32 kMapTextureFileFlags = 2065;
    static constexpr zk_uint32 kMapGiTextureFileFlags = 2049;
    static constexpr zk_uint32 kCommonClothFlags = 1;
    static constexpr zk_uint32 kMapObjectBinderFlags = 4352;
    static constexpr const zk_wchar* kCommonClothPath = u"parts:/model/parts/common_cloth.commonbnd.dcx";

    // The heaps the map requests use (null: the manager's own heap): the map layer's resource and
    // object heaps, and the global heap of the common cloth binder.
    struct MapHeaps {
        ZKKR::ZKAllocator* resources = nullptr;
        ZKKR::ZKAllocator* objects = nullptr;
        ZKKR::ZKAllocator* global = nullptr;
    };

    AppResourceManager(ZKKR::ZKAllocator* resourceAllocator, ZKKR::ZKAllocator* tableAllocator,
                       zk_uint32 bucketCount = kBucketCount);
    ~AppResourceManager() override;

    // The model binder "<folder>/<name>.bnd" of the model directory table (high-quality folders
    // while high quality is set); null for a name the table lacks. With lookUp the registered
    // object of the name is returned (with matchHeap only one whose model heap is heap); without
    // it a new object is made on every call. Category from the table, or from the path where the
    // table gives 0.
    AppFlverModelResourceObject* GetAppFlverModelResourceObject(const zk_wchar* modelName,
                                                                ZKKR::ZKAllocator* heap, zk_uint32 flags,
                                                                bool lookUp, bool matchHeap);

    // The split-binder headers, found under name (under the path when name is null), joining the
    // multi-mount of mount once loaded.
    MapbhdMultiMountFileCap* GetMapbhdFileCap(const zk_wchar* mount, const zk_wchar* name,
                                              const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags);
    TpfbhdMultiMountFileCap* GetTpfbhdFileCap(const zk_wchar* mount, const zk_wchar* name,
                                              const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags);
    GibhdMultiMountFileCap* GetGibhdFileCap(const zk_wchar* mount, const zk_wchar* name, const zk_wchar* path,
                                            ZKKR::ZKAllocator* heap, zk_uint32 flags);
    HkxbhdMultiMountFileCap* GetHkxbhdFileCap(const zk_wchar* mount, const zk_wchar* name,
                                              const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags);
    TpfFileCap* GetTpfFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags);
    // A texture resource carries no request flags.
    TextureResourceObject* GetTextureResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap);
    // The decal texture archive of the path; a new one stores the priority as its base priority.
    AppDecalResourceObject* GetDecalResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                   zk_uint32 priority);

    // The character resources' Morpheme binders, found under name (defined with the Morpheme
    // module, Title/Source/Graphics/Morpheme). system (may be null) counts the runtime assets the
    // binder's bundle registers; a found object keeps the system it was made with.
    MorphemeBinderDataResourceObject* GetMorphemeBinderDataResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                                          ZKKR::ZKAllocator* heap, zk_uint32 flags,
                                                                          MorphemeSystem* system = nullptr);
    MorphemeAnimBinderDataResourceObject* GetMorphemeAnimBinderDataResourceObject(const zk_wchar* path,
                                                                                  const zk_wchar* name,
                                                                                  ZKKR::ZKAllocator* heap,
                                                                                  zk_uint32 flags);

    void SetMapHeaps(const MapHeaps& heaps) { m_mapHeaps = heaps; }
    const MapHeaps& GetMapHeaps() const { return m_mapHeaps; }

    // The requests for one map area (mapId as the map layer forms it, AA<<24 | BB<<16 | CC<<8 |
    // DD), in the order the map layer makes them, on the map resource heap. The texture and
    // lighting headers take the high-quality folder while high quality is set.
    MapbhdMultiMountFileCap* RequestMapBinder(zk_int32 mapId);
    TpfbhdMultiMountFileCap* RequestMapTextureBinder(zk_int32 mapId);
    // The area's low-resolution texture file; a container nobody uses yet is set to publish its
    // textures under "lotpf:/<map name>/" as a bare texture file.
    TextureContainerResourceObject* RequestMapLowTextures(zk_int32 mapId);
    GibhdMultiMountFileCap* RequestMapGiBinder(zk_int32 mapId);
    HkxbhdMultiMountFileCap* RequestMapLowHkxBinder(zk_int32 mapId);
    HkxbhdMultiMountFileCap* RequestMapHighHkxBinder(zk_int32 mapId);
    // A texture file inside the area's texture binder ("tpfbnd:/<map>/<name>.dcx") or, the second
    // variant, its lighting binder ("gibnd:/<map>/<name>.dcx").
    TpfFileCap* RequestMapTextureFile(zk_int32 mapId, const zk_wchar* name);
    TpfFileCap* RequestMapGiTextureFile(zk_int32 mapId, const zk_wchar* name);
    // The published low-resolution texture "lotpf:/<map>/<file name without extension>".
    TextureResourceObject* RequestMapTexture(zk_int32 mapId, const zk_wchar* name);
    // The shared cloth binder, on the global heap.
    CommonbndFileCap* RequestCommonClothBinder();

    // The pattern of every getter: the object registered under key with T's class (or one derived
    // from it) is returned as it is; otherwise make(heap) (heap null: the manager's own heap) makes
    // one, which takes the category of path when it has none and is registered. Null for a null
    // key or path, or when make answers null.
    template <class T, class Make>
    T* FindOrMake(const zk_wchar* key, const zk_wchar* path, ZKKR::ZKAllocator* heap, Make make) {
        if (key == nullptr || path == nullptr) return nullptr;
        if (ResourceObject* found = Find(key, ZKRF::GetRuntimeClassOf<T>())) return static_cast<T*>(found);
        T* made = make(heap != nullptr ? heap : GetResourceAllocator());
        if (made == nullptr) return nullptr;
        if (made->GetUsage().category == 0) made->GetUsage().SetCategory(GetResourceCategoryFromPath(path));
        Register(made);
        return made;
    }

    // The file resource of type T for the path, for the types held by path alone (the map areas'
    // AcbFileCap, PXBreakobjResourceObject, RaveloFilterParamResourceObject and HkxPhysFileCap, the
    // sound binders): the registered one of T's class is returned as it is (its read flags stay);
    // otherwise a T is made on heap (the manager's own when null) with the path as name and file,
    // takes the flags and the category of its path when it has none, and is registered. Null for a
    // null path or when the T cannot be made.
    template <class T>
    T* GetOrCreateFileResource(const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags) {
        return FindOrMake<T>(path, path, heap, [&](ZKKR::ZKAllocator* on) {
            T* made = new (on) T(path, on);
            if (made != nullptr) made->SetReadFlags(flags);
            return made;
        });
    }

private:
    MapHeaps m_mapHeaps;
};
