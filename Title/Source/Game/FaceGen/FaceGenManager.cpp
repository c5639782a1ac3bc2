/*
 * Keeps the resident face binders in two name-sorted caches and runs geometry and texture jobs on
 * a worker thread. Update drives a state machine on the main thread that loads the names of the
 * requested detail mode and empties the caches only when no hold or released job stands in the
 * way. A new job waits in a pending list; the thread moves it to the active list at the next
 * message of its kind and steps it there. Start has to succeed before jobs or cache lookups work,
 * and StopThread has to finish before lists, locks and heaps are torn down.
 */
#include "Title/Source/Game/FaceGen/FaceGenManager.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/BinderResourceObject.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/FaceGen/AppFgResource.h"
#include "Title/Source/Game/FaceGen/FaceGenCtl.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"
#include "Title/Source/Game/FaceGen/FaceGenGeometry.h"
#include "Title/Source/Game/FaceGen/FaceGenImage.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"
#include "Title/Source/Game/FaceGen/FaceGenTexture.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FaceGenManagerDetail {

FaceGenManager* g_instance = nullptr;
// The started count only grows, while the running count drops again in StopThread once the thread
// has been waited for.
zk_uint32 g_threadsStarted = 0;
zk_uint32 g_threadsRunning = 0;

constexpr zk_int8 kCoefficientLimits[FaceGenManager::kCoefficientLimitCount] = {-50, 50, 0, 0, -125, 125};

constexpr zk_int32 kRegulationHeapId = 28;

constexpr const zk_wchar* kModelNamesFull[] = {u"FG_3001_A"};
// The mode being entered selects one of these lists for PreloadResidentNames. Names absent from
// the list can still be looked up later and then join the cache on demand.
constexpr const zk_wchar* kModelNamesLow[] = {
    u"FG_1001_M_L", u"FG_1001_M_1_L", u"FG_1001_F_1_L", u"FG_1001_F_L", u"FG_2001_M_L", u"FG_2001_F_L",
    u"FG_3001_A_L", u"FG_4001_M_L",   u"FG_4003_M_L",   u"FG_4004_M_L", u"FG_4005_M_L", u"FG_4006_M_L",
    u"FG_4007_M_L", u"FG_4008_M_L",   u"FG_4009_M_L",   u"FG_4010_M_L", u"FG_5001_M_L", u"FG_5002_M_L",
    u"FG_5003_M_L", u"FG_5004_M_L",   u"FG_5005_M_L",   u"FG_5010_M_L", u"FG_7001_M_L", u"FG_7002_M_L",
    u"FG_7003_M_L", u"FG_7004_M_L",   u"FG_7005_M_L",   u"FG_7006_M_L", u"FG_7007_M_L", u"FG_7008_M_L",
    u"FG_7009_M_L", u"FG_7011_M_L",   u"FG_7020_F_L",   u"FG_7021_F_L", u"FG_7022_F_L", u"FG_7023_F_L",
    u"FG_7024_F_L", u"FG_7025_F_L",   u"FG_7026_F_L",   u"FG_7027_F_L", u"FG_7028_F_L", u"FG_7030_F_L"};
constexpr const zk_wchar* kModelNamesOwnCopies[] = {
    u"FG_1001_M_1", u"FG_1001_F_1", u"FG_1001_M", u"FG_1001_F", u"FG_2001_M", u"FG_2001_F", u"FG_3001_A"};
constexpr const zk_wchar* kFaceGenNamesFull[] = {u"FG_6001_M", u"FaceGen_FG", u"FG_3001_A_FG"};
constexpr const zk_wchar* kFaceGenNamesLow[] = {
    u"FG_6001_M_L",    u"FaceGen_L_FG",   u"FG_1001_M_FG_L", u"FG_1001_F_FG_L", u"FG_3001_A_FG_L",
    u"FG_4001_M_FG_L", u"FG_4003_M_FG_L", u"FG_4004_M_FG_L", u"FG_4005_M_FG_L", u"FG_4006_M_FG_L",
    u"FG_4007_M_FG_L", u"FG_4008_M_FG_L", u"FG_4009_M_FG_L", u"FG_4010_M_FG_L", u"FG_5001_M_FG_L",
    u"FG_5002_M_FG_L", u"FG_5003_M_FG_L", u"FG_5004_M_FG_L", u"FG_5005_M_FG_L", u"FG_5010_M_FG_L"};

// A view of one of the static arrays above; it owns nothing. List takes the count from the array
// type, so a name added to an array needs no count changed elsewhere.
struct NameList {
    const zk_wchar* const* names;
    zk_size_t count;
};
template <zk_size_t N>
constexpr NameList List(const zk_wchar* const (&names)[N]) {
    return {names, N};
}
// A mode that is neither low nor own copies, even an unknown one, gets the full list, so the
// result is never empty.
NameList ModelNames(zk_int32 mode) {
    if (mode == FaceGenManager::kModeLow) return List(kModelNamesLow);
    if (mode == FaceGenManager::kModeFullOwnCopies) return List(kModelNamesOwnCopies);
    return List(kModelNamesFull);
}
NameList FaceGenNames(zk_int32 mode) {
    return mode == FaceGenManager::kModeLow ? List(kFaceGenNamesLow) : List(kFaceGenNamesFull);
}

