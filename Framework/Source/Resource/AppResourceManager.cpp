/*
 * Creates the application's resources by name and holds the shared ones: the regulation and the
 * two common parts binders. The getters return a registered object when one matches, and otherwise
 * build, categorise and register a new one. Initialize requests the shared files, StartWorld and
 * EndWorld put the common textures into the model search and take them out again, and Update runs
 * the recurring work and applies regulation diffs. Shutdown, which the destructor also runs, lets
 * go of textures, holds and objects in an order that matters. Map load accounting separately picks
 * the archive set of the file loading service.
 */
#include "Framework/Source/Resource/AppResourceManager.h"

#include <algorithm>

#include "Framework/Source/Resource/RegulationManager.h"

#include <cstdio>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/FlverModelHooks.h"
#include "Framework/Source/Resource/BinderResourceObject.h"
#include "Framework/Source/Resource/CommonbndFileCap.h"
#include "Framework/Source/Resource/EventMakerExResourceObject.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/FlverFileCap.h"
#include "Framework/Source/Resource/FontBinderFileResourceObject.h"
#include "Framework/Source/Resource/MapPrefetcher.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/MessageResourceObject_ForRegulation.h"
#include "Framework/Source/Resource/OrvaneResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/PendingJobList.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Framework/Source/Resource/ResourcePath.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Framework/Source/Resource/TimeActResourceObject.h"

AppResourceManagerBase::AppResourceManagerBase(ZKKR::ZKAllocator* resourceAllocator, ZKKR::ZKAllocator* tableAllocator,
                                               zk_uint32 bucketCount)
    : LiveResourceManager(tableAllocator, kIdleTimeNormal, kIdleTimePressed, kIdleTimeFull, bucketCount),
      m_resourceAllocator(resourceAllocator),
      m_tableAllocator(tableAllocator),
      m_mapPrefetcher(nullptr),
      m_highQualityTexturesRegistered(false),
      m_highQuality(false) {
    // The watchdog is a member, so it is not yet constructed while the base constructor runs; it
    // can be handed over only here in the body.
    SetWatchDog(&m_memoryWatchDog);
}

AppResourceManagerBase::~AppResourceManagerBase() {
    // The members, m_memoryWatchDog among them, are destroyed before the base class destructor
    // runs, so the base has to drop its pointer first.
    SetWatchDog(nullptr);
    Shutdown();
    // A world still running when the manager goes leaves its prefetcher behind.
    ZKKR::DeleteObject(m_mapPrefetcher, m_resourceAllocator);
    m_mapPrefetcher = nullptr;
    m_commonParts.Assign(nullptr);
    m_highQualityCommonParts.Assign(nullptr);
    m_regulation.Assign(nullptr);
}

// Key is the class the lookup asks for and Made the class built on a miss; returning made as a Key
// needs Made to be Key or to derive from it. A hit comes back as it is: the heap, flags and
// constructor arguments of the later call are ignored. Callers resolve the heap with UseHeap
// first, because args often carry the same pointer again.
template <class Key, class Made, class... Args>
Key* AppResourceManagerBase::GetOrCreate(const zk_wchar* key, const zk_wchar* categoryPath, ZKKR::ZKAllocator* heap,
                                         zk_uint32 flags, CategoryRule rule, Args... args) {
    if (key == nullptr || categoryPath == nullptr) return nullptr;
    if (ResourceObject* found = Find(key, ZKRF::GetRuntimeClassOf<Key>())) return static_cast<Key*>(found);
    Made* made = new (heap) Made(args...);
    if (made == nullptr) return nullptr;
    made->SetReadFlags(flags);
    // kCategoryWhenNone keeps a category the constructor has chosen and fills in only a 0;
    // kCategoryAlways replaces it with the one the path gives.
    if (rule == kCategoryAlways || made->GetUsage().category == 0)
        made->GetUsage().SetCategory(GetResourceCategoryFromPath(categoryPath));
    // Registration comes last, so the manager takes in an object whose read flags and category are
    // settled.
    Register(made);
    return made;
}

RegulationResourceObject* AppResourceManagerBase::GetRegulationResourceObject(const zk_wchar* path,
                                                                              ZKKR::ZKAllocator* heap,
                                                                              zk_uint32 flags) {
    heap = UseHeap(heap);
    return GetOrCreate<RegulationResourceObject, RegulationResourceObject>(path, path, heap, flags,
                                                                           kCategoryWhenNone, path, heap);
}

