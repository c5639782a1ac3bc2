#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMixerData.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace LYMixerDataTest {

// Every block handed to the mixer parts is theirs: none is left held once they have it.
TEST(LYMixerDataTest, HandedBlocksAreFreedToTheirHeap) {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    zk_uint32 before = ZKKR::GetSystemHeapAllocatedBlockCount();
    void* mixerBlock = heap->Allocate(64);
    void* multiBlock = heap->Allocate(64);
    ASSERT_NE(mixerBlock, nullptr);
    ASSERT_EQ(ZKKR::GetAllocatorOf(mixerBlock), heap);
    EXPECT_EQ(ZKKR::GetSystemHeapAllocatedBlockCount(), before + 2);

    ZKLY::LYMixerList mixer;
    ZKLY::LYMultiChannelData multiChannel;
    mixer.Apply(mixerBlock);
    EXPECT_TRUE(multiChannel.Load(multiBlock));
    mixer.Apply(nullptr);
    EXPECT_EQ(ZKKR::GetSystemHeapAllocatedBlockCount(), before);
}

}  // namespace LYMixerDataTest
