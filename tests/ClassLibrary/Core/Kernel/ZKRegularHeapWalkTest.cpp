// The regular heap's searches skip what cannot fit (a bound on the largest block of each class,
// marks of the classes changed since, the fast path inline), so these tests drive it side by side
// with a plain model of the allocation rules, kept here, on random operation sequences: every
// answer (block or null, the largest free block) and every heap walk must be the model's.
#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <vector>

#include "Fixtures/BufferHeap.h"
#include "Fixtures/HeapWalk.h"

namespace ZKRegularHeapWalkTest {

using ZKKR::ZKRegularHeap;

// The rules as written: blocks by header address, one vector per class list (front = first,
// back = last), every search a walk. It never touches memory, so it runs on the real heap's
// addresses.
class ReferenceHeap {
public:
    ReferenceHeap(zk_uintptr start, zk_uintptr end) : m_free(static_cast<zk_uint32>(end - start)) {
        m_blocks[start - 8] = {m_free, true};
        File(start - 8);
    }

    void* Allocate(zk_size_t n) {
        if (n > m_free) return nullptr;
        const zk_uint32 size = static_cast<zk_uint32>(Usable(n) + 4);
        const int own = HighestBit(size);
        for (int c = own + 1; c < 32; ++c)
            if (!m_lists[c].empty()) return Take(m_lists[c].back(), size);
        for (auto it = m_lists[own].rbegin(); it != m_lists[own].rend(); ++it)
            if (m_blocks[*it].size >= size) return Take(*it, size);
        return nullptr;
    }

    void* AllocateAligned(zk_size_t n, zk_size_t alignment) {
        if (alignment == 0 || (alignment & (alignment - 1)) != 0 || n > m_free) return nullptr;
        if (alignment <= 16) return Allocate(n);
        const zk_uint64 usable = Usable(n);
        zk_uintptr found = 0;
        if (alignment < 1024) {
            for (int c = HighestBit(usable + alignment + 4) + 1; c < 32 && found == 0; ++c)
                if (!m_lists[c].empty()) found = m_lists[c].back();
        }
        for (int c = HighestBit(usable + 4); c < 32 && found == 0; ++c) {
            for (auto it = m_lists[c].rbegin(); it != m_lists[c].rend(); ++it) {
                const zk_uintptr next = *it + m_blocks[*it].size;
                const zk_uintptr aligned = AlignedOf(*it, alignment);
                if (aligned < next && next - aligned + 4 >= usable) {
                    found = *it;
                    break;
                }
            }
        }
        if (found == 0) return nullptr;
        const zk_uint32 size = static_cast<zk_uint32>(usable + 4);
        const zk_uintptr aligned = AlignedOf(found, alignment);
        if (aligned == found + 8) return Take(found, size);
        // A free leading piece, the block, and a free trailing piece when anything is left.
        Unfile(found);
        const zk_uintptr end = found + m_blocks[found].size;
        const zk_uintptr header = aligned - 8;
        m_blocks[found].size = static_cast<zk_uint32>(header - found);
        File(found);
        m_blocks[header] = {size, false};
        if (header + size != end) {
            m_blocks[header + size] = {static_cast<zk_uint32>(end - header - size), true};
            File(header + size);
        }
        m_free -= size;
        return reinterpret_cast<void*>(aligned);
    }

    void Free(void* block) {
        zk_uintptr header = reinterpret_cast<zk_uintptr>(block) - 8;
        auto it = m_blocks.find(header);
        ASSERT_TRUE(it != m_blocks.end() && !it->second.free);
        m_free += it->second.size;
        it->second.free = true;
        if (it != m_blocks.begin() && std::prev(it)->second.free) {
            auto before = std::prev(it);
            Unfile(before->first);
            before->second.size += it->second.size;
            m_blocks.erase(it);
            it = before;
        }
        auto after = std::next(it);
        if (after != m_blocks.end() && after->second.free) {
            Unfile(after->first);
            it->second.size += after->second.size;
            m_blocks.erase(after);
        }
        File(it->first);
    }

    zk_uint32 GetMaxFreeBlockSize() const {
        for (int c = 31; c >= 0; --c) {
            if (m_lists[c].empty()) continue;
            zk_uint32 largest = 0;
            for (zk_uintptr h : m_lists[c]) largest = std::max(largest, m_blocks.at(h).size);
            return largest - 4;
        }
        return 0;
    }

    zk_uint32 GetFreeSize() const { return m_free; }

    // What a walk of the heap lists: (header, size, free) in address order.
    std::vector<ZKTest::WalkedBlock> Walk() const {
        std::vector<ZKTest::WalkedBlock> blocks;
        for (const auto& [header, b] : m_blocks) blocks.push_back({header, header + 8, b.size, b.free});
        return blocks;
    }

private:
    struct Block {
        zk_uint32 size;
        bool free;
    };

    static int HighestBit(zk_uint64 v) { return 63 - __builtin_clzll(v); }
    static zk_uint64 Usable(zk_uint64 n) { return n <= 12 ? 12 : ((n + 3) & ~zk_uint64(15)) + 12; }
    static zk_uintptr AlignedOf(zk_uintptr header, zk_size_t alignment) {
        return (header + 8 + alignment - 1) & ~zk_uintptr(alignment - 1);
    }

    void File(zk_uintptr header) { m_lists[HighestBit(m_blocks[header].size)].push_back(header); }
    void Unfile(zk_uintptr header) {
        auto& list = m_lists[HighestBit(m_blocks[header].size)];
        list.erase(std::find(list.begin(), list.end(), header));
    }

