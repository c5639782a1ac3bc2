#include "ClassLibrary/Core/Kernel/ZKRangeHeap.h"

#include <array>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"

namespace ZKKR {

namespace RangeHeapDetail {

typedef std::pair<const zk_uintptr, zk_uintptr> BlockPair;
typedef std::map<zk_uintptr, zk_uintptr, std::less<zk_uintptr>, ZKStdAllocator<BlockPair>> BlockMap;
typedef std::pair<zk_uintptr, zk_uintptr> SizeAddress;
typedef std::set<SizeAddress, std::less<SizeAddress>, ZKStdAllocator<SizeAddress>> Bin;

// One bin per power of two of the size in granules; the last takes everything larger.
constexpr zk_uint32 kBinCount = 40;

zk_uint32 BinOf(zk_uintptr size) {
    zk_uintptr granules = size / RangeHeap::kGranule;
    zk_uint32 bin = 0;
    while (granules > 1 && bin + 1 < kBinCount) {
        granules >>= 1;
        ++bin;
    }
    return bin;
}

}  // namespace RangeHeapDetail

// Free blocks are kept twice: by address (to merge neighbours) and in their size bin (to find
// the best fit). Every change after a successful allocation moves existing nodes, so a block
// handed out or merged never leaves the two views disagreeing.
struct RangeHeap::State {
    explicit State(ZKAllocator* heap)
        : freeByAddress(ZKStdAllocator<RangeHeapDetail::BlockPair>(heap)),
          allocated(ZKStdAllocator<RangeHeapDetail::BlockPair>(heap)),
          bins(MakeBins(heap)) {}

    static std::array<RangeHeapDetail::Bin, RangeHeapDetail::kBinCount> MakeBins(ZKAllocator* heap) {
        return MakeBinsFrom(heap, std::make_index_sequence<RangeHeapDetail::kBinCount>());
    }
    template <std::size_t... Index>
    static std::array<RangeHeapDetail::Bin, RangeHeapDetail::kBinCount> MakeBinsFrom(
        ZKAllocator* heap, std::index_sequence<Index...>) {
        return {{(static_cast<void>(Index),
                  RangeHeapDetail::Bin(ZKStdAllocator<RangeHeapDetail::SizeAddress>(heap)))...}};
    }

    // Moves the bin node of a free block that changed start or size without allocating.
    void Rebin(zk_uintptr oldAddress, zk_uintptr oldSize, zk_uintptr newAddress, zk_uintptr newSize) {
        RangeHeapDetail::Bin& from = bins[RangeHeapDetail::BinOf(oldSize)];
        auto node = from.extract(RangeHeapDetail::SizeAddress(oldSize, oldAddress));
        node.value() = RangeHeapDetail::SizeAddress(newSize, newAddress);
        bins[RangeHeapDetail::BinOf(newSize)].insert(std::move(node));
    }
    void Unbin(zk_uintptr address, zk_uintptr size) {
        bins[RangeHeapDetail::BinOf(size)].erase(RangeHeapDetail::SizeAddress(size, address));
    }

