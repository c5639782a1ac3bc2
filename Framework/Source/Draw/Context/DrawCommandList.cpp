/*
 * Records draw commands as packed headers and payloads in chained memory blocks and later replays
 * them on a draw context. The builder appends commands to one chain and bulk data to another;
 * where a command chunk ends, a jump carries the address of the next command. End closes the
 * stream and moves both chains into a list, which owns them until Release. The executor walks from
 * the first command to the end command and turns each payload into a context call. A nested list
 * is released by its replay, or by its holder's Release if the holder was never replayed.
 */
#include "Framework/Source/Draw/Context/DrawCommandList.h"

#include <cmath>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Draw/Context/DrawTextStyle.h"

namespace DrawCommandListDetail {

// Each block begins with the address of the next one, so its usable memory starts this many bytes
// in.
constexpr zk_uint32 kLinkSize = sizeof(void*);

// Rounds up to a multiple of alignment, which has to be a power of two for the mask to work. With
// alignment 8, address 0x1005 becomes 0x1008, and 0x1008 stays as it is.
zk_uint8* AlignUp(zk_uint8* pointer, zk_uint32 alignment) {
    const zk_uintptr value = reinterpret_cast<zk_uintptr>(pointer);
    return reinterpret_cast<zk_uint8*>((value + alignment - 1) & ~static_cast<zk_uintptr>(alignment - 1));
}

void WriteLink(zk_uint8* block, zk_uint8* next) {
    std::memcpy(block, &next, kLinkSize);
}
zk_uint8* ReadLink(const zk_uint8* block) {
    zk_uint8* next = nullptr;
    std::memcpy(&next, block, kLinkSize);
    return next;
}

// Copies the bytes into a local instead of reading through a cast pointer, so the payload's
// alignment does not matter. T has to be trivially copyable and the payload at least sizeof(T)
// long, as no length is checked here.
template <typename T>
T Read(const zk_uint8* payload) {
    T value;
    std::memcpy(&value, payload, sizeof(T));
    return value;
}

// A missing rectangle is stored as one whose right edge is not beyond its left: {0, 0, 0, 0} gives
// null, {0, 0, 64, 32} gives storage. The result points into storage, which therefore has to
// outlive the call it is passed to.
const RECT* RectOrNull(const zk_int32* rect, RECT* storage) {
    if (rect[2] <= rect[0]) return nullptr;
    *storage = RECT{rect[0], rect[1], rect[2], rect[3]};
    return storage;
}

}  // namespace DrawCommandListDetail

// ---- Chunk allocator.

DrawCommandChunkAllocator::~DrawCommandChunkAllocator() {
    // Once TakeChain has handed the blocks on, the chain here is empty and nothing is freed twice.
    FreeChain(TakeChain(), m_parent);
}

// Clears the block pointers without freeing anything, so it has to run before the first allocation
// or after TakeChain.
void DrawCommandChunkAllocator::Init(ZKKR::ZKAllocator* parent, zk_uint32 firstChunkSize,
                                     zk_uint32 maximumChunkSize) {
    m_parent = parent;
    m_nextChunkSize = firstChunkSize;
    m_maximumChunkSize = maximumChunkSize > firstChunkSize ? maximumChunkSize : firstChunkSize;
    // Requests of at least half the largest chunk get a block of their own. With chunks from 4096
    // to 16384 the threshold is 8192, and ordinary chunks grow as 4096, 8192, 16384, 16384.
    m_largeThreshold = m_maximumChunkSize / 2;
    m_blockCount = 0;
    m_allocationCount = 0;
    m_bytesHandedOut = 0;
    m_bytesTaken = 0;
    m_chunkStart = m_chunkEnd = m_position = nullptr;
    m_firstBlock = m_lastBlock = nullptr;
}

// Adds at the tail, so the chain keeps allocation order. The new block's link is cleared first
// because FreeChain follows links until it reads null.
void DrawCommandChunkAllocator::LinkBlock(zk_uint8* block) {
    DrawCommandListDetail::WriteLink(block, nullptr);
    if (m_lastBlock != nullptr)
        DrawCommandListDetail::WriteLink(m_lastBlock, block);
    else
        m_firstBlock = block;
    m_lastBlock = block;
    ++m_blockCount;
}

// Counts what is left after the padding that alignment needs. With 20 bytes left and 4 lost to
// padding the result is 16; padding that reaches the chunk's end gives 0.
zk_uint32 DrawCommandChunkAllocator::FreeInChunk(zk_uint32 alignment) const {
    if (m_chunkStart == nullptr) return 0;
    zk_uint8* aligned = DrawCommandListDetail::AlignUp(m_position, alignment);
    return aligned >= m_chunkEnd ? 0 : static_cast<zk_uint32>(m_chunkEnd - aligned);
}

