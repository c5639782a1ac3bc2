/*
 * Drives the application heap manager against a malloc-backed block source that logs each request
 * and can refuse a chosen one. The fixture installs that source before a test and afterwards
 * expects each block returned and the heap list back at its starting length, so a leak shows up in
 * teardown. The block source, heap list and id table are reached through static calls and are
 * shared by the whole process, so a test has to undo what it registers. Managers are locals of the
 * test bodies, which means their destructors run before the teardown checks. The last test builds
 * heaps directly on buffers and on a parent heap, without a manager.
 */
#include "Framework/Source/Memory/AppMemoryManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ScaledHeapSizes.h"

namespace AppMemoryManagerTest {

// A block source that records the sizes asked for, fails the request numbered failAt (1-based;
// 0 never) and counts the blocks still out.
struct RecordingSource {
    std::vector<zk_size_t> sizes;
    // Compared with the list length after the size is logged, so 3 serves two requests, refuses
    // the third and serves the fourth; 0 cannot match, as the length is at least 1 by then.
    int failAt = 0;
    int outstanding = 0;
};
// Global because the block source is a pair of plain function pointers with no context argument to
// carry a recorder.
RecordingSource g_source;

void* RecordingAllocate(zk_size_t size) {
    g_source.sizes.push_back(size);
    if (static_cast<int>(g_source.sizes.size()) == g_source.failAt) return nullptr;
    ++g_source.outstanding;
    return std::malloc(size);
}
void RecordingRelease(void* block) {
    --g_source.outstanding;
    std::free(block);
}
constexpr AppHeapBlockSource kRecording = {&RecordingAllocate, &RecordingRelease};

class AppMemoryManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_source = RecordingSource();
        AppMemoryManager::SetBlockSource(&kRecording);
        m_heapsBefore = AppMemoryManager::GetHeapCount();
    }
    // The heap count is compared with the baseline from SetUp, not with 0, since heaps from
    // outside the test may already be listed.
    void TearDown() override {
        AppMemoryManager::SetBlockSource(nullptr);
        EXPECT_EQ(g_source.outstanding, 0);
        EXPECT_EQ(AppMemoryManager::GetHeapCount(), m_heapsBefore);
    }
    zk_uint32 m_heapsBefore = 0;
};

