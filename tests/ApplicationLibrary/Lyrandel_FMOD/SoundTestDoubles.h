// Recording doubles of the sound sub-managers that arrive later, and a manager whose set-up,
// cycle and handlers a test can call directly.
#pragma once

#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPanner.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMixerList.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMultiChannelData.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYRpcTable.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYStreamPlayerSet.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKFastSmallObjectAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "Framework/Source/Memory/HeapMemory.h"

namespace SoundTestDoubles {

// The C++ heap behind the pools' pages: the system heap is small and the tests' rings live there.
class PageHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    PageHeap() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    void* Allocate(zk_size_t size) override { return AllocateAligned(size, 16); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        void* block = nullptr;
        return posix_memalign(&block, alignment < 16 ? 16 : alignment, size != 0 ? size : 1) == 0 ? block : nullptr;
    }
    void Free(void* block) override { std::free(block); }
};
inline PageHeap& Pages() {
    static PageHeap heap;
    return heap;
}

// The heap the tests hand the library as its allocator, as the game hands it a heap of its own.
// The message ring alone takes 640 KiB, more than half the 1 MiB system heap every test shares:
// one long-lived block any test leaves behind a ring (a lazily made table, a thread's temporary
// heap) would leave no hole large enough for the next ring. Made once and kept for the process,
// so a block a test leaves is never freed to a heap that has gone.
inline ZKKR::ZKAllocator* LibraryHeap() {
    static RegularHeapMemory* heap = [] {
        constexpr zk_size_t kSize = 8u << 20;
        RegularHeapMemory* made = new RegularHeapMemory(0);
        void* block = std::malloc(kSize);
        if (block == nullptr || !made->CreateOnBuffer(block, kSize, "SoundTestHeap")) std::abort();
        made->MarkBlockOwned();
        return made;
    }();
    return heap->GetAllocator();
}

// The two small-block pools the game hands the library (the pool objects on the default heap, as
// Finalize frees them there), for tests whose set-up routes the layer's memory through the
// callbacks. RemovePools gives back what Finalize has not.
inline void InstallPools() {
    // The test's thread stands for the game's main thread, a class-library thread: the callbacks
    // that run on it leave its temporary heap and thread-local records alone.
    ZKKR::ZKThread::MarkMainThread();
    ZKLY::LYLibraryContext& context = ZKLY::GetLibraryContext();
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    for (ZKLY::LYSmallBlockPool** word : {&context.fmodSmallBlocks, &context.persistentSmallBlocks}) {
        if (*word != nullptr) continue;
        void* block = heap->Allocate(sizeof(ZKLY::LYSmallBlockPool));
        *word = new (block) ZKLY::LYSmallBlockPool(&Pages(), 0x4000, 256, 8, 8, 8);
    }
}
inline void RemovePools() {
    ZKLY::LYLibraryContext& context = ZKLY::GetLibraryContext();
    for (ZKLY::LYSmallBlockPool** word : {&context.fmodSmallBlocks, &context.persistentSmallBlocks}) {
        if (*word == nullptr) continue;
        ZKLY::LYSmallBlockPool* pool = *word;
        *word = nullptr;
        std::destroy_at(pool);
        ZKKR::GetDefaultHeap()->Free(pool);
    }
}

// What the doubles saw, shared by all of them in one test.
struct Record {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<float> cueDts;
    void Add(const std::string& call) {
        std::lock_guard<std::mutex> guard(mutex);
        calls.push_back(call);
    }
    int Count(const std::string& call) {
        std::lock_guard<std::mutex> guard(mutex);
        int count = 0;
        for (const std::string& entry : calls) count += entry == call ? 1 : 0;
        return count;
    }
};

class RecordingCue : public ZKLY::LYFmodDivideListenerCue {
public:
    explicit RecordingCue(Record& record) : record(record) {}
    void Prepare(zk_uint32 startPosition) override { record.Add("cue.Prepare " + std::to_string(startPosition)); }
    void Destroy() override {
        record.Add("cue.Destroy");
        destroyed = true;
    }
    Record& record;
    bool destroyed = false;
};

class RecordingCueManager : public ZKLY::LYCueManager {
public:
    explicit RecordingCueManager(Record& record) : record(record) {}
    void UpdateCues(float dt) override {
        std::lock_guard<std::mutex> guard(record.mutex);
        record.cueDts.push_back(dt);
    }
    void ExecuteCommand(const zk_uint8* message, zk_uint32 size) override {
        record.Add("cues.message " + std::to_string(message[7]) + " size " + std::to_string(size));
    }
    float MeasureLoudness() override { return loudness; }
    void CollectDuckLevels(float levels[6]) override {
        for (int i = 0; i < 6; ++i) levels[i] = duckLevels[i];
    }
    void InvalidateVolumes() override { record.Add("cues.InvalidateVolumes"); }
    Record& record;
    float loudness = -60.0f;
    float duckLevels[6] = {0, 0, 0, 0, 0, 0};
};

class RecordingBankManager : public ZKLY::LYBankManager {
public:
    explicit RecordingBankManager(Record& record) : record(record) {}
    void Update(float) override { record.Add("banks.Update"); }
    void ExecuteBankCommand(const zk_uint8* message, zk_uint32 size) override {
        record.Add("banks.message " + std::to_string(message[7]) + " size " + std::to_string(size));
    }
    Record& record;
};