// Small requests move a position forward through the current chunk. Returns null before Init, for
// an alignment that is below 4 or not a power of two, and when the parent has no memory. The
// memory is not cleared here.
void* DrawCommandChunkAllocator::Allocate(zk_uint32 size, zk_uint32 alignment) {
    using DrawCommandListDetail::AlignUp;
    using DrawCommandListDetail::kLinkSize;
    if (m_parent == nullptr || alignment < 4 || (alignment & (alignment - 1)) != 0) return nullptr;
    if (size >= m_largeThreshold) {
        // The block is only requested at 16-byte alignment. Aligning the address behind the link
        // moves it by less than alignment, so adding the whole alignment guarantees that size
        // bytes still fit. The current chunk is left as it was and goes on serving small requests.
        const zk_size_t total = static_cast<zk_size_t>(size) + alignment + kLinkSize;
        auto* block = static_cast<zk_uint8*>(m_parent->AllocateAligned(total, 16));
        if (block == nullptr) return nullptr;
        LinkBlock(block);
        m_bytesTaken += total;
        m_bytesHandedOut += size;
        ++m_allocationCount;
        return AlignUp(block + kLinkSize, alignment);
    }
    // The unused tail of the old chunk is abandoned, but the chunk stays in the chain and is freed
    // with it.
    if (FreeInChunk(alignment) < size) {
        zk_uint32 chunkSize = size + alignment + kLinkSize;
        if (chunkSize < m_nextChunkSize) chunkSize = m_nextChunkSize;
        m_nextChunkSize = m_nextChunkSize * 2 > m_maximumChunkSize ? m_maximumChunkSize : m_nextChunkSize * 2;
        auto* block = static_cast<zk_uint8*>(m_parent->AllocateAligned(chunkSize, 16));
        if (block == nullptr) {
            // The old chunk is given up as well, so the next small request asks the parent again.
            // Blocks already linked stay in the chain, and the memory handed out from them stays
            // valid.
            m_chunkStart = m_chunkEnd = m_position = nullptr;
            return nullptr;
        }
        LinkBlock(block);
        m_bytesTaken += chunkSize;
        m_chunkStart = block;
        m_chunkEnd = block + chunkSize;
        m_position = block + kLinkSize;
    }
    zk_uint8* result = AlignUp(m_position, alignment);
    m_position = result + size;
    m_bytesHandedOut += size;
    ++m_allocationCount;
    return result;
}

// Moves the position back over the end of the latest allocation. It may only follow an Allocate
// that was served from the current chunk, and size may not exceed what that call took.
// m_allocationCount does not change.
void DrawCommandChunkAllocator::GiveBack(zk_uint32 size) {
    if (m_chunkStart == nullptr || static_cast<zk_uint32>(m_position - m_chunkStart) < size) return;
    m_position -= size;
    m_bytesHandedOut -= size;
}

// Passes ownership of the blocks to the caller, who has to free them with the allocator they came
// from. The chunk pointers are cleared too, so a later Allocate cannot write into memory that was
// given away. Returns null if there were no blocks.
void* DrawCommandChunkAllocator::TakeChain() {
    zk_uint8* first = m_firstBlock;
    m_firstBlock = m_lastBlock = nullptr;
    m_chunkStart = m_chunkEnd = m_position = nullptr;
    return first;
}

void DrawCommandChunkAllocator::FreeChain(void* firstBlock, ZKKR::ZKAllocator* allocator) {
    auto* block = static_cast<zk_uint8*>(firstBlock);
    while (block != nullptr && allocator != nullptr) {
        // The link lies inside the block, so it has to be read before the block is freed.
        zk_uint8* next = DrawCommandListDetail::ReadLink(block);
        allocator->Free(block);
        block = next;
    }
}

// ---- Builder.

DrawCommandListBuilder::DrawCommandListBuilder(ZKKR::ZKAllocator* allocator, DrawCommandSystem* system)
    : m_allocator(allocator), m_system(system) {
    // Commands and bulk data have separate chains because replay steps from header to header by
    // size: nothing but commands may lie between two commands.
    m_commands.Init(allocator, kCommandFirstChunk, kCommandMaxChunk);
    m_data.Init(allocator, kDataFirstChunk, kDataMaxChunk);
}