CommonbndFileCap* AppResourceManagerBase::GetCommonbndFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                              zk_uint32 flags) {
    heap = UseHeap(heap);
    return GetOrCreate<CommonbndFileCap, CommonbndFileCap>(path, path, heap, flags, kCategoryWhenNone, path, heap);
}

// The name is the lookup key while the path decides the category, so a request for a known name
// returns the existing object even if its path differs.
OrvaneResourceObject* AppResourceManagerBase::GetOrvaneResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                                      ZKKR::ZKAllocator* heap, zk_uint32 flags) {
    heap = UseHeap(heap);
    return GetOrCreate<OrvaneResourceObject, OrvaneResourceObject>(name, path, heap, flags, kCategoryWhenNone, path,
                                                                   name, heap);
}

OrvaneResourceObject* AppResourceManagerBase::GetOrvaneResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                                      zk_uint32 flags) {
    return GetOrvaneResourceObject(path, path, heap, flags);
}

TimeActResourceObject* AppResourceManagerBase::GetTimeActResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                                        ZKKR::ZKAllocator* heap, zk_uint32 flags) {
    heap = UseHeap(heap);
    return GetOrCreate<TimeActResourceObject, TimeActResourceObject>(name, path, heap, flags, kCategoryWhenNone,
                                                                     path, name, heap);
}

TimeActResourceObject* AppResourceManagerBase::GetTimeActResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                                        zk_uint32 flags) {
    return GetTimeActResourceObject(path, path, heap, flags);
}

AppFgResourceObject* AppResourceManagerBase::GetAppFgResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                                    ZKKR::ZKAllocator* heap, zk_uint32 flags) {
    heap = UseHeap(heap);
    return GetOrCreate<AppFgResourceObject, AppFgResourceObject>(name, path, heap, flags, kCategoryWhenNone, path,
                                                                 name, heap);
}

AppFgResourceObject* AppResourceManagerBase::GetAppFgResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                                    zk_uint32 flags) {
    // The base name of the path becomes the lookup key, held in a buffer of kFgNameMaxLength
    // characters plus the terminator. Paths that yield the same base name therefore share one
    // object, the one made for the path asked first.
    zk_wchar name[kFgNameMaxLength + 1];
    CopyFileBaseName(path, name, kFgNameMaxLength + 1);
    return GetAppFgResourceObject(path, name, heap, flags);
}

MemoryResourceObject* AppResourceManagerBase::GetMemoryResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                                      zk_uint32 flags) {
    heap = UseHeap(heap);
    return GetOrCreate<MemoryResourceObject, MemoryResourceObject>(path, path, heap, flags, kCategoryAlways, path,
                                                                   path, heap);
}

// Built as MessageResourceObject_ForRegulation but looked up and returned as MemoryResourceObject,
// so callers see only the base type.
MemoryResourceObject* AppResourceManagerBase::GetMessageResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap,
                                                                       zk_uint32 flags) {
    heap = UseHeap(heap);
    // Named by the full path it is looked up by: named by its file name alone it would never be
    // found again, and every request would load another copy.
    return GetOrCreate<MemoryResourceObject, MessageResourceObject_ForRegulation>(path, path, heap, flags,
                                                                                  kCategoryAlways, path, path, heap);
}

BinderHeaderResourceObject* AppResourceManagerBase::GetBinderHeaderResourceObject(const zk_wchar* path,
                                                                                  ZKKR::ZKAllocator* heap,
                                                                                  zk_uint32 flags) {
    heap = UseHeap(heap);
    return GetOrCreate<BinderHeaderResourceObject, BinderHeaderResourceObject>(path, path, heap, flags,
                                                                               kCategoryAlways, path, heap);
}

ParamFileResourceObject* AppResourceManagerBase::GetParamFileResourceObject(const zk_wchar* path,
                                                                            ZKKR::ZKAllocator* heap,
                                                                            zk_uint32 flags) {
    heap = UseHeap(heap);
    return GetOrCreate<ParamFileResourceObject, ParamFileResourceObject_ForRegulation>(path, path, heap, flags,
                                                                                       kCategoryWhenNone, path, path,
                                                                                       heap);
}

