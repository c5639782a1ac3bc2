/*
 * Runs the debug heap in one of two modes that Initialize picks: a regular heap on a given buffer,
 * or forwarding to the fallback heap. Allocation and release test m_fallback first and take this
 * heap's lock only in buffer mode, where the inner heap has no real lock of its own. Initialize
 * must come before the first allocation, because the constructor leaves the inner heap not set up
 * and fallback mode off. Listings walk the inner heap under the lock and pass each finished line
 * to a writer callback.
 */
#include "ClassLibrary/Core/Kernel/ZKDebugHeap.h"

#include <cstdio>
#include <ostream>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKMemoryDebugger.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {

namespace ZKDebugHeapDetail {

const char kContradicted[] = "Debug heap initialization condition is contradicted.";
const char kBadParameters[] = "Debug heap is tried to be initialized with bad parameters.";
const char kFallbackNotice[] = "Debug heap is using run-time heap. Printing information ommited.";

// Holds the debug heap's lock for one operation, released on every path.
class DebugHeapGuard {
public:
    explicit DebugHeapGuard(ZKDebugHeap& heap) : m_heap(heap) { m_heap.Lock(); }
    ~DebugHeapGuard() { m_heap.Unlock(); }
    // A copy would unlock the heap a second time.
    DebugHeapGuard(const DebugHeapGuard&) = delete;
    DebugHeapGuard& operator=(const DebugHeapGuard&) = delete;

private:
    ZKDebugHeap& m_heap;
};

// The context must start out as a std::ostream pointer, as in PrintBlocks; a pointer to a derived
// stream may hold a different address once it has passed through void*.
void WriteTextLine(void* context, const char* line) { *static_cast<std::ostream*>(context) << line << '\n'; }

}  // namespace ZKDebugHeapDetail

ZKDebugHeap::ZKDebugHeap(zk_int32 heapId)
    : m_parent(nullptr), m_heapId(heapId), m_buffer(nullptr), m_inner(heapId), m_fallback(0), m_allocationBlocked(0),
      m_debugFace(this) {}

// Clears the heap but does not return the buffer; only Finalize gives it to the parent.
ZKDebugHeap::~ZKDebugHeap() {
    if (m_inner.IsSetUp()) m_inner.GetHeapImpl().Clear();
}

void ZKDebugHeap::Initialize(void* buffer, zk_size_t size) {
    ZKDebugHeapDetail::DebugHeapGuard guard(*this);
    if (m_inner.IsSetUp()) ZK_PANIC(ZKDebugHeapDetail::kContradicted);
    if (buffer != nullptr && size != 0) {
        if (!m_inner.GetHeapImpl().Initialize(buffer, size)) ZK_PANIC(ZKDebugHeapDetail::kBadParameters);
        m_buffer = buffer;
        // Lets a heap that was first initialised in fallback mode move to a buffer later.
        m_fallback = 0;
    } else if (buffer != nullptr || size != 0) {
        ZK_PANIC(ZKDebugHeapDetail::kBadParameters);
    } else {
        m_fallback = 1;
    }
    m_debugFace.SetHeap(this);
}

void ZKDebugHeap::Finalize() {
    ZKDebugHeapDetail::DebugHeapGuard guard(*this);
    // Fallback mode has nothing to give back. m_fallback stays set, so the heap goes on forwarding
    // after Finalize.
    if (m_fallback) {
        if (m_inner.IsSetUp()) ZK_PANIC(ZKDebugHeapDetail::kContradicted);
        return;
    }
    if (!m_inner.IsSetUp()) ZK_PANIC(ZKDebugHeapDetail::kContradicted);
    if (!m_inner.GetHeapImpl().Clear()) ZK_PANIC("DebugDynamicHeap::Finalize() Failed....");
    // The buffer goes back only after Clear, since the parent may hand the memory out again at
    // once.
    if (m_parent != nullptr && m_buffer != nullptr) m_parent->Free(m_buffer);
    m_parent = nullptr;
    m_buffer = nullptr;
}

