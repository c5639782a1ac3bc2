#include "ClassLibrary/Core/Kernel/ZKDebugHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKMemoryDebugger.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKDebugHeapTest {

using ZKKR::ZKDebugHeap;
using ZKTest::PanicText;

// Collects what reaches the report callback; restores the report state afterwards.
class ReportCapture {
public:
    ReportCapture() {
        ZKMemoryDebugger::SetReportCallback(&ReportCapture::Collect, this);
        ZKMemoryDebugger::SetReportEnabled(true);
    }
    ~ReportCapture() {
        ZKMemoryDebugger::SetReportCallback(nullptr, nullptr);
        ZKMemoryDebugger::SetReportEnabled(true);
    }
    std::vector<std::string> texts;

private:
    static zk_int32 Collect(void* self, const char* text) {
        static_cast<ReportCapture*>(self)->texts.push_back(text);
        return 0;
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ZKDebugHeapTest, FallbackModeUsesTheRunTimeHeap) {
    ZKDebugHeap heap(ZKKR::kThreadDebuggerHeapId);
    heap.Initialize(nullptr, 0);
    EXPECT_TRUE(heap.IsFallbackMode());
    ZKKR::ZKAllocator* face = heap.GetAllocator();
    EXPECT_EQ(face->GetTotalSize(), 0xFFFFFFFFu);
    EXPECT_EQ(face->GetHeapId(), 1028);
    zk_uint32 word = 0;
    EXPECT_EQ(face->GetCapabilities(word, false), 0x63u);
    EXPECT_TRUE(face->CheckHeap());
    void* block = face->Allocate(100);
    ASSERT_NE(block, nullptr);
    void* aligned = face->AllocateAligned(10, 64);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(aligned) % 64, 0u);
    face->Free(aligned);
    face->Free(block);
    std::ostringstream list, blocks;
    heap.PrintBlockList(list, 6);
    heap.PrintBlocks(blocks);
    const std::string notice = "Debug heap is using run-time heap. Printing information ommited.\n";
    EXPECT_EQ(list.str(), notice);
    EXPECT_EQ(blocks.str(), notice);
    heap.Finalize();
}

TEST(ZKDebugHeapTest, InitializationRules) {
    std::vector<unsigned char> buffer(4096);
    ZKDebugHeap heap(5300);
    EXPECT_EQ(PanicText([&] { heap.Initialize(buffer.data(), 0); }), "Debug heap is tried to be initialized with bad parameters.");
    EXPECT_EQ(PanicText([&] { heap.Initialize(nullptr, 64); }), "Debug heap is tried to be initialized with bad parameters.");
    EXPECT_EQ(PanicText([&] { heap.Initialize(buffer.data(), 20); }), "Debug heap is tried to be initialized with bad parameters.");
    EXPECT_EQ(PanicText([&] { heap.Finalize(); }), "Debug heap initialization condition is contradicted.");
    heap.Initialize(buffer.data(), buffer.size());
    EXPECT_FALSE(heap.IsFallbackMode());
    EXPECT_EQ(PanicText([&] { heap.Initialize(buffer.data(), buffer.size()); }),
              "Debug heap initialization condition is contradicted.");
    EXPECT_LE(heap.GetAllocator()->GetTotalSize(), 4096u);
    heap.Finalize();
    EXPECT_FALSE(heap.IsSetUp());
    // A buffer from a parent goes back to it.
    ZKTest::BufferHeap parent(16 * 1024);
    heap.Initialize(parent->Allocate(2048), 2048);
    heap.SetParentAllocator(parent.get());
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 1u);
    heap.Finalize();
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 0u);
}

// The inner face reaches the regular heap directly: no debug-heap lock, no blocked flag.
TEST(ZKDebugHeapTest, InnerFaceIsTheSingleThreadedRegularHeap) {
    std::vector<unsigned char> buffer(4096);
    ZKDebugHeap heap(5303);
    heap.Initialize(buffer.data(), buffer.size());
    ZKKR::ZKAllocator* inner = heap.GetInnerAllocator();
    EXPECT_EQ(inner->GetHeapId(), 5303);
    zk_uint32 word = 0;
    EXPECT_EQ(inner->GetCapabilities(word, false), 0x63u);
    EXPECT_EQ(PanicText([&] { inner->FreeAll(); }), "Operation unsupported");
    heap.DisableAllocation();
    void* block = inner->Allocate(40);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(reinterpret_cast<unsigned char*>(block), buffer.data());
    EXPECT_LT(reinterpret_cast<unsigned char*>(block), buffer.data() + buffer.size());
    EXPECT_EQ(heap.GetAllocator()->GetAllocatedBlockCount(), 1u);
    inner->Free(block);
    EXPECT_EQ(heap.GetAllocator()->GetFreeSize(), heap.GetAllocator()->GetTotalSize());
    heap.Finalize();
}

