/*
 * Runs the FMOD event system for the sound library. Setup creates it and loads the startup
 * projects, RunLockedCycle drives it once per pass, and Teardown takes it down. Many public calls
 * only pack a message into the ring; ProcessMessages carries it out during the cycle, so its
 * effect comes later than the call. settingsLock guards the category table and the lists of
 * loaded, sound file and stream names, while user categories, stream channels, open files and
 * queued reads have their own locks. Names are copied into library memory and given back through
 * FreeName.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYDynamicObjOctree.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCallback.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPanner.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMixerList.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMultiChannelData.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYRpcTable.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYStaticObjOctree.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "Platform/Fmod/FmodEvent.h"

namespace ZKLY {

namespace LYFmodSoundManagerDetail {

zk_int32 ReadInt(const zk_wchar* key, zk_int32 defaultValue) {
    // The context may have no settings table yet; the default then stands in, so the constructor
    // can run without one.
    ZKSY::SettingsTable* settings = GetLibraryContext().settings;
    return settings != nullptr ? settings->GetInt(key, defaultValue) : defaultValue;
}

bool ReadBool(const zk_wchar* key, bool defaultValue) {
    ZKSY::SettingsTable* settings = GetLibraryContext().settings;
    return settings != nullptr ? settings->GetBool(key, defaultValue) : defaultValue;
}

// Changes only A to Z, whatever the locale, so bytes of multi-byte characters pass through
// untouched.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Lengths are passed in, so the front part of a longer path can be compared without cutting it out
// first.
bool SameTextNoCase(const char* a, zk_uint32 aLength, const char* b, zk_uint32 bLength) {
    if (aLength != bLength) return false;
    for (zk_uint32 i = 0; i < aLength; ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// 0 dB gives 1, 20 dB gives 10 and -60 dB gives 0.001.
float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
// The logarithm of 0 is minus infinity, so silence is given -60 instead. This is not a floor: a
// gain of 0.0001 still gives -80. A gain of 0 that goes through both conversions comes back as
// 0.001.
float GainToDb(float gain) { return gain == 0.0f ? -60.0f : 20.0f * std::log10(gain); }

// The fixed reverb block of manager operation 17: the layer's "reverb off" values.
FMOD::ReverbProperties ReverbOff() {
    FMOD::ReverbProperties block{0,      -1,     1.0f,   -10000, -10000, 0,    1.0f, 1.0f, 1.0f, -2602,
                                 0.007f, 200,    0.011f, 0.25f,  0.0f,   5000.0f, 250.0f, 0.0f, 0.0f, 0x33F};
    return block;
}

// Strict bounds for fields read out of a received message.
bool Has(zk_uint32 size, zk_uint32 offset, zk_uint32 width) { return static_cast<zk_uint64>(offset) + width <= size; }

// A part that was not supplied is made here. Either way the manager owns it from then on and
// deletes it in its destructor.
template <class T>
T* Own(T* given) {
    return given != nullptr ? given : new T();
}

}  // namespace LYFmodSoundManagerDetail

// cues and banks go to the base class; the other parts become this object's own. The base is
// initialised before the members, which is why staticOctree can already be given cues. The FMOD
// pointers stay null until Setup fills them, and code that can run earlier tests them.
LYFmodSoundManager::LYFmodSoundManager(const LYSoundParts& parts)
    : ILYSoundManager(static_cast<zk_uint32>(LYFmodSoundManagerDetail::ReadInt(u"FmodThreadCoreID", 0)), parts.cues,
                      parts.banks),
      panner(LYFmodSoundManagerDetail::Own(parts.panner)),
      masterVolume(1.0f),
      updatePeriod(16666),
      rpcCategories(LYFmodSoundManagerDetail::Own(parts.rpcCategories)),
      mixer(LYFmodSoundManagerDetail::Own(parts.mixer)),
      multiChannel(LYFmodSoundManagerDetail::Own(parts.multiChannel)),
      eventSystem(nullptr),
      system(nullptr),
      masterCategory(nullptr),
      masterGroup(nullptr),
      eventData(nullptr),
      eventDataSize(0),
      speakerMode(2),
      speakerFlag(0),
      ownLoader(1),
      skipEventCheck(1),
      bankQualifiedEvents(0),
      projectCallback(nullptr),
      projectUserValue(nullptr),
      fileOpenHook(nullptr),
      auxCallback2(nullptr),
      auxUserValue(nullptr),
      postUpdateCallback(nullptr),
      postUpdateUserValue(nullptr),
      postSleepCallback(nullptr),
      postSleepUserValue(nullptr),
      streamBufferSize(0),
      streamChannels(LYFmodSoundManagerDetail::Own(parts.streamChannels)),
      hdrTop(-60.0f),
      hdrMinTop(-60.0f),
      hdrCullingMark(-60.0f),
      hdrEnabled(0),
      hdrSpare(0.0f),
      attackValue(0.0f),
      releaseValue(0.0f),
      peakLevels{0, 0, 0, 0, 0, 0},
      peakMetering(0),
      driverCount(0),
      isDivideFev(0),
      masterDummyGroup(nullptr),
      dynamicOctree(new LYDynamicObjOctree()),
      staticOctree(new LYStaticObjOctree(cues)) {
    zk_int32 period = LYFmodSoundManagerDetail::ReadInt(u"MainThreadUpdateTime", 16666);
    // A negative period must not reach the conversion: -1 would become 4294967295.
    updatePeriod = period > 0 ? static_cast<zk_uint32>(period) : 0;
    ownLoader = LYFmodSoundManagerDetail::ReadBool(u"UseFmodLoader", true) ? 1 : 0;
    openFilesLock.Create();
    // These parts share this manager's ring, so what they post is handled in the same order as
    // messages from the public calls.
    mixer->SetContext(rpcCategories, &messages);
    multiChannel->SetContext(rpcCategories, &messages);
    cues->SetContext(&messages, this);
    banks->SetContext(&messages, this);
    userCategoryLock.Create();
    asyncReadLock.Create();
    streamChannelLock.Create();
}

LYFmodSoundManager::~LYFmodSoundManager() {
    FreeAllUserCategories();
    ClearLoadedNames();
    for (char* name : soundFileNames) FreeName(name);
    for (char* name : streamNames) FreeName(name);
    for (char* name : loadingProjects) FreeName(name);
    for (NameCount& entry : nameCounts) FreeName(entry.name);
    for (Category& category : categories) FreeName(category.name);
    DestroyProjectIndex();
    asyncReads.clear();
    if (eventData != nullptr) {
        ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
        if (allocator != nullptr) allocator->Free(eventData);
    }
    delete staticOctree;
    delete dynamicOctree;
    delete streamChannels;
    delete multiChannel;
    delete mixer;
    delete rpcCategories;
    delete panner;
    // The locks go last, because FreeAllUserCategories above still takes one of them.
    streamChannelLock.Destroy();
    asyncReadLock.Destroy();
    userCategoryLock.Destroy();
    openFilesLock.Destroy();
}

// Takes the block over: it is freed through the library allocator when another replaces it or the
// manager is destroyed, so it has to come from there. Passing the same block again only changes
// the size.
void LYFmodSoundManager::SetEventFileData(void* data, zk_uint32 size) {
    if (eventData != nullptr && eventData != data) {
        ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
        if (allocator != nullptr) allocator->Free(eventData);
    }
    eventData = data;
    eventDataSize = size;
}

// Static, so one value serves all managers. Setup overwrites it from "XactDistanceScaler", whose
// default is the same 1000.
float LYFmodSoundManager::s_distanceScale = 1000.0f;

// The set-up, on the sound thread before its first pass. Only a failure to create the event
// system, to read the driver or set its speaker mode, or to load the projects ends it; every other
// call that fails is passed over.
bool LYFmodSoundManager::Setup() {
    using LYFmodSoundManagerDetail::ReadBool;
    using LYFmodSoundManagerDetail::ReadInt;
    ZKSY::SettingsTable* settings = GetLibraryContext().settings;
    auto readFloat = [settings](const zk_wchar* key, float fallback) {
        return settings != nullptr ? settings->GetFloat(key, fallback) : fallback;
    };
    // The constructor read these as well; reading them again picks up settings that became
    // available in between.
    const zk_int32 period = ReadInt(u"MainThreadUpdateTime", 16666);
    updatePeriod = period > 0 ? static_cast<zk_uint32>(period) : 0;
    ownLoader = ReadBool(u"UseFmodLoader", true) ? 1 : 0;
    WriteSetting(bankQualifiedEvents, ReadBool(u"Hollowpike", false) ? 1 : 0);
    isDivideFev = ReadBool(u"IsDivideFEV", false) ? 1 : 0;
    const zk_int32 bankSets = ReadInt(u"BankSetMaxNum", 10);
    // A negative count becomes 0 first, since as a size it would ask for an enormous reservation.
    // The number only reserves room and limits nothing.
    const size_t reserved = bankSets > 0 ? static_cast<size_t>(bankSets) : 0;
    openFilesLock.Lock(-1);
    openFiles.reserve(reserved);
    openFilesLock.Unlock();
    nameCounts.reserve(reserved);
    streamNames.reserve(reserved);
    projects.reserve(reserved);

    // The FMOD callbacks find the manager through LYFmodCallback, so it is registered before FMOD
    // is given them. FMOD in turn wants its memory functions before a system object exists.
    LYFmodCallback::SetManager(this);
    FMOD_Memory_Initialize(nullptr, 0, &LYFmodCallback::FmodAllocate, &LYFmodCallback::FmodReallocate,
                           &LYFmodCallback::FmodFree, 0xFFFFFFFFu);
    static const unsigned int kDebugLevels[] = {0, 1, 2, 4, 8};
    const zk_int32 debug = ReadInt(u"FmodDebugLogLevel", 0);
    // Settings 0 to 4 pick from the table, so 3 gives level 4. A number outside that range turns
    // on all eight low bits.
    FMOD_Debug_SetLevel(debug >= 0 && debug <= 4 ? kDebugLevels[debug] : 0xFFu);
    // Without an event system there is nothing for the later steps to work on.
    if (FMOD_EventSystem_Create(&eventSystem) != FMOD::kResultOk || eventSystem == nullptr) {
        eventSystem = nullptr;
        return false;
    }
    eventSystem->getSystemObject(&system);
    if (system == nullptr) return false;
    // From here FMOD's file access goes through the library's callbacks, so this has to precede
    // the loading of projects.
    system->setFileSystem(&LYFmodCallback::FmodFileOpen, &LYFmodCallback::FmodFileClose, &LYFmodCallback::FmodFileRead,
                          &LYFmodCallback::FmodFileSeek, nullptr, nullptr, 2048);
    const zk_int32 api = ReadInt(u"WindowsAPI", 0);
    system->setOutput(api == 1 ? 8 : api == 2 ? 6 : 0);
    // Codec limits, speaker mode and DSP buffer are fixed when init starts the system, so they all
    // have to be set before that call.
    FMOD::FMOD_ADVANCEDSETTINGS advanced{};
    advanced.cbsize = static_cast<int>(sizeof(advanced));
    advanced.maxMPEGcodecs = ReadInt(u"FmodMaxMPEGNum", 16);
    advanced.maxADPCMcodecs = 0;
    advanced.maxXMAcodecs = ReadInt(u"FmodMaxXMANum", 16);
    advanced.maxPCMcodecs = ReadInt(u"FmodMaxPCMNum", 16);
    advanced.defaultDecodeBufferSize = static_cast<unsigned int>(ReadInt(u"FmodDecodeBufferSize", 400));
    system->setAdvancedSettings(&advanced);
    unsigned int caps = 0;
    int driverSpeakerMode = 0;
    if (system->getDriverCaps(0, &caps, nullptr, nullptr, &driverSpeakerMode) != FMOD::kResultOk) return false;
    if (system->setSpeakerMode(driverSpeakerMode) != FMOD::kResultOk) return false;
    // An emulated device gets a long mixing buffer, 10 blocks of 1024 samples, to avoid breaks in
    // the sound. Sizes from the settings come after it and so override it.
    if ((caps & FMOD::kCapsHardwareEmulated) != 0) system->setDSPBufferSize(1024, 10);
    const zk_int32 dspSize = ReadInt(u"DspBufferSize", 0);
    const zk_int32 dspCount = ReadInt(u"DspBufferNum", 0);
    // Both numbers are needed; if one is 0, the other is ignored.
    if (dspSize != 0 && dspCount != 0) system->setDSPBufferSize(static_cast<unsigned int>(dspSize), dspCount);
    const zk_int32 channels = ReadInt(u"CueMaxNum", 10);
    const bool profiler = ReadBool(u"UseProfiler", false);
    eventSystem->init(channels, profiler ? FMOD::kInitEnableProfile : 0u, nullptr);
    // FMOD puts the media path in front of files it opens by name, so it has to be set before a
    // project is loaded.
    SetMediaPathFromSettings();
    if (!LoadStartupProjects()) {
        // The packs of the projects that did load would outlive the event system the teardown
        // releases: the thread loop that would unload them never runs.
        banks->DestroyAll();
        return false;
    }
    // Either lookup may leave its pointer null; the master volume operation tests both before
    // using them.
    eventSystem->getCategory("master", &masterCategory);
    system->getMasterChannelGroup(&masterGroup);

    cues->SetLoudnessSettings(ReadInt(u"VolumeAverageNum", 10), static_cast<zk_uint32>(ReadInt(u"HDRCalculateType", 0)));
    SetHdrEnabled(ReadBool(u"UseHDR", false));
    SetAttackValue(readFloat(u"AttackValue", 0.0f));
    SetReleaseValue(readFloat(u"ReleaseValue", 0.0f));
    // The settings give linear gain while the levels are kept in decibels: 0.5 becomes about -6,
    // and the default 0 becomes -60.
    SetHdrMinTopDb(LYFmodSoundManagerDetail::GainToDb(readFloat(u"HDRMinTop", 0.0f)));
    SetHdrCullingMarkDb(LYFmodSoundManagerDetail::GainToDb(readFloat(u"HDRCullingMark", 0.0f)));
    peakMetering = ReadBool(u"UseITLimiter", false) ? 1 : 0;
    const zk_int32 streamBuffer = ReadInt(u"FmodStreamBuffSize", 0xC800);
    streamBufferSize = static_cast<zk_uint32>(streamBuffer);
    // This is the size that LYFmodSampleBank::LoadStream finds in force and puts back after
    // opening a stream with a size of its own.
    system->setStreamBufferSize(streamBufferSize, 8);
    IndexLoadedProjects();
    s_distanceScale = readFloat(u"XactDistanceScaler", 1000.0f);
    panner->SetEventSystem(eventSystem);
    // The emitter registry is sized before any cue can ask for an emitter.
    const zk_int32 emitters = ReadInt(u"EmitterMaxNum", LYFmodPanner::kDefaultEmitterMaxNum);
    panner->Reserve(emitters > 0 ? static_cast<zk_uint32>(emitters) : 0);
    const zk_int32 depth = ReadInt(u"OctreeDepth", 10);
    staticOctree->SetDepth(depth > 0 ? static_cast<zk_uint32>(depth) : 0);
    mixer->SetEventSystem(eventSystem);
    BuildDummyGroups();
    // Callers of WriteStreamChannel reach the channels directly and not through the ring, so the
    // lock keeps them out until the system and ring size are both set.
    streamChannelLock.Lock(-1);
    streamChannels->SetSystem(system);
    streamChannels->SetRingSize(0x8000);
    streamChannelLock.Unlock();
    // Callers read the device count as soon as the library reports itself initialised, which
    // comes before the first cycle would store it: without this, a caller in that window took a
    // machine with speakers for one without and shut its sound down for good.
    StoreDriverCount();
    return true;
}

void LYFmodSoundManager::SetMediaPathFromSettings() {
    ZKSY::SettingsTable* settings = GetLibraryContext().settings;
    ZKTX::ZKWString path = settings != nullptr ? settings->Get(u"FmodSoundHomePath", u"") : ZKTX::ZKWString();
    ZKTX::ZKWString lowered;
    // Lowers A to Z only. "Sound/Home" ends up as "sound/home/", with the separator added so that
    // file names can follow directly.
    for (zk_wchar c : path) lowered.push_back(c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c - u'A' + u'a') : c);
    lowered.push_back(u'/');
    // The handle resolves mounts and aliases; a path it cannot resolve is passed as it stands.
    FileHandle handle(lowered.c_str(), ZKKR::GetDefaultHeap());
    const ZKTX::ZKWString& resolved = handle.GetName().size() != 0 ? handle.GetName() : lowered;
    ZKTX::ZKString narrow(resolved);
    eventSystem->setMediaPath(narrow.c_str());
}

// Makes one channel group under the master group and one under each event category's own group.
// The index in dummyGroups is the category's index in the event system.
void LYFmodSoundManager::BuildDummyGroups() {
    if (system->createChannelGroup("_master_dummy_", &masterDummyGroup) != FMOD::kResultOk) {
        masterDummyGroup = nullptr;
    } else if (masterGroup != nullptr) {
        masterGroup->addGroup(masterDummyGroup);
    }
    int count = 0;
    FMOD::EventCategory* category = nullptr;
    while (eventSystem->getCategoryByIndex(count, &category) == FMOD::kResultOk && category != nullptr) ++count;
    // All slots exist from the start and begin as null, so a group that cannot be created leaves a
    // gap and does not shift the ones after it.
    dummyGroups.assign(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "_dummy%d_", i);
        category = nullptr;
        eventSystem->getCategoryByIndex(i, &category);
        FMOD::ChannelGroup* group = nullptr;
        if (system->createChannelGroup(name, &group) != FMOD::kResultOk || group == nullptr) continue;
        dummyGroups[static_cast<size_t>(i)] = group;
        FMOD::ChannelGroup* parent = nullptr;
        if (category != nullptr && category->getChannelGroup(&parent) == FMOD::kResultOk && parent != nullptr) {
            parent->addGroup(group);
        }
    }
}

void LYFmodSoundManager::Teardown() {
    // Whatever refers to the event system is cut loose or released first; the event system itself
    // comes last.
    panner->SetEventSystem(nullptr);
    // The mixers' events go with the event system; mixers still used by cues stay as they are.
    mixer->Release();
    mixer->SetEventSystem(nullptr);
    // The players' DSPs go with the event system: they are released first.
    streamChannelLock.Lock(-1);
    streamChannels->Close(nullptr);
    streamChannels->SetSystem(nullptr);
    streamChannelLock.Unlock();
    if (masterDummyGroup != nullptr) masterDummyGroup->release();
    masterDummyGroup = nullptr;
    for (FMOD::ChannelGroup*& group : dummyGroups) {
        if (group != nullptr) group->release();
        group = nullptr;
    }
    dummyGroups.clear();
    // The project packs and the index name the event system's projects: they go with them (the
    // thread loop that unloads packs one by one does not run past the end of the library).
    banks->DestroyPacks(projectPacks);
    projectPacks.clear();
    DestroyProjectIndex();
    // Releasing the event system also ends the system and category objects reached through it, so
    // the pointers below are only cleared and not released themselves.
    if (eventSystem != nullptr) {
        eventSystem->unload();
        eventSystem->release();
    }
    eventSystem = nullptr;
    system = nullptr;
    masterCategory = nullptr;
    masterGroup = nullptr;
    // Only now, because the release above still closes files and frees memory through the
    // callbacks.
    LYFmodCallback::SetManager(nullptr);
}

// The order matters: messages are carried out before the mixer, banks, panner and cues are
// updated, so a command takes effect in the cycle that reads it. ClearChanged comes last so that
// the whole cycle can still see which RPC categories the messages changed.
void LYFmodSoundManager::RunLockedCycle(float dt) {
    if (eventSystem != nullptr) eventSystem->update();
    ProcessMessages();
    if (IsHdrEnabled()) UpdateHdrTop();
    if (peakMetering != 0) UpdatePeakLevels();
    mixer->Update(dt);
    multiChannel->Update(dt);
    banks->Update(dt);
    // Measures the panner's share of the cycle alone, for SetPannerTime.
    double t1 = Now();
    panner->Update(dt);
    SetPannerTime(static_cast<float>(Now() - t1));
    cues->UpdateCues(dt);
    StoreDriverCount();
    rpcCategories->ClearChanged();
}

void LYFmodSoundManager::StoreDriverCount() {
    if (system == nullptr) return;
    int drivers = 0;
    system->getNumDrivers(&drivers);
    // Stored atomically with release order because callers read it from other threads. A failed
    // query leaves 0, and a negative count is stored as 0 too.
    __atomic_store_n(&driverCount, static_cast<zk_uint32>(drivers < 0 ? 0 : drivers), __ATOMIC_RELEASE);
}

void LYFmodSoundManager::RunUnlockedCycle() {
    ServeAsyncReads();
    if (postUpdateCallback != nullptr) postUpdateCallback(postUpdateUserValue);
}

void LYFmodSoundManager::RunAfterSleep() {
    if (postSleepCallback != nullptr) postSleepCallback(postSleepUserValue);
}

void LYFmodSoundManager::ProcessMessages() {
    // The amount is fixed before the loop, so messages posted by the handlers wait for the next
    // cycle. With 40 bytes waiting and a handler that posts 20 more, the loop ends after 40.
    // Without this, a request that re-posts itself until something is free would keep the loop
    // going forever.
    zk_uint32 budget = messages.GetUsedSize();
    zk_uint32 consumed = 0;
    alignas(8) zk_uint8 buffer[kLYMaxMessageSize];
    while (consumed < budget) {
        zk_uint32 size = messages.PeekMessageSize();
        if (size == 0) return;
        // Too large for the buffer, so it is dropped whole. It still counts as consumed below,
        // which keeps the budget in step with the ring.
        if (size > kLYMaxMessageSize) {
            messages.SkipMessage();
        } else if (messages.ReadMessage(buffer, sizeof(buffer))) {
            // Byte 6 holds the message class that picks the handler; the handlers here then read
            // the operation from byte 7.
            switch (buffer[6]) {
                case kLYClassManager: HandleManagerMessage(buffer, size); break;
                case kLYClassCue: cues->ExecuteCommand(buffer, size); break;
                case kLYClassEmitter: HandleEmitterMessage(buffer, size); break;
                case kLYClassListener: panner->ExecuteListenerCommand(buffer, size); break;
                case kLYClassBank: banks->ExecuteBankCommand(buffer, size); break;
                case kLYClassStreamChannels: HandleStreamMessage(buffer, size); break;
                default: break;
            }
        } else {
            // What could not be read stays for a later cycle.
            return;
        }
        consumed += size;
    }
}

void LYFmodSoundManager::HandleEmitterMessage(const zk_uint8* message, zk_uint32 size) {
    panner->ExecuteEmitterCommand(message, size);
}

void LYFmodSoundManager::HandleManagerMessage(const zk_uint8* message, zk_uint32 size) {
    using LYFmodSoundManagerDetail::Has;
    // Fields are read only when the message is long enough for them: operation 2 needs a float at
    // offset 12, so fewer than 16 bytes are ignored. Apart from the two binding operations, names
    // and blocks arrive as bare pointers, so the sender has to keep them alive until this runs.
    const zk_uint8 operation = message[7];
    switch (operation) {
        case 0: BindCueEvent(message, size); break;
        case 1: BindCueSound(message, size); break;
        case 2:
            if (Has(size, 12, 4)) {
                zk_uint16 id = LYReadField<zk_uint16>(message, 8);
                float volume = LYReadField<float>(message, 12);
                // One id range serves two stores: ids below the limit belong to the RPC table, the
                // others to the user categories.
                if (id < kFirstUserCategoryId) {
                    rpcCategories->SetValue(id, volume);
                } else {
                    SetUserCategoryData(id, volume);
                }
            }
            break;
        case 3:
            if (Has(size, 8, 2)) RemoveUserCategoryById(LYReadField<zk_uint16>(message, 8));
            break;
        case 4:
            if (Has(size, 12, 8)) {
                const char* name = LYReadField<const char*>(message, 12);
                if (name != nullptr) RemoveUserCategoryByName(name);
            }
            break;
        case 5: ClearUserCategories(); break;
        case 6:
            if (Has(size, 12, 4) && eventSystem != nullptr) {
                zk_uint16 id = LYReadField<zk_uint16>(message, 8);
                float volume = LYReadField<float>(message, 12);
                FMOD::EventCategory* category = FindEventCategory(id);
                if (category != nullptr) {
                    category->setVolume(volume);
                    // The table answers true only when the number differs, so the cues are not
                    // made to work out their volumes again for a repeated value.
                    if (SetCategoryVolumeById(id, volume)) cues->InvalidateVolumes();
                }
            }
            break;
        case 7:
        case 8:
        case 9:
            if (Has(size, 8, 2) && eventSystem != nullptr) {
                FMOD::EventCategory* category = FindEventCategory(LYReadField<zk_uint16>(message, 8));
                if (category != nullptr) {
                    // 7 stops the category's events, 8 pauses them and 9 resumes them.
                    if (operation == 7) {
                        category->stopAllEvents();
                    } else {
                        category->setPaused(operation == 8);
                    }
                }
            }
            break;
        case 10:
            if (Has(size, 8, 4)) {
                float volume = LYReadField<float>(message, 8);
                // Kept in an atomic as well, so the volume can be read without asking FMOD.
                masterVolume.store(volume, std::memory_order_relaxed);
                if (masterCategory != nullptr) masterCategory->setVolume(volume);
                if (masterGroup != nullptr) masterGroup->setVolume(volume);
            }
            break;
        case 11:
            if (Has(size, 8, 8)) ApplyMixerData(LYReadField<void*>(message, 8));
            break;
        case 12:
            if (Has(size, 8, 8)) {
                void* block = LYReadField<void*>(message, 8);
                if (block != nullptr) rpcCategories->Load(block);
            }
            break;
        case 14:
            // Testing the last of the four floats covers the three before it.
            if (Has(size, 24, 4)) {
                panner->TranslateAll(LYReadField<float>(message, 12), LYReadField<float>(message, 16),
                                     LYReadField<float>(message, 20), LYReadField<float>(message, 24));
            }
            break;
        case 15:
        case 16:
            // Operation 15 carries an 8-byte pointer to a preset name, 16 a 4-byte index, both at
            // offset 12.
            if (eventSystem != nullptr && Has(size, 12, operation == 15 ? 8 : 4)) {
                FMOD::ReverbProperties block{};
                if (operation == 15) {
                    const char* name = LYReadField<const char*>(message, 12);
                    if (name != nullptr) eventSystem->getReverbPreset(name, &block, nullptr);
                } else {
                    eventSystem->getReverbPresetByIndex(LYReadField<zk_int32>(message, 12), &block, nullptr);
                }
                eventSystem->setReverbProperties(&block);
            }
            break;
        case 17:
            if (eventSystem != nullptr) {
                FMOD::ReverbProperties block = LYFmodSoundManagerDetail::ReverbOff();
                eventSystem->setReverbProperties(&block);
            }
            break;
        case 18: mixer->Release(); break;
        case 20:
            if (Has(size, 12, 8)) {
                const char* name = LYReadField<const char*>(message, 12);
                if (name != nullptr) ApplyCategoryVolumeByName(name, LYReadField<float>(message, 8));
            }
            break;
        case 21:
            if (Has(size, 8, 8)) {
                // The sets re-post the load themselves while one is still used.
                multiChannel->Load(LYReadField<void*>(message, 8));
            }
            break;
        case 22: multiChannel->Unload(); break;
        default: break;  // 13, 19 and unknown operations
    }
}

void LYFmodSoundManager::HandleStreamMessage(const zk_uint8* message, zk_uint32 size) {
    using LYFmodSoundManagerDetail::Has;
    const zk_uint8 operation = message[7];
    streamChannelLock.Lock(-1);
    switch (operation) {
        case 0:
            if (Has(size, 12, 8)) {
                streamChannels->Open(LYReadField<zk_uint32>(message, 8), LYReadField<LYStreamCompletion>(message, 12));
            }
            break;
        case 1:
            if (Has(size, 12, 8)) {
                LYStreamCompletion completion = LYReadField<LYStreamCompletion>(message, 12);
                // A refused close is posted again with the same completion and so tried once more
                // in the next cycle. The lock is given up first, as this path leaves without
                // reaching the unlock at the end.
                if (!streamChannels->Close(completion)) {
                    streamChannelLock.Unlock();
                    ReleaseStreamChannels(completion);
                    return;
                }
            }
            break;
        case 2:
            if (Has(size, 8, 4)) streamChannels->SetVolume(LYReadField<float>(message, 8));
            break;
        default: break;
    }
    streamChannelLock.Unlock();
}

// Reads the part both binding messages share: handle at 8, name length at 16, start position at 20
// and the name itself from 24. Null means the message was too short or the handle no longer leads
// to a cue; otherwise the outcome of the binding is in answer, and the caller has to deal with the
// cue.
ILYCue* LYFmodSoundManager::BindMessageCue(const zk_uint8* message, zk_uint32 size, char (&name)[256],
                                           LYHandle* handle, zk_uint32* startPosition, zk_int32* answer) {
    using LYFmodSoundManagerDetail::Has;
    if (!Has(size, 24, 1)) return nullptr;
    *handle = LYReadField<zk_uint32>(message, 8);
    const zk_uint32 nameLength = LYReadField<zk_uint32>(message, 16);
    *startPosition = LYReadField<zk_uint32>(message, 20);
    ILYCue* cue = cues->Get(*handle);
    if (cue == nullptr) return nullptr;
    // The name as sent, cut to 255 characters and to what the message holds.
    const zk_uint32 available = size - 24;
    zk_uint32 length = nameLength < available ? nameLength : available;
    if (length > 255) length = 255;
    std::memcpy(name, message + 24, length);
    // The name in the message need not carry a terminator, so one is set here; at 255 characters
    // it takes the last place of the array.
    name[length] = 0;
    *answer = banks->BindCue(name, cue);
    return cue;
}

void LYFmodSoundManager::ReleaseBoundCue(LYHandle handle, ILYCue* cue) {
    // The handle goes first, so that the manager can no longer lead to a cue that is being
    // destroyed.
    cues->Release(handle);
    cue->Destroy();
}

void LYFmodSoundManager::BindCueEvent(const zk_uint8* message, zk_uint32 size) {
    char name[256];
    LYHandle handle = 0;
    zk_uint32 startPosition = 0;
    zk_int32 answer = ILYBankPack::kNotHeld;
    ILYCue* cue = BindMessageCue(message, size, name, &handle, &startPosition, &answer);
    if (cue == nullptr) return;
    // Other answers, including a cue refused for its distance, end the cue here; its handle is
    // then no longer valid.
    if (answer == ILYBankPack::kBound) {
        cue->Prepare(startPosition);
    } else {
        ReleaseBoundCue(handle, cue);
    }
}

void LYFmodSoundManager::BindCueSound(const zk_uint8* message, zk_uint32 size) {
    // The stream's open states that stop the binding.
    constexpr int kStillSeeking = 5;
    constexpr int kOpenFailed = 2;
    char name[256];
    LYHandle handle = 0;
    zk_uint32 startPosition = 0;
    zk_int32 answer = ILYBankPack::kNotHeld;
    ILYCue* cue = BindMessageCue(message, size, name, &handle, &startPosition, &answer);
    if (cue == nullptr) return;
    if (answer != ILYBankPack::kBound) {
        ReleaseBoundCue(handle, cue);
        return;
    }
    if (auxCallback2 != nullptr) {
        char marker[256] = {};
        zk_uint32 bankId = 0;
        // The callback turns the event name into a marker name and a bank id. If it declines, or
        // none is set, the cue is prepared without a programmer sound.
        if (auxCallback2(name, marker, sizeof(marker), &bankId, auxUserValue)) {
            // The callback wrote this buffer, so its end is made certain before it is used as
            // text.
            marker[sizeof(marker) - 1] = 0;
            FMOD::Sound* sound = nullptr;
            zk_uint32 value = 0;
            LYFmodSampleBank* sampleBank = nullptr;
            // A marker that no loaded stream has ends the cue, since the callback said it needs
            // that sound.
            if (!banks->FindStreamMarker(bankId, marker, &sound, &value, &sampleBank) || sound == nullptr) {
                ReleaseBoundCue(handle, cue);
                return;
            }
            int openState = 0;
            sound->getOpenState(&openState, nullptr, nullptr, nullptr);
            if (openState == kStillSeeking) {
                // The stream is not ready, so the whole message goes back into the ring and the
                // next cycle starts again from the binding. The cue is neither prepared nor
                // released meanwhile.
                PostBytes(message);
                return;
            }
            if (openState == kOpenFailed) {
                ReleaseBoundCue(handle, cue);
                return;
            }
            FMOD::Sound* subSound = nullptr;
            // The marker's value is the index of its sound within the stream. The sample bank goes
            // along so that the cue can be counted as a user of it.
            sound->getSubSound(static_cast<int>(value), &subSound);
            cue->SetProgrammerSound(subSound, sampleBank);
        }
    }
    cue->Prepare(startPosition);
}

void LYFmodSoundManager::ApplyMixerData(void* block) { mixer->Load(block); }

void LYFmodSoundManager::UnloadMixerDataOrRetry() {
    // A mixer that refuses to let go is asked again by way of operation 18 in a later cycle.
    if (!mixer->Release()) {
        LYMessageBuffer<12> retry(kLYClassManager, 18, 12);
        PostBytes(retry.Data());
    }
}

void LYFmodSoundManager::ApplyCategoryVolumeByName(const char* name, float volume) {
    // A name may belong to an RPC category, to a parameter of the mixer's events, or to both, so
    // both are given the value.
    zk_uint16 id = rpcCategories->FindId(name);
    if (id != LYRpcTable::kAbsent) rpcCategories->SetValue(id, volume);
    mixer->SetEventParameter(name, volume);
}

bool LYFmodSoundManager::PostBytes(const void* message) { return messages.Post(message); }

// Only the address is sent. The caller has to keep the block valid until the cycle that handles
// the message.
bool LYFmodSoundManager::PostPointer(zk_uint8 messageClass, zk_uint8 operation, const void* pointer) {
    LYMessageBuffer<16> message(messageClass, operation, 16);
    message.Put(8, pointer);
    return PostBytes(message.Data());
}

// As with the other posting calls, the result only says whether the message went into the ring.
// The volume changes when the cycle gets to it.
bool LYFmodSoundManager::SetMasterVolume(float volume) {
    LYMessageBuffer<12> message(kLYClassManager, 10, 12);
    message.Put(8, volume);
    return PostBytes(message.Data());
}

bool LYFmodSoundManager::SetCategoryVolume(zk_uint16 id, float volume) {
    LYMessageBuffer<16> message(kLYClassManager, 6, 16);
    message.Put(8, id);
    // Offset 12 and not 10: the two bytes after the id stay unused, so the float lies where
    // operation 6 reads it.
    message.Put(12, volume);
    return PostBytes(message.Data());
}

bool LYFmodSoundManager::SetRpcCategoryVolume(zk_uint16 id, float volume) {
    LYMessageBuffer<16> message(kLYClassManager, 2, 16);
    message.Put(8, id);
    message.Put(12, volume);
    return PostBytes(message.Data());
}

bool LYFmodSoundManager::LoadRpcSettings(const void* block) { return PostPointer(kLYClassManager, 12, block); }

bool LYFmodSoundManager::LoadMixerData(const void* block) {
    LYMessageBuffer<12> quiet(kLYClassCue, 36, 12);
    // The cue message goes in first, and the ring keeps its order, so the cues have handled it
    // before the mixer block is replaced.
    PostBytes(quiet.Data());
    return PostPointer(kLYClassManager, 11, block);
}

bool LYFmodSoundManager::UnloadMixerData() {
    LYMessageBuffer<12> quiet(kLYClassCue, 36, 12);
    PostBytes(quiet.Data());
    LYMessageBuffer<12> message(kLYClassManager, 18, 12);
    return PostBytes(message.Data());
}

bool LYFmodSoundManager::LoadMultiChannelData(const void* block) { return PostPointer(kLYClassManager, 21, block); }

bool LYFmodSoundManager::UnloadMultiChannelData() {
    LYMessageBuffer<12> message(kLYClassManager, 22, 12);
    return PostBytes(message.Data());
}

bool LYFmodSoundManager::UnloadProjectByName(const char* name) {
    if (name == nullptr) return false;
    LYMessageBuffer<268> message(kLYClassBank, 7, 268);
    // The name travels inside the message, so the caller's text is not needed afterwards. It has
    // 256 bytes from offset 8, which puts the number after it at 264; longer names are cut to 255
    // characters.
    std::strncpy(reinterpret_cast<char*>(message.bytes + 8), name, 255);
    message.Put(264, zk_uint32(60));
    return PostBytes(message.Data());
}

bool LYFmodSoundManager::ReleaseProjectByName(const char* name) {
    if (name == nullptr) return false;
    LYMessageBuffer<268> message(kLYClassBank, 8, 268);
    std::strncpy(reinterpret_cast<char*>(message.bytes + 8), name, 255);
    message.Put(264, zk_uint32(60));
    return PostBytes(message.Data());
}

bool LYFmodSoundManager::CreateStreamChannels(zk_uint32 count, LYStreamCompletion completion) {
    // The header takes 8 bytes, the count 4 and the completion 8, which makes 20.
    LYMessageBuffer<20> message(kLYClassStreamChannels, 0, 20);
    message.Put(8, count);
    message.Put(12, completion);
    return PostBytes(message.Data());
}

bool LYFmodSoundManager::ReleaseStreamChannels(LYStreamCompletion completion) {
    LYMessageBuffer<20> message(kLYClassStreamChannels, 1, 20);
    // Offset 12 matches the opening message; bytes 8 to 11 carry nothing here.
    message.Put(12, completion);
    return PostBytes(message.Data());
}

bool LYFmodSoundManager::SetStreamChannelVolume(float volume) {
    LYMessageBuffer<16> message(kLYClassStreamChannels, 2, 16);
    message.Put(8, volume);
    return PostBytes(message.Data());
}

// Skips the ring and writes the samples straight to the channels. The lock keeps this apart from
// opening, closing and volume changes, which the sound thread makes under the same lock.
bool LYFmodSoundManager::WriteStreamChannel(zk_uint32 index, const void* data, zk_uint32 size) {
    streamChannelLock.Lock(-1);
    bool ok = streamChannels != nullptr && streamChannels->Write(index, data, size);
    streamChannelLock.Unlock();
    return ok;
}

// Concerns streams opened from now on. Without a system the number is only remembered, and Setup
// replaces it with its own setting.
void LYFmodSoundManager::SetStreamBufferSize(zk_uint32 size) {
    streamBufferSize = size;
    if (system != nullptr) system->setStreamBufferSize(size, 8);
}

// Accepts 1, 2, 4, 6 or 8 channels; another number puts the stored count back to 2 and is refused.
// The flag makes a difference only for 6 channels, where it picks mode 5 instead of 7. A valid
// choice is stored even when there is no system yet to apply it to.
zk_int32 LYFmodSoundManager::SetSpeakerMode(bool flag, zk_uint32 channels) {
    speakerFlag = flag ? 1 : 0;
    int mode;
    switch (channels) {
        case 1: mode = 1; break;
        case 2: mode = 2; break;
        case 4: mode = 3; break;
        case 6: mode = flag ? 5 : 7; break;
        case 8: mode = 6; break;
        default: speakerMode = 2; return FMOD::kResultBadParameter;
    }
    speakerMode = channels;
    if (system == nullptr) return FMOD::kResultNotInitialized;
    return system->setSpeakerMode(mode);
}

bool LYFmodSoundManager::GetOutputHandle(void** handle) {
    if (handle == nullptr) return false;
    *handle = nullptr;
    if (system == nullptr) return false;
    return system->getOutputHandle(handle) == FMOD::kResultOk;
}

// Falls back to the default heap when the library has no allocator. FreeName asks for the
// allocator that owns the address, so it does not matter which one was used. The name must not be
// null.
char* LYFmodSoundManager::CopyName(const char* name) {
    ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
    if (allocator == nullptr) allocator = ZKKR::GetDefaultHeap();
    size_t length = std::strlen(name);
    char* copy = static_cast<char*>(allocator->Allocate(length + 1));
    if (copy != nullptr) std::memcpy(copy, name, length + 1);
    return copy;
}

void LYFmodSoundManager::FreeName(char* name) {
    if (name != nullptr) ZKKR::GetAllocatorOf(name)->Free(name);
}

// Unlike CopyName this has no fallback heap, so it fails without a library allocator. A null
// second part gives a plain copy of the first.
char* LYFmodSoundManager::ConcatNames(const char* first, const char* second) {
    if (first == nullptr) return nullptr;
    ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
    if (allocator == nullptr) return nullptr;
    size_t a = std::strlen(first);
    size_t b = second != nullptr ? std::strlen(second) : 0;
    char* joined = static_cast<char*>(allocator->Allocate(a + b + 1));
    if (joined == nullptr) return nullptr;
    std::memcpy(joined, first, a);
    if (b != 0) std::memcpy(joined + a, second, b);
    joined[a + b] = 0;
    return joined;
}

namespace LYFmodSoundManagerDetail {

// Removes the first equal name: the last entry takes its place. Answers the removed name.
char* TakeName(std::vector<char*>& names, const char* name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (std::strcmp(names[i], name) == 0) {
            char* found = names[i];
            // The order of the list is not kept: taking "a" out of a, b, c leaves c, b, so an
            // index read earlier may now mean another name.
            names[i] = names.back();
            names.pop_back();
            return found;
        }
    }
    return nullptr;
}

// Takes no lock itself; the caller holds the one that belongs to the list.
bool Holds(const std::vector<char*>& names, const char* name) {
    for (const char* entry : names) {
        if (std::strcmp(entry, name) == 0) return true;
    }
    return false;
}

}  // namespace LYFmodSoundManagerDetail

bool LYFmodSoundManager::AddLoadedName(const char* name) {
    if (name == nullptr) return false;
    // Copied before the lock is taken, so other threads do not wait for the allocation. A name
    // added twice is stored twice and has to be removed twice.
    char* copy = CopyName(name);
    if (copy == nullptr) return false;
    settingsLock.Lock(-1);
    loadedNames.push_back(copy);
    settingsLock.Unlock();
    return true;
}

bool LYFmodSoundManager::RemoveLoadedName(const char* name) {
    if (name == nullptr) return false;
    settingsLock.Lock(-1);
    char* found = LYFmodSoundManagerDetail::TakeName(loadedNames, name);
    settingsLock.Unlock();
    // The entry has left the list by now, so freeing needs no lock. Afterwards found serves only
    // to tell whether there was one.
    FreeName(found);
    return found != nullptr;
}

void LYFmodSoundManager::ClearLoadedNames() {
    settingsLock.Lock(-1);
    for (char* name : loadedNames) FreeName(name);
    loadedNames.clear();
    settingsLock.Unlock();
}

const char* LYFmodSoundManager::GetLoadedName(zk_uint32 index) const {
    // The text still belongs to the list and is gone once the name is removed or the list cleared.
    return index < loadedNames.size() ? loadedNames[index] : nullptr;
}

void LYFmodSoundManager::FormatLoadedName(std::string& out, zk_uint32 value, zk_uint32 index) {
    out.clear();
    settingsLock.Lock(-1);
    if (index < loadedNames.size()) {
        // The list holds pointers; the stored word printed is the low 32 bits of one.
        const zk_uint32 stored = static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(loadedNames[index]));
        char text[32];
        // The two numbers stand side by side without a separator: 5 and 7 print as "57". Each
        // takes at most 11 characters, so 32 are enough. An index past the end leaves out empty.
        std::snprintf(text, sizeof(text), "%d%d", static_cast<zk_int32>(stored), static_cast<zk_int32>(value));
        out = text;
    }
    settingsLock.Unlock();
}

bool LYFmodSoundManager::HasSoundFile(const char* name) {
    if (name == nullptr) return false;
    settingsLock.Lock(-1);
    // Compares with the stored form, which carries the ending: after AddSoundFile("bgm") the name
    // to ask for is "bgm.fsb", while RemoveSoundFile takes "bgm".
    bool found = LYFmodSoundManagerDetail::Holds(soundFileNames, name);
    settingsLock.Unlock();
    return found;
}

bool LYFmodSoundManager::AddSoundFile(const char* path) {
    if (path == nullptr) return false;
    // A forward slash is looked for only when the path has no backslash. "snd\bgm" is stored as
    // "bgm.fsb".
    const char* cut = std::strrchr(path, '\\');
    if (cut == nullptr) cut = std::strrchr(path, '/');
    const char* base = cut != nullptr ? cut + 1 : path;
    char* name = ConcatNames(base, ".fsb");
    if (name == nullptr) return false;
    settingsLock.Lock(-1);
    soundFileNames.push_back(name);
    settingsLock.Unlock();
    return true;
}

bool LYFmodSoundManager::AddStreamName(const char* name) {
    if (name == nullptr) return false;
    char* copy = CopyName(name);
    if (copy == nullptr) return false;
    settingsLock.Lock(-1);
    streamNames.push_back(copy);
    settingsLock.Unlock();
    return true;
}

bool LYFmodSoundManager::RemoveSoundFile(const char* name) {
    if (name == nullptr) return false;
    char* wanted = ConcatNames(name, ".fsb");
    if (wanted == nullptr) return false;
    bool removed = false;
    settingsLock.Lock(-1);
    for (auto it = soundFileNames.begin(); it != soundFileNames.end(); ++it) {
        if (std::strcmp(*it, wanted) == 0) {
            FreeName(*it);
            soundFileNames.erase(it);
            removed = true;
            break;
        }
    }
    // Clearing alone would keep the vector's memory; an empty list gives it back.
    if (soundFileNames.empty()) soundFileNames.shrink_to_fit();
    settingsLock.Unlock();
    FreeName(wanted);
    return removed;
}

bool LYFmodSoundManager::BeginProjectLoading(const char* name) {
    if (name == nullptr) return false;
    char* copy = CopyName(name);
    if (copy == nullptr) return false;
    bankNameLock.Lock(-1);
    // The name stays listed until FinishProjectLoading takes it out, and IsProjectLoading can
    // answer for it in between. Duplicates are kept, so each begin needs its own finish.
    loadingProjects.push_back(copy);
    bankNameLock.Unlock();
    return true;
}

bool LYFmodSoundManager::RemoveStreamName(const char* name) {
    if (name == nullptr) return false;
    settingsLock.Lock(-1);
    char* found = LYFmodSoundManagerDetail::TakeName(streamNames, name);
    settingsLock.Unlock();
    FreeName(found);
    return found != nullptr;
}

bool LYFmodSoundManager::HasStreamName(const char* name) {
    if (name == nullptr) return false;
    settingsLock.Lock(-1);
    bool found = LYFmodSoundManagerDetail::Holds(streamNames, name);
    settingsLock.Unlock();
    return found;
}

bool LYFmodSoundManager::IsProjectLoading(const char* name) {
    if (name == nullptr) return false;
    bankNameLock.Lock(-1);
    bool found = LYFmodSoundManagerDetail::Holds(loadingProjects, name);
    bankNameLock.Unlock();
    return found;
}

void LYFmodSoundManager::FinishProjectLoading(const char* name) {
    if (name == nullptr) return;
    bankNameLock.Lock(-1);
    char* found = LYFmodSoundManagerDetail::TakeName(loadingProjects, name);
    bankNameLock.Unlock();
    FreeName(found);
}

bool LYFmodSoundManager::IsNameFree(const char* name) {
    if (name == nullptr) return false;
    for (const NameCount& entry : nameCounts) {
        // An unknown name is not free: true needs an entry whose count has come down to 0.
        if (std::strcmp(entry.name, name) == 0) return entry.count == 0;
    }
    return false;
}

bool LYFmodSoundManager::ReleaseNameUse(const char* name) {
    if (name == nullptr) return false;
    for (NameCount& entry : nameCounts) {
        if (std::strcmp(entry.name, name) == 0) {
            // The count must not go below 0, where it would wrap to a huge number. The entry stays
            // at 0 until RemoveNameEntry drops it.
            if (entry.count == 0) return false;
            --entry.count;
            return true;
        }
    }
    return false;
}

bool LYFmodSoundManager::AddNameUse(const char* name) {
    // Entries are kept under the name with ".fsb" added, so a name given as "bgm" is counted as
    // "bgm.fsb". A null name gives no text and ends here.
    char* text = ConcatNames(name, ".fsb");
    if (text == nullptr) return false;
    for (NameCount& entry : nameCounts) {
        if (std::strcmp(entry.name, text) == 0) {
            ++entry.count;
            // The entry already has its own text, so this one is not needed. For a new entry the
            // list takes it over instead.
            FreeName(text);
            return true;
        }
    }
    nameCounts.push_back(NameCount{text, 1});
    return true;
}

bool LYFmodSoundManager::RemoveNameEntry(const char* name) {
    if (name == nullptr) return false;
    for (auto it = nameCounts.begin(); it != nameCounts.end(); ++it) {
        if (std::strcmp(it->name, name) == 0) {
            // The entry goes whatever its count still is.
            FreeName(it->name);
            nameCounts.erase(it);
            return true;
        }
    }
    return false;
}

zk_uint32 LYFmodSoundManager::GetNameUseCount(const char* name) {
    if (name == nullptr) return 0;
    for (const NameCount& entry : nameCounts) {
        if (std::strcmp(entry.name, name) == 0) return entry.count;
    }
    // An unknown name and one no longer used both give 0; IsNameFree tells them apart.
    return 0;
}

void LYFmodSoundManager::SetProjectCallback(ProjectCallback callback, void* userValue) {
    projectCallback = callback;
    projectUserValue = userValue;
}

bool LYFmodSoundManager::InvokeFileOpenHook(const char* name, const zk_wchar* wideName) {
    // Without a hook the answer is false, the same as from a hook that declines.
    return fileOpenHook != nullptr && fileOpenHook(name, wideName);
}

void LYFmodSoundManager::SetAuxCallback2(AuxCallback callback, void* userValue) {
    auxCallback2 = callback;
    auxUserValue = userValue;
}

void LYFmodSoundManager::ClearAuxCallback2() {
    auxCallback2 = nullptr;
    auxUserValue = nullptr;
}

void LYFmodSoundManager::SetPostUpdateCallback(CycleCallback callback, void* userValue) {
    postUpdateCallback = callback;
    postUpdateUserValue = userValue;
}

void LYFmodSoundManager::SetPostSleepCallback(CycleCallback callback, void* userValue) {
    postSleepCallback = callback;
    postSleepUserValue = userValue;
}

void LYFmodSoundManager::NotifyBankReleased(const char* name) {
    // A sound bank calls this from its destructor with its own string, so a callback that wants to
    // keep the name has to copy it.
    if (projectCallback != nullptr) projectCallback(name, projectUserValue, 0, 1);
}

zk_uint32 LYFmodSoundManager::GetListenerCount() { return panner->GetListenerCount(); }

zk_uint16 LYFmodSoundManager::FindUserCategoryId(const char* name) {
    if (name == nullptr) return kAbsentId;
    zk_uint32 length = static_cast<zk_uint32>(std::strlen(name));
    userCategoryLock.Lock(-1);
    // User categories come first, so one of them hides an RPC category of the same name. The
    // comparison is exact, including case.
    for (const UserCategory* record : userCategories) {
        if (record->nameLength == length && std::memcmp(record->name, name, length) == 0) {
            zk_uint16 id = static_cast<zk_uint16>(record->id);
            userCategoryLock.Unlock();
            return id;
        }
    }
    // Given up before the RPC table is asked, as that table is not covered by this lock.
    userCategoryLock.Unlock();
    return rpcCategories->FindId(name);
}

float LYFmodSoundManager::GetUserCategoryValue(zk_uint16 id) {
    userCategoryLock.Lock(-1);
    // An id that no record has gives 0, the same as a category whose value has not been set yet.
    float value = 0.0f;
    for (const UserCategory* record : userCategories) {
        if (static_cast<zk_uint16>(record->id) == id) {
            value = record->value;
            break;
        }
    }
    userCategoryLock.Unlock();
    return value;
}

// Adds a category with the value 0. Names and ids are not checked for duplicates; the lookups take
// the first match, so a second record with the same name stays hidden until the first is removed.
bool LYFmodSoundManager::AddUserCategory(zk_uint16 id, const char* name) {
    if (name == nullptr) return false;
    ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
    if (allocator == nullptr) return false;
    UserCategory* record = static_cast<UserCategory*>(allocator->Allocate(sizeof(UserCategory)));
    if (record == nullptr) return false;
    char* copy = CopyName(name);
    if (copy == nullptr) {
        allocator->Free(record);
        return false;
    }
    // Stored signed but cast back wherever it is compared: 40000 is kept as -25536 and still
    // matches 40000.
    record->id = static_cast<zk_int16>(id);
    record->nameLength = static_cast<zk_uint32>(std::strlen(name));
    record->name = copy;
    record->value = 0.0f;
    userCategoryLock.Lock(-1);
    userCategories.push_back(record);
    userCategoryLock.Unlock();
    // Tells the cues that the set of categories changed. A changed value goes out as operation 26
    // instead.
    LYMessageBuffer<16> changed(kLYClassCue, 27, 16);
    PostBytes(changed.Data());  // the record is added whatever the ring says
    return true;
}

bool LYFmodSoundManager::RemoveUserCategoryByName(const char* name) {
    if (name == nullptr) return false;
    zk_uint32 length = static_cast<zk_uint32>(std::strlen(name));
    UserCategory* found = nullptr;
    userCategoryLock.Lock(-1);
    for (auto it = userCategories.begin(); it != userCategories.end(); ++it) {
        if ((*it)->nameLength == length && std::memcmp((*it)->name, name, length) == 0) {
            found = *it;
            userCategories.erase(it);
            break;
        }
    }
    userCategoryLock.Unlock();
    if (found == nullptr) return false;
    // Once the record is out of the list no lookup can find it, so its memory is given back after
    // the lock.
    FreeName(found->name);
    ZKKR::GetAllocatorOf(found)->Free(found);
    LYMessageBuffer<16> changed(kLYClassCue, 27, 16);
    PostBytes(changed.Data());
    return true;
}

bool LYFmodSoundManager::RemoveUserCategoryById(zk_uint16 id) {
    UserCategory* found = nullptr;
    userCategoryLock.Lock(-1);
    for (auto it = userCategories.begin(); it != userCategories.end(); ++it) {
        if (static_cast<zk_uint16>((*it)->id) == id) {
            found = *it;
            userCategories.erase(it);
            break;
        }
    }
    userCategoryLock.Unlock();
    if (found == nullptr) return false;
    FreeName(found->name);
    // Each record is freed by the allocator that owns its address, which need not be the current
    // library allocator.
    ZKKR::GetAllocatorOf(found)->Free(found);
    LYMessageBuffer<16> changed(kLYClassCue, 27, 16);
    PostBytes(changed.Data());
    return true;
}

bool LYFmodSoundManager::SetUserCategoryData(zk_uint16 id, float value) {
    bool found = false;
    userCategoryLock.Lock(-1);
    for (UserCategory* record : userCategories) {
        if (static_cast<zk_uint16>(record->id) == id) {
            record->value = value;
            found = true;
            break;
        }
    }
    userCategoryLock.Unlock();
    // Without a matching record nothing changed, so the cues get no message.
    if (!found) return false;
    LYMessageBuffer<16> changed(kLYClassCue, 26, 16);
    PostBytes(changed.Data());
    return true;
}

// Posts nothing, which lets the destructor use it. ClearUserCategories does the same and then
// tells the cues.
void LYFmodSoundManager::FreeAllUserCategories() {
    userCategoryLock.Lock(-1);
    while (!userCategories.empty()) {
        UserCategory* record = userCategories.back();
        userCategories.pop_back();
        FreeName(record->name);
        ZKKR::GetAllocatorOf(record)->Free(record);
    }
    userCategoryLock.Unlock();
}

bool LYFmodSoundManager::ClearUserCategories() {
    FreeAllUserCategories();
    LYMessageBuffer<16> changed(kLYClassCue, 27, 16);
    return PostBytes(changed.Data());
}

// The record still belongs to the list, so the pointer holds only until that category is removed.
const LYFmodSoundManager::UserCategory* LYFmodSoundManager::FindUserCategory(const char* name) {
    if (name == nullptr) return nullptr;
    zk_uint32 length = static_cast<zk_uint32>(std::strlen(name));
    userCategoryLock.Lock(-1);
    const UserCategory* found = nullptr;
    for (const UserCategory* record : userCategories) {
        if (record->nameLength == length && std::memcmp(record->name, name, length) == 0) {
            found = record;
            break;
        }
    }
    userCategoryLock.Unlock();
    return found;
}

bool LYFmodSoundManager::RebuildCategoryTable() {
    settingsLock.Lock(-1);
    FMOD::EventCategory* master = nullptr;
    // Tested before the table is touched, so a failure here leaves the old one in use.
    if (eventSystem == nullptr || eventSystem->getCategory("master", &master) != FMOD::kResultOk || master == nullptr) {
        settingsLock.Unlock();
        return false;
    }
    std::vector<Category> saved;
    // The old entries are set aside, because their volumes and enabled flags are copied over once
    // the new table stands.
    saved.swap(categories);
    ClearCategoryTable();
    char* root = CopyName("master");
    if (root == nullptr) {
        for (Category& entry : saved) FreeName(entry.name);
        settingsLock.Unlock();
        return false;
    }
    // The root has id 0 and a name length of 6, the letters in "master".
    categories.push_back(Category{0, root, 6, 1.0f, 1});
    // A null parent path leaves "master" out of the paths: a direct child is stored as "sfx" and a
    // child of that as "sfx/guns".
    AddCategoryTree(master, nullptr);
    CopyCategorySettings(saved);
    for (Category& entry : saved) FreeName(entry.name);
    settingsLock.Unlock();
    return true;
}

void LYFmodSoundManager::AddCategoryTree(FMOD::EventCategory* category, const char* parentPath) {
    int count = 0;
    if (category == nullptr || category->getNumCategories(&count) != FMOD::kResultOk) return;
    for (int i = 0; i < count; ++i) {
        FMOD::EventCategory* child = nullptr;
        char* childName = nullptr;
        if (category->getCategoryByIndex(i, &child) != FMOD::kResultOk || child == nullptr ||
            child->getInfo(nullptr, &childName) != FMOD::kResultOk || childName == nullptr) {
            continue;
        }
        const size_t parentLength = parentPath != nullptr ? std::strlen(parentPath) : 0;
        const size_t childLength = std::strlen(childName);
        // For "sfx" and "guns" this is 3 + 1 + 4 = 8; the terminator is added at the allocation.
        const size_t length = parentPath != nullptr ? parentLength + 1 + childLength : childLength;
        ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
        if (allocator == nullptr) allocator = ZKKR::GetDefaultHeap();
        char* path = static_cast<char*>(allocator->Allocate(length + 1));
        // A path that cannot be kept ends the walk at this level.
        if (path == nullptr) return;
        if (parentPath != nullptr) {
            std::memcpy(path, parentPath, parentLength);
            path[parentLength] = '/';
            std::memcpy(path + parentLength + 1, childName, childLength + 1);
        } else {
            std::memcpy(path, childName, childLength + 1);
        }
        settingsLock.Lock(-1);
        // The id is the entry's position in the table, and the table owns the path from here on. A
        // parent is added before its children.
        categories.push_back(
            Category{static_cast<zk_int16>(categories.size()), path, static_cast<zk_uint32>(length), 1.0f, 1});
        settingsLock.Unlock();
        AddCategoryTree(child, path);
    }
}

void LYFmodSoundManager::ClearCategoryTable() {
    settingsLock.Lock(-1);
    for (Category& entry : categories) {
        FreeName(entry.name);
        entry.name = nullptr;
    }
    categories.clear();
    settingsLock.Unlock();
}

zk_uint32 LYFmodSoundManager::GetCategoryCount() {
    settingsLock.Lock(-1);
    zk_uint32 count = static_cast<zk_uint32>(categories.size());
    settingsLock.Unlock();
    return count;
}

// A name with a slash has to match a whole path; one without is compared with the last part of
// each path, so "guns" finds "sfx/guns". If several paths end alike, the first in the table wins.
// Case is ignored. The callers hold settingsLock and have ruled out a null name.
zk_int32 LYFmodSoundManager::FindCategoryIndex(const char* name) const {
    using LYFmodSoundManagerDetail::SameTextNoCase;
    zk_uint32 length = static_cast<zk_uint32>(std::strlen(name));
    bool isPath = std::strchr(name, '/') != nullptr;
    for (size_t i = 0; i < categories.size(); ++i) {
        const Category& entry = categories[i];
        if (isPath) {
            if (SameTextNoCase(entry.name, entry.nameLength, name, length)) return static_cast<zk_int32>(i);
            continue;
        }
        const char* slash = static_cast<const char*>(std::memchr(entry.name, '/', entry.nameLength));
        if (slash == nullptr) {
            if (SameTextNoCase(entry.name, entry.nameLength, name, length)) return static_cast<zk_int32>(i);
            continue;
        }
        // A slash was found above, so this search cannot come back empty.
        const char* last = std::strrchr(entry.name, '/') + 1;
        zk_uint32 lastLength = entry.nameLength - static_cast<zk_uint32>(last - entry.name);
        if (SameTextNoCase(last, lastLength, name, length)) return static_cast<zk_int32>(i);
    }
    return -1;
}

zk_int32 LYFmodSoundManager::FindCategoryIndexById(zk_uint16 id) const {
    for (size_t i = 0; i < categories.size(); ++i) {
        if (static_cast<zk_uint16>(categories[i].id) == id) return static_cast<zk_int32>(i);
    }
    return -1;
}

// The path need not end at length, which lets the walks below look up a parent by passing a
// shorter length over the same text.
zk_int32 LYFmodSoundManager::FindCategoryIndexByPath(const char* path, zk_uint32 length) const {
    for (size_t i = 0; i < categories.size(); ++i) {
        if (LYFmodSoundManagerDetail::SameTextNoCase(categories[i].name, categories[i].nameLength, path, length)) {
            return static_cast<zk_int32>(i);
        }
    }
    return -1;
}

zk_uint16 LYFmodSoundManager::FindCategoryId(const char* name) {
    if (name == nullptr) return kAbsentId;
    settingsLock.Lock(-1);
    zk_int32 index = FindCategoryIndex(name);
    zk_uint16 id = index < 0 ? kAbsentId : static_cast<zk_uint16>(categories[index].id);
    settingsLock.Unlock();
    return id;
}

float LYFmodSoundManager::GetCategoryVolumeByName(const char* name) {
    if (name == nullptr) return 0.0f;
    settingsLock.Lock(-1);
    zk_int32 index = FindCategoryIndex(name);
    // Gives the product along the path and not the entry's own number. An unknown name gives 0,
    // which cannot be told from silence.
    float volume = index < 0 ? 0.0f : GetCategoryVolumeAlongPath(categories[index].name, categories[index].nameLength);
    settingsLock.Unlock();
    return volume;
}

float LYFmodSoundManager::GetCategoryVolumeById(zk_uint16 id) {
    settingsLock.Lock(-1);
    zk_int32 index = FindCategoryIndexById(id);
    float volume = index < 0 ? 0.0f : GetCategoryVolumeAlongPath(categories[index].name, categories[index].nameLength);
    settingsLock.Unlock();
    return volume;
}

bool LYFmodSoundManager::SetCategoryVolumeByName(const char* name, float volume) {
    if (name == nullptr) return false;
    settingsLock.Lock(-1);
    zk_int32 index = FindCategoryIndex(name);
    // True only when the number really differs; a missing category and an equal volume both give
    // false.
    bool changed = index >= 0 && categories[index].volume != volume;
    if (changed) categories[index].volume = volume;
    settingsLock.Unlock();
    return changed;
}

bool LYFmodSoundManager::SetCategoryVolumeById(zk_uint16 id, float volume) {
    settingsLock.Lock(-1);
    zk_int32 index = FindCategoryIndexById(id);
    bool changed = index >= 0 && categories[index].volume != volume;
    if (changed) categories[index].volume = volume;
    settingsLock.Unlock();
    return changed;
}

const char* LYFmodSoundManager::GetCategoryName(zk_uint16 id) {
    settingsLock.Lock(-1);
    zk_int32 index = FindCategoryIndexById(id);
    // The text belongs to the table and is freed when that is rebuilt, so a caller that wants to
    // keep it has to copy it.
    const char* name = index < 0 ? nullptr : categories[index].name;
    settingsLock.Unlock();
    return name;
}

FMOD::EventCategory* LYFmodSoundManager::FindEventCategory(zk_uint16 id) {
    // The name belongs to the table: the lock stays held until the layer has looked it up.
    settingsLock.Lock(-1);
    zk_int32 index = FindCategoryIndexById(id);
    FMOD::EventCategory* category = nullptr;
    if (index < 0 || eventSystem == nullptr ||
        eventSystem->getCategory(categories[index].name, &category) != FMOD::kResultOk) {
        category = nullptr;
    }
    settingsLock.Unlock();
    return category;
}

bool LYFmodSoundManager::IsCategoryEnabledByName(const char* name) {
    if (name == nullptr) return false;
    settingsLock.Lock(-1);
    zk_int32 index = FindCategoryIndex(name);
    // The entry's own flag is tested first, then the flags of the categories above it: one
    // disabled parent is enough to disable everything below.
    bool enabled = index >= 0 && categories[index].enabled != 0 &&
                   IsCategoryPathEnabled(categories[index].name, categories[index].nameLength);
    settingsLock.Unlock();
    return enabled;
}

bool LYFmodSoundManager::IsCategoryEnabledById(zk_uint16 id) {
    settingsLock.Lock(-1);
    zk_int32 index = FindCategoryIndexById(id);
    bool enabled = index >= 0 && categories[index].enabled != 0 &&
                   IsCategoryPathEnabled(categories[index].name, categories[index].nameLength);
    settingsLock.Unlock();
    return enabled;
}

bool LYFmodSoundManager::SetCategoryEnabledByName(const char* name, bool enabled) {
    if (name == nullptr) return false;
    settingsLock.Lock(-1);
    zk_int32 index = FindCategoryIndex(name);
    if (index >= 0) categories[index].enabled = enabled ? 1 : 0;
    settingsLock.Unlock();
    // Tells whether the category exists, not whether the flag changed as the volume setters do.
    return index >= 0;
}

bool LYFmodSoundManager::SetCategoryEnabledById(zk_uint16 id, bool enabled) {
    settingsLock.Lock(-1);
    zk_int32 index = FindCategoryIndexById(id);
    if (index >= 0) categories[index].enabled = enabled ? 1 : 0;
    settingsLock.Unlock();
    return index >= 0;
}

// Walks up the path one component at a time (no recursion, so a long path cannot exhaust the
// stack). settingsLock may be held by the caller; it is recursive.
bool LYFmodSoundManager::IsCategoryPathEnabled(const char* path, zk_uint32 length) {
    if (path == nullptr) return true;
    settingsLock.Lock(-1);
    bool enabled = true;
    while (length != 0) {
        zk_int32 index = FindCategoryIndexByPath(path, length);
        if (index < 0) break;  // a path no entry has answers true from here up
        if (categories[index].enabled == 0) {
            enabled = false;
            break;
        }
        // Steps back to just behind the previous slash. For "sfx/guns/big" the length goes from 12
        // to 8, "sfx/guns", then to 3, "sfx", and there the walk ends.
        zk_uint32 parent = length;
        while (parent != 0 && path[parent - 1] != '/') --parent;
        if (parent == 0) break;
        length = parent - 1;
    }
    settingsLock.Unlock();
    return enabled;
}

float LYFmodSoundManager::GetCategoryVolumeAlongPath(const char* path, zk_uint32 length) {
    if (path == nullptr) return 0.0f;
    settingsLock.Lock(-1);
    float volume = 1.0f;
    while (true) {
        zk_int32 index = FindCategoryIndexByPath(path, length);
        if (index < 0) {
            // A path no entry has answers 0, and so does every path below it.
            volume = 0.0f;
            break;
        }
        // With 0.5 on "sfx/guns" and 0.8 on "sfx" the result is 0.4. The volume of "master" is not
        // part of it, since the stored paths do not contain that name.
        volume *= categories[index].volume;
        zk_uint32 parent = length;
        while (parent != 0 && path[parent - 1] != '/') --parent;
        if (parent == 0) break;
        length = parent - 1;
    }
    settingsLock.Unlock();
    return volume;
}

void LYFmodSoundManager::CopyCategorySettings(const std::vector<Category>& saved) {
    settingsLock.Lock(-1);
    // Matched by path because ids are positions and move when the projects change. A category that
    // is new keeps volume 1 and stays enabled; settings of one that has gone are dropped.
    for (Category& entry : categories) {
        for (const Category& old : saved) {
            if (LYFmodSoundManagerDetail::SameTextNoCase(entry.name, entry.nameLength, old.name, old.nameLength)) {
                entry.volume = old.volume;
                entry.enabled = old.enabled;
                break;
            }
        }
    }
    settingsLock.Unlock();
}

// Levels are stored in decibels. The calls without "Db" in their name convert to and from linear
// gain; the others pass the stored number through.
float LYFmodSoundManager::GetHdrTop() { return LYFmodSoundManagerDetail::DbToGain(ReadSetting(hdrTop)); }

float LYFmodSoundManager::GetHdrCullingMark() { return LYFmodSoundManagerDetail::DbToGain(ReadSetting(hdrCullingMark)); }

float LYFmodSoundManager::GetHdrMinTop() { return LYFmodSoundManagerDetail::DbToGain(ReadSetting(hdrMinTop)); }

void LYFmodSoundManager::SetHdrCullingMark(float gain) { WriteSetting(hdrCullingMark, LYFmodSoundManagerDetail::GainToDb(gain)); }

void LYFmodSoundManager::SetHdrMinTop(float gain) { WriteSetting(hdrMinTop, LYFmodSoundManagerDetail::GainToDb(gain)); }

float LYFmodSoundManager::GetHdrTopDb() { return ReadSetting(hdrTop); }

float LYFmodSoundManager::GetHdrCullingMarkDb() { return ReadSetting(hdrCullingMark); }

float LYFmodSoundManager::GetHdrMinTopDb() { return ReadSetting(hdrMinTop); }

void LYFmodSoundManager::SetHdrCullingMarkDb(float db) { WriteSetting(hdrCullingMark, db); }

void LYFmodSoundManager::SetHdrMinTopDb(float db) { WriteSetting(hdrMinTop, db); }

void LYFmodSoundManager::SetHdrEnabled(bool enabled) { WriteSetting(hdrEnabled, enabled ? 1 : 0); }

// Checked in each cycle and when a cue is bound, so switching it off stops both the loudness
// measuring and the loudness test on new cues.
bool LYFmodSoundManager::IsHdrEnabled() { return ReadSetting(hdrEnabled) != 0; }

float LYFmodSoundManager::GetHdrSpare() { return ReadSetting(hdrSpare); }

void LYFmodSoundManager::SetHdrSpare(float value) { WriteSetting(hdrSpare, value); }

float LYFmodSoundManager::GetAttackValue() { return ReadSetting(attackValue); }

float LYFmodSoundManager::GetReleaseValue() { return ReadSetting(releaseValue); }

void LYFmodSoundManager::SetAttackValue(float value) { WriteSetting(attackValue, value); }

void LYFmodSoundManager::SetReleaseValue(float value) { WriteSetting(releaseValue, value); }

void LYFmodSoundManager::SetCueManagerMode(zk_uint32 mode) { cues->SetPeakMode(mode); }

void LYFmodSoundManager::UpdateHdrTop() {
    float loudness = cues->MeasureLoudness();
    settingsLock.Lock(-1);
    // The top follows the measured loudness but does not sink below the minimum: with a minimum of
    // -60 a loudness of -70 gives -60. Both are used under one lock, so a setter cannot change the
    // minimum between the comparison and the assignment.
    hdrTop = loudness < hdrMinTop ? hdrMinTop : loudness;
    settingsLock.Unlock();
}

void LYFmodSoundManager::UpdatePeakLevels() {
    float levels[6];
    cues->CollectDuckLevels(levels);
    // The levels are stored one by one, so a reader may meet some from this cycle and some from
    // the one before.
    for (int i = 0; i < 6; ++i) peakLevels[i].store(levels[i], std::memory_order_relaxed);
}

void LYFmodSoundManager::GetPeakLevel(zk_uint32 channel, float* level) {
    if (level == nullptr) return;
    *level = 0.0f;
    if (channel > 5 || peakMetering == 0) return;
    // Looks only at the channels above the given one and keeps the loudest: for channel 2 those
    // are 3, 4 and 5. Channel 5 has none above it and gives 0.
    for (zk_uint32 i = channel + 1; i <= 5; ++i) {
        float peak = peakLevels[i].load(std::memory_order_relaxed);
        if (peak > *level) *level = peak;
    }
}

bool LYFmodSoundManager::AddAsyncRead(LYAsyncReadInfo* info, LYFileObject* file) {
    if (info == nullptr || file == nullptr) return false;
    asyncReadLock.Lock(-1);
    // Only the two pointers are queued. The request, its buffer and the file have to stay valid
    // until the read is served or cancelled.
    asyncReads.push_back(AsyncRead{info, file});
    asyncReadLock.Unlock();
    return true;
}

bool LYFmodSoundManager::CancelAsyncRead(LYFileObject* file) {
    asyncReadLock.Lock(-1);
    // Stays false when the read was served before this call got the lock.
    bool found = false;
    for (size_t i = 0; i < asyncReads.size(); ++i) {
        if (asyncReads[i].file == file) {
            asyncReads[i] = asyncReads.back();
            asyncReads.pop_back();
            found = true;
            break;
        }
    }
    asyncReadLock.Unlock();
    return found;
}

void LYFmodSoundManager::ServeAsyncRead(AsyncRead& read) {
    LYAsyncReadInfo& info = *read.info;
    LYFileObject& file = *read.file;
    // Set before the early exits, so a failed request does not carry numbers from an earlier use.
    info.bytesRead = 0;
    info.result = FMOD::kResultOk;
    zk_uint8* destination = static_cast<zk_uint8*>(info.buffer);
    if (destination == nullptr) {
        info.result = FMOD::kResultErrorLoadingFile;
        return;
    }
    if (file.memory != nullptr) {
        // Bounded by the block: a read past its end takes what is there and reports the end.
        zk_uint32 available = info.offset < file.memorySize ? file.memorySize - info.offset : 0;
        // Reading 20 bytes at offset 90 of a 100-byte block gives 10 and reports the end of the
        // file; an offset past the end gives none.
        zk_uint32 count = info.sizeBytes < available ? info.sizeBytes : available;
        if (count != 0) std::memcpy(destination, file.memory + info.offset, count);
        file.cursor = info.offset + count;
        info.bytesRead = count;
        if (count < info.sizeBytes) info.result = FMOD::kResultEndOfFile;
        return;
    }
    ZKIO::ZKSeekableInputStream* stream = file.stream;
    if (stream == nullptr || !stream->Seek(info.offset, 0)) {
        info.result = FMOD::kResultErrorLoadingFile;
        return;
    }
    while (info.bytesRead < info.sizeBytes) {
        // The stream may hand over less than asked for, so the loop continues behind what has
        // arrived.
        zk_int32 got = stream->Read(destination + info.bytesRead, info.sizeBytes - info.bytesRead);
        if (got <= 0) {
            // The end of the stream is tested before the error code, so a short file is not
            // reported as a failed read. Bytes that came in earlier stay counted in bytesRead.
            if (stream->IsAtEnd()) {
                info.result = FMOD::kResultEndOfFile;
            } else if (stream->GetError() == -21) {
                info.result = FMOD::kResultMediaEjected;
            } else {
                info.result = FMOD::kResultErrorLoadingFile;
            }
            return;
        }
        info.bytesRead += static_cast<zk_uint32>(got);
    }
}

void LYFmodSoundManager::ServeAsyncReads() {
    // Held for the whole batch, so a cancel coming in meanwhile waits until the reads are done.
    // Once CancelAsyncRead returns, this queue no longer writes to that file's buffers.
    asyncReadLock.Lock(-1);
    for (AsyncRead& read : asyncReads) ServeAsyncRead(read);
    asyncReads.clear();
    asyncReadLock.Unlock();
}

void LYFmodSoundManager::AddOpenFile(LYFileObject* file) {
    openFilesLock.Lock(-1);
    // The list only refers to the file object; removing it from the list does not free it.
    openFiles.push_back(file);
    openFilesLock.Unlock();
}

void LYFmodSoundManager::RemoveOpenFile(LYFileObject* file) {
    openFilesLock.Lock(-1);
    for (size_t i = 0; i < openFiles.size(); ++i) {
        if (openFiles[i] == file) {
            // The last entry fills the gap, as the order of open files has no meaning here. A file
            // that is not listed changes nothing.
            openFiles[i] = openFiles.back();
            openFiles.pop_back();
            break;
        }
    }
    openFilesLock.Unlock();
}

zk_uint32 LYFmodSoundManager::GetOpenFileCount() {
    openFilesLock.Lock(-1);
    zk_uint32 count = static_cast<zk_uint32>(openFiles.size());
    openFilesLock.Unlock();
    return count;
}

bool LYFmodSoundManager::AnyCueBusy() { return cues->IsAnyLoading(); }

}  // namespace ZKLY
