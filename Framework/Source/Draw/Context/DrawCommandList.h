// The recorded draw command stream: chunked command and data chains, the builder that appends
// packed commands, the finished list and the executor that replays it on a draw device.
//
// Every command starts with a 32-bit header: opcode in bits 0-7, a byte argument in 8-15, the
// fill bytes before the payload in 16-20 and the command's total size in 21-29. Object
// references, data pointers, the jump's address and the chain links are native pointers (8
// bytes here) and are read and written with memcpy, so commands stay 4-byte aligned.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/Context/DrawContext.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKDrawDevice;
}

class DrawCommandSystem;

namespace DrawCommandFormat {
inline constexpr zk_uint32 kOpNop = 0;
inline constexpr zk_uint32 kOpSetRenderTarget = 1;
inline constexpr zk_uint32 kOpSetDepthSurface = 2;
inline constexpr zk_uint32 kOpSetViewport = 3;
inline constexpr zk_uint32 kOpSetVertexShader = 4;
inline constexpr zk_uint32 kOpSetPixelShader = 5;
inline constexpr zk_uint32 kOpSetRenderState = 6;
inline constexpr zk_uint32 kOpSetRenderStateBit = 7;
inline constexpr zk_uint32 kOpSetSamplerState = 8;
inline constexpr zk_uint32 kOpApplySamplerDesc = 9;
inline constexpr zk_uint32 kOpSelectSampler = 10;
inline constexpr zk_uint32 kOpSetBlendMode = 11;
inline constexpr zk_uint32 kOpPushRenderState = 12;
inline constexpr zk_uint32 kOpPopRenderState = 13;
inline constexpr zk_uint32 kOpSetTexture = 16;
inline constexpr zk_uint32 kOpClearTexture = 17;
inline constexpr zk_uint32 kOpSetVertexDeclaration = 18;
inline constexpr zk_uint32 kOpSetStreamSource = 19;
inline constexpr zk_uint32 kOpSetIndices = 20;
inline constexpr zk_uint32 kOpSetPixelConstants = 21;
inline constexpr zk_uint32 kOpSetPixelConstant = 22;
inline constexpr zk_uint32 kOpSetPixelConstantsFixed = 23;
inline constexpr zk_uint32 kOpSetPixelConstantFixed = 24;
inline constexpr zk_uint32 kOpSetPixelConstantsScattered = 25;
inline constexpr zk_uint32 kOpSetVertexConstants = 26;
inline constexpr zk_uint32 kOpSetFewVertexConstants = 27;
inline constexpr zk_uint32 kOpSetVertexConstant = 28;
inline constexpr zk_uint32 kOpSetClipPlane = 29;
inline constexpr zk_uint32 kOpDrawPrimitive = 30;
inline constexpr zk_uint32 kOpDrawPrimitiveUP = 31;
inline constexpr zk_uint32 kOpDrawIndexedPrimitive = 32;
inline constexpr zk_uint32 kOpDrawIndexedPrimitiveUP = 33;
inline constexpr zk_uint32 kOpStretchRect = 34;
inline constexpr zk_uint32 kOpStretchRectFromTexture = 35;
inline constexpr zk_uint32 kOpSetScissorRect = 36;
inline constexpr zk_uint32 kOpQuery = 37;
inline constexpr zk_uint32 kOpPrepareResourceRegion = 39;
inline constexpr zk_uint32 kOpCopyResourceRegion = 40;
inline constexpr zk_uint32 kOpCallWithDevice = 41;
inline constexpr zk_uint32 kOpCallWithDeviceData = 42;
inline constexpr zk_uint32 kOpSetTextStyle = 43;
inline constexpr zk_uint32 kOpSetTextTransform = 44;
inline constexpr zk_uint32 kOpResetTextTransform = 45;
inline constexpr zk_uint32 kOpDrawText = 46;
inline constexpr zk_uint32 kOpFlushText = 47;
inline constexpr zk_uint32 kOpCallWithDeviceContext = 48;
inline constexpr zk_uint32 kOpExecuteList = 49;
inline constexpr zk_uint32 kOpSkip8 = 50;
inline constexpr zk_uint32 kOpLastDefined = 51;
inline constexpr zk_uint32 kOpJump = 254;
inline constexpr zk_uint32 kOpEnd = 255;

// A jump is a header and a pointer; every command leaves at least this much room in its chunk.
inline constexpr zk_uint32 kJumpSize = 4 + sizeof(void*);
inline constexpr zk_uint32 kMaxCommandSize = 511;

inline constexpr zk_uint32 HeaderOpcode(zk_uint32 header) {
    return header & 0xFFu;
}
inline constexpr zk_uint32 HeaderArgument(zk_uint32 header) {
    return (header >> 8) & 0xFFu;
}
inline constexpr zk_uint32 HeaderFill(zk_uint32 header) {
    return (header >> 16) & 0x1Fu;
}
inline constexpr zk_uint32 HeaderSize(zk_uint32 header) {
    return (header >> 21) & 0x1FFu;
}
inline constexpr zk_uint32 MakeHeader(zk_uint32 opcode, zk_uint32 argument, zk_uint32 fill, zk_uint32 size) {
    return (opcode & 0xFFu) | ((argument & 0xFFu) << 8) | ((fill & 0x1Fu) << 16) | ((size & 0x1FFu) << 21);
}
}  // namespace DrawCommandFormat

