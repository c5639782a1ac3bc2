// The sound manager over our event-system layer: the class 1 and class 6 handlers, the category
// table and its name rules, user categories, the dynamic-range (HDR) values, the name lists, the
// callbacks and the asynchronous file reads.
#pragma once

#include <atomic>

#include <string>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYDataManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYSoundManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundHandle.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFileObject.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYStreamPlayerSet.h"

namespace FMOD {
class ChannelGroup;
class Event;
class EventCategory;
class EventGroup;
class EventProject;
class EventSystem;
class System;
}  // namespace FMOD

namespace ZKLY {

class ILYCue;
class ILYEmitter;
class LYDynamicObjOctree;
class LYFmodCueBase;
class LYFmodEventGroupNode;
struct LYVector3;
class LYFmodPanner;
class LYStaticObjOctree;
class LYMixerList;
class LYMultiChannelData;
class LYRpcTable;

// The sub-managers the manager drives; each is owned by the manager from construction. A null
// entry gets the library's own.
struct LYSoundParts {
    LYCueManager* cues = nullptr;
    LYBankManager* banks = nullptr;
    LYFmodPanner* panner = nullptr;
    LYMixerList* mixer = nullptr;
    LYMultiChannelData* multiChannel = nullptr;
    LYRpcTable* rpcCategories = nullptr;
    LYStreamPlayerSet* streamChannels = nullptr;
};

class LYFmodSoundManager : public ILYSoundManager {
public:
    typedef void (*CycleCallback)(void* userValue);
    typedef zk_uint32 (*ProjectCallback)(const char* name, void* userValue, zk_uint32 code, zk_uint32 kind);
    // Answers true to open a file without the registration rule; given the name narrow and wide.
    typedef bool (*FileOpenHook)(const char* name, const zk_wchar* wideName);
    // Turns a sound's name into the stream bank id and the marker that hold it: fills marker (at
    // most markerCapacity bytes, the last one kept for the terminator) and bankId; false when the
    // sound is not streamed.
    typedef bool (*AuxCallback)(const char* name, char* marker, zk_uint32 markerCapacity, zk_uint32* bankId,
                                void* userValue);

    static constexpr zk_uint16 kAbsentId = 0xFFFF;
    static constexpr zk_uint16 kFirstUserCategoryId = 1000;

    struct Category {
        zk_int16 id;
        char* name;
        zk_uint32 nameLength;
        float volume;
        zk_uint8 enabled;
    };
    struct UserCategory {
        zk_int16 id;
        zk_uint32 nameLength;
        char* name;
        float value;
    };

    explicit LYFmodSoundManager(const LYSoundParts& parts = LYSoundParts());
    ~LYFmodSoundManager() override;

    // Cue creation, on the calling thread: the cue (and a new emitter) is built and registered
    // at once and its event bound by a message to the sound thread. Each answers the empty handle
    // and leaves nothing registered when it fails, except that a cue whose binding message the
    // ring refused is released by the sound thread in its next cycle.
    LYSoundHandle CreateCue(const char* name, const LYCueParams& params);
    LYSoundHandle CreateCue3D(const char* name, const LYVector3& position, const LYCueParams& params);
    LYSoundHandle CreateCueOnEmitter(const char* name, ILYEmitter* emitter, const LYCueParams& params);
    LYSoundHandle CreateCueFromSound(const char* name, const LYCueParams& params);
    LYSoundHandle CreateCueFromSound3D(const char* name, const LYVector3& position, const LYCueParams& params);
    // Reserved cues have no name and post nothing until bound.
    LYSoundHandle ReserveCue();
    LYSoundHandle ReserveCue3D(const LYVector3& position);
    LYSoundHandle ReserveCueOnEmitter(ILYEmitter* emitter);
    // False for a stale handle or when the binding message could not be posted.
    bool BindReservedCue(LYHandle cue, const char* name, const LYCueParams& params);
    bool BindReservedCueToSound(LYHandle cue, const char* name, const LYCueParams& params);

    // Event data handed over before start-up (owned by the manager from here on).
    void SetEventFileData(void* data, zk_uint32 size);

