/*
 * Answers wind queries from a main-thread field or from its worker-side copy, each with its own
 * point and slot tables. Once a frame Snapshot writes the field's tables into pass commands, and
 * the copy's Draw applies them. Resize prepares a table for each side; the copy's one travels with
 * the next slots command, and the table it replaces returns through the queue for the field to
 * free. Initialise must succeed before the copy can be used, and Shutdown releases both sides.
 */
#include "SfxFramework/Source/Wind/SfxFxWindField.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "SfxFramework/Source/Pass/FXCGDrawPass.h"
#include "SfxFramework/Source/System/FXCGManager.h"

namespace SfxFxWindFieldDetail {

constexpr zk_float32 kNearest = 0.01f;
const Vector4 kZeroVector{0.0f, 0.0f, 0.0f, 0.0f};

// Gives a zeroed table, so slots that were never set read as no wind, or null when the allocation
// fails.
Vector4* AllocateTable(ZKKR::ZKAllocator* allocator, zk_int32 count) {
    const zk_size_t bytes = static_cast<zk_size_t>(count) * sizeof(Vector4);
    auto* table = static_cast<Vector4*>(allocator->AllocateAligned(bytes, 16));
    if (table != nullptr) std::memset(static_cast<void*>(table), 0, bytes);
    return table;
}

// Takes the pointer by reference and clears it, so a second call does nothing. Without an
// allocator the pointer is only cleared.
void FreeTable(ZKKR::ZKAllocator* allocator, Vector4*& table) {
    if (table != nullptr && allocator != nullptr) allocator->Free(table);
    table = nullptr;
}

// Heads a slots command: the number of slot vectors that follow, and the table the copy must
// adopt, or null to keep the one it has.
struct SlotsCommand {
    zk_int32 count;
    Vector4* table;
};
// The slot vectors start at kSlotsHeaderBytes, so a larger header would be overwritten by them.
static_assert(sizeof(SlotsCommand) <= SfxFxWindFieldMirror::kSlotsHeaderBytes, "the slots header fits");

}  // namespace SfxFxWindFieldDetail

namespace FX4CG {

Vector4 FXCGSumPointWinds(const FFX::FXWindField* table, const Vector4& position, const zk_int32* indices,
                          zk_int32 count) {
    Vector4 sum{0.0f, 0.0f, 0.0f, 0.0f};
    // A missing table or index list, or a count of zero or less, gives a zero sum. An index listed
    // twice counts twice.
    for (zk_int32 i = 0; table != nullptr && indices != nullptr && i < count; ++i) {
        const zk_int32 index = indices[i];
        if (index < 0 || index >= FXCGForceManager::kPointCount) continue;
        const FFX::FXWindField& entry = table[index];
        const zk_float32 dx = entry.position.x - position.x;
        const zk_float32 dy = entry.position.y - position.y;
        const zk_float32 dz = entry.position.z - position.z;
        const zk_float32 dist = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Written as a negated condition so that a NaN distance is skipped too. The lower limit
        // keeps the divisions below away from zero.
        if (!(dist <= entry.radius && dist >= SfxFxWindFieldDetail::kNearest)) continue;
        // The extra division by the distance turns (dx, dy, dz) into a direction. With strength 8
        // and an entry 2 away along x, k is 8 / 4 / 2 = 1 and the pull is 2, which is 8 / 2^2.
        const zk_float32 k = entry.strength / (dist * dist) / dist;
        sum.x += dx * k;
        sum.y += dy * k;
        sum.z += dz * k;
    }
    return sum;
}

}  // namespace FX4CG

// Without a table the count becomes 0, so the range check in GetSlotVector also covers a null
// table.
SfxFxWindFieldMirror::SfxFxWindFieldMirror(Vector4* slots, zk_int32 count, FXFixedQueue* queue)
    : m_slots(slots), m_count(slots != nullptr ? count : 0), m_queue(queue) {}

Vector4 SfxFxWindFieldMirror::GetWindAt(zk_float32 x, zk_float32 y, zk_float32 z, const zk_int32* indices,
                                        zk_int32 count) const {
    return FX4CG::FXCGSumPointWinds(m_points, Vector4{x, y, z, 0.0f}, indices, count);
}

Vector4 SfxFxWindFieldMirror::GetWindAt(const Vector4& position, const zk_int32* indices,
                                        zk_int32 count) const {
    return FX4CG::FXCGSumPointWinds(m_points, position, indices, count);
}

const FFX::FXWindField* SfxFxWindFieldMirror::GetPointEntry(zk_int32 index) const {
    return index >= 0 && index < FX4CG::FXCGForceManager::kPointCount ? &m_points[index] : nullptr;
}

