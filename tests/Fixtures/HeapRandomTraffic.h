// Random front, back and aligned allocations and releases on a two-sided heap algorithm, with
// CheckHeap and the block count checked after every step and every live block's contents checked
// when it is released. The caller adds its own check of the heap after each step.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

// Heap: Allocate, AllocateBack, AllocateAligned, AllocateAlignedBack, Free, GetBlockSize,
// CheckHeap, GetAllocatedBlockCount. Sizes: a quarter up to 3000 bytes, the rest below 200;
// alignments 16 to 512. Every block still live at the end is released.
template <class Heap, class Check>
void RunRandomHeapTraffic(Heap& heap, unsigned seed, int steps, Check&& check) {
    std::mt19937 random(seed);
    std::map<unsigned char*, std::pair<zk_size_t, unsigned char>> live;
    for (int step = 0; step < steps; ++step) {
        const int action = static_cast<int>(random() % 10);
        if (action < 6 || live.empty()) {
            const zk_size_t size = random() % 4 == 0 ? random() % 3000 : random() % 200;
            const zk_size_t alignment = zk_size_t(16) << (random() % 6);
            void* block;
            switch (action % 4) {
                case 0: block = heap.Allocate(size); break;
                case 1: block = heap.AllocateBack(size); break;
                case 2: block = heap.AllocateAligned(size, alignment); break;
                default: block = heap.AllocateAlignedBack(size, alignment); break;
            }
            if (block == nullptr) continue;
            if (action % 4 >= 2) {
                ASSERT_EQ(reinterpret_cast<zk_uintptr>(block) % alignment, 0u);
            }
            ASSERT_GE(heap.GetBlockSize(block), size);
            const auto fill = static_cast<unsigned char>(step);
            std::fill_n(static_cast<unsigned char*>(block), size, fill);
            live[static_cast<unsigned char*>(block)] = {size, fill};
        } else {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            const auto [size, fill] = it->second;
            ASSERT_TRUE(std::all_of(it->first, it->first + size, [&](unsigned char v) { return v == fill; }));
            heap.Free(it->first);
            live.erase(it);
        }
        ASSERT_TRUE(heap.CheckHeap()) << "seed " << seed << " step " << step;
        ASSERT_EQ(heap.GetAllocatedBlockCount(), live.size());
        check(step);
        if (::testing::Test::HasFatalFailure()) return;
    }
    for (auto& entry : live) heap.Free(entry.first);
}

}  // namespace ZKTest