    // Drains the ring up to what it held at entry and hands each message to its class.
    virtual void ProcessMessages();
    virtual void HandleManagerMessage(const zk_uint8* message, zk_uint32 size);
    virtual void HandleStreamMessage(const zk_uint8* message, zk_uint32 size);
    // Class 3: the panner's emitter commands.
    virtual void HandleEmitterMessage(const zk_uint8* message, zk_uint32 size);
    // Class 1 operations 0 and 1: bind the cue to its event and prepare it, or release it when no
    // pack binds it. The sound form first hands the cue the sub-sound of its stream marker when
    // auxCallback2 names one, re-posting itself while the stream is still seeking.
    void BindCueEvent(const zk_uint8* message, zk_uint32 size);
    void BindCueSound(const zk_uint8* message, zk_uint32 size);
    void ApplyMixerData(void* block);
    void UnloadMixerDataOrRetry();
    void ApplyCategoryVolumeByName(const char* name, float volume);

    // Posted operations: false when the ring refused the message.
    bool SetMasterVolume(float volume);
    bool SetCategoryVolume(zk_uint16 id, float volume);
    bool SetRpcCategoryVolume(zk_uint16 id, float volume);
    bool LoadRpcSettings(const void* block);
    bool LoadMixerData(const void* block);
    bool UnloadMixerData();
    bool LoadMultiChannelData(const void* block);
    bool UnloadMultiChannelData();
    bool UnloadProjectByName(const char* name);
    bool ReleaseProjectByName(const char* name);
    bool CreateStreamChannels(zk_uint32 count, LYStreamCompletion completion);
    bool ReleaseStreamChannels(LYStreamCompletion completion);
    bool SetStreamChannelVolume(float volume);
    bool WriteStreamChannel(zk_uint32 index, const void* data, zk_uint32 size);

    // Stream buffer and speaker mode.
    void SetStreamBufferSize(zk_uint32 size);
    zk_uint32 GetStreamBufferSize() const { return streamBufferSize; }
    zk_int32 SetSpeakerMode(bool flag, zk_uint32 channels);
    zk_uint32 GetSpeakerMode() const { return speakerMode; }
    bool GetOutputHandle(void** handle);

    // Name lists, under settingsLock.
    bool AddLoadedName(const char* name);
    bool RemoveLoadedName(const char* name);
    void ClearLoadedNames();
    zk_uint32 GetLoadedNameCount() const { return static_cast<zk_uint32>(loadedNames.size()); }
    const char* GetLoadedName(zk_uint32 index) const;
    // "%d%d" of the low word of the entry's address and value; empty when index is past the list.
    void FormatLoadedName(std::string& out, zk_uint32 value, zk_uint32 index);
    bool HasSoundFile(const char* name);
    bool AddSoundFile(const char* path);
    // Drops the first entry equal to name + ".fsb"; false when there is none.
    bool RemoveSoundFile(const char* name);
    // Records a deferred project load; false when the name cannot be kept.
    bool BeginProjectLoading(const char* name);
    bool AddStreamName(const char* name);
    bool RemoveStreamName(const char* name);
    bool HasStreamName(const char* name);
    bool UsesOwnLoader() const { return ownLoader == 0; }
    bool IsProjectLoading(const char* name);
    void FinishProjectLoading(const char* name);
    bool IsNameFree(const char* name);
    bool ReleaseNameUse(const char* name);
    // The wave-bank use counts: AddNameUse counts one more use of name + ".fsb" (a new entry at
    // 1); RemoveNameEntry drops the entry of exactly that text whatever its count. False when
    // nothing was counted or removed.
    bool AddNameUse(const char* name);
    bool RemoveNameEntry(const char* name);
    zk_uint32 GetNameUseCount(const char* name);
    // A new block holding both texts (second may be null); null when it cannot be had.
    char* ConcatNames(const char* first, const char* second);

    // Callbacks.
    void SetProjectCallback(ProjectCallback callback, void* userValue);
    void SetFileOpenHook(FileOpenHook hook) { fileOpenHook = hook; }
    bool InvokeFileOpenHook(const char* name, const zk_wchar* wideName);
    void SetAuxCallback2(AuxCallback callback, void* userValue);
    void ClearAuxCallback2();
    void SetPostUpdateCallback(CycleCallback callback, void* userValue);
    void SetPostSleepCallback(CycleCallback callback, void* userValue);
    void NotifyBankReleased(const char* name);

    zk_uint32 GetListenerCount();

    // User categories, under their own lock.
    zk_uint16 FindUserCategoryId(const char* name);
    float GetUserCategoryValue(zk_uint16 id);
    bool AddUserCategory(zk_uint16 id, const char* name);
    bool RemoveUserCategoryByName(const char* name);
    bool RemoveUserCategoryById(zk_uint16 id);
    bool SetUserCategoryData(zk_uint16 id, float value);
    bool ClearUserCategories();
    const UserCategory* FindUserCategory(const char* name);

