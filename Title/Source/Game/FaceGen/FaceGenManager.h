// The face generation service of the game world: the thread "FaceGenManager::Thread" on which
// geometry and texture jobs run, the two caches of resident face binders the face controllers
// share, the mode that decides which binders are resident and which heap face data comes from,
// the eight face-edit parameter tables and the nine preset faces.
//
// Contract: every public operation runs on the main thread; the thread only runs Run and the job
// steps it calls. The main thread never waits for a job step: releasing a job, reaping released
// jobs and the bake pass only try the job locks and otherwise defer to a later frame. A controller
// that generates a face waits until IsBusy is false in its mode, holds the manager for the whole
// generation and polls its jobs each frame. The manager's bookkeeping lives on its own
// "FaceGenControl" heap (0x48000 bytes, carved from the "FaceGen Heap"); a lookup costs one
// binary search of its cache, a cache miss one resource request.
//
// Locks: the request lock guards the pending lists, each kind's job lock its active list. The
// thread takes a job lock and then, inside it, the request lock while it moves the pending jobs
// into the active list; holding both for the move means the main thread, which looks for a job
// in the pending list and then in the active one, never misses one between the two. This cannot
// deadlock: the main thread takes the request lock alone and only ever tries a job lock (never
// waiting), and never holds the request lock while it tries one. The thread changes an active
// list only under both locks, so the request lock alone keeps both lists still for a count.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"

class AppFgResource;
class AppResourceManager;
class FaceGenGeometry;
class FaceGenImageRGB;
class FaceGenParameter;
class FaceGenSam;
class FaceGenTexture;
class IDrawContext;
struct FaceGenCtlData;
struct FaceGenTextureSetup;

class FaceGenManager : public ZKKR::ZKRunnable {
public:
    static constexpr zk_int32 kFaceGenHeapId = 25;
    static constexpr zk_uint32 kControlHeapSize = 0x48000;
    static constexpr zk_uint32 kThreadStackSize = 0x4000;
    static constexpr zk_int32 kThreadTemporaryHeapSize = 2048;
    static constexpr zk_int32 kThreadWorkgroup = 3;
    // The thread's priority index (priority value 2).
    static constexpr zk_int32 kThreadPriorityIndex = 5;
    static constexpr zk_int32 kFaceEditTableCount = 8;
    static constexpr zk_int32 kPresetCount = 9;
    // The face record a preset file holds; a shorter file is not handed out.
    static constexpr zk_size_t kPresetMinimumSize = 162;
    // A montage camera row: the field of view, the eye offset and the target offset (seven
    // 32-bit floats), read by the preview camera. A table of shorter rows is refused.
    static constexpr zk_size_t kMontageCameraRowSize = 28;
    // Longest resident name the caches keep.
    static constexpr zk_size_t kCacheNameCapacity = 31;
    // GS lower, GS upper, GA lower, GA upper, TS lower, TS upper.
    static constexpr zk_uint32 kCoefficientLimitCount = 6;

    enum MessageId : zk_int32 { kMessageTexture = 0, kMessageGeometry = 1, kMessageQuit = 2 };
    // 0 full detail, 1 low detail ("_L" names, data on the FaceGen heap), 2 full detail with
    // vertex copies of the controllers' own.
    enum Mode : zk_int32 { kModeNone = -1, kModeFull = 0, kModeLow = 1, kModeFullOwnCopies = 2 };
    enum State : zk_int32 {
        kStateWaiting = 0,
        kStateModeCheck = 1,
        kStatePreload = 2,
        kStateLoading = 3,
        kStateReady = 4,
        kStateHeld = 5,
    };
    enum FaceEditTable : zk_int32 {
        kTableFaceEditParam = 0,
        kTableRacePreset = 1,
        kTableMontageCamera = 7,
    };

    // faceGenHeap: the allocator of the "FaceGen Heap" (application heap 25), whose heap object
    // gives the control heap its block. Without that heap object the manager has no control heap
    // and Start fails.
    explicit FaceGenManager(ZKKR::ZKAllocator* faceGenHeap);
    ~FaceGenManager() override;
    FaceGenManager(const FaceGenManager&) = delete;
    FaceGenManager& operator=(const FaceGenManager&) = delete;

