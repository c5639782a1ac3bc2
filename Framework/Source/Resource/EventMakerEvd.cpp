/*
 * Checks an event script file once, on loading, and then answers queries by plain address
 * arithmetic into its bytes. Load places the bytes in the block, tests every range the event and
 * instruction queries depend on, and only then publishes the header and section addresses; a null
 * header therefore means that nothing may be read. EventMakerEventRef chains the look-ups from
 * resource to event to instruction, carrying a null address when one finds nothing.
 */
#include "Framework/Source/Resource/EventMakerEvd.h"

#include <cstdint>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace EventMakerEvdLayout {

// The version and event count positions count from the start of the file; the three kEventId,
// kEventInstructionCount and kEventFirstInstruction positions count from the start of an event.
constexpr zk_uint32 kVersionField = 8;
constexpr zk_uint32 kEventCountField = 16;
constexpr zk_uint32 kEventIdField = 0;
constexpr zk_uint32 kEventInstructionCountField = 4;
constexpr zk_uint32 kEventFirstInstructionField = 8;

inline zk_uint32 Load32(const zk_uint8* p) { return ZKUT::LoadLittleEndian32(p); }

}  // namespace EventMakerEvdLayout

EventMakerEvd::EventMakerEvd(ZKKR::ZKAllocator* allocator) : m_block(allocator), m_header(nullptr), m_size(0) {
    m_reserved[0] = -1;
    m_reserved[1] = -1;
    for (auto& section : m_sections) section = nullptr;
}

EventMakerEvd::~EventMakerEvd() { Free(); }

void EventMakerEvd::Forget() {
    m_header = nullptr;
    m_size = 0;
    for (auto& section : m_sections) section = nullptr;
}

bool EventMakerEvd::IsWithinBounds(const zk_uint8* file, zk_uint32 size) {
    using namespace EventMakerEvdLayout;
    // Must come first: the last offset field starts at 76 and ends at 80, so a shorter file could
    // not even be asked for its offsets.
    if (size < kHeaderSize) return false;
    for (zk_uint32 field : kSectionOffsetFields)
        if (Load32(file + field) > size) return false;
    const auto eventCount = static_cast<zk_int32>(Load32(file + kEventCountField));
    // A negative count would turn into a huge number in the unsigned multiplication below.
    if (eventCount < 0) return false;
    const zk_uint64 events = Load32(file + kSectionOffsetFields[0]);
    // Two events at offset 80 end at 80 + 2 * 28 = 136, so a file of 136 bytes passes and one of
    // 135 does not.
    if (events + static_cast<zk_uint64>(eventCount) * kEventSize > size) return false;
    const zk_uint64 instructions = Load32(file + kSectionOffsetFields[1]);
    for (zk_int32 i = 0; i < eventCount; ++i) {
        const zk_uint8* event = file + events + static_cast<zk_uint64>(i) * kEventSize;
        // The sums are done in 64 bits because 32 would wrap: 178956971 instructions of 24 bytes
        // would come out as 8 bytes and pass.
        const zk_uint64 count = Load32(event + kEventInstructionCountField);
        const zk_uint64 first = Load32(event + kEventFirstInstructionField);
        if (instructions + first + count * kInstructionSize > size) return false;
    }
    return true;
}

bool EventMakerEvd::Load(const void* data, zk_uint32 size, bool copy) {
    // Nothing located for the previous file may survive: its block is about to go.
    Forget();
    if (copy)
        m_block.CopyFrom(data, size);
    else
        m_block.Set(const_cast<void*>(data), size, false);
    const auto* file = static_cast<const zk_uint8*>(m_block.GetData());
    // The size comes from the block, since that is what the queries will read. The bounds check
    // precedes the version test, which itself reads from the header.
    const auto held = static_cast<zk_uint32>(m_block.GetSize());
    if (file == nullptr || !IsWithinBounds(file, held) ||
        EventMakerEvdLayout::Load32(file + EventMakerEvdLayout::kVersionField) != kVersion)
        return false;
    m_header = file;
    m_size = held;
    for (int i = 0; i < kSectionCount; ++i) m_sections[i] = file + EventMakerEvdLayout::Load32(file + kSectionOffsetFields[i]);
    return true;
}