void* ZKDebugHeap::Allocate(zk_size_t size) {
    // The block applies in both modes, but Free does not test it, so memory can still be released
    // meanwhile.
    if (m_allocationBlocked) {
        ZKMemoryDebugger::OnHeapExhausted();
        return nullptr;
    }
    void* block;
    if (m_fallback) {
        block = GetFallbackHeap()->Allocate(size);
    } else {
        ZKDebugHeapDetail::DebugHeapGuard guard(*this);
        block = m_inner.GetHeapImpl().Allocate(size);
    }
    // The guard's scope has ended, so the memory debugger is called without this heap's lock held.
    if (block == nullptr) ZKMemoryDebugger::OnHeapExhausted();
    return block;
}

void* ZKDebugHeap::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    if (m_allocationBlocked) {
        ZKMemoryDebugger::OnHeapExhausted();
        return nullptr;
    }
    void* block;
    if (m_fallback) {
        block = GetFallbackHeap()->AllocateAligned(size, alignment);
    } else {
        ZKDebugHeapDetail::DebugHeapGuard guard(*this);
        block = m_inner.GetHeapImpl().AllocateAligned(size, alignment);
    }
    if (block == nullptr) ZKMemoryDebugger::OnHeapExhausted();
    return block;
}

void ZKDebugHeap::Free(void* block) {
    // The present mode decides where the block goes, not its address, so a block must be freed in
    // the mode it was allocated in.
    if (m_fallback) {
        GetFallbackHeap()->Free(block);
        return;
    }
    ZKDebugHeapDetail::DebugHeapGuard guard(*this);
    m_inner.GetHeapImpl().Free(block);
}

zk_uint32 ZKDebugHeap::GetTotalSize() {
    ZKDebugHeapDetail::DebugHeapGuard guard(*this);
    return m_fallback ? 0xFFFFFFFFu : m_inner.GetTotalSize();
}

// With all false, form is ignored and only used blocks are listed. The writer runs with the lock
// held and gets a local buffer that the next block overwrites, so it must copy any text it keeps.
void ZKDebugHeap::ListBlocks(bool all, zk_int32 form, LineWriter writer, void* context) {
    ZKDebugHeapDetail::DebugHeapGuard guard(*this);
    if (m_fallback) {
        writer(context, ZKDebugHeapDetail::kFallbackNotice);
        return;
    }
    if (all && form != 5 && form != 6) return;
    if (all && form == 6) writer(context, "block number,address,size,status");
    char line[160];
    ZKAllocator* face = m_inner.GetAllocator();
    // The same record goes into every WalkBlocks call and carries the position; zeroed, it starts
    // the walk.
    ZKHeapWalkRecord record = {};
    zk_int32 number = 0;
    while (face->WalkBlocks(record)) {
        ++number;
        // Addresses are 64-bit: printed whole.
        const auto header = static_cast<unsigned long long>(reinterpret_cast<zk_uintptr>(record.header));
        const auto data = static_cast<unsigned long long>(reinterpret_cast<zk_uintptr>(record.block));
        const char* status = record.free ? "free" : "used";
        if (!all) {
            if (record.free) continue;
            std::snprintf(line, sizeof(line), "Block %#llx : Heap=[Debug] Size=%d", header, static_cast<int>(record.size));
        } else if (form == 5) {
            // The range is counted from the header: header 0x1000, data 0x1010 and size 64 give an
            // end of 0x1040 and a last column of 16.
            std::snprintf(line, sizeof(line), "[%08d] %4s %#08llx - %#08llx size=% 8d bytes, align/mng % 4d bytes", number,
                          status, header, header + record.size, static_cast<int>(record.size), static_cast<int>(data - header));
        } else {
            std::snprintf(line, sizeof(line), "%d,%llx,%llx,%d,%s", number, header, data, static_cast<int>(record.size), status);
        }
        writer(context, line);
    }
}

void ZKDebugHeap::PrintBlocks(std::ostream& stream) {
    ListBlocks(false, 0, ZKDebugHeapDetail::WriteTextLine, &stream);
    stream.flush();
}

void ZKDebugHeap::PrintBlockList(std::ostream& stream, zk_int32 form) {
    ListBlocks(true, form, ZKDebugHeapDetail::WriteTextLine, &stream);
    stream.flush();
}

}  // namespace ZKKR
