/*
 * Checks the text a debug heap prints into a memory stream, with lines ending in CR LF. A heap
 * initialized without a buffer prints a notice instead of its blocks. Written copies the stream's
 * bytes by length, so the text needs no terminator.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDebugHeap.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

namespace ZKDebugHeapStreamListingTest {

std::string Written(ZKIO::ZKMemoryOutputStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

TEST(ZKDebugHeapStreamListingTest, OutputStreamLinesEndWithCarriageReturns) {
    std::vector<unsigned char> buffer(4096);
    ZKKR::ZKDebugHeap heap(5310);
    heap.Initialize(buffer.data(), buffer.size());
    void* block = heap.Allocate(40);
    std::vector<unsigned char> out(1024);
    ZKIO::ZKMemoryOutputStream csv(out.data(), 1024);
    heap.PrintBlockList(csv, 6);
    const std::string text = Written(csv);
    // Searching backwards from position 0 can match only at the very start of the text.
    EXPECT_EQ(text.rfind("block number,address,size,status\r\n1,", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 7), ",free\r\n");
    std::vector<unsigned char> out2(1024);
    ZKIO::ZKMemoryOutputStream used(out2.data(), 1024);
    heap.PrintBlocks(used);
    // 40 bytes were asked for, yet the line gives 48: the printed size is not the requested one.
    EXPECT_NE(Written(used).find(" : Heap=[Debug] Size=48\r\n"), std::string::npos);
    heap.Free(block);
    heap.Finalize();

    ZKKR::ZKDebugHeap fallback(5311);
    fallback.Initialize(nullptr, 0);
    std::vector<unsigned char> out3(1024);
    ZKIO::ZKMemoryOutputStream notice(out3.data(), 1024);
    fallback.PrintBlockList(notice, 5);
    EXPECT_EQ(Written(notice), "Debug heap is using run-time heap. Printing information ommited.\r\n");
}

}  // namespace ZKDebugHeapStreamListingTest