TEST(ZKDebugHeapTest, BlockedAllocationReportsOnce) {
    ReportCapture capture;
    std::vector<unsigned char> buffer(4096);
    ZKDebugHeap heap(5301);
    heap.Initialize(buffer.data(), buffer.size());
    heap.DisableAllocation();
    EXPECT_EQ(heap.Allocate(16), nullptr);
    EXPECT_EQ(heap.AllocateAligned(16, 32), nullptr);
    EXPECT_EQ(heap.GetAllocator()->Allocate(16), nullptr);
    ASSERT_EQ(capture.texts.size(), 1u);
    EXPECT_EQ(capture.texts[0].rfind("メモリデバッガ用のヒープが枯渇しました。\n", 0), 0u);
    EXPECT_FALSE(ZKMemoryDebugger::IsReportEnabled());
    heap.EnableAllocation();
    void* block = heap.Allocate(16);
    EXPECT_NE(block, nullptr);
    heap.Free(block);
    heap.Finalize();
}

TEST(ZKDebugHeapTest, ListingsWalkTheBlocksInOrder) {
    std::vector<unsigned char> buffer(4096);
    ZKDebugHeap heap(5302);
    heap.Initialize(buffer.data(), buffer.size());
    void* a = heap.Allocate(40);
    void* b = heap.Allocate(100);
    void* c = heap.Allocate(40);
    heap.Free(b);

    std::ostringstream used;
    heap.PrintBlocks(used);
    const auto usedLines = Lines(used.str());
    ASSERT_EQ(usedLines.size(), 2u);
    char expected[120];
    std::snprintf(expected, sizeof(expected), "Block %#llx : Heap=[Debug] Size=48",
                  static_cast<unsigned long long>(reinterpret_cast<zk_uintptr>(a) - 8));
    EXPECT_EQ(usedLines[0], expected);

    std::ostringstream csv;
    heap.PrintBlockList(csv, 6);
    const auto rows = Lines(csv.str());
    ASSERT_EQ(rows.size(), 5u);  // the header, three blocks and the free rest
    EXPECT_EQ(rows[0], "block number,address,size,status");
    std::snprintf(expected, sizeof(expected), "1,%llx,%llx,48,used",
                  static_cast<unsigned long long>(reinterpret_cast<zk_uintptr>(a) - 8),
                  static_cast<unsigned long long>(reinterpret_cast<zk_uintptr>(a)));
    EXPECT_EQ(rows[1], expected);
    EXPECT_EQ(rows[2].substr(rows[2].size() - 5), ",free");

    std::ostringstream table, other;
    heap.PrintBlockList(table, 5);
    heap.PrintBlockList(other, 7);
    EXPECT_EQ(other.str(), "");
    const auto tableRows = Lines(table.str());
    ASSERT_EQ(tableRows.size(), 4u);
    EXPECT_EQ(tableRows[1].rfind("[00000002] free 0x", 0), 0u) << tableRows[1];
    EXPECT_NE(tableRows[0].find("size=      48 bytes, align/mng    8 bytes"), std::string::npos) << tableRows[0];
    heap.Free(a);
    heap.Free(c);
    heap.Finalize();
}

// The memory source a test hands the memory debugger.
struct Source {
    static ZKMemoryDebuggerConfiguration Hook() {
        ZKMemoryDebuggerConfiguration configuration = ZKMemoryDebugger::GetDefaultConfiguration();
        configuration.buffer = buffer;
        configuration.bufferSize = sizeof(buffer);
        configuration.releaseCallback = [](void* released) { releases.push_back(released); };
        return configuration;
    }
    static inline unsigned char buffer[8192];
    static inline std::vector<void*> releases;
};

TEST(ZKDebugHeapTest, MemorySourceIsSharedUntilTheLastRelease) {
    std::fill(Source::buffer, Source::buffer + 2048, 0xAB);
    ZKMemoryDebugger::SetMemorySourceHook(&Source::Hook);
    ZKDebugHeap& heap = ZKMemoryDebugger::AcquireHeap();
    EXPECT_EQ(&heap, &ZKMemoryDebugger::GetHeap());
    EXPECT_EQ(heap.GetHeapId(), 1027);
    EXPECT_EQ(heap.GetBuffer(), Source::buffer);
    // The source was zero-filled: a block's bytes past the free-list links are zeros.
    auto* block = static_cast<unsigned char*>(heap.Allocate(1000));
    EXPECT_TRUE(std::all_of(block + 8, block + 1000, [](unsigned char v) { return v == 0; }));
    heap.Free(block);
    EXPECT_TRUE(ZKMemoryDebugger::IsMemorySourceInitialized());
    ZKMemoryDebugger::AcquireHeap();
    EXPECT_EQ(ZKMemoryDebugger::GetUserCount(), 2);
    ZKMemoryDebugger::ReleaseHeap();
    EXPECT_TRUE(Source::releases.empty());
    ZKMemoryDebugger::ReleaseHeap();
    EXPECT_EQ(Source::releases, std::vector<void*>{Source::buffer});
    EXPECT_FALSE(ZKMemoryDebugger::IsMemorySourceInitialized());
    EXPECT_FALSE(heap.IsSetUp());
    ZKMemoryDebugger::SetMemorySourceHook(nullptr);
}