// The walk belongs in the body because the members, and with them the chunks it reads, are
// destroyed afterwards. After End m_start is null, so nested lists that a finished list owns are
// left alone.
DrawCommandListBuilder::~DrawCommandListBuilder() {
    // A recording never ended still owns the lists nested into it; the chains go with the allocators.
    if (m_start != nullptr && m_nested) DrawCommandList::ReleaseNestedLists(m_start, m_last);
}

// Opens the recording with a no-op, so m_start is set from the outset and marks the recording as
// open. A second Begin before End returns false. m_dropped is not reset and goes on counting
// across recordings.
bool DrawCommandListBuilder::Begin() {
    if (m_start != nullptr) return false;
    m_pendingJump = nullptr;
    m_last = nullptr;
    // AppendCommand refuses everything while this is false, so it is raised for the no-op and
    // lowered again if that could not be placed.
    m_started = true;
    m_nested = false;
    bool ok = false;
    AppendCommand(DrawCommandFormat::kOpNop, 0, 0, 4, &ok);
    m_started = ok;
    return ok;
}

// Reserves a command and returns the address where the caller has to write the payload. Success
// has to be read from ok, because a command without payload also returns null. Each failure adds
// one to m_dropped.
void* DrawCommandListBuilder::AppendCommand(zk_uint32 opcode, zk_uint32 argument, zk_uint32 payloadSize,
                                            zk_uint32 alignment, bool* ok) {
    using namespace DrawCommandFormat;
    if (ok != nullptr) *ok = false;
    if (alignment < 4) alignment = 4;
    const zk_uint32 padded = (payloadSize + 3u) & ~3u;
    // alignment covers both the 4-byte header and the padding behind it, which is at most
    // alignment - 4 since commands start on 4-byte boundaries. A payload of 10 at alignment 8 is
    // padded to 12 and takes 20 bytes, whether the padding turns out to be 0 or 4.
    const zk_uint32 total = padded + alignment;
    // payloadSize is tested by itself as well because the rounding can wrap: 0xFFFFFFFF plus 3,
    // rounded down, gives a padded size of 0, which would pass the test on total.
    if (!m_started || payloadSize > kMaxCommandSize || total > kMaxCommandSize ||
        (alignment & (alignment - 1)) != 0) {
        ++m_dropped;
        return nullptr;
    }
    // Most commands fit the current chunk with room for a jump behind them: placed at once.
    zk_uint8* command = m_commands.AllocateWithRoom(total, kJumpSize);
    if (command != nullptr) return PlaceCommand(command, opcode, argument, payloadSize, alignment, total, ok);
    // A command that would leave no room for a jump behind it goes to the next chunk; the jump
    // that ends this one learns its target once that command has been placed.
    if (m_commands.HasChunk() && m_commands.FreeInChunk(4) < total + kJumpSize) {
        auto* jump = static_cast<zk_uint8*>(m_commands.Allocate(kJumpSize, 4));
        if (jump != nullptr) {
            const zk_uint32 header = MakeHeader(kOpJump, 0, 0, kJumpSize);
            std::memcpy(jump, &header, 4);
            // The target is null until PlaceCommand fills it in, and a walk that reads a null
            // target stops there.
            std::memset(jump + 4, 0, sizeof(void*));
            m_pendingJump = jump;
        }
    }
    // The command is placed with room for a jump behind it, also when it opens a new chunk, so the
    // next command can always end the chunk with a jump; the room is then given back.
    command = static_cast<zk_uint8*>(m_commands.Allocate(total + kJumpSize, 4));
    // A jump already written keeps waiting: m_pendingJump stays set, and the next command that can
    // be placed becomes its target. The stream then lacks only the command that failed.
    if (command == nullptr) {
        ++m_dropped;
        return nullptr;
    }
    m_commands.GiveBack(kJumpSize);
    return PlaceCommand(command, opcode, argument, payloadSize, alignment, total, ok);
}

