/*
 * Supplies the services parameter objects share: copying, number conversion, self-relative curve
 * records, random draws and memory. Draws from different threads go through one generator behind a
 * spin flag, which also guards the draw counter. Objects made with plain new come from the
 * parameter allocator, and destruction has to return each block to the allocator it came from.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXParamDetail {

struct SharedGenerator {
    XorShiftRandom random{FXParamRandomGenerator::kSeed};
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    zk_uint64 draws = 0;
};

SharedGenerator& Generator() {
    // Built on first use; the language makes this initialisation happen once even when threads
    // race to it.
    static SharedGenerator generator;
    return generator;
}

// A draw is a handful of integer operations: spinning beats sleeping.
class GeneratorLock {
public:
    explicit GeneratorLock(SharedGenerator& g) : m_g(g) {
        while (m_g.busy.test_and_set(std::memory_order_acquire)) {
        }
        // Counted while the flag is held, so the counter needs no atomic type; taking this lock
        // counts as a draw.
        ++m_g.draws;
    }
    ~GeneratorLock() { m_g.busy.clear(std::memory_order_release); }
    GeneratorLock(const GeneratorLock&) = delete;
    GeneratorLock& operator=(const GeneratorLock&) = delete;

private:
    SharedGenerator& m_g;
};

}  // namespace FXParamDetail

FXParam* DuplicateParam(const FXParam* param, ZKKR::ZKAllocator* allocator) {
    if (param == nullptr) return nullptr;
    FXParam* made = param->NewOfKind();
    // Null here means either a kind without empty objects or a failed allocation; both fall back
    // to Instantiate with no context.
    if (made == nullptr) return param->Instantiate(nullptr, allocator, 0);
    if (!param->CopyTo(made, allocator)) {
        made->Clear();
        delete made;
        return nullptr;
    }
    return made;
}

zk_int32 SaturateToInt(zk_float64 value) {
    // NaN fails both range tests below and would reach the cast, whose result is undefined for it.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<zk_int32>::max();
    if (value <= -2147483648.0) return std::numeric_limits<zk_int32>::min();
    return static_cast<zk_int32>(value);
}

zk_int32 TickToMilliseconds(FXTick tick) {
    zk_float32 v = tick * 1000.0f;
    // Moving half a unit away from zero before the truncation does the rounding: 0.0625 becomes
    // 62.5, then 63; -0.0625 becomes -63.
    v += v >= 0.0f ? 0.5f : -0.5f;
    return SaturateToInt(v);
}

zk_float32* RecordData(FXParamRecord* record) {
    if (record == nullptr || record->dataOffset == 0) return nullptr;
    return reinterpret_cast<zk_float32*>(reinterpret_cast<unsigned char*>(record) + record->dataOffset);
}

bool SetRecordData(FXParamRecord* record, const zk_float32* data) {
    const std::intptr_t distance = reinterpret_cast<std::intptr_t>(data) - reinterpret_cast<std::intptr_t>(record);
    // Distance 0 is refused because a stored 0 means no data. Data 40 bytes after the record is
    // stored as 40, which stays right when both move together in one block.
    if (distance == 0 || distance > std::numeric_limits<zk_int32>::max() ||
        distance < std::numeric_limits<zk_int32>::min())
        return false;
    record->dataOffset = static_cast<zk_int32>(distance);
    return true;
}

zk_uint32 FXParamRandomGenerator::NextInRange(zk_uint32 lo, zk_uint32 hi) {
    FXParamDetail::SharedGenerator& g = FXParamDetail::Generator();
    FXParamDetail::GeneratorLock lock(g);
    return g.random.NextInRange(lo, hi);
}

zk_float32 FXParamRandomGenerator::GetFloatRange(zk_float32 lo, zk_float32 hi) {
    FXParamDetail::SharedGenerator& g = FXParamDetail::Generator();
    FXParamDetail::GeneratorLock lock(g);
    return g.random.GetFloatRange(lo, hi);
}

zk_uint64 FXParamRandomGenerator::GetDrawCount() {
    FXParamDetail::SharedGenerator& g = FXParamDetail::Generator();
    // The flag is taken by hand because GeneratorLock would count this read as a draw.
    while (g.busy.test_and_set(std::memory_order_acquire)) {
    }
    const zk_uint64 draws = g.draws;
    g.busy.clear(std::memory_order_release);
    return draws;
}

void DestroyParamObject(FXParam* object, ZKKR::ZKAllocator* heap) {
    if (object == nullptr) return;
    if (heap == nullptr) {
        ZKKR::ZKAllocator* owner = ZKKR::GetAllocatorOf(object);
        if (owner == GetParameterAllocator()->GetHeap()) {
            // The virtual destructor makes this delete act for the object's real class, so the
            // allocator is given that class's size.
            delete object;
            return;
        }
        heap = owner;
    }
    object->~FXParam();
    ZKKR::HeapDelete(object, heap);
}

// Parameters hold pointers: blocks come pointer-aligned.
void* FXParam::operator new(std::size_t size) noexcept {
    return GetParameterAllocator()->Allocate(size, alignof(void*));
}
void* FXParam::operator new(std::size_t size, std::align_val_t alignment) noexcept {
    return GetParameterAllocator()->Allocate(size, static_cast<zk_size_t>(alignment));
}
void* FXParam::operator new(std::size_t size, ZKKR::ZKAllocator* heap) noexcept { return ::operator new(size, heap); }
void* FXParam::operator new(std::size_t size, std::align_val_t alignment, ZKKR::ZKAllocator* heap) noexcept {
    return ::operator new(size, alignment, heap);
}
void FXParam::operator delete(void* block, std::size_t size) noexcept {
    // Passes the same pointer alignment as the plain new above, so the release agrees with the
    // request.
    GetParameterAllocator()->Free(block, size, alignof(void*));
}
void FXParam::operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept {
    GetParameterAllocator()->Free(block, size, static_cast<zk_size_t>(alignment));
}
// Pairs with the heap form of new: the language calls it when a constructor throws there, while an
// ordinary delete takes the sized form above.
void FXParam::operator delete(void* block, ZKKR::ZKAllocator* heap) noexcept {
    if (heap != nullptr) heap->Free(block);
}
void FXParam::operator delete(void* block, std::align_val_t, ZKKR::ZKAllocator* heap) noexcept {
    if (heap != nullptr) heap->Free(block);
}

}  // namespace FFX