// Hands out memory from chunks taken from a parent allocator; the chunks form one chain whose
// blocks start with a link word (a pointer to the next block, null in the last) and are freed
// together.
class DrawCommandChunkAllocator {
public:
    DrawCommandChunkAllocator() {}
    DrawCommandChunkAllocator(const DrawCommandChunkAllocator&) = delete;
    DrawCommandChunkAllocator& operator=(const DrawCommandChunkAllocator&) = delete;
    // Frees any chain it still holds.
    ~DrawCommandChunkAllocator();

    void Init(ZKKR::ZKAllocator* parent, zk_uint32 firstChunkSize, zk_uint32 maximumChunkSize);
    // alignment: a power of two of at least 4. Null when the parent cannot supply a chunk.
    void* Allocate(zk_uint32 size, zk_uint32 alignment);
    // Gives the last size bytes of the latest small allocation back to the current chunk.
    void GiveBack(zk_uint32 size);
    // Allocate(size + room, 4) followed by GiveBack(room) when the current chunk holds both, else
    // null with nothing changed: the builder's path for a command that needs no new chunk.
    zk_uint8* AllocateWithRoom(zk_uint32 size, zk_uint32 room) {
        if (m_chunkStart == nullptr || size + room >= m_largeThreshold) return nullptr;
        auto* aligned = reinterpret_cast<zk_uint8*>((reinterpret_cast<zk_uintptr>(m_position) + 3u) & ~zk_uintptr(3u));
        if (aligned >= m_chunkEnd || static_cast<zk_size_t>(m_chunkEnd - aligned) < static_cast<zk_size_t>(size) + room)
            return nullptr;
        m_position = aligned + size;
        m_bytesHandedOut += size;
        ++m_allocationCount;
        return aligned;
    }
    // The first block of the chain; the allocator is empty afterwards.
    void* TakeChain();
    static void FreeChain(void* firstBlock, ZKKR::ZKAllocator* allocator);

    // Free bytes in the current chunk from the position raised to the alignment (0 without one).
    zk_uint32 FreeInChunk(zk_uint32 alignment) const;
    bool HasChunk() const { return m_chunkStart != nullptr; }
    zk_uint8* GetPosition() const { return m_position; }
    ZKKR::ZKAllocator* GetParent() const { return m_parent; }
    zk_uint32 GetBlockCount() const { return m_blockCount; }
    zk_uint32 GetAllocationCount() const { return m_allocationCount; }
    zk_uint64 GetBytesHandedOut() const { return m_bytesHandedOut; }
    zk_uint64 GetBytesTaken() const { return m_bytesTaken; }
    zk_uint32 GetNextChunkSize() const { return m_nextChunkSize; }

private:
    void LinkBlock(zk_uint8* block);

    ZKKR::ZKAllocator* m_parent = nullptr;
    zk_uint32 m_nextChunkSize = 0;
    zk_uint32 m_maximumChunkSize = 0;
    zk_uint32 m_largeThreshold = 0;
    zk_uint32 m_blockCount = 0;
    zk_uint32 m_allocationCount = 0;
    zk_uint64 m_bytesHandedOut = 0;
    zk_uint64 m_bytesTaken = 0;
    zk_uint8* m_chunkStart = nullptr;
    zk_uint8* m_chunkEnd = nullptr;
    zk_uint8* m_position = nullptr;
    zk_uint8* m_firstBlock = nullptr;
    zk_uint8* m_lastBlock = nullptr;
};

class DrawCommandList;

// Appends packed commands to a list being recorded.
class DrawCommandListBuilder {
public:
    static constexpr zk_uint32 kCommandFirstChunk = 256;
    static constexpr zk_uint32 kCommandMaxChunk = 16384;
    static constexpr zk_uint32 kDataFirstChunk = 1024;
    static constexpr zk_uint32 kDataMaxChunk = 16384;