// Writes the header and makes the command part of the stream. The padding is stored as fill, so a
// reader finds the payload without knowing its alignment: a command at 0x1000 with alignment 16
// has its payload at 0x1010 and a fill of 12.
void* DrawCommandListBuilder::PlaceCommand(zk_uint8* command, zk_uint32 opcode, zk_uint32 argument,
                                           zk_uint32 payloadSize, zk_uint32 alignment, zk_uint32 total, bool* ok) {
    using namespace DrawCommandFormat;
    const zk_uint8* payload = DrawCommandListDetail::AlignUp(command + 4, alignment);
    const zk_uint32 fill = static_cast<zk_uint32>(payload - (command + 4));
    const zk_uint32 header = MakeHeader(opcode, argument, fill, total);
    std::memcpy(command, &header, 4);
    if (m_pendingJump != nullptr) {
        // The jump was made with a fill of 0, so its target lies directly behind the 4-byte
        // header.
        std::memcpy(m_pendingJump + 4, &command, sizeof(command));
        m_pendingJump = nullptr;
    }
    if (m_start == nullptr) m_start = command;
    m_last = command;
    // Lets Release and the destructor skip the walk over the whole stream when there is nothing
    // nested to release.
    if (opcode == kOpExecuteList) m_nested = true;
    if (ok != nullptr) *ok = true;
    return payloadSize == 0 ? nullptr : command + 4 + fill;
}

// This memory belongs to the data chain that End moves into the list, so a command may store its
// address and rely on it until the list is released. A failure counts as dropped, like a lost
// command.
void* DrawCommandListBuilder::AllocateData(zk_uint32 size, zk_uint32 alignment) {
    void* data = m_data.Allocate(size, alignment < 4 ? 4 : alignment);
    if (data == nullptr) ++m_dropped;
    return data;
}

// Returns null without a Begin that succeeded. The recording state is cleared before memory for
// the list is requested, so the builder can Begin again whether or not the list could be made.
DrawCommandList* DrawCommandListBuilder::End() {
    if (m_start == nullptr) return nullptr;
    bool ok = false;
    AppendCommand(DrawCommandFormat::kOpEnd, 0, 0, 4, &ok);
    const zk_uint8* start = m_start;
    const zk_uint8* last = m_last;
    const bool nested = m_nested;
    m_start = nullptr;
    m_last = nullptr;
    m_started = false;
    m_nested = false;
    void* memory = ok && m_allocator != nullptr ? m_allocator->Allocate(sizeof(DrawCommandList)) : nullptr;
    if (memory == nullptr) {
        // A list that cannot be ended or held is dropped whole rather than replayed half-made,
        // with the lists nested into it.
        if (nested) DrawCommandList::ReleaseNestedLists(start, last);
        // The chains go only after the walk above, which still reads the command blocks.
        DrawCommandChunkAllocator::FreeChain(m_data.TakeChain(), m_allocator);
        DrawCommandChunkAllocator::FreeChain(m_commands.TakeChain(), m_allocator);
        ++m_dropped;
        return nullptr;
    }
    return new (memory)
        DrawCommandList(m_system, m_allocator, start, m_data.TakeChain(), m_commands.TakeChain(), nested);
}

// ---- List.

DrawCommandList::DrawCommandList(DrawCommandSystem* system, ZKKR::ZKAllocator* allocator,
                                 const zk_uint8* firstCommand, void* dataChain, void* commandChain,
                                 bool holdsNestedLists)
    : m_system(system),
      m_allocator(allocator),
      m_firstCommand(firstCommand),
      m_dataChain(dataChain),
      m_commandChain(commandChain),
      m_holdsNestedLists(holdsNestedLists) {}

// Frees the chains and then the list's own memory, so the pointer is dead afterwards. The list was
// built by placement new in allocator memory, which is why the destructor is called by hand.
void DrawCommandList::Release() {
    // Replay releases each nested list as it reaches it, so walking a replayed list would release
    // them twice. A finished list has an end command to stop at, so no last command is given.
    if (!m_replayed && m_holdsNestedLists) ReleaseNestedLists(m_firstCommand, nullptr);
    // Kept in a local because the member may not be read once the destructor has run.
    ZKKR::ZKAllocator* allocator = m_allocator;
    DrawCommandChunkAllocator::FreeChain(m_dataChain, allocator);
    DrawCommandChunkAllocator::FreeChain(m_commandChain, allocator);
    this->~DrawCommandList();
    allocator->Free(this);
}

// Follows the stream as Execute does but acts only on nested lists, whose own Release deals with
// deeper ones. last is for a recording that has no end command yet; null lets the walk run to the
// end command.
void DrawCommandList::ReleaseNestedLists(const zk_uint8* first, const zk_uint8* last) {
    using namespace DrawCommandFormat;
    const zk_uint8* at = first;
    while (at != nullptr) {
        zk_uint32 header = 0;
        std::memcpy(&header, at, 4);
        const zk_uint32 opcode = HeaderOpcode(header);
        const zk_uint32 size = HeaderSize(header);
        if (opcode == kOpEnd) return;
        if (opcode == kOpJump) {
            at = DrawCommandListDetail::Read<const zk_uint8*>(at + 4 + HeaderFill(header));
            continue;
        }
        if (opcode == kOpExecuteList && size >= 4 + HeaderFill(header) + sizeof(void*)) {
            auto* nested = DrawCommandListDetail::Read<DrawCommandList*>(at + 4 + HeaderFill(header));
            if (nested != nullptr) nested->Release();
        }
        // Tested after the command has been handled, so last itself is included. Behind it no
        // command has been written, and reading on would take stray bytes for a header.
        if (at == last || size < 4) return;
        at += size;
    }
}

