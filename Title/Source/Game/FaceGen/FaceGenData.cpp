/*
 * Holds the process-wide allocator pointer that new face lists pick up, and the sizing of matrices
 * and texture planes.
 */
#include "Title/Source/Game/FaceGen/FaceGenData.h"

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace FaceGenDataDetail {
// Set by the face generation manager before any face data is read; read by every list made.
std::atomic<ZKKR::ZKAllocator*> g_allocator{nullptr};
}  // namespace FaceGenDataDetail

ZKKR::ZKAllocator* GetFaceGenAllocator() {
    // Pairs with the release store: a thread seeing the pointer also sees writes made before it
    // was installed.
    ZKKR::ZKAllocator* allocator = FaceGenDataDetail::g_allocator.load(std::memory_order_acquire);
    return allocator != nullptr ? allocator : ZKKR::GetDefaultHeap();
}

void SetFaceGenAllocator(ZKKR::ZKAllocator* allocator) {
    FaceGenDataDetail::g_allocator.store(allocator, std::memory_order_release);
}

void FaceGenMatrix::Resize(zk_uint32 rowCount, zk_uint32 columnCount) {
    values.assign(static_cast<zk_size_t>(rowCount) * columnCount, 0.0f);
    rows = rowCount;
    columns = columnCount;
}

const zk_int8* FaceGenEgtMode::GetPlane(zk_uint32 channel) const {
    const zk_size_t planeSize = static_cast<zk_size_t>(rows) * columns;
    // An unread 0 x 0 mode passes the size test (0 < 0 is false), so emptiness is checked
    // separately.
    if (channel >= 3 || planes.size() < planeSize * 3 || planes.empty()) return nullptr;
    return planes.data() + planeSize * channel;
}