    // The manager that exists (the one most recently constructed and not yet destroyed), or null.
    static FaceGenManager* GetInstance();

    // ---- Lifecycle, in the game manager's order --------------------------------------------
    // Lists, caches, locks and the thread; false (no thread) without a control heap or when the
    // thread cannot be made.
    bool Start();
    // Requests the resident binder, the nine presets and the eight face-edit tables from the
    // resource manager (nothing without one).
    void LoadFaceEditData(AppResourceManager* resources);
    // From state 0 to 1, with the FaceGen allocator of the current mode.
    void Begin();
    // The state machine, then the reaping of released jobs.
    void Update();
    // The bake pass of the active texture jobs while one asked for it.
    void Draw(IDrawContext* context);
    // Posts the quit message (once); nothing is posted to the thread after it.
    void RequestStop();
    // Joins the thread (posting the quit message if not yet done) and lets go of the tables and
    // presets.
    void Finalize();

    // ---- Queries and requests --------------------------------------------------------------
    bool IsBusy() const;
    void SetHold(bool held);
    bool IsHeld() const { return m_hold.load(std::memory_order_acquire); }
    void RequestMode(zk_int32 mode) { m_requestedMode = mode; }
    zk_int32 GetMode() const { return m_mode; }
    zk_int32 GetRequestedMode() const { return m_requestedMode; }
    zk_int32 GetState() const { return m_state; }
    // State 4 then empties the FaceGen cache, with releaseAll also the model cache.
    void RequestReload(bool releaseAll);
    ZKKR::ZKAllocator* GetControlAllocator();
    ZKKR::ZKAllocator* GetJobAllocator() const;
    ZKKR::ZKAllocator* GetFaceGenHeap() const { return m_faceGenHeap; }
    // Limit index 0 to 5 (0 beyond).
    zk_int8 GetCoefficientLimit(zk_uint32 index) const;

    // The loaded bytes (at least kPresetMinimumSize) of preset file index 0 to 8, else null.
    const zk_uint8* GetPreset(zk_int32 index) const;
    // Rows of tables 0, 1 and 7; null when the table is not loaded or has no such row.
    const void* FindFaceEditParam(zk_uint32 rowId) const;
    const void* FindRacePreset(zk_uint32 rowId) const;
    const void* FindMontageCamera(zk_uint32 rowId) const;
    // The bytes a row of the face-edit parameter table or of the race preset table owns (0 for a
    // row not inside it): their readers check the fields they read against it.
    zk_size_t GetFaceEditParamRowBytes(const void* row) const;
    zk_size_t GetRacePresetRowBytes(const void* row) const;
    // The control set of the loaded resident binder, or null.
    const FaceGenCtlData* GetResidentCtlData() const;
    // The blend mask of the face textures: the first mean image of the loaded resident binder's
    // face model set, or null (then every texel takes its channel's corner delta).
    const FaceGenImageRGB* GetBlendMask() const;
    ResourceObject* GetResidentBinder() const { return m_residentBinder.Get(); }

    // Cached resident binders. The answer carries one reference for the caller (Unref it); null
    // for a null name, a name longer than 31 characters and a binder whose load cannot start.
    // Names match in any letter case.
    AppFgResource* GetResidentModel(const zk_wchar* name);
    AppFgResource* GetResidentFaceGen(const zk_wchar* name);
    zk_size_t GetModelCacheSize() const;
    zk_size_t GetFaceGenCacheSize() const;
    // The cached names in their order (empty names beyond the end), for the run report and tests.
    const zk_wchar* GetModelCacheName(zk_size_t index) const;
    const zk_wchar* GetFaceGenCacheName(zk_size_t index) const;

    // ---- Jobs ------------------------------------------------------------------------------
    // Made on the job allocator and listed as pending; null before Start or without memory.
    FaceGenGeometry* CreateGeometryJob(FaceGenParameter* parameters, const FaceGenSam* modelSet,
                                       zk_int32 triIndex, zk_int32 egmIndex);
    void PostGeometryJob(FaceGenGeometry* job);
    void ReleaseGeometryJob(FaceGenGeometry* job);
    FaceGenTexture* CreateTextureJob(const FaceGenTextureSetup& setup);
    void PostTextureJob(FaceGenTexture* job);
    void WakeTextureThread();
    void ReleaseTextureJob(FaceGenTexture* job);
    // Set by a texture job that needs its bake pass (from the face generation thread).
    void RequestBake() { m_bakeRequest.store(true, std::memory_order_release); }
    // Jobs made and not yet destroyed (main thread; safe while the thread runs).
    zk_size_t GetLiveGeometryJobCount() const;
    zk_size_t GetLiveTextureJobCount() const;