// ---- Text style packing.

namespace DrawCommandFormat {

TextStylePayload PackTextStyle(const DrawTextStyle& style) {
    // Stores a float as a whole number of sixteenths: 1.3 becomes 20.8, is rounded to 21 and comes
    // back as 1.3125. Values are clamped to what 16 bits can hold, which is -2048 to 2047.9375.
    auto scaled = [](zk_float32 value) {
        const zk_float32 x = std::nearbyint(value * 16.0f);
        return static_cast<zk_int16>(x < -32768.0f ? -32768.0f : (x > 32767.0f ? 32767.0f : x));
    };
    TextStylePayload packed{};
    packed.font = style.font;
    packed.factor[0] = scaled(style.factor[0]);
    packed.factor[1] = scaled(style.factor[1]);
    packed.offset[0] = scaled(style.offset[0]);
    packed.offset[1] = scaled(style.offset[1]);
    packed.styleValues[0] = scaled(style.firstStyleValue);
    packed.styleValues[1] = scaled(style.secondStyleValue);
    packed.styleValues[2] = scaled(style.thirdStyleValue);
    for (int i = 0; i < 4; ++i) packed.clipRect[i] = static_cast<zk_int16>(style.clipRect[i]);
    packed.smallValues[0] = style.firstSmallValue;
    packed.smallValues[1] = style.secondSmallValue;
    const zk_uint32 flags = style.flagWord;
    // Bits 3, 4, 2 and 1 of flagWord go to bits 0, 1, 2 and 3, and bit 4 is set when the two-bit
    // field at bit 6 of modeWord equals 1. A flagWord of 0x0A with that field at 0 packs to 9.
    // UnpackTextStyle has to mirror this order.
    packed.flags =
        static_cast<zk_uint8>(((flags >> 3) & 1u) | (((flags >> 4) & 1u) << 1) | (((flags >> 2) & 1u) << 2) |
                              (((flags >> 1) & 1u) << 3) | (((style.modeWord >> 6) & 3u) == 1u ? 16u : 0u));
    packed.colour = style.colour;
    return packed;
}

// Reverses PackTextStyle apart from its rounding. Only the bits it carries are replaced, 1 to 4 in
// flagWord and 6 and 7 in modeWord; the others keep what style held on entry.
void UnpackTextStyle(const TextStylePayload& packed, DrawTextStyle* style) {
    style->font = packed.font;
    // 0.0625 is 1/16 and exact in binary, so unpacking adds no error of its own.
    style->factor[0] = packed.factor[0] * 0.0625f;
    style->factor[1] = packed.factor[1] * 0.0625f;
    style->offset[0] = packed.offset[0] * 0.0625f;
    style->offset[1] = packed.offset[1] * 0.0625f;
    style->firstStyleValue = packed.styleValues[0] * 0.0625f;
    style->secondStyleValue = packed.styleValues[1] * 0.0625f;
    style->thirdStyleValue = packed.styleValues[2] * 0.0625f;
    for (int i = 0; i < 4; ++i) style->clipRect[i] = packed.clipRect[i];
    style->firstSmallValue = packed.smallValues[0];
    style->secondSmallValue = packed.smallValues[1];
    const zk_uint32 f = packed.flags;
    zk_uint32 flagWord = style->flagWord & ~0x1Eu;
    flagWord |= ((f >> 0) & 1u) << 3 | ((f >> 1) & 1u) << 4 | ((f >> 2) & 1u) << 2 | ((f >> 3) & 1u) << 1;
    style->flagWord = flagWord;
    // The two-bit field comes back as 1 or 0; a 2 or 3 before packing is read as 0 here.
    style->modeWord = (style->modeWord & ~0xC0u) | ((f & 16u) != 0 ? 0x40u : 0u);
    style->colour = packed.colour;
}

}  // namespace DrawCommandFormat

// ---- Executor.

DrawCommandExecutor::DrawCommandExecutor(ZKGR::ZKDrawDevice* device) : m_context(device) {}
DrawCommandExecutor::~DrawCommandExecutor() {}