    // The category table, under settingsLock, rebuilt from the event system's category tree:
    // "master", then each category depth first by its path, numbered in that order. Volumes and
    // enabled flags stay with their paths across a rebuild. False (the table left as it was) when
    // the event system has no master category.
    virtual bool RebuildCategoryTable();
    virtual void AddCategoryTree(FMOD::EventCategory* category, const char* parentPath);
    virtual void ClearCategoryTable();
    zk_uint32 GetCategoryCount();
    zk_uint16 FindCategoryId(const char* name);
    float GetCategoryVolumeByName(const char* name);
    float GetCategoryVolumeById(zk_uint16 id);
    bool SetCategoryVolumeByName(const char* name, float volume);
    bool SetCategoryVolumeById(zk_uint16 id, float volume);
    // The name is the table's: it stays valid only while the table is left as it is.
    const char* GetCategoryName(zk_uint16 id);
    bool IsCategoryEnabledByName(const char* name);
    bool IsCategoryEnabledById(zk_uint16 id);
    bool SetCategoryEnabledByName(const char* name, bool enabled);
    bool SetCategoryEnabledById(zk_uint16 id, bool enabled);
    bool IsCategoryPathEnabled(const char* path, zk_uint32 length);
    float GetCategoryVolumeAlongPath(const char* path, zk_uint32 length);
    void CopyCategorySettings(const std::vector<Category>& saved);

    // Run-time project loads: the project is loaded into the event system, becomes a bank pack,
    // is indexed, rebuilds the category table (a category-only project, or every project unless
    // "IsDivideFEV") and is announced to the bank manager. False when the bank registry is full,
    // the data cannot be read or loaded, the pack cannot be made or the announcement not posted.
    // The memory form leaves the data with the caller and reports 0 or 3 to the project callback.
    virtual bool LoadProjectFile(const zk_wchar* path);
    virtual bool LoadProjectFile(const char* path);
    bool LoadProjectFromMemory(const void* data, zk_uint32 size, const char* name, void* duckBlock,
                               zk_uint32 duckCheck);
    // With "Hollowpike" on at start-up, events are named within the banks that stream them: the
    // first of "project0/bank/name" (a stream name, then a sound file name, each without its
    // four-character extension) that the event system has goes to event; when none has it, event
    // holds what the last look-up left. Off, event is left as it is.
    void FindBankQualifiedEvent(const char* name, FMOD::Event** event);
    // Marks the project's pack unloading, drops its index node, detaches and releases it, then
    // rebuilds the category table (as a load would) and every pack. False, reported with code 4
    // when notify is set, when the project is unknown or the release or a rebuild fails.
    bool UnloadProject(const char* name, bool notify);
    // Makes a bank pack for a loaded project and adds it to the bank registry; the empty handle
    // (the project left to the caller) when the registry is full or the pack cannot be made.
    LYHandle MakeProjectPack(FMOD::EventProject* project, const char* name, void* duckBlock, zk_uint32 duckCheck);

    // The project index: a node per loaded project, in load order, over its groups and their
    // events. IndexProject appends the project's node; false when it cannot be had.
    bool IndexProject(FMOD::EventProject* project);
    zk_uint32 GetProjectCount() const { return static_cast<zk_uint32>(projects.size()); }
    // A path is a project's name and then group names, each after a '/', matched ignoring case.
    // Counts are 0 and names null where the path reaches no node; an index is the caller's to keep
    // below the count.
    virtual zk_uint32 GetGroupCount(const char* path);
    virtual const char* GetGroupName(const char* path, zk_uint32 index);
    virtual zk_uint32 GetEventCount(const char* path);
    virtual const char* GetEventName(const char* path, zk_uint32 index);

    // Dynamic range.
    float GetHdrTop();
    float GetHdrCullingMark();
    float GetHdrMinTop();
    void SetHdrCullingMark(float gain);
    void SetHdrMinTop(float gain);
    float GetHdrTopDb();
    float GetHdrCullingMarkDb();
    float GetHdrMinTopDb();
    void SetHdrCullingMarkDb(float db);
    void SetHdrMinTopDb(float db);
    void SetHdrEnabled(bool enabled);
    bool IsHdrEnabled();
    float GetHdrSpare();
    void SetHdrSpare(float value);
    float GetAttackValue();
    float GetReleaseValue();
    void SetAttackValue(float value);
    void SetReleaseValue(float value);
    void SetCueManagerMode(zk_uint32 mode);
    void SetPeakMetering(bool on) { peakMetering = on ? 1 : 0; }
    bool IsPeakMetering() const { return peakMetering != 0; }
    void UpdateHdrTop();
    void UpdatePeakLevels();
    void GetPeakLevel(zk_uint32 channel, float* level);
    zk_uint32 GetUpdatePeriod() override { return updatePeriod; }
    float GetMasterVolume() const { return masterVolume.load(std::memory_order_relaxed); }