bool IsFullDetail(zk_int32 mode) {
    return mode == FaceGenManager::kModeFull || mode == FaceGenManager::kModeFullOwnCopies;
}

ZKKR::ZKAllocator* GlobalHeap() {
    return GetHeapAllocator(kAppHeapGlobal);
}

// Job lists store plain pointers, so each kind needs a function that knows the type. It runs the
// destructor only; the caller then returns the memory to the allocator kept in the job's entry.
void DestroyGeometry(void* job) {
    FaceGenGeometry* geometry = static_cast<FaceGenGeometry*>(job);
    geometry->~FaceGenGeometry();
}
void DestroyTexture(void* job) {
    FaceGenTexture* texture = static_cast<FaceGenTexture*>(job);
    texture->~FaceGenTexture();
}

template <class T>
ZKUT::PODVector<T>* NewList(ZKKR::ZKAllocator* allocator) {
    return new (allocator) ZKUT::PODVector<T>(allocator);
}
// Frees the element storage first, then the list object, and clears the caller's pointer so that a
// second call does nothing. The elements are not released: caches must have dropped their
// references and job lists their jobs beforehand.
template <class T>
void DeleteList(ZKUT::PODVector<T>*& list, ZKKR::ZKAllocator* allocator) {
    if (list == nullptr) return;
    list->Deallocate();
    ZKKR::DeleteObject(list, allocator);
    list = nullptr;
}

// The entry of the job in the list, or null.
template <class Entry>
Entry* FindJob(ZKUT::PODVector<Entry>* list, void* job) {
    // The result points into the list's own storage and stays good only until the list changes, so
    // callers copy the entry before they erase it.
    if (list == nullptr) return nullptr;
    for (Entry& entry : *list)
        if (entry.job == job) return &entry;
    return nullptr;
}

}  // namespace FaceGenManagerDetail

// Prepares tables, job lists and the control heap but starts no thread. The mode begins as
// kModeNone and the request as kModeFull, so the first mode check sees a difference and preloads.
FaceGenManager::FaceGenManager(ZKKR::ZKAllocator* faceGenHeap)
    : m_faceGenHeap(faceGenHeap),
      m_controlHeap(0),
      m_controlHeapRegistered(false),
      m_thread(nullptr),
      m_quitPosted(false),
      m_bakeRequest(false),
      m_state(kStateWaiting),
      m_mode(kModeNone),
      m_requestedMode(kModeFull),
      m_hold(false),
      m_modelCache(nullptr),
      m_faceGenCache(nullptr),
      m_reloadRequest(false),
      m_releaseAllRequest(false),
      m_threadBusy(false) {
    namespace detail = FaceGenManagerDetail;
    for (zk_uint32 i = 0; i < kCoefficientLimitCount; ++i)
        m_coefficientLimits[i] = detail::kCoefficientLimits[i];
    for (zk_int32 i = 0; i < kFaceEditTableCount; ++i)
        m_faceEditTables[i].Describe("FaceGenManager", GameDataPath::FaceEditParamName(i),
                                     i == kTableMontageCamera ? kMontageCameraRowSize : 0);
    // Binding a lock and a destroy function to each set of lists lets ReleaseJob, ReapJobs and
    // DestroyAllJobs serve both job kinds with the same code.
    m_geometry.lock = &m_geometryLock;
    m_geometry.destroy = &detail::DestroyGeometry;
    m_texture.lock = &m_textureLock;
    m_texture.destroy = &detail::DestroyTexture;
    // Without the parent heap, or if creation fails, the control heap is not live,
    // GetControlAllocator answers null and Start refuses. The registered flag makes the destructor
    // unregister only what was registered.
    if (HeapMemory* parent = AppMemoryManager::GetHeap(kFaceGenHeapId)) {
        if (m_controlHeap.CreateFromParent(parent, kControlHeapSize, "FaceGenControl"))
            m_controlHeapRegistered = AppMemoryManager::RegisterHeap(&m_controlHeap);
    }
    detail::g_instance = this;
}