// The reference points into the live table: later commands change the value behind it, and it must
// not be kept once the table is retired.
const Vector4& SfxFxWindFieldMirror::GetSlotVector(zk_int32 index) const {
    if (index < 0 || index >= m_count) return SfxFxWindFieldDetail::kZeroVector;
    return m_slots[index];
}

void SfxFxWindFieldMirror::Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) {
    (void)context;
    (void)pair;
    if (data == nullptr) return;
    zk_uint32 kind = 0;
    std::memcpy(&kind, data, sizeof(kind));
    // The kind sits in the first word and the payload starts 16 bytes in.
    const zk_uint8* payload = static_cast<const zk_uint8*>(data) + 16;
    if (kind == kPointsCommand) {
        std::memcpy(static_cast<void*>(m_points), payload, kPointTableBytes);
        return;
    }
    if (kind != kSlotsCommand) return;
    SfxFxWindFieldDetail::SlotsCommand header{};
    std::memcpy(&header, payload, sizeof(header));
    // A table arrives only after a Resize. In other frames the pointer is null and only the values
    // are refreshed.
    if (header.table != nullptr && header.table != m_slots) {
        // The field frees the retired table once it has come back.
        if (m_slots != nullptr && m_queue != nullptr) m_queue->PushWhenRoom(m_slots);
        m_slots = header.table;
        m_count = header.count > 0 ? header.count : 0;
    }
    // A command never writes past the table the copy holds.
    const zk_int32 copied = std::min(header.count, m_count);
    if (copied > 0)
        std::memcpy(static_cast<void*>(m_slots), payload + kSlotsHeaderBytes,
                    static_cast<zk_size_t>(copied) * sizeof(Vector4));
}

SfxFxWindField::~SfxFxWindField() {
    Shutdown();
}

Vector4 SfxFxWindField::GetWindAt(const Vector4& position, const zk_int32* indices, zk_int32 count) const {
    return FX4CG::FXCGSumPointWinds(m_points, position, indices, count);
}

const Vector4& SfxFxWindField::GetSlotVector(zk_int32 index) const {
    if (index < 0 || index >= m_count || m_slots == nullptr) return SfxFxWindFieldDetail::kZeroVector;
    return m_slots[index];
}

// Only x, y and z are stored, so w keeps the zero from the allocation. The copy sees the change
// after the next Snapshot has been drawn.
void SfxFxWindField::SetSlotVector(const Vector4& vector, zk_int32 index) {
    if (index < 0 || index >= m_count || m_slots == nullptr) return;
    m_slots[index].x = vector.x;
    m_slots[index].y = vector.y;
    m_slots[index].z = vector.z;
}

bool SfxFxWindField::Initialise(FX4CG::FXCGEntityFactory* factory, ZKKR::ZKAllocator* allocator,
                                zk_int32 count) {
    using namespace SfxFxWindFieldDetail;
    // An existing copy means the field is already running; Shutdown has to come before another
    // Initialise.
    if (m_mirror != nullptr || allocator == nullptr || count <= 0) return false;
    // The copy object comes from the factory's allocator, while both slot tables come from the one
    // passed in. Each must be freed to its own.
    ZKKR::ZKAllocator* mirrorAllocator = factory != nullptr ? factory->GetAllocator() : nullptr;
    if (mirrorAllocator == nullptr) return false;
    m_allocator = allocator;
    std::memset(static_cast<void*>(m_points), 0, sizeof(m_points));
    m_map.clear();
    m_slots = AllocateTable(allocator, count);
    Vector4* copyTable = m_slots != nullptr ? AllocateTable(allocator, count) : nullptr;
    if (copyTable == nullptr) {
        Shutdown();
        return false;
    }
    m_count = count;
    // The calling thread becomes the queue's consumer, so Snapshot and Shutdown, which pop from
    // the queue, belong on this thread.
    m_queue.SetConsumerThread(std::this_thread::get_id());
    m_mirror = new (mirrorAllocator) SfxFxWindFieldMirror(copyTable, count, &m_queue);
    if (m_mirror == nullptr) {
        // Shutdown finds the copy's table only through the copy object, so here it has to be freed
        // by hand.
        allocator->Free(copyTable);
        Shutdown();
        return false;
    }
    m_mirrorAllocator = mirrorAllocator;
    return true;
}