    void* Take(zk_uintptr header, zk_uint32 size) {
        Unfile(header);
        Block& b = m_blocks[header];
        if (b.size > size) {
            m_blocks[header + size] = {b.size - size, true};
            File(header + size);
        }
        m_blocks[header] = {size, false};
        m_free -= size;
        return reinterpret_cast<void*>(header + 8);
    }

    std::map<zk_uintptr, Block> m_blocks;
    std::array<std::vector<zk_uintptr>, 32> m_lists;
    zk_uint32 m_free;
};

void ExpectSameWalk(ZKRegularHeap& heap, const ReferenceHeap& model) {
    const auto walked = ZKTest::WalkHeap(heap);
    const auto expected = model.Walk();
    ASSERT_EQ(walked.size(), expected.size());
    for (size_t i = 0; i < walked.size(); ++i) {
        ASSERT_EQ(walked[i].header, expected[i].header) << "block " << i;
        ASSERT_EQ(walked[i].size, expected[i].size) << "block " << i;
        ASSERT_EQ(walked[i].free, expected[i].free) << "block " << i;
    }
}

// A sequence of phases: filling the heap up (until requests fail), cutting it into small pieces,
// and mixed traffic, with aligned requests, requests that fail, and the largest free block asked
// for at every step; with the later seeds only at every seventh, so that the classes' marks
// gather over several operations (a class a merge took a block from may be the highest one only
// some steps later).
TEST(ZKRegularHeapWalk, AnswersAsTheRulesWalkOnRandomSequences) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const int askEvery = seed <= 12 ? 1 : 7;
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        ZKTest::BufferHeap owner(48 * 1024 + 8 * (seed % 5));
        ZKRegularHeap& heap = owner.heap();
        ReferenceHeap model(reinterpret_cast<zk_uintptr>(heap.GetStart()), reinterpret_cast<zk_uintptr>(heap.GetEnd()));
        std::vector<void*> live;
        auto size = [&](int phase) -> zk_size_t {
            if (phase == 1) return random() % 48;                    // small pieces
            if (random() % 8 == 0) return 1 + random() % 6000;       // now and then large
            return random() % 300;
        };
        for (int step = 0; step < 2400; ++step) {
            const int phase = (step / 400) % 3;  // 0 fill, 1 small pieces, 2 mixed
            const int freeShare = phase == 0 ? 2 : phase == 1 ? 4 : 5;
            const int op = random() % 10;
            void* got = nullptr;
            void* want = nullptr;
            if (op < freeShare && !live.empty()) {
                const size_t k = random() % live.size();
                heap.Free(live[k]);
                model.Free(live[k]);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
            } else if (op == 9) {
                const zk_size_t alignment = zk_size_t(32) << (random() % 9);  // 32 .. 8192
                const zk_size_t n = size(phase);
                got = heap.AllocateAligned(n, alignment);
                want = model.AllocateAligned(n, alignment);
            } else {
                const zk_size_t n = size(phase);
                got = heap.Allocate(n);
                want = model.Allocate(n);
            }
            ASSERT_EQ(got, want) << "step " << step;
            if (got != nullptr) live.push_back(got);
            if (step % askEvery == 0) {
                ASSERT_EQ(heap.GetMaxFreeBlockSize(), model.GetMaxFreeBlockSize()) << "step " << step;
            }
            ASSERT_EQ(heap.GetFreeSize(), model.GetFreeSize()) << "step " << step;
            if (step % 97 == 0) ExpectSameWalk(heap, model);
            if (HasFatalFailure()) return;
        }
        ExpectSameWalk(heap, model);
        for (void* p : live) heap.Free(p);
        EXPECT_EQ(heap.GetFreeSize(), heap.GetTotalSize());
    }
}

// Many small free blocks of one class that a request of that class cannot use: the request fails
// (also after the largest of them left the list), an aligned request is served past them, and the
// largest free block is the largest of them.
TEST(ZKRegularHeapWalk, SmallFreeBlocksThatCannotServeARequest) {
    ZKTest::BufferHeap owner(256 * 1024);
    ZKRegularHeap& heap = owner.heap();
    ReferenceHeap model(reinterpret_cast<zk_uintptr>(heap.GetStart()), reinterpret_cast<zk_uintptr>(heap.GetEnd()));
    auto both = [&](zk_size_t n) {
        void* p = heap.Allocate(n);
        EXPECT_EQ(p, model.Allocate(n));
        return p;
    };
    std::vector<void*> holes;
    for (int i = 0; i < 600; ++i) {
        holes.push_back(both(116 + 16 * (i % 5)));  // blocks of 128 .. 192 bytes
        both(12);
    }
    void* tail = both(heap.GetMaxFreeBlockSize());
    ASSERT_NE(tail, nullptr);
    std::shuffle(holes.begin(), holes.end(), std::mt19937(3));
    for (void* p : holes) {
        heap.Free(p);
        model.Free(p);
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(heap.Allocate(200), nullptr);
        EXPECT_EQ(heap.GetMaxFreeBlockSize(), model.GetMaxFreeBlockSize());
        // The largest holes leave, one by one (the bound stays too high until a walk sees the
        // class), until the request fails.
        int taken = 0;
        while (both(180 - 16 * round) != nullptr) ++taken;
        EXPECT_EQ(taken, 120);
        EXPECT_EQ(heap.GetMaxFreeBlockSize(), model.GetMaxFreeBlockSize());
        ExpectSameWalk(heap, model);
    }
    heap.Free(tail);
    model.Free(tail);
    void* aligned = heap.AllocateAligned(200, 4096);
    EXPECT_EQ(aligned, model.AllocateAligned(200, 4096));
    EXPECT_EQ(heap.GetMaxFreeBlockSize(), model.GetMaxFreeBlockSize());
    ExpectSameWalk(heap, model);
}

}  // namespace ZKRegularHeapWalkTest