TEST(ZKDebugHeapTest, DefaultMemorySource) {
    ZKMemoryDebugger::SetEnabled(false);
    EXPECT_EQ(PanicText([] { ZKMemoryDebugger::GetMemoryDebuggerMemorySource(); }),
              "Logical error. Default memory debugger configuration called while it is disabled.");
    ZKMemoryDebugger::SetThreadDebuggerEnabled(true);
    ZKMemoryDebugger::SetThreadDebuggerSharesHeap(true);
    const ZKMemoryDebuggerConfiguration configuration = ZKMemoryDebugger::GetMemoryDebuggerMemorySource();
    EXPECT_EQ(configuration.buffer, nullptr);
    EXPECT_EQ(configuration.bufferSize, 0u);
    // Shared: the thread debugger's heap is the memory debugger's, in fallback mode.
    ZKDebugHeap& shared = ZKMemoryDebugger::GetThreadDebuggerHeap();
    EXPECT_EQ(&shared, &ZKMemoryDebugger::GetHeap());
    ZKMemoryDebugger::AcquireHeap();
    EXPECT_TRUE(shared.IsFallbackMode());
    ZKMemoryDebugger::ReleaseThreadDebuggerHeap();
    EXPECT_FALSE(ZKMemoryDebugger::IsMemorySourceInitialized());
    ZKMemoryDebugger::SetThreadDebuggerSharesHeap(false);
    ZKMemoryDebugger::SetThreadDebuggerEnabled(false);
    EXPECT_EQ(ZKMemoryDebugger::GetThreadDebuggerHeap().GetHeapId(), 1028);

    ZKMemoryDebuggerConfiguration bad = ZKMemoryDebugger::GetDefaultConfiguration();
    bad.bufferSize = 64;
    EXPECT_EQ(PanicText([&] { ZKMemoryDebugger::SetUpMemorySource(bad); }), "GetMemoryDebuggerMemorySource() returned NULL buffer.");
    for (zk_int32 id : {1025, 1026, 1027, 1028, 2048})
        EXPECT_EQ(ZKMemoryDebugger::IsDebuggerHeapId(id), id >= 1026 && id <= 1028) << id;
}

TEST(ZKDebugHeapTest, ReportsFormatAndDropNestedReports) {
    ReportCapture capture;
    ZKMemoryDebugger::ReportError("Header\n", 1, 2, ZKMemoryDebugger::EI_END, "alloc.cpp", 10);
    ZKMemoryDebugger::ReportError("Bt\n", 41, static_cast<void*>(nullptr), 25, ZKMemoryDebugger::EI_END, 7);
    ASSERT_EQ(capture.texts.size(), 2u);
    EXPECT_EQ(capture.texts[0], "-------\nHeader\nAlloc File   : alloc.cpp\nAlloc Line   : 10\n");
    EXPECT_EQ(capture.texts[1], "-------\nBt\nSize         : 7 bytes\n");
    EXPECT_EQ(PanicText([] { ZKMemoryDebugger::ReportError("x", 42, ZKMemoryDebugger::EI_END); }), "Invalid va parameters.");
    EXPECT_EQ(PanicText([] {
                  ZKMemoryDebugger::ReportError("x", 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
                                                15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
                                                15, 15, 15, 15, 15, 15, ZKMemoryDebugger::EI_END);
              }),
              "NItem limit exceeded. Forgot EI_END terminator?");
    capture.texts.clear();
    ZKMemoryDebugger::ReportArrayAlign("a.cpp", 3);
    ASSERT_EQ(capture.texts.size(), 1u);
    EXPECT_NE(capture.texts[0].find("\nFile   : a.cpp\nLine   : 3\n"), std::string::npos);
    EXPECT_EQ(capture.texts[0].rfind("Align err : can't specify align to array\nThread : ", 0), 0u);

    // A report from inside the callback is dropped.
    struct Nested {
        static zk_int32 Callback(void* texts, const char* text) {
            static_cast<std::vector<std::string>*>(texts)->push_back(text);
            ZKMemoryDebugger::ReportText("inner");
            return 0;
        }
    };
    std::vector<std::string> texts;
    ZKMemoryDebugger::SetReportCallback(&Nested::Callback, &texts);
    ZKMemoryDebugger::ReportNormalNew();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Normal new operator used\nThread : ", 0), 0u);
    ZKMemoryDebugger::SetReportEnabled(false);
    ZKMemoryDebugger::ReportText("off");
    EXPECT_EQ(texts.size(), 1u);
}

}  // namespace ZKDebugHeapTest