EventMakerExResourceObject* AppResourceManagerBase::GetEventMakerExResourceObject(const zk_wchar* path,
                                                                                  ZKKR::ZKAllocator* heap,
                                                                                  zk_uint32 flags) {
    heap = UseHeap(heap);
    return GetOrCreate<EventMakerExResourceObject, EventMakerExResourceObject_ForRegulation>(
        path, path, heap, flags, kCategoryWhenNone, path, path, heap);
}

FontBinderFileResourceObject* AppResourceManagerBase::GetFontBinderFileResourceObject(const zk_wchar* path,
                                                                                      zk_uint32 fontSetId,
                                                                                      ZKKR::ZKAllocator* heap,
                                                                                      ZKKR::ZKAllocator* fontAllocator,
                                                                                      zk_uint32 flags) {
    // heap only decides where the object itself is placed; the constructor is given fontAllocator
    // instead.
    heap = UseHeap(heap);
    return GetOrCreate<FontBinderFileResourceObject, FontBinderFileResourceObject>(
        path, path, heap, flags, kCategoryWhenNone, path, fontSetId, fontAllocator);
}

// Follows the steps of GetOrCreate, except that the category is the map one whatever the path
// says, and the model factory is fetched only on a miss.
FlverFileCap* AppResourceManagerBase::GetFlverFileCap(const zk_wchar* path, ZKKR::ZKAllocator* heap, zk_uint32 flags) {
    if (path == nullptr) return nullptr;
    heap = UseHeap(heap);
    if (ResourceObject* found = Find(path, ZKRF::GetRuntimeClassOf<FlverFileCap>())) return static_cast<FlverFileCap*>(found);
    FlverFileCap* model = new (heap) FlverFileCap(path, FlverModelHooks::GetFlverFactory(), heap);
    if (model == nullptr) return nullptr;
    model->SetReadFlags(flags);
    model->GetUsage().SetCategory(kResourceCategoryMap);
    Register(model);
    return model;
}

BinderMemoryResourceObject* AppResourceManagerBase::GetBinderMemoryResourceObject(const zk_wchar* binderPath,
                                                                                  const zk_wchar* entryName,
                                                                                  ZKKR::ZKAllocator* heap,
                                                                                  void* userData) {
    if (binderPath == nullptr || entryName == nullptr) return nullptr;
    heap = UseHeap(heap);
    // The entry's own name, as BinderResourceObject forms it from its header's name.
    ZKTX::ZKWString key;
    // For the binder a.bnd and the entry b.tpf the key is a.bnd##b.tpf. The lookup finds an
    // earlier entry only while this format matches the name the object gives itself.
    key.format(u"%s##%s", binderPath, entryName);
    // An entry found here keeps the user data it was created with; the userData of this call is
    // dropped.
    if (ResourceObject* found = Find(key.c_str(), ZKRF::GetRuntimeClassOf<BinderMemoryResourceObject>()))
        return static_cast<BinderMemoryResourceObject*>(found);
    // The header goes through its own getter, so entries of one binder share a single header
    // object. It is requested with read flags 0.
    BinderHeaderResourceObject* header = GetBinderHeaderResourceObject(binderPath, heap, 0);
    if (header == nullptr) return nullptr;
    BinderMemoryResourceObject* entry = new (heap) BinderMemoryResourceObject(header, entryName, -1, heap);
    if (entry == nullptr) return nullptr;
    entry->SetUserData(userData);
    entry->GetUsage().SetCategory(GetResourceCategoryFromPath(binderPath));
    Register(entry);
    return entry;
}

TextureContainerResourceObject* AppResourceManagerBase::GetTextureContainerResourceObject(const zk_wchar* path,
                                                                                          ZKKR::ZKAllocator* heap,
                                                                                          zk_uint32 flags) {
    heap = UseHeap(heap);
    return GetOrCreate<TextureContainerResourceObject, TextureContainerResourceObject>(
        path, path, heap, flags, kCategoryWhenNone, path, heap);
}

namespace AppResourceManagerWait {
// The service is fetched anew on each round. Without one, the tick does nothing and ServiceBusy
// reports false, so WaitForRead leaves its loop after the first round.
void TickService(void*) {
    if (FileLoadingService* service = GetFileLoadingService()) service->Tick();
}
bool ServiceBusy(void*) {
    FileLoadingService* service = GetFileLoadingService();
    return service != nullptr && service->IsBusy();
}
}  // namespace AppResourceManagerWait

