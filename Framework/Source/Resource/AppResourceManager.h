// The base of the game's resource manager: a live resource manager with typed get-or-create
// operations by path, the resource category taken from the path, the game's memory watchdog, the
// shared parts binders, the regulation file and the map prefetcher. The application's
// AppResourceManager (Title/Source/Graphics/AppModel) adds the model, map and texture getters.
//
// Every typed getter follows one pattern: with a null heap the resource allocator is used; the
// registered object of the key name and key class (or a class derived from it) is returned as it
// is, whatever the flags say; otherwise a new object is created on the heap, takes the flags as
// its read flags and its category from the path, is registered and returned. A getter answers
// null only when the object cannot be created (or is asked for by a null path or name); file
// trouble shows later as load state 3.
//
// Contract: main thread only. A getter that finds its object costs one hash of the name and a
// walk of one bucket; creating one costs the allocation, the category scan of the path and the
// registration.
#pragma once

#include <memory>
#include <vector>

#include "Framework/Source/Resource/LiveResourceManager.h"

class AppFgResourceObject;
class AppFlverResourceFactory;
class BinderHeaderResourceObject;
class BinderMemoryResourceObject;
class CommonbndFileCap;
struct CommonPartsData;
class FileResourceObject;
class EventMakerExResourceObject;
class FlverFileCap;
class FontBinderFileResourceObject;
class MapPrefetcher;
class MemoryResourceObject;
class OrvaneResourceObject;
class ParamFileResourceObject;
class RegulationResourceObject;
class TextureContainerResourceObject;
class TimeActResourceObject;

class AppResourceManagerBase : public LiveResourceManager {
public:
    static constexpr zk_uint32 kBucketCount = 109;
    static constexpr zk_uint32 kIdleTimeNormal = 1000;
    static constexpr zk_uint32 kIdleTimePressed = 500;
    static constexpr zk_uint32 kIdleTimeFull = 0;
    // Read flags of the shared parts binders: decompress, data on the alternative allocator.
    static constexpr zk_uint32 kCommonBinderReadFlags = 0x41;
    static constexpr const zk_wchar* kRegulationPath = u"title:/enc_regulation.bnd.dcx";
    static constexpr const zk_wchar* kCommonPartsPath = u"parts:/model/parts/common.commonbnd.dcx";
    static constexpr const zk_wchar* kHighQualityCommonPartsPath = u"partshq:/model_hq/parts/common.commonbnd.dcx";
    // Longest name GetAppFgResourceObject derives from a path.
    static constexpr zk_size_t kFgNameMaxLength = 32;
    // How long Initialize waits for the regulation file, in milliseconds of the installed clock.
    static constexpr zk_uint32 kRegulationWaitBound = 20000;

    // The bucket table lives on tableAllocator; new resources default to resourceAllocator. 109
    // buckets is the game's size.
    AppResourceManagerBase(ZKKR::ZKAllocator* resourceAllocator, ZKKR::ZKAllocator* tableAllocator,
                           zk_uint32 bucketCount = kBucketCount);
    // The watchdog is withdrawn, Shutdown runs, the holders are emptied.
    ~AppResourceManagerBase() override;