// Runs until the end command or a null jump target. A nested list runs through the same executor,
// so context state and the selected sampler carry over into it and back out. The list passed in is
// not released here.
void DrawCommandExecutor::Execute(const DrawCommandList* list) {
    using namespace DrawCommandFormat;
    if (list == nullptr) return;
    // Marked before the first command, because from here on the nested lists are released by their
    // own commands and Release must leave them alone.
    list->MarkReplayed();
    const zk_uint8* at = list->GetFirstCommand();
    while (at != nullptr) {
        zk_uint32 header = 0;
        std::memcpy(&header, at, 4);
        const zk_uint32 opcode = HeaderOpcode(header);
        const zk_uint32 size = HeaderSize(header);
        const zk_uint32 fill = HeaderFill(header);
        if (opcode == kOpEnd) return;
        // Null when the command has nothing behind its header and padding, so the cases in Run for
        // such commands may not read p.
        const zk_uint8* payload = size > fill + 4 ? at + 4 + fill : nullptr;
        if (opcode == kOpJump) {
            at = payload != nullptr ? DrawCommandListDetail::Read<const zk_uint8*>(payload) : nullptr;
            continue;
        }
        if (size < 4) return;  // a broken header would never advance
        // Jumps and the end command never get here, so the count covers only commands passed to
        // Run.
        ++m_commands;
        Run(opcode, HeaderArgument(header), payload);
        at += size;
    }
}