    // The thread exists and has not ended.
    bool IsThreadRunning() const;
    // Of the whole process (main thread): face generation threads started, and those started and
    // not yet joined.
    static zk_uint32 GetThreadsStarted();
    static zk_uint32 GetThreadsRunning();
    const ZKKR::ZKThread* GetThread() const { return m_thread; }
    HeapMemory& GetControlHeap() { return m_controlHeap; }

    // The thread body: messages one at a time in posting order until the quit message.
    void Run(ZKKR::ZKThreadMessagePort& port) override;

private:
    friend struct FaceGenManagerTestAccess;

    struct CacheEntry {
        zk_wchar name[kCacheNameCapacity + 1];
        AppFgResource* resource;
    };
    typedef ZKUT::PODVector<CacheEntry> Cache;
    // A job with the heap it was made on (the job allocator may change with the mode meanwhile).
    struct JobEntry {
        void* job;
        ZKKR::ZKAllocator* allocator;
    };
    typedef ZKUT::PODVector<JobEntry> JobList;
    typedef ZKUT::PODVector<void*> DeletionList;
    // One kind of job: the pending list (request lock), the active list (its own lock) and the
    // jobs released while the thread worked on the active list.
    struct JobLists {
        JobList* pending = nullptr;
        JobList* active = nullptr;
        DeletionList* deletion = nullptr;
        ZKKR::ZKPlainLightMutex* lock = nullptr;
        void (*destroy)(void* job) = nullptr;
    };

    AppFgResource* Lookup(Cache* cache, const zk_wchar* name, bool faceGenCache);
    void EmptyCache(Cache* cache);
    bool AreCachesLoaded() const;
    // Modes 0 and 2: "GlobalHeap"; any other: the FaceGen heap.
    void SetFaceGenAllocatorForMode(zk_int32 mode);
    // Modes 0 and 2: "GlobalHeap"; mode 1: the FaceGen heap; any other leaves it.
    void SetFaceGenAllocatorForNewMode(zk_int32 mode);
    void PreloadResidentNames();

    bool AppendPending(JobLists& lists, void* job, ZKKR::ZKAllocator* allocator);
    void ReleaseJob(JobLists& lists, void* job);
    void ReapJobs(JobLists& lists);
    void DestroyAllJobs(JobLists& lists);
    // Jobs released while the thread worked on their active list and not yet reaped: until they
    // are, the caches keep every binder and no face takes the hold.
    bool HasReleasedJobs() const;
    zk_size_t CountJobs(const JobLists& lists) const;
    // Thread side: pending jobs join the active list, then every active job takes a step.
    void RunJobs(JobLists& lists, bool texture);
    // Posts unless the quit was (main thread and texture steps alike).
    void PostMessageId(zk_int32 id);
    void StopThread();

    ZKKR::ZKAllocator* m_faceGenHeap;
    RegularHeapMemory m_controlHeap;
    bool m_controlHeapRegistered;
    ZKKR::ZKThread* m_thread;
    std::atomic<bool> m_quitPosted;
    mutable ZKKR::ZKPlainLightMutex m_requestLock;
    ZKKR::ZKPlainLightMutex m_geometryLock;
    ZKKR::ZKPlainLightMutex m_textureLock;
    JobLists m_geometry;
    JobLists m_texture;
    std::atomic<bool> m_bakeRequest;
    zk_int32 m_state;
    zk_int32 m_mode;
    zk_int32 m_requestedMode;
    std::atomic<bool> m_hold;
    ResourceObjectRef m_residentBinder;
    Cache* m_modelCache;
    Cache* m_faceGenCache;
    bool m_reloadRequest;
    bool m_releaseAllRequest;
    std::atomic<bool> m_threadBusy;
    CheckedParamTable m_faceEditTables[kFaceEditTableCount];
    zk_int8 m_coefficientLimits[kCoefficientLimitCount];
    ResourceObjectRef m_presets[kPresetCount];
};