AppResourceManagerBase::LoaderPoll AppResourceManagerBase::GetServicePoll() {
    return LoaderPoll{&AppResourceManagerWait::TickService, &AppResourceManagerWait::ServiceBusy, nullptr};
}

// Ticks the loader until the read ends, the loader runs out of work or the time is up. The tick
// comes before the time check, so even a bound of 0 gives the loader one turn. An object whose
// read was not issued skips the loop and returns whatever IsReadFinished says; callers that need
// the contents still have to look at the load state.
bool AppResourceManagerBase::WaitForRead(FileResourceObject* object, const LoaderPoll& poll,
                                         zk_uint32 boundMilliseconds, LineWriter writer) {
    if (object == nullptr) return false;
    const auto ended = [object] { return !object->IsIssued() || object->IsReadFinished(); };
    ZKKR::ZKClock& clock = ZKKR::GetClock();
    const zk_uint64 begin = clock.GetCounter();
    // Milliseconds become clock ticks: at 10,000,000 ticks a second, a bound of 2000 ms is 10,000
    // * 2000 = 20,000,000 ticks.
    const zk_uint64 bound = clock.GetFrequency() / 1000 * boundMilliseconds;
    while (!ended()) {
        poll.tick(poll.context);
        // Asked again right after the tick, since that is where a read can end. An idle loader has
        // nothing left that could end it, so the wait stops there too.
        if (ended() || !poll.busy(poll.context)) break;
        if (clock.GetCounter() - begin >= bound) {
            if (writer != nullptr) {
                char line[320];
                // snprintf cuts the text to the buffer, so a very long path shortens the message
                // instead of overrunning line.
                std::snprintf(line, sizeof line, "%s did not load within %u ms; going on without it",
                              NarrowPath(object->GetPath()).c_str(), static_cast<unsigned>(boundMilliseconds));
                writer(line);
            }
            return false;
        }
        // The pause keeps the loop from spinning on the processor between ticks.
        clock.SleepMilliseconds(1);
    }
    return object->IsReadFinished();
}

// The regulation is waited for, while the common parts binders are only requested: code that uses
// them has to check their load state, as StartWorld and SetHighQuality do. The regulation stays
// held even when the wait times out, so a read that ends later still counts.
void AppResourceManagerBase::Initialize(ZKKR::ZKAllocator* commonHeap) {
    m_regulation.Assign(GetRegulationResourceObject(kRegulationPath, m_resourceAllocator, 0));
    // Nothing below needs the regulation, but the tables asked for later look into it: a loader
    // that never ends the read must not hold up the game, which then goes on without it.
    if (RegulationResourceObject* regulation = static_cast<RegulationResourceObject*>(m_regulation.Get()))
        WaitForRead(regulation, GetServicePoll(), kRegulationWaitBound, GetLineWriter());
    FlverModelHooks::RequestResources(this);
    m_commonParts.Assign(GetCommonbndFileCap(kCommonPartsPath, commonHeap, kCommonBinderReadFlags));
    m_highQualityCommonParts.Assign(GetCommonbndFileCap(kHighQualityCommonPartsPath, commonHeap, kCommonBinderReadFlags));
}

namespace AppResourceManagerDiffs {
// Shared by all managers. While it is null, Update applies no diffs and they stay pending.
AppResourceManagerBase::RegulationDiffGate g_gate = nullptr;
}  // namespace AppResourceManagerDiffs

void AppResourceManagerBase::SetRegulationDiffGate(RegulationDiffGate gate) { AppResourceManagerDiffs::g_gate = gate; }

void AppResourceManagerBase::Update() {
    LiveResourceManager::Update();
    FlverModelHooks::UpdateResources();
    if (PendingJobList* jobs = PendingJobList::GetApplicationList()) jobs->Step();
    RegulationManager* regulation = RegulationManager::Get();
    if (regulation == nullptr) return;
    // The lock is held from the pending count through ApplyPendingDiffs, so code taking the same
    // lock cannot change the queue in between. The gate runs under it as well and must not lock
    // this mutex itself, because one thread cannot take a std::mutex twice.
    std::lock_guard<std::mutex> guard(regulation->GetLock());
    // The gate is asked only when a diff is waiting. If it says no, the diffs are left for a later
    // Update.
    if (regulation->GetPendingCount() == 0 || AppResourceManagerDiffs::g_gate == nullptr ||
        !AppResourceManagerDiffs::g_gate()) {
        return;
    }
    regulation->ApplyPendingDiffs(static_cast<RegulationResourceObject*>(m_regulation.Get()), this);
}