FaceGenManager::~FaceGenManager() {
    namespace detail = FaceGenManagerDetail;
    // This comes first because the thread uses the locks, the lists and the jobs that the
    // following steps destroy.
    StopThread();
    // The thread is gone: whatever jobs their owners did not release go with the manager.
    DestroyAllJobs(m_geometry);
    DestroyAllJobs(m_texture);
    m_requestLock.Destroy();
    m_geometryLock.Destroy();
    m_textureLock.Destroy();
    ResourceObject* binder = m_residentBinder.Get();
    if (binder != nullptr && binder->GetManager() != nullptr) binder->GetManager()->Unregister(binder);
    m_residentBinder.Assign(nullptr);
    // Emptying drops the references the caches hold, which DeleteList would not do. It follows the
    // destruction of the jobs, since jobs read binders of the caches.
    EmptyCache(m_modelCache);
    EmptyCache(m_faceGenCache);
    // The list objects and their storage live on the control heap, so they are deleted before that
    // heap is released below.
    ZKKR::ZKAllocator* control = m_controlHeap.IsLive() ? m_controlHeap.GetAllocator() : nullptr;
    if (control != nullptr) {
        detail::DeleteList(m_modelCache, control);
        detail::DeleteList(m_faceGenCache, control);
        for (JobLists* lists : {&m_geometry, &m_texture}) {
            detail::DeleteList(lists->pending, control);
            detail::DeleteList(lists->active, control);
            detail::DeleteList(lists->deletion, control);
        }
    }
    if (m_controlHeapRegistered) AppMemoryManager::UnregisterHeap(&m_controlHeap);
    m_controlHeap.Release();
    for (zk_int32 i = kPresetCount - 1; i >= 0; --i) m_presets[i].Assign(nullptr);
    for (zk_int32 i = kFaceEditTableCount - 1; i >= 0; --i) m_faceEditTables[i].Release();
    // The FaceGen heap may go with the manager: face lists made later take the default heap.
    SetFaceGenAllocator(nullptr);
    // Cleared only if it still names this manager, so that destroying an older one does not hide a
    // newer one.
    if (detail::g_instance == this) detail::g_instance = nullptr;
}

FaceGenManager* FaceGenManager::GetInstance() {
    return FaceGenManagerDetail::g_instance;
}

zk_uint32 FaceGenManager::GetThreadsStarted() {
    return FaceGenManagerDetail::g_threadsStarted;
}

zk_uint32 FaceGenManager::GetThreadsRunning() {
    return FaceGenManagerDetail::g_threadsRunning;
}

// ---- Lifecycle ------------------------------------------------------------------------------

bool FaceGenManager::Start() {
    namespace detail = FaceGenManagerDetail;
    ZKKR::ZKAllocator* control = GetControlAllocator();
    // A model cache that already exists marks an earlier Start; refusing here keeps a second call
    // from replacing lists that may be in use.
    if (control == nullptr || m_modelCache != nullptr) return false;
    m_geometry.pending = detail::NewList<JobEntry>(control);
    m_geometry.active = detail::NewList<JobEntry>(control);
    m_geometry.deletion = detail::NewList<void*>(control);
    m_texture.pending = detail::NewList<JobEntry>(control);
    m_texture.active = detail::NewList<JobEntry>(control);
    m_texture.deletion = detail::NewList<void*>(control);
    m_modelCache = detail::NewList<CacheEntry>(control);
    m_faceGenCache = detail::NewList<CacheEntry>(control);
    SetFaceGenAllocatorForMode(m_mode);
    // The locks must exist before the thread starts, because its first job message takes them.
    m_requestLock.Create();
    m_geometryLock.Create();
    m_textureLock.Create();
    ZKKR::ZKThread* thread = new (control) ZKKR::ZKThread(this, 0, kThreadStackSize, kThreadWorkgroup,
                                                          "FaceGenManager::Thread", kThreadTemporaryHeapSize);
    if (thread == nullptr) return false;
    // An id of 0 counts as a thread that could not be made. The manager is detached and the object
    // deleted, and m_thread stays null, so StopThread and PostMessageId return at once.
    if (thread->GetThreadId() == 0) {
        thread->SetRunnable(nullptr);
        ZKKR::DeleteObject(thread, control);
        return false;
    }
    thread->Start();
    thread->SetPriority(kThreadPriorityIndex);
    m_thread = thread;
    ++detail::g_threadsStarted;
    ++detail::g_threadsRunning;
    return true;
}

void FaceGenManager::LoadFaceEditData(AppResourceManager* resources) {
    // Set before the null check, so the FaceGen heap becomes the allocator even when there is
    // nothing to load from. Begin chooses again by mode.
    SetFaceGenAllocator(m_faceGenHeap);
    if (resources == nullptr) return;
    ZKTX::ZKWString path;
    GameDataPath::FaceGenResidentBinder(path);
    m_residentBinder.Assign(resources->GetAppFgResourceObject(path.c_str(), m_faceGenHeap, 0));
    ZKTX::ZKWString binder;
    GameDataPath::FacePresetBinder(binder);
    for (zk_int32 i = 0; i < kPresetCount; ++i) {
        ZKTX::ZKWString entry;
        // The index is padded to two digits: preset 3 is the entry NetworkTest_Preset03.bin.
        // Nothing waits for the load here; GetPreset checks the load state each time it is asked.
        entry.format(u"NetworkTest_Preset%02d.bin", i);
        m_presets[i].Assign(
            resources->GetBinderMemoryResourceObject(binder.c_str(), entry.c_str(), m_faceGenHeap, nullptr));
    }
    ZKKR::ZKAllocator* regulation = GetHeapAllocator(FaceGenManagerDetail::kRegulationHeapId);
    for (zk_int32 i = 0; i < kFaceEditTableCount; ++i) {
        ZKTX::ZKWString table;
        GameDataPath::FaceEditParam(i, table);
        m_faceEditTables[i].Hold(resources->GetParamFileResourceObject(table.c_str(), regulation, 0));
    }
}