class RecordingPack : public ZKLY::ILYBankPack {
public:
    RecordingPack(Record& record, std::string holds, zk_int32 answer)
        : ZKLY::ILYBankPack(0), record(record), holds(holds), answer(answer) {}
    zk_int32 BindCue(const char* name, ZKLY::ILYCue*) override {
        record.Add(std::string("pack.BindEvent ") + name);
        return name == holds ? answer : kNotHeld;
    }
    bool Activate() override { return true; }
    bool Unload() override { return true; }
    bool Poll() override { return true; }
    bool SetEventRecordOf(const char*, ZKLY::ILYCue*) override { return false; }
    bool LoadEventGroup(const char*) override { return false; }
    bool LoadFsbFile(const char*, const char*) override { return false; }
    bool LoadFsbMemory(void*, zk_uint32, const char*, bool) override { return false; }
    bool LoadStream(const char*, zk_int32, const void*, zk_uint32, bool) override { return false; }
    zk_uint16 FindSystemId(const char*) override { return 0xFFFF; }
    void ReleaseWaveBanks() override {}
    ZKLY::LYEventNameView GetEventNames() override { return ZKLY::LYEventNameView{0, nullptr, 0, nullptr, 0}; }
    bool Rebuild() override { return true; }
    void MarkUnloading() override {}
    bool FindStreamMarker(const char*, FMOD::Sound**, zk_uint32*, ZKLY::LYFmodSampleBank**) override { return false; }
    const char* GetName() override { return nullptr; }
    Record& record;
    std::string holds;
    zk_int32 answer;
};

class RecordingMixer : public ZKLY::LYMixerList {
public:
    explicit RecordingMixer(Record& record) : record(record) {}
    bool Load(void*) override {
        record.Add("mixer.Apply");
        return true;
    }
    bool Release() override {
        record.Add("mixer.Unload");
        return true;
    }
    void SetEventParameter(const char* name, float) override { record.Add(std::string("mixer.SetEventParameter ") + name); }
    Record& record;
};

class RecordingMultiChannel : public ZKLY::LYMultiChannelData {
public:
    explicit RecordingMultiChannel(Record& record) : record(record) {}
    bool Load(void*) override {
        record.Add("multi.Load");
        return true;
    }
    bool Unload() override {
        record.Add("multi.Unload");
        return true;
    }
    Record& record;
};

class RecordingRpcTable : public ZKLY::LYRpcTable {
public:
    explicit RecordingRpcTable(Record& record) : record(record) {}
    zk_uint32 Load(void* block) override {
        record.Add(block == nullptr ? "rpc.Load null" : "rpc.Load");
        return 0;
    }
    void SetValue(zk_uint16 id, float) override { record.Add("rpc.SetValue " + std::to_string(id)); }
    zk_uint16 FindId(const char* name) override { return std::string(name) == "rpcOne" ? 7 : kAbsent; }
    void ClearChanged() override {}
    Record& record;
};

class RecordingStreams : public ZKLY::LYStreamPlayerSet {
public:
    explicit RecordingStreams(Record& record) : record(record) {}
    void Open(zk_uint32 count, ZKLY::LYStreamCompletion completion) override {
        record.Add("streams.Open " + std::to_string(count));
        if (completion != nullptr) completion(true);
    }
    bool Close(ZKLY::LYStreamCompletion) override {
        record.Add("streams.Close");
        return closesLeft-- <= 1;
    }
    bool SetVolume(float) override {
        record.Add("streams.SetVolume");
        return true;
    }
    Record& record;
    int closesLeft = 1;
};

// A manager over recording doubles; set-up, cycle and handlers are reachable.
class TestManager : public ZKLY::LYFmodSoundManager {
public:
    struct Parts {
        RecordingCueManager* cues;
        RecordingBankManager* banks;
        RecordingMixer* mixer;
        RecordingMultiChannel* multiChannel;
        RecordingRpcTable* rpc;
        RecordingStreams* streams;
    };
    static ZKLY::LYSoundParts Make(Record& record, Parts& made) {
        made = Parts{new RecordingCueManager(record),    new RecordingBankManager(record),
                     new RecordingMixer(record),         new RecordingMultiChannel(record),
                     new RecordingRpcTable(record),      new RecordingStreams(record)};
        ZKLY::LYSoundParts parts;
        parts.cues = made.cues;
        parts.banks = made.banks;
        parts.mixer = made.mixer;
        parts.multiChannel = made.multiChannel;
        parts.rpcCategories = made.rpc;
        parts.streamChannels = made.streams;
        return parts;
    }
    TestManager(Record& record, Parts& made) : ZKLY::LYFmodSoundManager(Make(record, made)) {}

    using ZKLY::LYFmodSoundManager::RunLockedCycle;
    using ZKLY::LYFmodSoundManager::RunUnlockedCycle;

    // A set-up that fails, for the lifecycle tests.
    bool failSetup = false;
    int teardowns = 0;

    bool Setup() override { return failSetup ? false : ZKLY::LYFmodSoundManager::Setup(); }
    void Teardown() override {
        ++teardowns;
        ZKLY::LYFmodSoundManager::Teardown();
    }
};

}  // namespace SoundTestDoubles