    // Asynchronous reads: the record is the manager's until served or cancelled.
    bool AddAsyncRead(LYAsyncReadInfo* info, LYFileObject* file);
    bool CancelAsyncRead(LYFileObject* file);
    void ServeAsyncReads();

    // The file callbacks' open files, under their own lock.
    void AddOpenFile(LYFileObject* file);
    void RemoveOpenFile(LYFileObject* file);
    zk_uint32 GetOpenFileCount();

    bool AnyCueBusy();
    void SetSkipEventCheck(bool skip) { skipEventCheck = skip ? 1 : 0; }
    // On the calling thread, as cue creation's event check: whether a loaded project defines the
    // event, so a caller can tell at once a cue that would never sound.
    bool HoldsEvent(const char* name);
    static float GetDistanceScale() { return s_distanceScale; }
    zk_uint32 GetDriverCount() const { return __atomic_load_n(&driverCount, __ATOMIC_ACQUIRE); }
    LYFmodPanner& GetPanner() { return *panner; }
    // The emitters that move, and those that stay put.
    LYDynamicObjOctree& GetDynamicOctree() { return *dynamicOctree; }
    LYStaticObjOctree& GetStaticOctree() { return *staticOctree; }
    FMOD::EventSystem* GetEventSystem() const { return eventSystem; }
    FMOD::System* GetSystem() const { return system; }
    FMOD::ChannelGroup* GetMasterGroup() const { return masterGroup; }
    LYMixerList& GetMixers() { return *mixer; }
    LYMultiChannelData& GetMultiChannel() { return *multiChannel; }

protected:
    bool Setup() override;
    void Teardown() override;
    void RunLockedCycle(float dt) override;
    void RunUnlockedCycle() override;
    void RunAfterSleep() override;

private:
    // Reads the output device count from the system object for GetDriverCount.
    void StoreDriverCount();
    // One settings field read or written under settingsLock.
    template <class T>
    T ReadSetting(const T& field) {
        settingsLock.Lock(-1);
        const T value = field;
        settingsLock.Unlock();
        return value;
    }
    template <class T, class V>
    void WriteSetting(T& field, V value) {
        settingsLock.Lock(-1);
        field = value;
        settingsLock.Unlock();
    }

    struct AsyncRead {
        LYAsyncReadInfo* info;
        LYFileObject* file;
    };
    struct NameCount {
        char* name;
        zk_uint32 count;
    };