void FaceGenManager::Begin() {
    // Before the first mode check m_mode is still kModeNone, which is not a full detail mode, so
    // this selects the FaceGen heap.
    SetFaceGenAllocatorForMode(m_mode);
    // Only the first call starts the machine: a second one would skip a state.
    if (m_state == kStateWaiting) m_state = kStateModeCheck;
}

// Takes at most one state step per call. After Begin, with the initial mode and request, the first
// call goes to preload, the second to loading, and the third reaches ready if every binder has
// finished by then.
void FaceGenManager::Update() {
    switch (m_state) {
        case kStateModeCheck:
            // With equal modes there is no preload. After a reload request in the same mode the
            // emptied caches therefore fill again only as names are looked up.
            if (m_mode == m_requestedMode) {
                m_state = kStateReady;
                break;
            }
            // The mode has to be set before the preload step, because it selects both the name
            // list and the heaps that Lookup uses.
            m_mode = m_requestedMode;
            SetFaceGenAllocatorForNewMode(m_mode);
            m_state = kStatePreload;
            break;
        case kStatePreload:
            PreloadResidentNames();
            m_state = kStateLoading;
            break;
        case kStateLoading:
            if (AreCachesLoaded()) m_state = kStateReady;
            break;
        case kStateReady: {
            // A released job the thread may still step reads binders of the caches.
            if (m_hold.load(std::memory_order_acquire) || HasReleasedJobs()) break;
            const bool modeChanges = m_mode != m_requestedMode;
            if (!modeChanges && !m_reloadRequest) break;
            // Leaving a full detail mode empties both caches: going from full to low drops models
            // and FaceGen binders alike. Going from low to full drops only the FaceGen binders,
            // unless a reload asked for everything.
            const bool both =
                m_releaseAllRequest || (modeChanges && FaceGenManagerDetail::IsFullDetail(m_mode));
            if (both) EmptyCache(m_modelCache);
            EmptyCache(m_faceGenCache);
            m_reloadRequest = false;
            m_releaseAllRequest = false;
            m_state = kStateModeCheck;
            break;
        }
        case kStateHeld:
            // The hold flag alone is not enough: the thread may still be inside a step that began
            // under the hold, and emptying the cache would then take binders away from the job it
            // is stepping.
            if (m_hold.load(std::memory_order_acquire) || m_threadBusy.load(std::memory_order_acquire) ||
                HasReleasedJobs())
                break;
            // Only kModeFull gives its FaceGen binders back after each hold; the other modes keep
            // them. The next lookup of such a name loads it again and returns the state to
            // loading.
            if (m_mode == kModeFull) EmptyCache(m_faceGenCache);
            m_state = kStateReady;
            break;
        default:
            break;
    }
    // Reaping runs after the state step, whatever the state. A released job that blocks the held
    // state in this call can be destroyed here, so the next call may move on.
    ReapJobs(m_geometry);
    ReapJobs(m_texture);
}

void FaceGenManager::Draw(IDrawContext* context) {
    if (!m_bakeRequest.load(std::memory_order_acquire) || m_texture.active == nullptr) return;
    // The main thread does not wait for a step in progress: if the lock is taken, the request
    // stays set and a later Draw tries again.
    if (m_textureLock.TryLock() != ZKKR::kSyncSuccess) return;
    // Cleared before the loop, so a request raised while the jobs bake is kept for a later Draw
    // instead of being wiped out.
    m_bakeRequest.store(false, std::memory_order_release);
    for (JobEntry& entry : *m_texture.active) static_cast<FaceGenTexture*>(entry.job)->Bake(context);
    m_textureLock.Unlock();
}

void FaceGenManager::RequestStop() {
    if (m_thread == nullptr || m_quitPosted.load(std::memory_order_acquire)) return;
    // The flag is set after the post, not before, because PostMessageId refuses every message once
    // it sees the flag.
    PostMessageId(kMessageQuit);
    m_quitPosted.store(true, std::memory_order_release);
}

void FaceGenManager::Finalize() {
    // StopThread deletes the thread object through the control heap, hence the check. Jobs, caches
    // and job lists stay until the destructor, where a second StopThread finds m_thread null and
    // returns.
    if (m_controlHeap.IsLive()) StopThread();
    for (ResourceObjectRef& preset : m_presets) preset.Assign(nullptr);
    for (CheckedParamTable& table : m_faceEditTables) table.Release();
}

void FaceGenManager::StopThread() {
    if (m_thread == nullptr) return;
    // A message posted after the thread ended would never be answered: the quit goes once.
    RequestStop();
    // The thread object may be deleted only after this wait, since Run is using the message port
    // until it answers the quit.
    m_thread->Wait(ZKKR::kSyncInfinite);
    ZKKR::DeleteObject(m_thread, m_controlHeap.GetAllocator());
    m_thread = nullptr;
    --FaceGenManagerDetail::g_threadsRunning;
}

// ---- Queries --------------------------------------------------------------------------------