    // Both chains come from allocator; system is recorded in the lists made (may be null).
    DrawCommandListBuilder(ZKKR::ZKAllocator* allocator, DrawCommandSystem* system);
    ~DrawCommandListBuilder();
    DrawCommandListBuilder(const DrawCommandListBuilder&) = delete;
    DrawCommandListBuilder& operator=(const DrawCommandListBuilder&) = delete;

    // Writes the opening no-operation; false when the chunk could not be had.
    bool Begin();
    bool IsRecording() const { return m_start != nullptr; }
    // Appends a command and answers its payload (null when the payload size is 0). ok is set
    // false when the command could not be appended (no memory, no list, or too big); the
    // command is then counted as dropped.
    void* AppendCommand(zk_uint32 opcode, zk_uint32 argument, zk_uint32 payloadSize, zk_uint32 alignment,
                        bool* ok);
    // Data chain memory (vertex copies, constants, records); null and one dropped count when the
    // parent has none.
    void* AllocateData(zk_uint32 size, zk_uint32 alignment);
    // Ends the list and hands it over; null with no list started or when the list object
    // cannot be made (the chains are then freed).
    DrawCommandList* End();

    // Commands (and data blocks) left out since construction because memory ran out.
    zk_uint32 GetDroppedCount() const { return m_dropped; }
    void CountDropped() { ++m_dropped; }
    DrawCommandChunkAllocator& GetCommandAllocator() { return m_commands; }
    DrawCommandChunkAllocator& GetDataAllocator() { return m_data; }

private:
    // Writes the header of a command placed at command, links a pending jump to it and answers
    // its payload.
    void* PlaceCommand(zk_uint8* command, zk_uint32 opcode, zk_uint32 argument, zk_uint32 payloadSize,
                       zk_uint32 alignment, zk_uint32 total, bool* ok);

    ZKKR::ZKAllocator* m_allocator;
    DrawCommandSystem* m_system;
    DrawCommandChunkAllocator m_commands;
    DrawCommandChunkAllocator m_data;
    zk_uint8* m_start = nullptr;
    zk_uint8* m_last = nullptr;         // the latest command placed
    zk_uint8* m_pendingJump = nullptr;  // a jump whose target is the next command placed
    bool m_started = false;
    // Whether the recording holds a nested list: a list without one is released without walking
    // its commands.
    bool m_nested = false;
    zk_uint32 m_dropped = 0;
};

// A finished recording: the first command and both chains. Objects it refers to are not counted
// and must outlive its replay.
class DrawCommandList {
public:
    // holdsNestedLists false says no command of the list is a nested list (op 49), so releasing
    // it need not walk its commands.
    DrawCommandList(DrawCommandSystem* system, ZKKR::ZKAllocator* allocator, const zk_uint8* firstCommand,
                    void* dataChain, void* commandChain, bool holdsNestedLists = true);
    DrawCommandList(const DrawCommandList&) = delete;
    DrawCommandList& operator=(const DrawCommandList&) = delete;

    // Frees both chains and the list object. Lists nested in it (op 49) are released with it
    // unless an executor has run it, since replay hands each nested list over and releases it.
    // A list made without nested lists frees its chains without reading its commands.
    void Release();
    // Called by the executor as it starts the list: the nested lists are its own from then on.
    void MarkReplayed() const { m_replayed = true; }
    // Releases the lists nested between first and last (the list's end when last is null).
    static void ReleaseNestedLists(const zk_uint8* first, const zk_uint8* last);

    DrawCommandSystem* GetSystem() const { return m_system; }
    const zk_uint8* GetFirstCommand() const { return m_firstCommand; }
    // Walks the commands in order (jumps followed, the end included); the callback answers false
    // to stop. Tests and diagnostics.
    template <typename Visit>
    void ForEachCommand(Visit&& visit) const;

private:
    ~DrawCommandList() = default;

    DrawCommandSystem* m_system;
    ZKKR::ZKAllocator* m_allocator;
    const zk_uint8* m_firstCommand;
    void* m_dataChain;
    void* m_commandChain;
    bool m_holdsNestedLists;
    mutable bool m_replayed = false;
};

// Replays lists on a draw device; keeps its own render-state save stack.
class DrawCommandExecutor {
public:
    explicit DrawCommandExecutor(ZKGR::ZKDrawDevice* device);
    ~DrawCommandExecutor();
    DrawCommandExecutor(const DrawCommandExecutor&) = delete;
    DrawCommandExecutor& operator=(const DrawCommandExecutor&) = delete;

    // Replays the list's commands in order; nested lists (op 49) are replayed and released (only
    // released beyond a nesting depth of 16).
    void Execute(const DrawCommandList* list);
    // Commands replayed, and commands of unknown opcodes skipped, since construction.
    zk_uint32 GetCommandCount() const { return m_commands; }
    zk_uint32 GetSkippedCount() const { return m_skipped; }

private:
    void Run(zk_uint32 opcode, zk_uint32 argument, const zk_uint8* payload);