TEST_F(AppMemoryManagerTest, CreatesHeapsInOrderAndFindsThemById) {
    const AppHeapSizeRecord record = ZKTest::ScaledHeapSizeRecord();
    {
        AppMemoryManager manager;
        EXPECT_EQ(AppMemoryManager::GetInstance(), &manager);
        ASSERT_TRUE(manager.CreateHeaps(record));
        EXPECT_FALSE(manager.CreateHeaps(record));
        // One block each, in the order system (with the string heap), global, graphics main, sound,
        // temporary, debug, GUI, network, file data.
        const std::vector<zk_size_t> order = {record.system + record.string, record.global, record.graphicsMain,
                                              record.sound, record.temporary, record.debug, record.gui,
                                              record.network, record.fileData};
        // Nine requests make ten heaps: the string heap's bytes are added to the system request
        // and cut out of that block. The vector compare checks order as well as sizes, and shows
        // that the refused second CreateHeaps asked for nothing.
        EXPECT_EQ(g_source.sizes, order);
        EXPECT_EQ(AppMemoryManager::GetHeapCount(), m_heapsBefore + 10);
        EXPECT_EQ(AppMemoryManager::GetIdTableSize(), 29);

        struct Named {
            zk_int32 id;
            const char* name;
        };
        for (const Named& heap : {Named{1, "SystemHeap"}, Named{2, "GlobalHeap"}, Named{3, "GraphicsMainHeap"},
                                  Named{9, "FileDataHeap"}, Named{10, "SoundSysHeap"}, Named{12, "NetworkHeap"},
                                  Named{13, "StringHeap"}, Named{14, "TempHeap"}, Named{15, "DebugHeap"},
                                  Named{16, "GuiDefaultHeap"}}) {
            HeapMemory* found = AppMemoryManager::GetHeap(heap.id);
            ASSERT_NE(found, nullptr) << heap.id;
            EXPECT_STREQ(found->GetName(), heap.name);
            EXPECT_EQ(GetHeapAllocator(heap.id), found->GetAllocator());
        }
        // The table has 29 entries, so 29 is the first id past its end; that id, the unused 0 and
        // a negative one must answer null and not index the table.
        EXPECT_EQ(GetHeapAllocator(0), nullptr);
        EXPECT_EQ(GetHeapAllocator(29), nullptr);
        EXPECT_EQ(GetHeapAllocator(-1), nullptr);
        // With the manager's heaps, an id that names no heap has none.
        EXPECT_EQ(GetHeapAllocator(6), nullptr);
        EXPECT_EQ(GetGlobalHeapAllocator(), AppMemoryManager::GetHeap(2)->GetAllocator());

        // The string heap is carved from the system heap; each heap owns its addresses.
        HeapMemory* system = AppMemoryManager::GetHeap(kAppHeapSystem);
        HeapMemory* string = AppMemoryManager::GetHeap(kAppHeapString);
        EXPECT_EQ(string->GetParent(), system);
        EXPECT_EQ(string->GetTotalSize() <= record.string, true);
        void* text = GetHeapAllocator(kAppHeapString)->Allocate(200);
        // The owner is found from the address alone. The string heap lies inside the system heap's
        // block, so the inner heap has to win over its parent.
        EXPECT_EQ(ZKKR::GetAllocatorOf(text), string->GetAllocator());
        GetHeapAllocator(kAppHeapString)->Free(text);
        void* back = GetHeapAllocator(kAppHeapGlobal)->AllocateBack(64);
        EXPECT_NE(back, nullptr);
        GetHeapAllocator(kAppHeapGlobal)->FreeBack(back);

        // Area flags: graphics main marked, file data marked and without the cleared bits.
        auto* graphics = static_cast<RegularHeapMemory*>(AppMemoryManager::GetHeap(kAppHeapGraphicsMain));
        EXPECT_EQ(graphics->GetDynamicHeap().GetFlags(), 0x80000000u);
        auto* fileData = static_cast<RegularHeapMemory*>(AppMemoryManager::GetHeap(kAppHeapFileData));
        EXPECT_EQ(fileData->GetDynamicHeap().GetFlags(), 0x40000000u);

        // The game's system heap hook answers heap 1 once it exists, the default heap otherwise.
        EXPECT_EQ(AppGetSystemHeapAllocator(), system->GetAllocator());
        // Released while the manager still lives, to see the state between release and
        // destruction. The destructor later runs over heaps already released and must not return a
        // block twice, or the recorder's count would end below zero.
        manager.ReleaseHeaps();
        EXPECT_EQ(AppGetSystemHeapAllocator(), ZKKR::GetDefaultHeap());
        EXPECT_EQ(AppMemoryManager::GetHeapCount(), m_heapsBefore + 2);  // sound and network
        EXPECT_EQ(AppMemoryManager::GetIdTableSize(), AppMemoryManager::kDefaultIdTableSize);
        // Without the manager's heaps, framework code still gets the system heap for a free id.
        EXPECT_EQ(GetHeapAllocator(kAppHeapString), GetSystemHeapAllocator());
    }
    EXPECT_EQ(AppMemoryManager::GetInstance(), nullptr);
    void* buffer = nullptr;
    // The start values differ from the expected results, so the checks pass only if the call
    // writes all three outputs.
    zk_uint32 size = 0, flags = 1;
    AppGetSystemHeapSetting(buffer, size, flags);
    EXPECT_NE(buffer, nullptr);
    EXPECT_EQ(size, 0x100000u);
    EXPECT_EQ(flags, 0u);
}