    RangeHeapDetail::BlockMap freeByAddress;
    RangeHeapDetail::BlockMap allocated;
    std::array<RangeHeapDetail::Bin, RangeHeapDetail::kBinCount> bins;
    zk_uintptr freeSize = 0;
};

RangeHeap::~RangeHeap() { Release(); }

bool RangeHeap::Initialize(ZKAllocator* bookkeeping, zk_uintptr base, zk_uintptr size) {
    if (m_state != nullptr || bookkeeping == nullptr || base == 0) return false;
    if ((bookkeeping->GetFrontCapabilities() & kCapabilityContainers) == 0) return false;
    const zk_uintptr usable = size - size % kGranule;
    if (usable == 0 || base + usable < base) return false;
    State* state = new (bookkeeping) State(bookkeeping);
    if (state == nullptr) return false;
    const bool built = TransactionPoint([&] {
        state->bins[RangeHeapDetail::BinOf(usable)].insert(RangeHeapDetail::SizeAddress(usable, base));
        state->freeByAddress.emplace(base, usable);
    });
    if (!built) {
        DeleteObject(state, bookkeeping);
        return false;
    }
    state->freeSize = usable;
    m_state = state;
    m_bookkeeping = bookkeeping;
    return true;
}

zk_uintptr RangeHeap::Allocate(zk_uintptr size) {
    if (m_state == nullptr || size == 0 || size > m_state->freeSize) return 0;
    const zk_uintptr rounded = (size + kGranule - 1) / kGranule * kGranule;
    if (rounded < size) return 0;
    const RangeHeapDetail::SizeAddress* found = nullptr;
    for (zk_uint32 bin = RangeHeapDetail::BinOf(rounded); bin < RangeHeapDetail::kBinCount && found == nullptr; ++bin) {
        auto it = m_state->bins[bin].lower_bound(RangeHeapDetail::SizeAddress(rounded, 0));
        if (it != m_state->bins[bin].end()) found = &*it;
    }
    if (found == nullptr) return 0;
    const zk_uintptr blockSize = found->first;
    const zk_uintptr blockAddress = found->second;
    // The only allocating step comes first: when it fails nothing has changed.
    if (!TransactionPoint([&] { m_state->allocated.emplace(blockAddress, rounded); })) return 0;
    auto freeIt = m_state->freeByAddress.find(blockAddress);
    if (blockSize == rounded) {
        m_state->Unbin(blockAddress, blockSize);
        m_state->freeByAddress.erase(freeIt);
    } else {
        // The remainder keeps the free block's upper part: its address node moves to the new start.
        auto node = m_state->freeByAddress.extract(freeIt);
        node.key() = blockAddress + rounded;
        node.mapped() = blockSize - rounded;
        m_state->freeByAddress.insert(std::move(node));
        m_state->Rebin(blockAddress, blockSize, blockAddress + rounded, blockSize - rounded);
    }
    m_state->freeSize -= rounded;
    return blockAddress;
}

void RangeHeap::Free(zk_uintptr address) {
    if (m_state == nullptr) return;
    auto usedIt = m_state->allocated.find(address);
    if (usedIt == m_state->allocated.end()) return;
    const zk_uintptr size = usedIt->second;
    RangeHeapDetail::BlockMap& freeMap = m_state->freeByAddress;
    auto next = freeMap.lower_bound(address);
    const bool joinsNext = next != freeMap.end() && next->first == address + size;
    auto previous = next == freeMap.begin() ? freeMap.end() : std::prev(next);
    const bool joinsPrevious = previous != freeMap.end() && previous->first + previous->second == address;
    if (joinsPrevious) {
        zk_uintptr merged = previous->second + size;
        if (joinsNext) {
            merged += next->second;
            m_state->Unbin(next->first, next->second);
            freeMap.erase(next);
        }
        m_state->Rebin(previous->first, previous->second, previous->first, merged);
        previous->second = merged;
        m_state->allocated.erase(usedIt);
    } else if (joinsNext) {
        const zk_uintptr nextSize = next->second;
        m_state->Rebin(next->first, nextSize, address, size + nextSize);
        auto node = freeMap.extract(next);
        node.key() = address;
        node.mapped() = size + nextSize;
        freeMap.insert(std::move(node));
        m_state->allocated.erase(usedIt);
    } else {
        // The only step of Free that allocates. When the bookkeeping heap is exhausted the block
        // stays recorded as allocated, so a later Free of it (or of a neighbour first) succeeds.
        if (!TransactionPoint([&] {
                m_state->bins[RangeHeapDetail::BinOf(size)].insert(RangeHeapDetail::SizeAddress(size, address));
            })) {
            return;
        }
        // The allocated record's node becomes the free record, so this step cannot fail.
        freeMap.insert(m_state->allocated.extract(usedIt));
    }
    m_state->freeSize += size;
}

void RangeHeap::Release() {
    if (m_state == nullptr) return;
    DeleteObject(m_state, m_bookkeeping);
    m_state = nullptr;
    m_bookkeeping = nullptr;
}

zk_uintptr RangeHeap::GetFreeSize() const { return m_state == nullptr ? 0 : m_state->freeSize; }

zk_uintptr RangeHeap::GetMaxFreeBlockSize() const {
    if (m_state == nullptr) return 0;
    for (zk_uint32 bin = RangeHeapDetail::kBinCount; bin-- > 0;) {
        if (!m_state->bins[bin].empty()) return m_state->bins[bin].rbegin()->first;
    }
    return 0;
}

zk_uint32 RangeHeap::GetAllocatedBlockCount() const {
    return m_state == nullptr ? 0 : static_cast<zk_uint32>(m_state->allocated.size());
}

}  // namespace ZKKR