bool FaceGenManager::HasReleasedJobs() const {
    // RunJobs never touches the deletion lists, so they are read here without a lock.
    for (const JobLists* lists : {&m_geometry, &m_texture})
        if (lists->deletion != nullptr && !lists->deletion->empty()) return true;
    return false;
}

bool FaceGenManager::IsBusy() const {
    // A face that starts before a released job is reaped would have the thread step that job
    // again under its hold.
    if (m_state != kStateReady || m_mode != m_requestedMode || HasReleasedJobs()) return true;
    // Covers a hold taken outside the ready state: the state can then arrive at ready with the
    // flag still raised, and a second face must not start.
    return m_hold.load(std::memory_order_acquire);
}

void FaceGenManager::SetHold(bool held) {
    m_hold.store(held, std::memory_order_release);
    // A hold taken while binders are still loading leaves the state alone; once ready is reached,
    // the raised flag itself keeps Update from emptying the caches. Dropping the hold changes no
    // state here, as Update leaves the held state when the thread is idle.
    if (held && m_state == kStateReady) m_state = kStateHeld;
}

void FaceGenManager::RequestReload(bool releaseAll) {
    // Only notes the wish; Update acts on it in the ready state. A request to release everything
    // is not weakened by a later call with false, because both flags are cleared together when
    // they are served.
    m_reloadRequest = true;
    if (releaseAll) m_releaseAllRequest = true;
}

ZKKR::ZKAllocator* FaceGenManager::GetControlAllocator() {
    return m_controlHeap.IsLive() ? m_controlHeap.GetAllocator() : nullptr;
}

ZKKR::ZKAllocator* FaceGenManager::GetJobAllocator() const {
    // Own-copies mode uses the FaceGen heap here, although it counts as full detail elsewhere.
    // Since the mode can change during a job's life, each job entry records its allocator and is
    // freed through that one.
    return m_mode == kModeFull ? FaceGenManagerDetail::GlobalHeap() : m_faceGenHeap;
}

zk_int8 FaceGenManager::GetCoefficientLimit(zk_uint32 index) const {
    return index < kCoefficientLimitCount ? m_coefficientLimits[index] : 0;
}

// Answers null for an index out of range, an entry not loaded yet or one shorter than
// kPresetMinimumSize. The bytes belong to the resource, so the pointer must not be used after
// Finalize drops the presets.
const zk_uint8* FaceGenManager::GetPreset(zk_int32 index) const {
    if (index < 0 || index >= kPresetCount) return nullptr;
    const auto* entry = static_cast<const BinderMemoryResourceObject*>(m_presets[index].Get());
    if (entry == nullptr || entry->GetLoadState() != kResourceLoadLoaded) return nullptr;
    const Memory& memory = entry->GetMemory();
    if (memory.GetData() == nullptr || memory.GetSize() < kPresetMinimumSize) return nullptr;
    return static_cast<const zk_uint8*>(memory.GetData());
}

const void* FaceGenManager::FindFaceEditParam(zk_uint32 rowId) const {
    return m_faceEditTables[kTableFaceEditParam].FindRow(rowId);
}

const void* FaceGenManager::FindRacePreset(zk_uint32 rowId) const {
    return m_faceEditTables[kTableRacePreset].FindRow(rowId);
}

const void* FaceGenManager::FindMontageCamera(zk_uint32 rowId) const {
    return m_faceEditTables[kTableMontageCamera].FindRow(rowId);
}

zk_size_t FaceGenManager::GetFaceEditParamRowBytes(const void* row) const {
    return m_faceEditTables[kTableFaceEditParam].View().GetRowBytes(row);
}

zk_size_t FaceGenManager::GetRacePresetRowBytes(const void* row) const {
    return m_faceEditTables[kTableRacePreset].View().GetRowBytes(row);
}

const FaceGenCtlData* FaceGenManager::GetResidentCtlData() const {
    const auto* binder = static_cast<const AppFgResourceObject*>(m_residentBinder.Get());
    if (binder == nullptr || !binder->IsLoaded() || binder->GetControlSet() == nullptr) return nullptr;
    return binder->GetControlSet()->GetData();
}

// The mask is the first mean image of the resident binder's face model set. It is null until that
// binder is loaded, and also when the image has no pixels.
const FaceGenImageRGB* FaceGenManager::GetBlendMask() const {
    const auto* binder = static_cast<const AppFgResourceObject*>(m_residentBinder.Get());
    if (binder == nullptr || !binder->IsLoaded() || binder->GetFaceModelSet() == nullptr) return nullptr;
    const FaceGenSam* set = binder->GetFaceModelSet();
    if (set->GetMeanImageCount() == 0 || set->GetMeanImage(0) == nullptr) return nullptr;
    const FaceGenImageRGB* mask = set->GetMeanImage(0)->GetImage();
    return mask != nullptr && mask->GetPixels() != nullptr ? mask : nullptr;
}

bool FaceGenManager::IsThreadRunning() const {
    // Waiting for 0 only polls: a wait that succeeds means the thread has ended.
    return m_thread != nullptr && m_thread->IsStarted() && !m_thread->Wait(0);
}