TEST_F(AppMemoryManagerTest, AFailedHeapBlockFailsCreationAndReleasesTheRest) {
    // Each of the nine blocks in turn.
    for (int failAt = 1; failAt <= 9; ++failAt) {
        // The request number is the length of the size list, so leftovers from the previous round
        // would shift which request fails.
        g_source = RecordingSource();
        g_source.failAt = failAt;
        AppMemoryManager manager;
        EXPECT_FALSE(manager.CreateHeaps(ZKTest::ScaledHeapSizeRecord())) << failAt;
        EXPECT_FALSE(manager.IsInitialized());
        // Checked while the manager is alive, so the rollback must happen inside CreateHeaps and
        // cannot be left to the destructor. With failAt 5, four blocks were handed out and all
        // four must be back.
        EXPECT_EQ(g_source.outstanding, 0) << failAt;
        EXPECT_EQ(AppMemoryManager::GetHeapCount(), m_heapsBefore) << failAt;
        EXPECT_EQ(AppMemoryManager::GetIdTableSize(), AppMemoryManager::kDefaultIdTableSize);
    }
    // A string heap larger than its share of the system block fails too.
    AppHeapSizeRecord record = ZKTest::ScaledHeapSizeRecord();
    g_source = RecordingSource();
    AppMemoryManager manager;
    // The first block is now only record.string bytes long, and the string heap would need all of
    // the block it is carved from.
    record.system = 0;
    EXPECT_FALSE(manager.CreateHeaps(record));
    EXPECT_EQ(g_source.outstanding, 0);
    g_source = RecordingSource();
    ASSERT_TRUE(manager.CreateHeaps(ZKTest::ScaledHeapSizeRecord()));
}

TEST_F(AppMemoryManagerTest, HeapListHoldsAtMost128) {
    std::vector<RegularHeapMemory*> heaps;
    zk_uint32 listed = AppMemoryManager::GetHeapCount();
    while (listed < AppMemoryManager::kMaxHeapCount) {
        // The first heap gets an id that is looked up later. The others share id 1000, which
        // registration accepts.
        heaps.push_back(new RegularHeapMemory(heaps.empty() ? 20 : 1000));
        ASSERT_TRUE(AppMemoryManager::RegisterHeap(heaps.back()));
        ++listed;
    }
    // Lives on the stack, so it must be unregistered before the function ends or the list would
    // keep a dangling pointer.
    RegularHeapMemory extra(21);
    EXPECT_FALSE(AppMemoryManager::RegisterHeap(&extra));
    EXPECT_EQ(AppMemoryManager::GetHeap(21), nullptr);
    EXPECT_EQ(AppMemoryManager::GetHeap(20), heaps.front());
    EXPECT_FALSE(AppMemoryManager::RegisterHeap(heaps.front()));
    // Removing one makes room; the id entry goes with it.
    AppMemoryManager::UnregisterHeap(heaps.front());
    EXPECT_EQ(AppMemoryManager::GetHeap(20), nullptr);
    EXPECT_TRUE(AppMemoryManager::RegisterHeap(&extra));
    EXPECT_EQ(AppMemoryManager::GetHeap(21), &extra);
    AppMemoryManager::UnregisterHeap(&extra);
    for (RegularHeapMemory* heap : heaps) {
        // Unregistering comes before delete so the list never holds a deleted heap. The front heap
        // was already removed above; removing it again must change nothing.
        AppMemoryManager::UnregisterHeap(heap);
        delete heap;
    }
}

TEST_F(AppMemoryManagerTest, SmallObjectFrontsServeSmallRequestsFromPages) {
    AppMemoryManager manager;
    ASSERT_TRUE(manager.CreateHeaps(ZKTest::ScaledHeapSizeRecord()));
    auto& gui = static_cast<GuiHeapMemory*>(AppMemoryManager::GetHeap(kAppHeapGui))->GetDynamicHeap().GetHeapImpl();
    ZKKR::ZKAllocator* allocator = GetHeapAllocator(kAppHeapGui);
    struct Case {
        zk_size_t size;
        zk_size_t alignment;
        bool small;
    };
    // (24, 8) and (88, 8): objects holding pointers, 8-aligned on either part of the heap.
    const Case cases[] = {{80, 0, true}, {81, 0, false}, {1, 0, true},  {0, 0, true},
                          {16, 32, false}, {16, 16, true}, {24, 8, true}, {88, 8, false}};
    for (const Case& c : cases) {
        void* block = c.alignment == 0 ? allocator->Allocate(c.size) : allocator->AllocateAligned(c.size, c.alignment);
        ASSERT_NE(block, nullptr);
        // Asked while the block is live, because a page goes back once its last slot is freed, as
        // the page count of 0 after the loop shows.
        EXPECT_EQ(gui.IsSmallObjectPage(block), c.small) << c.size << "/" << c.alignment;
        if (c.alignment != 0) {
            EXPECT_EQ(reinterpret_cast<zk_uintptr>(block) % c.alignment, 0u);
        }
        allocator->Free(block);
    }
    EXPECT_EQ(gui.GetPageCount(), 0u);

    auto& strings =
        static_cast<StringHeapMemory*>(AppMemoryManager::GetHeap(kAppHeapString))->GetDynamicHeap().GetHeapImpl();
    void* small = GetHeapAllocator(kAppHeapString)->Allocate(128);
    void* large = GetHeapAllocator(kAppHeapString)->Allocate(129);
    EXPECT_TRUE(strings.IsSmallObjectPage(small));
    EXPECT_FALSE(strings.IsSmallObjectPage(large));
    GetHeapAllocator(kAppHeapString)->Free(small);
    GetHeapAllocator(kAppHeapString)->Free(large);
    // A failed allocation answers null.
    EXPECT_EQ(GetHeapAllocator(kAppHeapDebug)->Allocate(0x100000), nullptr);
}