void AppResourceManagerBase::StartWorld() {
    // Without a model factory the texture steps are skipped, but the prefetcher is still made. A
    // common parts binder that has not finished loading at this moment is passed over, and this
    // function does not come back to it.
    if (FlverModelHooks::GetFlverFactory() != nullptr) {
        FlverModelHooks::PrepareWorld();
        CommonbndFileCap* common = static_cast<CommonbndFileCap*>(m_commonParts.Get());
        if (common != nullptr && common->GetLoadState() == kResourceLoadLoaded)
            FlverModelHooks::AddTextureContainer(common->GetTextureContainer());
    }
    // A second StartWorld without an EndWorld keeps the running prefetcher; assigning a new one
    // would lose the pointer to the old.
    if (m_mapPrefetcher == nullptr) m_mapPrefetcher = new (m_resourceAllocator) MapPrefetcher();
}

// No flag records whether StartWorld added the container, so this may ask for the removal of one
// that is not listed, for example in Shutdown after EndWorld.
void AppResourceManagerBase::RemoveCommonPartsTextures() {
    CommonbndFileCap* common = static_cast<CommonbndFileCap*>(m_commonParts.Get());
    if (common != nullptr && common->GetLoadState() == kResourceLoadLoaded)
        FlverModelHooks::RemoveTextureContainer(common->GetTextureContainer());
}

void AppResourceManagerBase::RemoveHighQualityTextures() {
    // The flag ends a repeated call here. It is cleared below even when the binder is not loaded,
    // so that a later SetHighQuality(true) can register the container again.
    if (!m_highQualityTexturesRegistered) return;
    CommonbndFileCap* highQuality = static_cast<CommonbndFileCap*>(m_highQualityCommonParts.Get());
    if (highQuality != nullptr && highQuality->GetLoadState() == kResourceLoadLoaded)
        FlverModelHooks::RemoveTextureContainer(highQuality->GetTextureContainer());
    m_highQualityTexturesRegistered = false;
}

// m_highQuality keeps its value although the textures are taken out, so the next world needs
// another SetHighQuality(true) to get them back.
void AppResourceManagerBase::EndWorld() {
    ZKKR::DeleteObject(m_mapPrefetcher, m_resourceAllocator);
    m_mapPrefetcher = nullptr;
    RemoveHighQualityTextures();
    RemoveCommonPartsTextures();
}

// The choice is stored at once, but registration needs a loaded binder and a model factory. Until
// it succeeds, further calls with true try again; after that they stop at the flag. A call with
// false leaves registered textures in place: ClearHighQuality, EndWorld and Shutdown are what take
// them out.
void AppResourceManagerBase::SetHighQuality(bool highQuality) {
    m_highQuality = highQuality;
    if (!highQuality || m_highQualityTexturesRegistered) return;
    CommonbndFileCap* binder = static_cast<CommonbndFileCap*>(m_highQualityCommonParts.Get());
    if (binder == nullptr || binder->GetLoadState() != kResourceLoadLoaded ||
        FlverModelHooks::GetFlverFactory() == nullptr)
        return;
    FlverModelHooks::AddTextureContainer(binder->GetTextureContainer());
    m_highQualityTexturesRegistered = true;
}

void AppResourceManagerBase::ClearHighQuality() {
    // The caches are dropped while the high quality container is still registered; its removal
    // follows.
    FlverModelHooks::DropCaches();
    RemoveHighQualityTextures();
    m_highQuality = false;
}

// Null while the binder is absent or not loaded, so callers have to test the result and may ask
// again later.
CommonPartsData* AppResourceManagerBase::GetCommonPartsData() const {
    CommonbndFileCap* common = static_cast<CommonbndFileCap*>(m_commonParts.Get());
    return common != nullptr && common->GetLoadState() == kResourceLoadLoaded ? common->GetData() : nullptr;
}