    // Finds an entry by the name rules; -1 when none matches. settingsLock is held.
    zk_int32 FindCategoryIndex(const char* name) const;
    zk_int32 FindCategoryIndexById(zk_uint16 id) const;
    zk_int32 FindCategoryIndexByPath(const char* path, zk_uint32 length) const;
    // The layer's category of the table entry with the id; null when either lacks it.
    FMOD::EventCategory* FindEventCategory(zk_uint16 id);
    // How a cue is built: which emitter it gets, whether the event check decides, and which
    // binding it asks for (none for a reserved cue).
    enum class CueEmitter { kNone, kNew, kGiven };
    enum class CueBinding { kNone, kEvent, kSound };
    LYSoundHandle MakeCue(const char* name, CueEmitter emitterKind, const LYVector3* position, ILYEmitter* given,
                          bool checkDecides, CueBinding binding, const LYCueParams& params);
    // Under updateLock: whether a loaded project holds the event, the cue prepared for it.
    bool CheckCueEvent(ILYCue* cue, const char* name);
    // Posts the binding message; when the ring refuses it, asks for the cue's release instead.
    bool PostCueBinding(LYHandle cue, const char* name, CueBinding binding, zk_uint32 bankArgument,
                        zk_uint32 startPosition);
    bool BindReserved(LYHandle cue, const char* name, CueBinding binding, const LYCueParams& params);
    // Steps 1 and 2 of both bindings: the cue of the message (null when stale) and its name.
    ILYCue* BindMessageCue(const zk_uint8* message, zk_uint32 size, char (&name)[256], LYHandle* handle,
                           zk_uint32* startPosition, zk_int32* answer);
    void ReleaseBoundCue(LYHandle handle, ILYCue* cue);
    char* CopyName(const char* name);
    void FreeName(char* name);
    bool PostBytes(const void* message);
    bool PostPointer(zk_uint8 messageClass, zk_uint8 operation, const void* pointer);
    void ServeAsyncRead(AsyncRead& read);
    void FreeAllUserCategories();
    void IndexGroup(FMOD::EventGroup* group, LYFmodEventGroupNode* parent);
    LYFmodEventGroupNode* FindIndexNode(const char* path);
    void DestroyProjectIndex();
    bool IsBankRegistryFull();
    void ReportProject(const char* name, zk_uint32 code, zk_uint32 kind);
    // Steps 3 to 7 of a run-time load, for a project the event system holds.
    bool AdoptLoadedProject(FMOD::EventProject* project, void* duckBlock, zk_uint32 duckCheck, bool lockBanks);
    bool LoadProjectBlock(void* block, zk_uint32 size);
    // The set-up's projects: the event data handed over, or the numbered project files. False
    // (the set-up fails) on an empty path, an unreadable file or a project that cannot be taken.
    bool LoadStartupProjects();
    bool LoadStartupBlock(void* block, zk_uint32 size);
    // Set-up steps: the media path from "FmodSoundHomePath", resolved by the file system, and the
    // dummy channel groups.
    void SetMediaPathFromSettings();
    void BuildDummyGroups();
    // The process-wide distance scale ("XactDistanceScaler"), kept for whoever asks.
    static float s_distanceScale;
    void IndexLoadedProjects();

    LYFmodPanner* panner;
    // Written by the sound thread, read by game threads.
    std::atomic<float> masterVolume;
    zk_uint32 updatePeriod;
    LYRpcTable* rpcCategories;
    LYMixerList* mixer;
    LYMultiChannelData* multiChannel;
    FMOD::EventSystem* eventSystem;
    FMOD::System* system;
    FMOD::EventCategory* masterCategory;
    FMOD::ChannelGroup* masterGroup;
    void* eventData;
    zk_uint32 eventDataSize;
    zk_uint32 speakerMode;
    zk_uint8 speakerFlag;
    zk_uint8 ownLoader;
    std::vector<LYFileObject*> openFiles;
    ZKKR::ZKPlainLightMutex openFilesLock;
    std::vector<UserCategory*> userCategories;
    ZKKR::ZKPlainLightMutex userCategoryLock;
    std::vector<char*> loadedNames;
    std::vector<char*> soundFileNames;
    std::vector<char*> streamNames;
    std::vector<Category> categories;
    std::vector<LYFmodEventGroupNode*> projects;
    // The packs made for event projects, by handle: the teardown destroys those still live.
    std::vector<LYHandle> projectPacks;
    zk_uint8 skipEventCheck;
    zk_uint8 bankQualifiedEvents;
    ProjectCallback projectCallback;
    void* projectUserValue;
    FileOpenHook fileOpenHook;
    AuxCallback auxCallback2;
    void* auxUserValue;
    CycleCallback postUpdateCallback;
    void* postUpdateUserValue;
    CycleCallback postSleepCallback;
    void* postSleepUserValue;
    std::vector<NameCount> nameCounts;
    std::vector<char*> loadingProjects;
    zk_uint32 streamBufferSize;
    ZKKR::ZKPlainLightMutex asyncReadLock;
    std::vector<AsyncRead> asyncReads;
    LYStreamPlayerSet* streamChannels;
    ZKKR::ZKPlainLightMutex streamChannelLock;
    float hdrTop;
    float hdrMinTop;
    float hdrCullingMark;
    zk_uint8 hdrEnabled;
    float hdrSpare;
    float attackValue;
    float releaseValue;
    std::atomic<float> peakLevels[6];
    zk_uint8 peakMetering;
    zk_uint32 driverCount;
    zk_uint8 isDivideFev;
    // The set-up's scaffolding groups: one under the master group, one under each top category.
    FMOD::ChannelGroup* masterDummyGroup;
    std::vector<FMOD::ChannelGroup*> dummyGroups;
    LYDynamicObjOctree* dynamicOctree;
    LYStaticObjOctree* staticOctree;
};

}  // namespace ZKLY