// A record without an id table still gives the process its table back when the heaps go.
TEST_F(AppMemoryManagerTest, ARecordWithoutIdTableLeavesTheDefaultTableBehind) {
    AppHeapSizeRecord record = ZKTest::ScaledHeapSizeRecord();
    record.idTableSize = 0;
    {
        AppMemoryManager manager;
        ASSERT_TRUE(manager.CreateHeaps(record));
        // The heap exists, but with an empty table no id resolves, not even the system heap's own.
        EXPECT_EQ(GetHeapAllocator(kAppHeapSystem), nullptr);
    }
    EXPECT_EQ(AppMemoryManager::GetIdTableSize(), AppMemoryManager::kDefaultIdTableSize);
    AppMemoryManager next;
    EXPECT_TRUE(next.CreateHeaps(ZKTest::ScaledHeapSizeRecord()));
}

TEST(HeapMemoryTest, HeapsFromParentsGiveTheirBlockBack) {
    AppMemoryManager::SetBlockSource(nullptr);
    void* block = std::malloc(0x40000);
    RegularHeapMemory parent(500);
    ASSERT_TRUE(parent.CreateOnBuffer(block, 0x40000, "Parent"));
    const zk_uint32 freeBefore = parent.GetFreeSize();
    EXPECT_EQ(parent.GetUsedSize() + parent.GetFreeSize(), parent.GetTotalSize());

    BiHeapMemory child(501);
    RegularHeapMemory dead(502);
    // Each refusal must leave the child unused, so that the later creation works: no parent, a
    // parent that was never created, and 0x100000 bytes from a parent of 0x40000.
    EXPECT_FALSE(child.CreateFromParent(nullptr, 0x1000, "Child"));
    EXPECT_FALSE(child.CreateFromParent(&dead, 0x1000, "Child"));
    EXPECT_FALSE(child.CreateFromParent(&parent, 0x100000, "Child"));
    const std::string longName(100, 'n');
    ASSERT_TRUE(child.CreateFromParent(&parent, 0x10000, longName.c_str()));
    EXPECT_EQ(std::string(child.GetName()), std::string(63, 'n'));
    EXPECT_LT(parent.GetFreeSize(), freeBefore);
    EXPECT_FALSE(child.CreateFromParent(&parent, 0x1000, "Again"));
    void* back = child.GetAllocator()->AllocateBack(100);
    EXPECT_NE(back, nullptr);
    child.GetAllocator()->FreeBack(back);
    child.Release();
    EXPECT_FALSE(child.IsLive());
    EXPECT_EQ(parent.GetFreeSize(), freeBefore);
    EXPECT_EQ(child.GetTotalSize(), 0u);

    // An owned block goes back with free() at release; the sanitizer build sees a leak otherwise.
    RegularHeapMemory owned(503);
    ASSERT_TRUE(owned.CreateOnBuffer(std::malloc(0x10000), 0x10000, "Owned"));
    // This mark makes Release free the malloc block. The parent's buffer is not marked, so the
    // test frees it by hand, after the parent has been released.
    owned.MarkBlockOwned();
    owned.Release();
    parent.Release();
    std::free(block);
}

}  // namespace AppMemoryManagerTest