    // The replay goes through an immediate context on the device, so a replayed list and the same
    // calls made directly reach the device identically (its save stack is the executor's).
    DrawContext m_context;
    zk_int32 m_currentSampler = -1;
    zk_uint32 m_commands = 0;
    zk_uint32 m_skipped = 0;
    zk_int32 m_depth = 0;
};

// Payload records. Packed to 4 bytes so that pointers need no padding; written and read with
// memcpy, since payloads are only 4-byte aligned unless the command asks for more.
namespace DrawCommandFormat {
#pragma pack(push, 4)
struct TargetPayload {
    zk_int32 index;
    void* surface;
};
struct ViewportPayload {
    zk_int32 x, y, right, bottom;
    zk_float32 minDepth, maxDepth;
};
struct StreamPayload {
    void* buffer;
    zk_uint32 packed;  // offset in bits 0-24, stride in bits 25-31
};
struct ConstantsPayload {
    zk_uint16 start;
    zk_uint16 count;
    const void* data;
};
struct ScatteredPayload {
    const void* data;
    const void* registers;
};
struct DrawPayload {
    zk_int32 type;
    zk_uint32 start;
    zk_uint32 count;
};
struct DrawUPPayload {
    zk_uint16 vertexCount;
    zk_int8 type;
    zk_uint8 stride;
    const void* vertices;
};
struct DrawIndexedPayload {
    zk_int32 type;
    zk_int32 baseVertex;
    zk_uint32 minIndex, maxIndex, startIndex, indexCount;
};
struct DrawIndexedUPPayload {
    const void* indices;
    const void* vertices;
    zk_uint16 minVertex;
    zk_uint16 maxVertex;
    zk_uint16 indexCount;
    zk_uint8 stride;
    zk_int8 type;
    zk_uint8 indexFormat;
    zk_uint8 spare[3];
};
struct StretchPayload {
    void* source;
    zk_int32 sourceRect[4];
    void* destination;
    zk_int32 destinationRect[4];
    zk_int32 filter;
};
struct StretchTexturePayload {
    void* texture;
    zk_int32 sourceRect[4];
    void* destination;
    zk_int32 destinationRect[4];
    zk_uint8 level;
    zk_uint8 face;
    zk_int8 filter;
    zk_uint8 spare;
};
struct ScissorPayload {
    zk_int16 left, top, right, bottom;
};
struct ResourceRegionPayload {
    void* resource;
    zk_int32 rect[4];
};
struct CopyRegionPayload {
    void* resource;
    zk_uint32 values[7];
};
struct CallPayload {
    void* function;
    void* value;
};
struct CallDataPayload {
    void* function;
    void* userValue;
    void* data;
};
struct TextStylePayload {
    const void* font;
    zk_int16 factor[2];
    zk_int16 offset[2];
    zk_int16 styleValues[3];
    zk_int16 clipRect[4];
    zk_int8 smallValues[2];
    zk_uint8 flags;
    zk_uint8 spare[3];
    zk_uint32 colour;
};
struct TextPayload {
    zk_float32 layoutRect[4];
    zk_float32 position[2];
    const zk_wchar* text;
    zk_uint8 tagged;
    zk_uint8 spare[3];
};
#pragma pack(pop)

// The callbacks of op 42 (device, user value, data).
using DeviceDataFunction = void (*)(ZKGR::ZKDrawDevice* device, void* userValue, void* data);

// Packs a style into op 43's record and back (scaled values x 16; flag bits 0-3 from the flag
// word's bits 3, 4, 2, 1; bit 4 when mode bits 6-7 hold 1).
TextStylePayload PackTextStyle(const DrawTextStyle& style);
void UnpackTextStyle(const TextStylePayload& packed, DrawTextStyle* style);
}  // namespace DrawCommandFormat

template <typename Visit>
void DrawCommandList::ForEachCommand(Visit&& visit) const {
    const zk_uint8* at = m_firstCommand;
    while (at != nullptr) {
        zk_uint32 header = 0;
        __builtin_memcpy(&header, at, 4);
        const zk_uint32 opcode = DrawCommandFormat::HeaderOpcode(header);
        if (!visit(header, at)) return;
        if (opcode == DrawCommandFormat::kOpEnd) return;
        if (opcode == DrawCommandFormat::kOpJump) {
            const zk_uint8* next = nullptr;
            __builtin_memcpy(&next, at + 4 + DrawCommandFormat::HeaderFill(header), sizeof(next));
            at = next;
        } else {
            at += DrawCommandFormat::HeaderSize(header);
        }
    }
}
