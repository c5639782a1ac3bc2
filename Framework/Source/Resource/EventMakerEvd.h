// Holders of event-maker files (".emevd"): the special-effect engine's event scripts.
//
// EventMakerEvd keeps one file's bytes (copied into its own block or referred to) and, once the
// header is accepted, the addresses of the file's seven sections. Load accepts a file only when
// everything the queries read lies inside it: the 80-byte header, every section offset, the events
// of section 1 and each event's run of instructions in section 2. So FindEvent and GetInstruction
// never leave the file: GetInstruction answers only for one of the header's events; GetArgument
// keeps its answer within the file as well. Queries are O(1) except FindEvent, a scan of the events in file order.
//
// File layout (32-bit little-endian fields): version word at 8 (204), event count at 16 (signed),
// section offsets at 20, 28, 36, 44, 60, 68 and 76. Events are 28 bytes: id, instruction count,
// offset of the first instruction from the start of section 2, 16 bytes not read here.
// Instructions are 24 bytes, consecutive per event. Section 6 holds the instructions' arguments.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Memory/Memory.h"

namespace ZKKR {
class ZKAllocator;
}

class EventMakerEvd {
public:
    static constexpr zk_uint32 kVersion = 204;
    static constexpr zk_uint32 kHeaderSize = 80;
    static constexpr zk_uint32 kEventSize = 28;
    static constexpr zk_uint32 kInstructionSize = 24;
    static constexpr int kSectionCount = 7;
    // Where the header keeps the offsets of sections 1 to 7.
    static constexpr zk_uint32 kSectionOffsetFields[kSectionCount] = {20, 28, 36, 44, 60, 68, 76};

    explicit EventMakerEvd(ZKKR::ZKAllocator* allocator);
    EventMakerEvd(const EventMakerEvd&) = delete;
    EventMakerEvd& operator=(const EventMakerEvd&) = delete;
    virtual ~EventMakerEvd();

    // Takes the file: with copy, an owned copy on the holder's allocator; without, the caller's
    // bytes, which must outlive the holder's use of them. True when the header was accepted. On
    // false the header is null, the size 0 and no section is located; the block keeps the bytes
    // until the next Load or Free.
    bool Load(const void* data, zk_uint32 size, bool copy);
    // Frees an owned block and forgets the file.
    void Free();

    // The first event (in file order, among the header's event count) whose id is id, or null.
    const zk_uint8* FindEvent(zk_int32 id) const;
    // Instruction index of event (24 bytes), or null for an address that is not one of the
    // header's events or an index not below the event's instruction count.
    const zk_uint8* GetInstruction(const zk_uint8* event, zk_uint32 index) const;
    // The argument bytes at offset from the start of section 6, or null for the offset -1 or a
    // place outside the file (its end included: an empty area may lie there).
    const zk_uint8* GetArgument(zk_int32 offset) const;

    // The file's first byte when a file is loaded, else null.
    const zk_uint8* GetHeader() const { return m_header; }
    zk_uint32 GetSize() const { return m_size; }
    // Section 1 to 7 (number 1-based), or null.
    const zk_uint8* GetSection(int number) const;
    const Memory& GetBlock() const { return m_block; }

private:
    // Every offset, count and range the queries read lies within the file.
    static bool IsWithinBounds(const zk_uint8* file, zk_uint32 size);
    bool IsEvent(const zk_uint8* event) const;
    void Forget();

    Memory m_block;
    const zk_uint8* m_header;
    zk_uint32 m_size;
    zk_int32 m_reserved[2];
    const zk_uint8* m_sections[kSectionCount];
};

// One event-maker file of a resource object.
class EventMakerRes {
public:
    explicit EventMakerRes(ZKKR::ZKAllocator* allocator) : m_evd(allocator) {}
    virtual ~EventMakerRes() = default;

    bool Load(const void* data, zk_uint32 size, bool copy) { return m_evd.Load(data, size, copy); }
    void Free() { m_evd.Free(); }
    // The file's first byte: non-null exactly when a file is loaded.
    const zk_uint8* GetData() const { return m_evd.GetHeader(); }
    EventMakerEvd& GetEvd() { return m_evd; }
    const EventMakerEvd& GetEvd() const { return m_evd; }

private:
    EventMakerEvd m_evd;
};

// Names one event, or one instruction of an event, of a loaded file without copying anything.
// Empty when it has no resource. Valid while the resource keeps the same file.
struct EventMakerEventRef {
    EventMakerRes* res = nullptr;
    EventMakerEvd* evd = nullptr;
    // The event or instruction; null when the look-up found none.
    const zk_uint8* address = nullptr;

    bool IsEmpty() const { return res == nullptr; }
    // The resource, its holder and the event FindEvent finds for id (empty for a null resource).
    static EventMakerEventRef Make(EventMakerRes* resource, zk_int32 id);
    // The instruction index of this reference's event; empty for an empty reference.
    EventMakerEventRef GetInstructionRef(zk_uint32 index) const;
};