// Decodes one command and makes the matching context call. Payloads carry no type, so each case
// has to read exactly the layout that was recorded for its opcode; a change to one side needs the
// same change on the other.
void DrawCommandExecutor::Run(zk_uint32 opcode, zk_uint32 argument, const zk_uint8* p) {
    using namespace DrawCommandFormat;
    using DrawCommandListDetail::Read;
    const zk_int32 arg = static_cast<zk_int32>(argument);
    switch (opcode) {
        case kOpSetRenderTarget: {
            const auto t = Read<TargetPayload>(p);
            m_context.SetRenderTarget(t.index, static_cast<ZKGR::ZKSurface*>(t.surface));
            break;
        }
        case kOpSetDepthSurface:
            m_context.SetDepthStencil(Read<ZKGR::ZKSurface*>(p));
            break;
        case kOpSetViewport: {
            const auto v = Read<ViewportPayload>(p);
            m_context.SetViewport(v.x, v.y, v.right, v.bottom, v.minDepth, v.maxDepth);
            break;
        }
        case kOpSetVertexShader:
            m_context.SetVertexShader(Read<ZKGR::ZKVertexShader*>(p));
            break;
        case kOpSetPixelShader:
            m_context.SetPixelShader(Read<ZKGR::ZKPixelShader*>(p));
            break;
        case kOpSetRenderState:
            m_context.SetRenderState(arg, Read<zk_uint32>(p));
            break;
        case kOpSetRenderStateBit:
            // State index and value share the argument: 15 sets state 7 to 1, and 14 sets it to 0.
            m_context.SetRenderState(arg / 2, argument & 1u);
            break;
        case kOpSetSamplerState:
            // The command does not name its sampler. It applies to the one chosen by the latest
            // kOpSelectSampler, so the order of the two matters.
            m_context.SetSamplerState(m_currentSampler, arg, Read<zk_uint32>(p));
            break;
        case kOpApplySamplerDesc: {
            // The command holds the description pointer itself, while SetSamplerDesc takes the
            // address of such a pointer, hence the local.
            const auto* desc = Read<const SamplerStateDesc*>(p);
            m_context.SetSamplerDesc(arg, &desc);
            break;
        }
        case kOpSelectSampler:
            m_currentSampler = arg;
            break;
        case kOpSetBlendMode:
            m_context.SetBlendMode(arg);
            break;
        case kOpPushRenderState:
            m_context.PushRenderState(arg);
            break;
        case kOpPopRenderState:
            m_context.PopRenderState(arg);
            break;
        case kOpSetTexture:
            m_context.SetTexture(arg, Read<ZKGR::ZKTextureBase*>(p));
            break;
        case kOpClearTexture:
            // Null needs no payload, so p is not read here.
            m_context.SetTexture(arg, nullptr);
            break;
        case kOpSetVertexDeclaration:
            m_context.SetVertexDeclaration(Read<ZKGR::ZKVertexDeclaration*>(p));
            break;
        case kOpSetStreamSource: {
            const auto s = Read<StreamPayload>(p);
            // The low 25 bits are the offset and the top 7 the stride: 0x40001000 gives offset
            // 4096 and stride 32.
            m_context.SetStreamSource(arg, static_cast<ZKGR::ZKVertexBuffer*>(s.buffer),
                                      s.packed & 0x1FFFFFFu, s.packed >> 25);
            break;
        }
        case kOpSetIndices:
            m_context.SetIndices(Read<ZKGR::ZKIndexBuffer*>(p));
            break;
        case kOpSetPixelConstants: {
            // The payload holds only the address of the values, which have to be valid still at
            // this point. The single-register command below carries its values inside the command
            // instead.
            const auto c = Read<ConstantsPayload>(p);
            m_context.SetPixelShaderConstantF(c.start, c.count, static_cast<const zk_float32*>(c.data));
            break;
        }
        case kOpSetPixelConstant: {
            zk_float32 values[4];
            std::memcpy(values, p, sizeof(values));
            m_context.SetPixelShaderConstantF(argument, 1, values);
            break;
        }
        case kOpSetPixelConstantsFixed: {
            const auto c = Read<ConstantsPayload>(p);
            m_context.SetPixelShaderConstantFixed(c.start, c.count, static_cast<const zk_int16*>(c.data));
            break;
        }
        case kOpSetPixelConstantFixed: {
            zk_int16 values[4];
            std::memcpy(values, p, sizeof(values));
            m_context.SetPixelShaderConstantFixed(argument, 1, values);
            break;
        }
        case kOpSetPixelConstantsScattered: {
            const auto c = Read<ScatteredPayload>(p);
            // The argument is the register count; the register numbers and the values are separate
            // arrays outside the command.
            m_context.SetPixelShaderConstantsScattered(argument, static_cast<const zk_uint8*>(c.registers),
                                                       static_cast<const zk_float32*>(c.data));
            break;
        }
        case kOpSetVertexConstants: {
            const auto c = Read<ConstantsPayload>(p);
            m_context.SetVertexShaderConstantF(c.start, c.count, static_cast<const zk_float32*>(c.data));
            break;
        }
        case kOpSetFewVertexConstants:
            // The count is in the low 4 bits and the start register above them: 0x123 means 3
            // registers from register 18. More than 15 registers need the general form above.
            m_context.SetVertexShaderConstantF(argument >> 4, argument & 15u, Read<const zk_float32*>(p));
            break;
        case kOpSetVertexConstant: {
            zk_float32 values[4];
            std::memcpy(values, p, sizeof(values));
            m_context.SetVertexShaderConstantF(argument, 1, values);
            break;
        }
        case kOpSetClipPlane: {
            zk_float32 plane[4];
            std::memcpy(plane, p, sizeof(plane));
            m_context.SetClipPlane(arg, plane);
            break;
        }
        case kOpDrawPrimitive: {
            const auto d = Read<DrawPayload>(p);
            m_context.DrawPrimitive(d.type, d.start, d.count);
            break;
        }
        case kOpDrawPrimitiveUP: {
            const auto d = Read<DrawUPPayload>(p);
            // The vertices are read through the stored pointer only now, so their memory has to
            // last until the replay.
            m_context.DrawPrimitiveUP(d.type, d.vertexCount, d.vertices, d.stride);
            break;
        }
        case kOpDrawIndexedPrimitive: {
            const auto d = Read<DrawIndexedPayload>(p);
            m_context.DrawIndexedPrimitive(d.type, d.baseVertex, d.minIndex, d.maxIndex, d.startIndex,
                                           d.indexCount);
            break;
        }
        case kOpDrawIndexedPrimitiveUP: {
            const auto d = Read<DrawIndexedUPPayload>(p);
            m_context.DrawIndexedPrimitiveUP(d.type, d.minVertex, d.maxVertex, d.indexCount, d.indices,
                                             d.indexFormat, d.vertices, d.stride);
            break;
        }
        case kOpStretchRect: {
            const auto s = Read<StretchPayload>(p);
            // Backing for the rectangles RectOrNull returns; it has to stay in scope through the
            // call below.
            RECT source{}, destination{};
            m_context.StretchRect(static_cast<ZKGR::ZKSurface*>(s.source),
                                  DrawCommandListDetail::RectOrNull(s.sourceRect, &source),
                                  static_cast<ZKGR::ZKSurface*>(s.destination),
                                  DrawCommandListDetail::RectOrNull(s.destinationRect, &destination),
                                  s.filter);
            break;
        }
        case kOpStretchRectFromTexture: {
            const auto s = Read<StretchTexturePayload>(p);
            RECT source{}, destination{};
            m_context.StretchRectFromTexture(
                static_cast<ZKGR::ZKTextureBase*>(s.texture),
                DrawCommandListDetail::RectOrNull(s.sourceRect, &source),
                static_cast<ZKGR::ZKSurface*>(s.destination),
                DrawCommandListDetail::RectOrNull(s.destinationRect, &destination), s.level, s.face,
                s.filter);
            break;
        }
        case kOpSetScissorRect: {
            const auto s = Read<ScissorPayload>(p);
            m_context.SetScissorRect(s.left, s.top, s.right, s.bottom);
            break;
        }
        case kOpQuery: {
            auto* query = Read<ZKGR::ZKQuery*>(p);
            // One opcode serves both ends of a query; an argument other than 0 or 1 does nothing.
            if (argument == 0)
                m_context.BeginQuery(query);
            else if (argument == 1)
                m_context.EndQuery(query);
            break;
        }
        case kOpPrepareResourceRegion: {
            const auto r = Read<ResourceRegionPayload>(p);
            // Unlike the stretch commands, this one passes its rectangle on in every case; an
            // empty one is not turned into null.
            const RECT rect{r.rect[0], r.rect[1], r.rect[2], r.rect[3]};
            m_context.PrepareResourceRegion(static_cast<ZKGR::ZKGPUResource*>(r.resource), &rect);
            break;
        }
        case kOpCopyResourceRegion: {
            const auto r = Read<CopyRegionPayload>(p);
            m_context.CopyResourceRegion(static_cast<ZKGR::ZKGPUResource*>(r.resource), r.values[0],
                                         r.values[1], r.values[2], r.values[3], r.values[4], r.values[5],
                                         r.values[6]);
            break;
        }
        case kOpCallWithDevice: {
            const auto c = Read<CallPayload>(p);
            m_context.CallWithDevice(reinterpret_cast<IDrawContext::DeviceFunction>(c.function), c.value);
            break;
        }
        case kOpCallWithDeviceData: {
            const auto c = Read<CallDataPayload>(p);
            // This function is called directly with the context's device, so null is tested here;
            // the command above leaves its call to the context.
            if (c.function != nullptr)
                reinterpret_cast<DeviceDataFunction>(c.function)(m_context.GetDevice(), c.userValue, c.data);
            break;
        }
        case kOpSetTextStyle: {
            DrawTextStyle style;
            UnpackTextStyle(Read<TextStylePayload>(p), &style);
            m_context.SetTextStyle(&style);
            break;
        }
        case kOpSetTextTransform: {
            Matrix44 transform;
            // The matrix is copied out of the payload instead of being used in place, so its
            // alignment there does not matter.
            std::memcpy(static_cast<void*>(&transform), p, sizeof(transform));
            m_context.SetTextTransform(&transform);
            break;
        }
        case kOpResetTextTransform:
            m_context.ResetTextTransform();
            break;
        case kOpDrawText: {
            const auto t = Read<TextPayload>(p);
            if (t.tagged != 0)
                m_context.DrawTextTagged(t.layoutRect, t.position, t.text);
            else
                m_context.DrawText(t.layoutRect, t.position, t.text);
            break;
        }
        case kOpFlushText:
            m_context.FlushText();
            break;
        case kOpCallWithDeviceContext: {
            const auto c = Read<CallDataPayload>(p);
            m_context.CallWithDeviceContext(reinterpret_cast<IDrawContext::DeviceContextFunction>(c.function),
                                            c.userValue, c.data);
            break;
        }
        case kOpExecuteList: {
            auto* nested = Read<DrawCommandList*>(p);
            // Nesting is bounded so that a list that (wrongly) contains itself cannot overflow the stack.
            if (nested == nullptr) break;
            // At the bound the list is not replayed and so not marked as replayed, which makes the
            // Release below release the lists nested in it too.
            if (m_depth < 16) {
                ++m_depth;
                Execute(nested);
                --m_depth;
            }
            // Replay uses up the nested list, and the pointer in the command is dead afterwards. A
            // list may therefore be nested only once, and a list that holds nested ones may be
            // replayed only once.
            nested->Release();
            break;
        }
        // Known opcodes that need no action; unlike those that reach the default case they do not
        // add to m_skipped.
        case kOpNop:
        case 14:
        case 15:
        case 38:
        case kOpSkip8:
        case kOpLastDefined:
            break;
        default:
            // An unknown opcode is counted and passed over. Execute still advances by the size in
            // its header, so the commands behind it are replayed as usual.
            ++m_skipped;
            break;
    }
}