// ---- Resident caches ------------------------------------------------------------------------

AppFgResource* FaceGenManager::GetResidentModel(const zk_wchar* name) {
    // A result that is not null carries a reference for the caller, who has to Unref it; the cache
    // keeps its own. The same holds for GetResidentFaceGen.
    return Lookup(m_modelCache, name, false);
}

AppFgResource* FaceGenManager::GetResidentFaceGen(const zk_wchar* name) {
    return Lookup(m_faceGenCache, name, true);
}

AppFgResource* FaceGenManager::Lookup(Cache* cache, const zk_wchar* name, bool faceGenCache) {
    namespace detail = FaceGenManagerDetail;
    if (cache == nullptr || name == nullptr) return nullptr;
    // The caches keep names of 31 characters at most; a longer one is refused rather than cut.
    const zk_size_t length = ResourceName::Length(name);
    if (length > kCacheNameCapacity) return nullptr;
    // The cache is sorted without regard to case, and this search relies on that order. For a
    // missing name it yields the place where inserting keeps the order, so search and equality
    // test must go on ignoring case alike.
    CacheEntry* place = std::lower_bound(cache->begin(), cache->end(), name,
                                         [](const CacheEntry& entry, const zk_wchar* key) {
                                             return ResourceName::CompareNoCase(entry.name, key) < 0;
                                         });
    if (place != cache->end() && ResourceName::EqualNoCase(place->name, name)) {
        place->resource->AddRef();
        return place->resource;
    }
    // In low mode every heap passed below is the FaceGen heap. In the other modes a model has the
    // FaceGen heap as owner and the global heap for its third argument, while a FaceGen binder has
    // the global heap for both.
    ZKKR::ZKAllocator* low = m_faceGenHeap;
    ZKKR::ZKAllocator* data = m_mode == kModeLow ? low : detail::GlobalHeap();
    ZKKR::ZKAllocator* owner = faceGenCache ? data : low;
    AppFgResource* resource = AppFgResource::Create(owner, low, faceGenCache ? owner : data);
    if (resource == nullptr) return nullptr;
    // This reference becomes the cache's own. Until the insert succeeds it belongs to this
    // function, so both failure paths give it back.
    resource->AddRef();
    if (!resource->Load(name)) {
        resource->Unref();
        return nullptr;
    }
    // Zeroing the entry first supplies the terminator behind the copied name.
    CacheEntry entry = {};
    for (zk_size_t i = 0; i < length; ++i) entry.name[i] = name[i];
    entry.resource = resource;
    // The place found by the search is used here, so nothing in between may change this cache.
    if (cache->TryInsert(place, &entry, &entry + 1) == nullptr) {
        resource->Unref();
        return nullptr;
    }
    // The new binder may still be loading, so ready falls back to loading and IsBusy answers true
    // until Update finds the caches loaded. In other states, such as preload or held, the state is
    // left alone.
    if (m_state == kStateReady) m_state = kStateLoading;
    resource->AddRef();
    return resource;
}

void FaceGenManager::EmptyCache(Cache* cache) {
    if (cache == nullptr) return;
    // Gives up the cache's reference only; a resource that a caller still holds a reference to
    // outlives the cache entry.
    for (CacheEntry& entry : *cache) entry.resource->Unref();
    cache->clear();
}

bool FaceGenManager::AreCachesLoaded() const {
    for (const Cache* cache : {m_modelCache, m_faceGenCache}) {
        if (cache == nullptr) continue;
        for (const CacheEntry& entry : *cache) {
            // A binder that failed (or that the resource manager never made) will not load: it
            // counts as done, so that it does not hold every face back.
            const ResourceObject* object = entry.resource->GetResourceObject();
            if (object != nullptr && object->GetLoadState() != kResourceLoadLoaded &&
                object->GetLoadState() != kResourceLoadFailed)
                return false;
        }
    }
    return true;
}

zk_size_t FaceGenManager::GetModelCacheSize() const {
    return m_modelCache != nullptr ? m_modelCache->size() : 0;
}

zk_size_t FaceGenManager::GetFaceGenCacheSize() const {
    return m_faceGenCache != nullptr ? m_faceGenCache->size() : 0;
}

const zk_wchar* FaceGenManager::GetModelCacheName(zk_size_t index) const {
    // The name lies in the cache's storage and is good only until the cache changes. An index past
    // the end gives an empty text, not null.
    return index < GetModelCacheSize() ? (*m_modelCache)[index].name : u"";
}

const zk_wchar* FaceGenManager::GetFaceGenCacheName(zk_size_t index) const {
    return index < GetFaceGenCacheSize() ? (*m_faceGenCache)[index].name : u"";
}

void FaceGenManager::SetFaceGenAllocatorForMode(zk_int32 mode) {
    SetFaceGenAllocator(FaceGenManagerDetail::IsFullDetail(mode) ? FaceGenManagerDetail::GlobalHeap()
                                                                  : m_faceGenHeap);
}