// Runs from the destructor and possibly earlier on its own. On a second pass the held resources
// are null and the high quality flag is false, so the texture removals find nothing to do.
void AppResourceManagerBase::Shutdown() {
    // The factory outlives the manager: its holds go before the objects do.
    FlverModelHooks::ReleaseResources();
    // Both removals read the container out of the held binders, so they have to run before the
    // Assign(nullptr) calls. Afterwards they would find no binder and leave the container listed.
    RemoveHighQualityTextures();
    RemoveCommonPartsTextures();
    m_commonParts.Assign(nullptr);
    m_highQualityCommonParts.Assign(nullptr);
    m_regulation.Assign(nullptr);
    RegulationManager::Destroy();
    if (PendingJobList* jobs = PendingJobList::GetApplicationList()) jobs->Destroy();
    ReleaseAll();
}

// Switches the file loading service to the archive set for the map about to load and counts the
// load under its kind. A map is special if its id is in the list. Without a list, both accounting
// functions do nothing. A begin needs an end with the same id, or its count never returns to 0.
void AppResourceManagerBase::BeginMapLoadAccounting(zk_int32 mapId) {
    MapArchiveList* list = m_mapArchiveList.get();
    if (list == nullptr) return;
    const bool special =
        std::find(list->specialMaps.begin(), list->specialMaps.end(), mapId) != list->specialMaps.end();
    if (FileLoadingService* service = GetFileLoadingService()) service->SetArchiveSet(special);
    if (special)
        ++list->specialCount;
    else
        ++list->ordinaryCount;
}

void AppResourceManagerBase::EndMapLoadAccounting(zk_int32 mapId) {
    MapArchiveList* list = m_mapArchiveList.get();
    if (list == nullptr) return;
    const bool special =
        std::find(list->specialMaps.begin(), list->specialMaps.end(), mapId) != list->specialMaps.end();
    zk_int32& count = special ? list->specialCount : list->ordinaryCount;
    // An end without its begin changes nothing.
    if (count <= 0) return;
    // Only the last end of a kind switches the service to the other set. After two special begins,
    // the first end takes specialCount from 2 to 1 and returns; the second reaches 0 and calls
    // SetArchiveSet(false).
    if (--count != 0) return;
    if (FileLoadingService* service = GetFileLoadingService()) service->SetArchiveSet(!special);
}

// A new list replaces the old one together with its counts, so loads begun under the old list are
// no longer counted. The ids are copied, and the caller's array need not outlive the call. A null
// array leaves the list empty, which makes every map ordinary.
void AppResourceManagerBase::SetMapArchiveList(const zk_int32* specialMaps, zk_size_t count) {
    m_mapArchiveList = std::make_unique<MapArchiveList>();
    if (specialMaps != nullptr) m_mapArchiveList->specialMaps.assign(specialMaps, specialMaps + count);
}

// After this the accounting functions return at once, and they leave the service on the set they
// last gave it.
void AppResourceManagerBase::FreeMapArchiveList() { m_mapArchiveList.reset(); }

bool AppResourceManagerBase::IsRegulationLoaded() const {
    return m_regulation.Get() != nullptr && m_regulation.Get()->GetLoadState() == kResourceLoadLoaded;
}

// A result of 0 stands for a regulation that is not loaded. The pointer may be null and is
// followed only after IsRegulationLoaded has ruled that out.
zk_uint32 AppResourceManagerBase::GetRegulationVersion() const {
    const RegulationResourceObject* regulation = static_cast<const RegulationResourceObject*>(m_regulation.Get());
    return IsRegulationLoaded() ? regulation->GetVersion() : 0;
}

AppFlverResourceFactory* AppResourceManagerBase::GetFlverResourceFactory() const {
    return FlverModelHooks::GetFlverFactory();
}

// StartWorld makes the prefetcher and EndWorld deletes it. Outside that span the prefetch calls
// are ignored, and a map given to SetPrefetchMap too early is not remembered for later.
void AppResourceManagerBase::PrefetchInitialMaps() {
    if (m_mapPrefetcher != nullptr) m_mapPrefetcher->PrefetchInitialMaps();
}

void AppResourceManagerBase::SetPrefetchMap(zk_int32 mapId) {
    if (m_mapPrefetcher != nullptr) m_mapPrefetcher->SetPrefetchMap(mapId);
}

void AppResourceManagerBase::UpdatePrefetch(float dt) {
    if (m_mapPrefetcher != nullptr) m_mapPrefetcher->Update(dt);
}