    // Typed getters. Category "when none": set from the path only when the constructor left 0;
    // "always": set from the path every time.
    RegulationResourceObject* GetRegulationResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                          zk_uint32 flags);
    CommonbndFileCap* GetCommonbndFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags);
    // Found under name; the two-argument forms use the path as the name.
    OrvaneResourceObject* GetOrvaneResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                  ZKKR::ZKAllocator* heap, zk_uint32 flags);
    OrvaneResourceObject* GetOrvaneResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags);
    TimeActResourceObject* GetTimeActResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                    ZKKR::ZKAllocator* heap, zk_uint32 flags);
    TimeActResourceObject* GetTimeActResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags);
    AppFgResourceObject* GetAppFgResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* heap,
                                                zk_uint32 flags);
    // Named by the path's file name without its extension, cut to 32 characters.
    AppFgResourceObject* GetAppFgResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags);
    // Category always from the path.
    MemoryResourceObject* GetMemoryResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags);
    // A message file, from the regulation binder when it holds it; registered under the full path
    // (as it is looked up), category always from the path.
    MemoryResourceObject* GetMessageResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags);
    // The flags become the header's own read flags; category always from the path.
    BinderHeaderResourceObject* GetBinderHeaderResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                              zk_uint32 flags);
    // Creates the regulation variant: the table comes from the regulation binder when it holds it.
    ParamFileResourceObject* GetParamFileResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                        zk_uint32 flags);
    EventMakerExResourceObject* GetEventMakerExResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                              zk_uint32 flags);
    // The font set of fontSetId, created on heap with its data on fontAllocator.
    FontBinderFileResourceObject* GetFontBinderFileResourceObject(const zk_wchar* path, zk_uint32 fontSetId,
                                                                  ZKKR::ZKAllocator* heap,
                                                                  ZKKR::ZKAllocator* fontAllocator, zk_uint32 flags);
    // Category always 4 (map).
    FlverFileCap* GetFlverFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags);
    // The entry "<binder path>##<entry name>" over the binder's header object (got with flags 0);
    // userData is kept in the entry. Category always from the binder path.
    BinderMemoryResourceObject* GetBinderMemoryResourceObject(const zk_wchar* binderPath, const zk_wchar* entryName,
                                                              ZKKR::ZKAllocator* heap, void* userData);
    TextureContainerResourceObject* GetTextureContainerResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                                      zk_uint32 flags);

    // Holds the regulation file and waits for it (WaitForRead with the file loading service and
    // kRegulationWaitBound), lets the model factory ask for its shared files, holds both shared
    // parts binders on commonHeap with flags 0x41.
    void Initialize(ZKKR::ZKAllocator* commonHeap);

    // What a wait on a read polls: one loader tick, and whether the loader still holds loads.
    struct LoaderPoll {
        void (*tick)(void* context);
        bool (*busy)(void* context);
        void* context;
    };
    // The file loading service's tick and busy flag; a poll that ends at once without a service.
    static LoaderPoll GetServicePoll();
    // Polls, sleeping 1 ms of the installed clock between polls, until the object's issued read
    // has ended, the loader holds no more loads, or boundMilliseconds of the clock have passed;
    // the last writes one line through writer (when given). True when the read has ended. A
    // manual clock moves with each sleep, so the bound ends the wait on any clock.
    static bool WaitForRead(FileResourceObject* object, const LoaderPoll& poll, zk_uint32 boundMilliseconds,
                            LineWriter writer);
    // The live manager's purge step, the pending-job list's step, then the server's regulation
    // diffs when any are pending and the gate allows them.
    void Update();
    // Whether queued regulation diffs may be applied this frame (the game in play and the online
    // layer ready for them); null, the default, never.
    typedef bool (*RegulationDiffGate)();
    static void SetRegulationDiffGate(RegulationDiffGate gate);
    // The factory prepares for a world and takes the loaded common parts textures; the map
    // prefetcher is created.
    void StartWorld();
    // Prefetcher gone; registered containers leave the factory.
    void EndWorld();
    void SetHighQuality(bool highQuality);
    void ClearHighQuality();
    // The loaded common parts binder's data, else null.
    CommonPartsData* GetCommonPartsData() const;
    // The model factory lets go of its shared files, containers out of the factory, holders
    // emptied, pending jobs destroyed, every object released. Safe to run twice.
    void Shutdown();
    // Whether the regulation file loaded, and the version its signature spells
    // (RegulationManager::FormatVersion shows it; 0 while none is loaded).
    bool IsRegulationLoaded() const;
    zk_uint32 GetRegulationVersion() const;

    // Each does nothing without a prefetcher (before StartWorld and after EndWorld).
    void PrefetchInitialMaps();
    void SetPrefetchMap(zk_int32 mapId);
    void UpdatePrefetch(float dt);

    // The map loads' accounting, by an optional list of special map ids (nothing in the game
    // makes the list, so by default both calls do nothing). Begin: a listed id sets the file
    // loading service's archive set to 1 and counts one special load, any other sets it to 0 and
    // counts one ordinary load. End counts the matching load down (never below 0); the special
    // count reaching 0 sets the archive set to 0, the ordinary count reaching 0 sets it to 1. An
    // area's resource set begins when it issues its requests and ends when it releases them.
    struct MapArchiveList {
        std::vector<zk_int32> specialMaps;
        zk_int32 specialCount = 0;
        zk_int32 ordinaryCount = 0;
    };
    void BeginMapLoadAccounting(zk_int32 mapId);
    void EndMapLoadAccounting(zk_int32 mapId);
    // Makes the list with those ids (replacing any), counts at 0.
    void SetMapArchiveList(const zk_int32* specialMaps, zk_size_t count);
    // Frees the list; the calls do nothing again.
    void FreeMapArchiveList();
    const MapArchiveList* GetMapArchiveList() const { return m_mapArchiveList.get(); }

    ZKKR::ZKAllocator* GetResourceAllocator() const { return m_resourceAllocator; }
    ZKKR::ZKAllocator* GetTableAllocator() const { return m_tableAllocator; }
    // The model resource factory the model system installed (FlverModelHooks), or null.
    AppFlverResourceFactory* GetFlverResourceFactory() const;
    MapPrefetcher* GetMapPrefetcher() const { return m_mapPrefetcher; }
    const ResourceObjectRef& GetCommonPartsHolder() const { return m_commonParts; }
    const ResourceObjectRef& GetRegulationHolder() const { return m_regulation; }
    const ResourceObjectRef& GetHighQualityCommonPartsHolder() const { return m_highQualityCommonParts; }
    bool AreHighQualityTexturesRegistered() const { return m_highQualityTexturesRegistered; }
    bool IsHighQuality() const { return m_highQuality; }

private:
    enum CategoryRule { kCategoryWhenNone, kCategoryAlways };

    ZKKR::ZKAllocator* UseHeap(ZKKR::ZKAllocator* heap) const {
        return heap != nullptr ? heap : m_resourceAllocator;
    }
    // Steps 2 to 6 of the pattern: Find (key, Key's class), else create Made(args...) on the
    // already-resolved heap, flags, category, Register.
    template <class Key, class Made, class... Args>
    Key* GetOrCreate(const zk_wchar* key, const zk_wchar* categoryPath, ZKKR::ZKAllocator* heap, zk_uint32 flags,
                     CategoryRule rule, Args... args);
    // The common parts binder's container leaves the factory when both are there.
    void RemoveCommonPartsTextures();
    void RemoveHighQualityTextures();

    ZKKR::ZKAllocator* m_resourceAllocator;
    ZKKR::ZKAllocator* m_tableAllocator;
    MapPrefetcher* m_mapPrefetcher;
    ResourceObjectRef m_commonParts;
    ResourceObjectRef m_regulation;
    ResourceObjectRef m_highQualityCommonParts;
    bool m_highQualityTexturesRegistered;
    AppResourceMemoryWatchDog m_memoryWatchDog;
    bool m_highQuality;
    std::unique_ptr<MapArchiveList> m_mapArchiveList;
};