void FaceGenManager::SetFaceGenAllocatorForNewMode(zk_int32 mode) {
    // Unlike Begin, a mode taken from a request that names no known mode keeps the allocator.
    if (FaceGenManagerDetail::IsFullDetail(mode)) {
        SetFaceGenAllocator(FaceGenManagerDetail::GlobalHeap());
    } else if (mode == kModeLow) {
        SetFaceGenAllocator(m_faceGenHeap);
    }
}

void FaceGenManager::PreloadResidentNames() {
    const FaceGenManagerDetail::NameList models = FaceGenManagerDetail::ModelNames(m_mode);
    // Each lookup hands out a reference that is returned at once, so the cache's reference alone
    // keeps the binder resident. A name that fails to load is skipped.
    for (zk_size_t i = 0; i < models.count; ++i)
        if (AppFgResource* resource = GetResidentModel(models.names[i])) resource->Unref();
    const FaceGenManagerDetail::NameList faceGen = FaceGenManagerDetail::FaceGenNames(m_mode);
    for (zk_size_t i = 0; i < faceGen.count; ++i)
        if (AppFgResource* resource = GetResidentFaceGen(faceGen.names[i])) resource->Unref();
}

// ---- Jobs -----------------------------------------------------------------------------------

FaceGenGeometry* FaceGenManager::CreateGeometryJob(FaceGenParameter* parameters, const FaceGenSam* modelSet,
                                                   zk_int32 triIndex, zk_int32 egmIndex) {
    ZKKR::ZKAllocator* allocator = GetJobAllocator();
    if (m_geometry.pending == nullptr || allocator == nullptr) return nullptr;
    FaceGenGeometry* job =
        new (allocator) FaceGenGeometry(allocator, parameters, modelSet, triIndex, egmIndex);
    if (job == nullptr) return nullptr;
    if (!AppendPending(m_geometry, job, allocator)) {
        ZKKR::DeleteObject(job, allocator);
        return nullptr;
    }
    return job;
}

void FaceGenManager::PostGeometryJob(FaceGenGeometry* job) {
    if (job == nullptr) return;
    // The request is made before the message goes out, so the thread finds it when it handles that
    // message. PostTextureJob keeps the same order.
    job->Request();
    PostMessageId(kMessageGeometry);
}

void FaceGenManager::ReleaseGeometryJob(FaceGenGeometry* job) {
    ReleaseJob(m_geometry, job);
}

FaceGenTexture* FaceGenManager::CreateTextureJob(const FaceGenTextureSetup& setup) {
    ZKKR::ZKAllocator* allocator = GetJobAllocator();
    if (m_texture.pending == nullptr || allocator == nullptr) return nullptr;
    // The block is allocated by hand to get 16-byte alignment, and the job is then constructed in
    // place.
    void* block = allocator->AllocateAligned(sizeof(FaceGenTexture), 16);
    if (block == nullptr) return nullptr;
    FaceGenTexture* job = new (block) FaceGenTexture(allocator, setup, this);
    if (!AppendPending(m_texture, job, allocator)) {
        ZKKR::DeleteObject(job, allocator);
        return nullptr;
    }
    return job;
}

void FaceGenManager::PostTextureJob(FaceGenTexture* job) {
    if (job == nullptr) return;
    job->Request();
    PostMessageId(kMessageTexture);
}

void FaceGenManager::WakeTextureThread() {
    PostMessageId(kMessageTexture);
}

void FaceGenManager::ReleaseTextureJob(FaceGenTexture* job) {
    ReleaseJob(m_texture, job);
}

zk_size_t FaceGenManager::GetLiveGeometryJobCount() const {
    return CountJobs(m_geometry);
}

zk_size_t FaceGenManager::GetLiveTextureJobCount() const {
    return CountJobs(m_texture);
}

zk_size_t FaceGenManager::CountJobs(const JobLists& lists) const {
    if (lists.pending == nullptr) return 0;
    // The thread changes the active list only while it also holds the request lock (moving the
    // pending jobs in); every other change is made by the main thread itself. Under the request
    // lock both lists are therefore still, even while the thread steps the active jobs.
    ZKKR::ScopedLock lock(m_requestLock);
    // A job waiting in the deletion list is still in the active list, so it counts as live until
    // it is reaped.
    return lists.pending->size() + lists.active->size();
}

bool FaceGenManager::AppendPending(JobLists& lists, void* job, ZKKR::ZKAllocator* allocator) {
    ZKKR::ScopedLock lock(m_requestLock);
    return lists.pending->TryPushBack(JobEntry{job, allocator});
}