void EventMakerEvd::Free() {
    m_block.Free();
    Forget();
}

const zk_uint8* EventMakerEvd::GetSection(int number) const {
    return number >= 1 && number <= kSectionCount ? m_sections[number - 1] : nullptr;
}

const zk_uint8* EventMakerEvd::FindEvent(zk_int32 id) const {
    using namespace EventMakerEvdLayout;
    if (m_header == nullptr || m_sections[0] == nullptr) return nullptr;
    const auto count = static_cast<zk_int32>(Load32(m_header + kEventCountField));
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_uint8* event = m_sections[0] + static_cast<zk_size_t>(i) * kEventSize;
        // Where ids repeat, the earliest event in the file wins and later ones are not reached.
        if (static_cast<zk_int32>(Load32(event + kEventIdField)) == id) return event;
    }
    return nullptr;
}

const zk_uint8* EventMakerEvd::GetInstruction(const zk_uint8* event, zk_uint32 index) const {
    using namespace EventMakerEvdLayout;
    if (event == nullptr || m_sections[1] == nullptr || !IsEvent(event)) return nullptr;
    if (index >= Load32(event + kEventInstructionCountField)) return nullptr;
    // The event stores a byte offset, not an instruction number: with section 2 at 200, a first
    // offset of 48 and index 2, the answer is at 200 + 48 + 48 = 296.
    return m_sections[1] + Load32(event + kEventFirstInstructionField) + static_cast<zk_size_t>(index) * kInstructionSize;
}

// Load checked the instruction ranges of the header's events only; any other address (an
// instruction handed back in place of its event, say) would read its words as a range.
bool EventMakerEvd::IsEvent(const zk_uint8* event) const {
    using namespace EventMakerEvdLayout;
    if (m_header == nullptr || m_sections[0] == nullptr) return false;
    const auto first = reinterpret_cast<std::uintptr_t>(m_sections[0]);
    const auto address = reinterpret_cast<std::uintptr_t>(event);
    // The order test guards the unsigned subtraction. With events at 80, 108 and 136, address 100
    // is 20 bytes in and is refused as lying inside an event.
    if (address < first || (address - first) % kEventSize != 0) return false;
    const auto count = static_cast<zk_int32>(Load32(m_header + kEventCountField));
    return (address - first) / kEventSize < static_cast<std::uintptr_t>(count > 0 ? count : 0);
}

const zk_uint8* EventMakerEvd::GetArgument(zk_int32 offset) const {
    if (offset == -1 || m_sections[5] == nullptr) return nullptr;
    // Argument offsets come from the instructions' bytes: an answer outside the file would hand
    // the caller bytes that are not there. The file's end itself is a place, as it is for the
    // sections: an empty arguments area last in the file still starts there.
    const zk_int64 place = (m_sections[5] - m_header) + static_cast<zk_int64>(offset);
    // With section 6 at 300 in a file of 320 bytes, offset 20 is accepted and 21 is not. Only the
    // starting place is checked, so the caller must know how many bytes it may read.
    if (place < 0 || place > static_cast<zk_int64>(m_size)) return nullptr;
    return m_header + place;
}

EventMakerEventRef EventMakerEventRef::Make(EventMakerRes* resource, zk_int32 id) {
    EventMakerEventRef ref;
    if (resource == nullptr) return ref;
    ref.res = resource;
    ref.evd = &resource->GetEvd();
    // An unknown id leaves the address null while the reference still names its resource, so
    // IsEmpty alone does not show that an event was found.
    ref.address = ref.evd->FindEvent(id);
    return ref;
}

EventMakerEventRef EventMakerEventRef::GetInstructionRef(zk_uint32 index) const {
    EventMakerEventRef ref;
    if (IsEmpty()) return ref;
    ref.res = res;
    ref.evd = evd;
    // A null address from a failed event look-up needs no test here, because GetInstruction
    // answers null for it.
    ref.address = evd->GetInstruction(address, index);
    return ref;
}