bool SfxFxWindField::Resize(zk_int32 count) {
    using namespace SfxFxWindFieldDetail;
    if (m_allocator == nullptr || count <= 0) return false;
    // A table still pending was never sent, so the field still owns it and a second Resize before
    // the next Snapshot can free it.
    FreeTable(m_allocator, m_pending);
    m_pending = AllocateTable(m_allocator, count);
    // Both tables are obtained before the current one is touched, so a failure leaves m_slots and
    // m_count as they were.
    Vector4* table = m_pending != nullptr ? AllocateTable(m_allocator, count) : nullptr;
    if (table == nullptr) {
        FreeTable(m_allocator, m_pending);
        return false;
    }
    // Slot values are not carried over: the new table starts at zero, and references from
    // GetSlotVector into the old one end here.
    FreeTable(m_allocator, m_slots);
    m_slots = table;
    m_count = count;
    return true;
}

// Registers the field together with its copy; Shutdown withdraws the pair if this field is still
// the current one.
void SfxFxWindField::MakeCurrent() {
    FFX::FXSetCurrentForceManager(this, m_mirror);
}

void SfxFxWindField::FreeRetired() {
    while (!m_queue.IsEmpty()) {
        void* table = m_queue.Pop();
        if (table != nullptr && m_allocator != nullptr) m_allocator->Free(table);
    }
}

// Can be called repeatedly, or after a failed Initialise, because each step accepts what is
// already gone. The copy's table is freed without a lock, so no Draw or query may be running on
// the copy.
void SfxFxWindField::Shutdown() {
    using namespace SfxFxWindFieldDetail;
    // Effects must not reach a field that is going.
    if (FFX::FXGetCurrentForceManager() == this) FFX::FXSetCurrentForceManager(nullptr, nullptr);
    if (m_mirror != nullptr) {
        Vector4* copyTable = m_mirror->GetSlotTable();
        FreeTable(m_allocator, copyTable);
        ZKKR::DeleteObject(m_mirror, m_mirrorAllocator);
        m_mirror = nullptr;
        m_mirrorAllocator = nullptr;
    }
    // Runs after the copy is gone, so no more tables can be retired, and before m_allocator is
    // cleared, which freeing them needs.
    FreeRetired();
    FreeTable(m_allocator, m_pending);
    FreeTable(m_allocator, m_slots);
    m_count = 0;
    for (Source& source : m_sources) source = Source{};
    std::memset(static_cast<void*>(m_points), 0, sizeof(m_points));
    m_map.clear();
    m_allocator = nullptr;
}

void SfxFxWindField::Snapshot(FX4CG::FXCGDrawPass* pass) {
    using namespace SfxFxWindFieldDetail;
    for (zk_int32 i = 0; i < kPointCount; ++i) {
        const Source& source = m_sources[i];
        Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
        if (source.active != 0) {
            // An attached source is read again on each Snapshot and so follows its object; without
            // an object it falls back to its stored position.
            if (source.attached != 0 && source.object != nullptr) {
                const Matrix34& world = source.object->world;
                // The translation is the fourth value of each of the three rows.
                position = Vector4{world.row[0].w, world.row[1].w, world.row[2].w, 0.0f};
            } else {
                position = source.position;
            }
        }
        // Nothing gives a source its reach or strength, so the point sources never act.
        m_points[i].position = position;
        m_points[i].radius = 0.0f;
        m_points[i].strength = 0.0f;
    }
    if (m_mirror != nullptr && pass != nullptr) {
        // Room for the header plus 16 bytes per slot: three slots need kSlotsHeaderBytes + 48.
        const zk_uint32 bytes =
            SfxFxWindFieldMirror::kSlotsHeaderBytes + static_cast<zk_uint32>(m_count) * 16u;
        void* block = pass->PushEntity(m_mirror, SfxFxWindFieldMirror::kSlotsCommand, bytes);
        // Without a block nothing was sent, so m_pending stays with the field and goes out with a
        // later Snapshot.
        if (block != nullptr) {
            const SlotsCommand header{m_count, m_pending};
            std::memcpy(block, &header, sizeof(header));
            if (m_count > 0 && m_slots != nullptr)
                std::memcpy(static_cast<zk_uint8*>(block) + SfxFxWindFieldMirror::kSlotsHeaderBytes,
                            static_cast<const void*>(m_slots),
                            static_cast<zk_size_t>(m_count) * sizeof(Vector4));
            // The copy owns the pending table from now on.
            m_pending = nullptr;
        }
    }
    // Frees what Draw has handed back so far, which also makes room for a Draw waiting in
    // PushWhenRoom.
    FreeRetired();
    if (m_mirror != nullptr && pass != nullptr) {
        void* block = pass->PushEntity(m_mirror, SfxFxWindFieldMirror::kPointsCommand,
                                       SfxFxWindFieldMirror::kPointTableBytes);
        // The whole point table travels by value, so the copy never reads the field's own table.
        if (block != nullptr) std::memcpy(block, static_cast<const void*>(m_points), sizeof(m_points));
    }
}