void FaceGenManager::ReleaseJob(JobLists& lists, void* job) {
    namespace detail = FaceGenManagerDetail;
    if (job == nullptr || lists.pending == nullptr) return;
    JobEntry found = {nullptr, nullptr};
    {
        // The scope ends this lock before the active list's lock is tried. RunJobs takes the two
        // in the opposite order, active first, so they must not be nested here.
        ZKKR::ScopedLock lock(m_requestLock);
        if (JobEntry* entry = detail::FindJob(lists.pending, job)) {
            found = *entry;
            lists.pending->erase(entry);
        }
    }
    if (found.job == nullptr) {
        // A job no longer pending has moved to the active list. TryLock keeps the main thread from
        // waiting for a whole round of steps; if it fails, the job stays active and IsBusy answers
        // true until ReapJobs removes it.
        if (lists.lock->TryLock() != ZKKR::kSyncSuccess) {
            // The thread works on the active list: the job goes at a later reap.
            lists.deletion->TryPushBack(job);
            return;
        }
        if (JobEntry* entry = detail::FindJob(lists.active, job)) {
            found = *entry;
            lists.active->erase(entry);
        }
        lists.lock->Unlock();
    }
    // A job found in neither list is ignored. One that was found is destroyed outside the locks,
    // which is possible because the thread can no longer reach it once it is erased.
    if (found.job == nullptr) return;
    lists.destroy(found.job);
    ZKKR::HeapDelete(found.job, found.allocator);
}

void FaceGenManager::ReapJobs(JobLists& lists) {
    if (lists.deletion == nullptr || lists.deletion->empty()) return;
    if (lists.lock->TryLock() != ZKKR::kSyncSuccess) return;
    for (void* job : *lists.deletion) {
        // The job is looked up again, so a pointer queued twice is destroyed once: the second
        // search finds nothing.
        if (JobEntry* entry = FaceGenManagerDetail::FindJob(lists.active, job)) {
            const JobEntry found = *entry;
            lists.active->erase(entry);
            lists.destroy(found.job);
            ZKKR::HeapDelete(found.job, found.allocator);
        }
    }
    lists.deletion->clear();
    lists.lock->Unlock();
}

void FaceGenManager::DestroyAllJobs(JobLists& lists) {
    // Takes no lock and may run only after the thread has ended. Jobs queued for deletion are
    // still in the active list and are destroyed there, so the deletion list is merely cleared.
    for (JobList* list : {lists.pending, lists.active}) {
        if (list == nullptr) continue;
        for (const JobEntry& entry : *list) {
            lists.destroy(entry.job);
            ZKKR::HeapDelete(entry.job, entry.allocator);
        }
        list->clear();
    }
    if (lists.deletion != nullptr) lists.deletion->clear();
}

// ---- The thread -----------------------------------------------------------------------------

void FaceGenManager::PostMessageId(zk_int32 id) {
    // The thread may already have ended at the quit: a later message would never be answered,
    // and its block would stay on the message heap. Texture jobs wake the thread from the thread
    // itself, whose own messages behind the quit are answered as it ends.
    if (m_thread == nullptr || m_quitPosted.load(std::memory_order_acquire)) return;
    void* block = ZKKR::GetThreadMessageAllocator()->Allocate(sizeof(ZKKR::ZKThreadMessage));
    if (block == nullptr) return;
    ZKKR::ZKThreadMessage* message = new (block) ZKKR::ZKThreadMessage(id);
    // The message carries its own block, which stays on the message heap until the message is
    // answered; that is why Run has to answer every message, whatever its id.
    message->SetData(block);
    m_thread->PostMessage(message);
}

void FaceGenManager::Run(ZKKR::ZKThreadMessagePort& port) {
    for (;;) {
        ZKKR::ZKThreadMessage* message = port.Receive(true);
        if (message == nullptr) continue;
        // The id is copied because the message must not be read after the reply, yet the quit test
        // comes after it.
        const zk_int32 id = message->GetMessageId();
        if (id == kMessageTexture || id == kMessageGeometry) {
            // Raised before any job is touched and lowered only after RunJobs returns, so Update
            // does not leave the held state in the middle of a step.
            m_threadBusy.store(true, std::memory_order_release);
            RunJobs(id == kMessageTexture ? m_texture : m_geometry, id == kMessageTexture);
        }
        m_threadBusy.store(false, std::memory_order_release);
        ZKKR::ReplyThreadMessage(message);
        if (id == kMessageQuit) return;
    }
}

void FaceGenManager::RunJobs(JobLists& lists, bool texture) {
    if (lists.pending == nullptr) return;
    // The active list is taken before the pending jobs move into it, so that the main thread,
    // which searches it under the same lock, never sees a job between the two lists.
    ZKKR::ScopedLock active(*lists.lock);
    {
        ZKKR::ScopedLock request(m_requestLock);
        if (!lists.pending->empty()) {
            // If the active list cannot grow, the pending jobs stay where they are and the next
            // message of this kind tries again. The request lock covers only this move, so
            // creating a job does not wait for the steps below.
            if (lists.active->TryInsert(lists.active->end(), lists.pending->begin(), lists.pending->end()) !=
                nullptr)
                lists.pending->clear();
        }
    }
    // One message steps every active job of its kind, not just the job it was posted for, and jobs
    // stay in the list until they are released.
    for (JobEntry& entry : *lists.active) {
        if (texture) {
            // The hold is read for each job, so dropping it stops the texture jobs not yet reached
            // in this round. Geometry jobs run with or without a hold.
            if (m_hold.load(std::memory_order_acquire)) static_cast<FaceGenTexture*>(entry.job)->Step();
        } else {
            static_cast<FaceGenGeometry*>(entry.job)->Run();
        }
    }
}
