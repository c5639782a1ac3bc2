/*
 * Drives the memory, file and event callbacks that FMOD would call, and checks where each request
 * ends up. The fixture points the shared library context at counting heaps and small-block pools,
 * so the counters show which allocator served a memory type. A second fixture adds a sound
 * manager, whose registered banks and open hook decide which files may open, while a held project
 * is served straight from memory. The last tests run callbacks on threads the class library did
 * not set up, then pass event happenings to a cue. Context and manager are process-wide state, so
 * objects local to a test must be detached before they are destroyed.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCallback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKFastSmallObjectAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTLS.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "Platform/Fmod/FmodTesting.h"

namespace LYFmodCallbackTest {

using ZKLY::LYFmodCallback;

// The default heap behind a face that counts what it was asked and can refuse.
class CountingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingAllocator() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    void* Allocate(zk_size_t size) override {
        // Counted before the refusal is looked at, so a request that is turned down still shows in
        // the figures.
        ++plain;
        return refuse ? nullptr : ZKForwardingAllocatorTo::Allocate(size);
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        ++aligned;
        lastAlignment = alignment;
        return refuse ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    void Free(void* block) override {
        ++frees;
        ZKForwardingAllocatorTo::Free(block);
    }
    // A recognisable number: the exhausted-allocator test expects to read 77 back in the panic
    // text.
    zk_int32 GetHeapId() override { return 77; }
    int plain = 0;
    int aligned = 0;
    int frees = 0;
    zk_size_t lastAlignment = 0;
    bool refuse = false;
};

// A pool over its own counting heap, so a test sees which pool took a block: a fresh pool asks
// its heap for a chunk on its first block.
struct Pool {
    // Must stay declared before the pool, which takes its address. Members are destroyed in
    // reverse order, so the pool goes first while the heap it drew its chunks from is still alive.
    CountingAllocator heap;
    ZKLY::LYSmallBlockPool pool{&heap, 4096, 256, 8, 8, 8};
    // Adds both kinds of request, so a test need not know whether the pool asks for its chunks
    // with an alignment or without.
    int Chunks() const { return heap.aligned + heap.plain; }
};

class LYFmodCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's thread is a class-library thread, as the game's are.
        ZKKR::ZKThread::MarkMainThread();
        FMOD::testing::Reset();
        ZKLY::LYLibraryContext& context = ZKLY::GetLibraryContext();
        // Taken before any word is changed. TearDown copies back the allocators and the two pools
        // from it; the settings entries are emptied at the start of each test instead.
        saved = context;
        context.settings->Clear();
        // With every word null but the library allocator, a callback can reach just the allocators
        // a test sets itself, and no choice is hidden by one left from elsewhere.
        for (ZKKR::ZKAllocator*& word : context.allocators) word = nullptr;
        context.allocators[ZKLY::kLYLibraryAllocator] = ZKKR::GetDefaultHeap();
        context.fmodSmallBlocks = nullptr;
        context.persistentSmallBlocks = nullptr;
    }
    void TearDown() override {
        // Detached first, so no callback can consult a manager while the context is being put
        // back.
        LYFmodCallback::SetManager(nullptr);
        ZKLY::LYLibraryContext& context = ZKLY::GetLibraryContext();
        for (int i = 0; i < ZKLY::kLYAllocatorWordCount; ++i) context.allocators[i] = saved.allocators[i];
        context.fmodSmallBlocks = saved.fmodSmallBlocks;
        context.persistentSmallBlocks = saved.persistentSmallBlocks;
        FMOD::testing::Reset();
    }
    ZKLY::LYLibraryContext saved{};
};

// Each row gives a memory type, the optional allocators that are set, and the one place the block
// must come from. Type 0x1 goes to the stream-file allocator when there is one and to the FMOD
// pool otherwise; 0x200000 falls back to the same pool when there is no persistent one. Type 0x10
// gets null although everything is set, so an unlisted type has no fallback.
TEST_F(LYFmodCallbackTest, MemoryTypesChooseTheirAllocators) {
    enum Target { kAligned, kFmodPool, kStreamFile, kPersistentPool, kNone };
    struct Case {
        unsigned int type;
        bool streamFile;   // a stream-file allocator is set
        bool decode;       // a decode allocator is set
        bool persistent;   // a persistent pool is set
        Target target;
    };
    const Case cases[] = {
        {0x400000, true, true, true, kAligned},  {0x100000, true, true, true, kAligned},
        {0x4, true, true, true, kFmodPool},      {0x8, true, true, true, kFmodPool},
        {0x1, true, true, true, kStreamFile},    {0x1, false, true, true, kFmodPool},
        {0x2, true, false, true, kFmodPool},     {0x200000, true, true, false, kFmodPool},
        {0x200000, true, true, true, kPersistentPool}, {0, true, true, true, kFmodPool},
        {0x10, true, true, true, kNone},
    };
    for (const Case& test : cases) {
        CountingAllocator aligned;
        CountingAllocator streamFile;
        CountingAllocator decode;
        Pool fmodPool;
        Pool persistentPool;
        // Taken before the allocation and compared afterwards, so chunks a pool may ask for while
        // it is built are not mistaken for the block's.
        const int fmodBefore = fmodPool.Chunks();
        const int persistentBefore = persistentPool.Chunks();
        ZKLY::LYLibraryContext& context = ZKLY::GetLibraryContext();
        context.allocators[ZKLY::kLYAlignedAllocator] = &aligned;
        context.allocators[ZKLY::kLYStreamFileAllocator] = test.streamFile ? &streamFile : nullptr;
        context.allocators[ZKLY::kLYStreamDecodeAllocator] = test.decode ? &decode : nullptr;
        context.fmodSmallBlocks = &fmodPool.pool;
        context.persistentSmallBlocks = test.persistent ? &persistentPool.pool : nullptr;

        void* block = LYFmodCallback::FmodAllocate(40, test.type, "src.c");
        EXPECT_EQ(block != nullptr, test.target != kNone) << test.type;
        EXPECT_EQ(aligned.aligned, test.target == kAligned ? 1 : 0) << test.type;
        // Reaching the right heap is not enough for these types: the request must also carry an
        // alignment of 2048.
        if (test.target == kAligned) EXPECT_EQ(aligned.lastAlignment, 2048u);
        EXPECT_EQ(streamFile.plain, test.target == kStreamFile ? 1 : 0) << test.type;
        EXPECT_EQ(fmodPool.Chunks() > fmodBefore, test.target == kFmodPool) << test.type;
        EXPECT_EQ(persistentPool.Chunks() > persistentBefore, test.target == kPersistentPool) << test.type;
        if (block != nullptr) {
            // Writes all 40 bytes, so the block has to be real, writable memory of the size asked
            // for and not just a non-null pointer.
            std::memset(block, 0x5A, 40);
            // Freed under the type it was allocated with, while the same allocators are still set,
            // because the type is what the callback has to find the owner by.
            LYFmodCallback::FmodFree(block, test.type, "src.c");
        }
        // The pools and heaps die at the end of each pass, so the context must let go of them
        // here. The loop below spares the default heap, which keeps the library allocator in place
        // for the next row.
        context.fmodSmallBlocks = nullptr;
        context.persistentSmallBlocks = nullptr;
        for (ZKKR::ZKAllocator*& word : context.allocators) {
            if (word != ZKKR::GetDefaultHeap()) word = nullptr;
        }
    }
}

// Follows one block through 32, 64 and 8 bytes. Growing must keep all 32 old bytes, and nothing is
// promised about the 32 added ones; shrinking must keep the first 8 and copy no more, since the
// new block ends there.
TEST_F(LYFmodCallbackTest, SmallReallocationCopiesAtMostTheNewSizeAndKeepsTheOldBlockOnFailure) {
    Pool pool;
    ZKLY::GetLibraryContext().fmodSmallBlocks = &pool.pool;
    zk_uint8* block = static_cast<zk_uint8*>(LYFmodCallback::FmodAllocate(32, 0x4, "src.c"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u);
    for (int i = 0; i < 32; ++i) block[i] = static_cast<zk_uint8>(i);
    zk_uint8* grown = static_cast<zk_uint8*>(LYFmodCallback::FmodReallocate(block, 64, 0x4, "src.c"));
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(grown[i], i);
    zk_uint8* shrunk = static_cast<zk_uint8*>(LYFmodCallback::FmodReallocate(grown, 8, 0x4, "src.c"));
    ASSERT_NE(shrunk, nullptr);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(shrunk[i], i);
    // A pool that cannot give the new block: null, and the old block still holds its bytes.
    pool.heap.refuse = true;
    // The pool has to turn to its heap for 4000 bytes, and the heap now refuses. The caller still
    // owns the old block after the null, so it is read again and later freed as usual.
    EXPECT_EQ(LYFmodCallback::FmodReallocate(shrunk, 4000, 0x4, "src.c"), nullptr);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(shrunk[i], i);
    pool.heap.refuse = false;
    LYFmodCallback::FmodFree(shrunk, 0x4, "src.c");
    // Freeing null must simply return.
    LYFmodCallback::FmodFree(nullptr, 0x4, "src.c");
    // A type without an allocator reallocates to null.
    EXPECT_EQ(LYFmodCallback::FmodReallocate(nullptr, 8, 0x10, "src.c"), nullptr);
}

// Separates two failures: an allocator that is set but gives nothing raises a panic, while a type
// with no allocator set quietly answers null.
TEST_F(LYFmodCallbackTest, AnExhaustedAllocatorStopsWithItsFigures) {
    const zk_int32 mode = ZKKR::GetPanicMode();
    // Turns the panic into an exception the test can catch. The earlier mode is kept and put back
    // before the checks, so a failed check cannot leave later tests in throwing mode.
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    CountingAllocator aligned;
    aligned.refuse = true;
    ZKLY::GetLibraryContext().allocators[ZKLY::kLYAlignedAllocator] = &aligned;
    std::string text;
    try {
        // If no panic is raised, the text stays empty and both searches below fail, so a silent
        // null cannot pass here.
        LYFmodCallback::FmodAllocate(300, 0x400000, "fmod_memory.cpp");
    } catch (const corvale2::ZKPanicException& e) {
        text = e.what();
    }
    ZKKR::SetPanicMode(mode);
    // The type is printed in decimal: 0x400000 is 4194304. The id 77 comes from the counting
    // allocator and 300 is the size asked for. The match stops at the free size, whose value
    // depends on the heap.
    EXPECT_NE(text.find("FMODのCallback内でメモリ確保に失敗しました。type:4194304  HeapId: 77 allocSize: 300  FreeSize: "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("fmodsourcefile: fmod_memory.cpp"), std::string::npos) << text;
    // Without any allocator for the type nothing is reported: the answer is null.
    ZKLY::GetLibraryContext().allocators[ZKLY::kLYAlignedAllocator] = nullptr;
    EXPECT_EQ(LYFmodCallback::FmodAllocate(300, 0x400000, "fmod_memory.cpp"), nullptr);
}

// A manager whose file rules the callbacks consult; no thread, no set-up.
class FileTest : public LYFmodCallbackTest {
protected:
    void SetUp() override {
        LYFmodCallbackTest::SetUp();
        // Built after the base set-up, because the manager takes settings when it is constructed
        // and must find the cleared table.
        manager = new ZKLY::LYFmodSoundManager();
        LYFmodCallback::SetManager(manager);
    }
    void TearDown() override {
        // The callbacks must forget the manager before it is deleted, and the base class restores
        // the context last.
        LYFmodCallback::SetManager(nullptr);
        delete manager;
        LYFmodCallbackTest::TearDown();
    }
    // The size pointer is null by default, so most opens also check that a caller may leave it
    // out. The user word is dropped because the tests work from the handle alone.
    FMOD::FMOD_RESULT Open(const char* name, void** handle, unsigned int* size = nullptr) {
        void* user = nullptr;
        return LYFmodCallback::FmodFileOpen(name, 0, size, handle, &user);
    }
    ZKLY::LYFmodSoundManager* manager = nullptr;
};

// What the open hook saw of its thread's temporary heap.
zk_uint32 g_hookHeapSize = 0;
bool HeapProbe(const char*, const zk_wchar*) {
    // Runs inside the open, on whichever thread makes it, so it measures that thread's heap while
    // the callback's scope is still in force. The answer true then lets the file past the bank
    // rule.
    g_hookHeapSize = ZKKR::GetTemporaryHeap()->GetTotalSize();
    return true;
}

bool g_hookAnswer = false;
std::u16string g_hookWide;
bool Hook(const char*, const zk_wchar* wide) {
    // Copies the name, so the test can look at it after the open has returned. An empty string
    // afterwards means the hook was not called with a name.
    g_hookWide.assign(wide, wide + std::char_traits<char16_t>::length(wide));
    return g_hookAnswer;
}

TEST_F(FileTest, TheHeldProjectIsServedFromMemoryWithinItsSize) {
    char project[200] = "FEV1";
    // Starts at 5 to leave the mark and its closing zero at index 4 intact. Every later byte
    // equals its own offset, so a byte that is read tells where it came from.
    for (int i = 5; i < 200; ++i) project[i] = static_cast<char>(i);
    // Registers the address together with its size of 200. The open below passes that same address
    // as the file name, and this is how the block is recognised.
    LYFmodCallback::HoldProject(project, sizeof(project));
    void* handle = nullptr;
    unsigned int size = 0xABCD;
    ASSERT_EQ(Open(project, &handle, &size), FMOD::kResultOk);
    EXPECT_EQ(size, 0xABCDu) << "no size is written";
    EXPECT_EQ(manager->GetOpenFileCount(), 1u);
    ASSERT_EQ(LYFmodCallback::FmodFileSeek(handle, 100, nullptr), FMOD::kResultOk);
    char read[8] = {};
    unsigned int got = 0;
    ASSERT_EQ(LYFmodCallback::FmodFileRead(handle, read, 4, &got, nullptr), FMOD::kResultOk);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(read[0], static_cast<char>(100)) << "100 bytes after the base";
    // A read past the project's end gives what is left and reports the end.
    ASSERT_EQ(LYFmodCallback::FmodFileSeek(handle, 196, nullptr), FMOD::kResultOk);
    // From offset 196 of 200, 8 bytes are asked for and 4 remain: the count becomes 4 and the
    // result is end of file. A disk file behaves differently and leaves the count alone.
    EXPECT_EQ(LYFmodCallback::FmodFileRead(handle, read, 8, &got, nullptr), FMOD::kResultEndOfFile);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(LYFmodCallback::FmodFileClose(handle, nullptr), FMOD::kResultOk);
    EXPECT_EQ(manager->GetOpenFileCount(), 0u);
    LYFmodCallback::DropProject(project);
    // "FEV1" at an address that is not held has no size: it is refused.
    EXPECT_EQ(Open(project, &handle), FMOD::kResultFileNotFound);
}

TEST_F(FileTest, AHeldBlockIsReadOnlyWithinItsSizeWhenTestedAsTheProject) {
    // The bytes past each block's size would make it a project or a name: neither may be read.
    struct Case {
        const char* bytes;
        zk_uint32 size;
    };
    const Case cases[] = {{"FEV1", 4}, {"FEV", 3}, {"snd/amb/rain.fsb", 4}, {"", 0}};
    // The hook answers true, so a block mistaken for a file name would get past the bank rule and
    // leave its name in the hook's string. Refusal with that string still empty shows the name
    // path was not taken.
    manager->SetFileOpenHook(&Hook);
    g_hookAnswer = true;
    for (const Case& c : cases) {
        // Zero-filled and larger than the longest entry, which takes 17 bytes with its terminator.
        // The held size is the shorter one from the table, so the extra bytes exist but lie
        // outside what may be examined.
        char block[32] = {};
        std::strcpy(block, c.bytes);
        LYFmodCallback::HoldProject(block, c.size);
        g_hookWide.clear();
        void* handle = nullptr;
        EXPECT_EQ(Open(block, &handle), FMOD::kResultFileNotFound) << c.bytes;
        EXPECT_TRUE(g_hookWide.empty()) << c.bytes << ": a held block is not a file name";
        EXPECT_EQ(manager->GetOpenFileCount(), 0u);
        LYFmodCallback::DropProject(block);
    }
}

// A bank is matched by its last folder and file name, with either slash as separator. Opening
// title:/snd\amb/rain.fsb looks for amb/rain.fsb: registering rain does not match, while
// x\amb/rain loses its leading x and does.
TEST_F(FileTest, UnregisteredSampleBanksAreRefusedUnlessTheHookLetsThemThrough) {
    ZKTest::DiskTestFolder folder;
    ::mkdir(folder.Native("snd").c_str(), 0700);
    ::mkdir(folder.Native("snd/amb").c_str(), 0700);
    folder.Write("snd/amb/rain.fsb", std::string("0123456789"));
    ZKLY::GetLibraryContext().settings->Set(u"UseFmodLoader", u"false");
    // The setting is taken at construction, so the manager has to be built again after it changes.
    // No callback may run between the delete and SetManager, and the member must hold the new
    // object because TearDown deletes it.
    delete manager;
    manager = new ZKLY::LYFmodSoundManager();
    LYFmodCallback::SetManager(manager);
    const char* name = "title:/snd\\amb/rain.fsb";
    void* handle = nullptr;
    EXPECT_EQ(Open(name, &handle), FMOD::kResultFileNotFound) << "nothing registered";
    ASSERT_TRUE(manager->AddSoundFile("rain"));
    EXPECT_EQ(Open(name, &handle), FMOD::kResultFileNotFound) << "only rain.fsb";
    ASSERT_TRUE(manager->AddSoundFile("x\\amb/rain"));  // registers amb/rain.fsb
    unsigned int size = 0;
    ASSERT_EQ(Open(name, &handle, &size), FMOD::kResultOk);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(manager->GetOpenFileCount(), 1u);
    char read[16] = {};
    unsigned int got = 0;
    ASSERT_EQ(LYFmodCallback::FmodFileSeek(handle, 2, nullptr), FMOD::kResultOk);
    // Two bytes in, three bytes of 0123456789 are 234. The position is then 5, so the next request
    // for 16 finds 5 left and fails.
    ASSERT_EQ(LYFmodCallback::FmodFileRead(handle, read, 3, &got, nullptr), FMOD::kResultOk);
    EXPECT_EQ(std::string(read, 3), "234");
    // A stream that ends before the size asked for.
    got = 99;
    EXPECT_EQ(LYFmodCallback::FmodFileRead(handle, read, 16, &got, nullptr), FMOD::kResultEndOfFile);
    EXPECT_EQ(got, 99u) << "not written on failure";
    EXPECT_EQ(LYFmodCallback::FmodFileClose(handle, nullptr), FMOD::kResultOk);
    EXPECT_EQ(manager->GetOpenFileCount(), 0u);

    // A hook answering true skips the rule; the file must still exist.
    folder.Write("other.fsb", std::string("ab"));
    manager->SetFileOpenHook(&Hook);
    // A hook that answers false does not forbid the file by itself: it leaves the decision to the
    // bank rule, which refuses other.fsb because it was never registered.
    g_hookAnswer = false;
    EXPECT_EQ(Open("title:/other.fsb", &handle), FMOD::kResultFileNotFound);
    g_hookAnswer = true;
    ASSERT_EQ(Open("title:/other.fsb", &handle), FMOD::kResultOk);
    EXPECT_TRUE(g_hookWide == u"title:/other.fsb");
    LYFmodCallback::FmodFileClose(handle, nullptr);
    // The hook still answers true here, so the refusal comes from the absent file, and the failed
    // open must not raise the open-file count.
    EXPECT_EQ(Open("title:/missing.fsb", &handle), FMOD::kResultFileNotFound);
    EXPECT_EQ(manager->GetOpenFileCount(), 0u);
}

TEST_F(FileTest, ALayerThreadGetsATemporaryHeapForEachCallOnly) {
    ZKTest::DiskTestFolder folder;
    folder.Write("a.fsb", std::string("xyz"));
    ZKLY::GetLibraryContext().settings->Set(u"FMODThreadTempHeapSize", u"8192");
    // The open runs on a thread the class library never set up, as the layer's stress mode does.
    FMOD::testing::SetStressMode(true);
    // This manager has no FMOD system of its own, so the test creates an event system and installs
    // the callbacks on that.
    ASSERT_EQ(manager->GetSystem(), nullptr);
    FMOD::System* system = nullptr;
    FMOD::EventSystem* events = nullptr;
    ASSERT_EQ(FMOD_EventSystem_Create(&events), FMOD::kResultOk);
    events->getSystemObject(&system);
    ASSERT_EQ(system->setFileSystem(&LYFmodCallback::FmodFileOpen, &LYFmodCallback::FmodFileClose,
                                    &LYFmodCallback::FmodFileRead, &LYFmodCallback::FmodFileSeek, nullptr, nullptr, 2048),
              FMOD::kResultOk);
    manager->SetFileOpenHook(&HeapProbe);
    void* handle = nullptr;
    ASSERT_EQ(FMOD::testing::OpenThroughFileSystem("title:/a.fsb", nullptr, &handle), FMOD::kResultOk);
    // Shows that the open really ran on the layer's own thread; without it the heap size below
    // could have been measured on the test's thread.
    EXPECT_EQ(FMOD::testing::StressCalls(), 1);
    EXPECT_GT(g_hookHeapSize, 0u);
    EXPECT_LE(g_hookHeapSize, 8192u) << "the configured size, less its management";
    // A thread like the layer's: foreign before and after the call, its heap given back.
    bool foreignAfter = false;
    std::thread probe([&] {
        char read[3];
        unsigned int got = 0;
        LYFmodCallback::FmodFileRead(handle, read, 3, &got, nullptr);
        // Asked on the same thread after the read has returned, since being foreign is a property
        // of the thread. The join below comes before the result is used.
        foreignAfter = ZKKR::ZKThread::IsForeignThread();
    });
    probe.join();
    EXPECT_TRUE(foreignAfter);
    LYFmodCallback::FmodFileClose(handle, nullptr);
    events->release();
}

// A thread that was never marked but already has its temporary heap and objects of its own (a
// test's main thread, or a callback the layer makes inside another): the call leaves them be.
volatile zk_uint32 g_ownSlot = 0;
// The thread first makes an object and a temporary heap of its own, and the callbacks come after.
// A callback that cleaned up everything it found on a foreign thread would destroy both. Results
// are gathered in plain flags and checked after the join.
TEST(LYFmodCallbackThreadTest, ACallbackLeavesAThreadsOwnHeapAndObjectsAlone) {
    bool heapKept = false;
    bool blockKept = false;
    bool objectKept = false;
    bool stillForeign = false;
    std::thread thread([&] {
        ZKKR::TLS::Get<zk_int32>(g_ownSlot) = 7;
        void* block = ZKKR::TemporaryHeapAllocate(64);
        ZKKR::ZKLinearHeap* heap = ZKKR::GetTemporaryHeap();
        // Callbacks the layer makes on such a thread: each opens and closes its scope.
        void* memory = LYFmodCallback::FmodAllocate(16, 0x2, "test");
        LYFmodCallback::FmodFree(memory, 0x2, "test");
        (void)LYFmodCallback::FmodFileSeek(nullptr, 0, nullptr);
        // The slot is tested first, so GetTemporaryHeap is asked just when the thread still has a
        // heap; the pointer must then be the one noted before the callbacks.
        heapKept = ZKKR::ZKTemporaryHeapDetail::FindBlockInSlot() != nullptr && ZKKR::GetTemporaryHeap() == heap;
        blockKept = ZKKR::IsInTemporaryHeap(block);
        const void* object = ZKKR::TLS::Find(g_ownSlot);
        objectKept = object != nullptr && *static_cast<const zk_int32*>(object) == 7;
        // Owning a heap does not turn the thread into a class-library one, and the callbacks must
        // not have marked it either.
        stillForeign = ZKKR::ZKThread::IsForeignThread();
    });
    thread.join();
    EXPECT_TRUE(heapKept);
    EXPECT_TRUE(blockKept);
    EXPECT_TRUE(objectKept);
    EXPECT_TRUE(stillForeign);
}

TEST(LYFmodEventCallbackTest, EventHappeningsReachTheCue) {
    // Lets the test choose the state and programmer sound the callback asks for, and exposes the
    // base class's finished and started marks for reading.
    struct Cue : ZKLY::LYFmodCue {
        zk_uint32 state = 0;
        FMOD::Sound* programmer = nullptr;
        zk_uint32 GetState() override { return state; }
        void GetProgrammerSound(FMOD::Sound** sound) override { *sound = programmer; }
        bool Finished() const { return finished != 0; }
        bool Started() const { return eventStarted != 0; }
    };
    using ZKLY::LYFmodCallback;
    // Finished: a virtual cue that was not stopped keeps going.
    struct FinishCase {
        zk_uint32 state;
        bool finished;
    };
    // 0x80 alone is virtual and keeps going. 0xA0 is 0x80 with 0x20, the stopped bit, so it
    // finishes, as do 0x20 alone and 0.
    for (FinishCase test : {FinishCase{0, true}, FinishCase{0x80, false}, FinishCase{0xA0, true}, FinishCase{0x20, true}}) {
        // A new cue for every state, because a finished mark left by one case would carry over to
        // the next.
        Cue cue;
        cue.state = test.state;
        EXPECT_EQ(LYFmodCallback::FmodEventCallback(nullptr, FMOD::kEventCallbackFinished, nullptr, nullptr, &cue),
                  FMOD::kResultOk);
        EXPECT_EQ(cue.Finished(), test.finished) << test.state;
    }
    Cue cue;
    FMOD::Sound* out = nullptr;
    EXPECT_EQ(LYFmodCallback::FmodEventCallback(nullptr, FMOD::kEventCallbackSoundCreate, nullptr, &out, &cue),
              FMOD::kResultEventFailed)
        << "no programmer sound";
    // Any non-null address will do: the pointer is handed through and compared, never followed.
    cue.programmer = reinterpret_cast<FMOD::Sound*>(&cue);
    EXPECT_EQ(LYFmodCallback::FmodEventCallback(nullptr, FMOD::kEventCallbackSoundCreate, nullptr, &out, &cue),
              FMOD::kResultOk);
    EXPECT_EQ(out, cue.programmer);
    // Without a cue, finished is handled as the sound request, and started fails.
    EXPECT_EQ(LYFmodCallback::FmodEventCallback(nullptr, FMOD::kEventCallbackFinished, nullptr, &out, nullptr),
              FMOD::kResultEventFailed);
    EXPECT_EQ(LYFmodCallback::FmodEventCallback(nullptr, FMOD::kEventCallbackStarted, nullptr, nullptr, nullptr),
              FMOD::kResultEventFailed);
    EXPECT_EQ(LYFmodCallback::FmodEventCallback(nullptr, FMOD::kEventCallbackStarted, nullptr, nullptr, &cue),
              FMOD::kResultOk);
    EXPECT_TRUE(cue.Started());
    // A sync point calls the cue's callback with its user value.
    struct Seen {
        zk_uint32 value = 0;
        void* user = nullptr;
    } seen;
    // The callback is a lambda without captures, so it reaches the test's record through the user
    // pointer. It stores that pointer too, which shows it arrived unchanged.
    cue.SetSyncPointCallback(
        [](zk_uint32 value, void* user) {
            static_cast<Seen*>(user)->value = value;
            static_cast<Seen*>(user)->user = user;
        },
        &seen);
    // The sync point's value travels in the pointer-sized third argument: the number 7 cast to a
    // pointer must reach the cue's callback as 7.
    EXPECT_EQ(LYFmodCallback::FmodEventCallback(nullptr, FMOD::kEventCallbackSyncPoint, reinterpret_cast<void*>(7),
                                                nullptr, &cue),
              FMOD::kResultOk);
    EXPECT_EQ(seen.value, 7u);
    EXPECT_EQ(seen.user, &seen);
    // A happening of type 3 is answered with success even without a cue, unlike started above.
    EXPECT_EQ(LYFmodCallback::FmodEventCallback(nullptr, 3, nullptr, nullptr, nullptr), FMOD::kResultOk);
}

}  // namespace LYFmodCallbackTest
