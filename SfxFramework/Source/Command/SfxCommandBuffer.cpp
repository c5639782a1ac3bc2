#include "SfxFramework/Source/Command/SfxCommandBuffer.h"

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"

static_assert(sizeof(SfxCommandBuffer::Command) <= SfxCommandBuffer::kHeaderSize,
              "a command header fits in 32 bytes");

namespace SfxCommandBufferDetail {

using Command = SfxCommandBuffer::Command;

// Bottom-up merge of runs of width w from 'from' into 'to'; a lower or equal key from the left
// run goes first, so equal keys keep their recording order.
void MergePass(Command** from, Command** to, zk_uint32 count, zk_uint32 width) {
    for (zk_uint32 left = 0; left < count; left += 2 * width) {
        const zk_uint32 middle = left + width < count ? left + width : count;
        const zk_uint32 right = left + 2 * width < count ? left + 2 * width : count;
        zk_uint32 i = left;
        zk_uint32 j = middle;
        zk_uint32 out = left;
        while (i < middle && j < right) to[out++] = from[j]->key < from[i]->key ? from[j++] : from[i++];
        while (i < middle) to[out++] = from[i++];
        while (j < right) to[out++] = from[j++];
    }
}

// Sorts 'items' stably by key using 'scratch' of the same length; answers the array that holds
// the result.
Command** StableSortByKey(Command** items, Command** scratch, zk_uint32 count) {
    Command** from = items;
    Command** to = scratch;
    for (zk_uint32 width = 1; width < count; width *= 2) {
        MergePass(from, to, count, width);
        Command** swap = from;
        from = to;
        to = swap;
    }
    return from;
}

}  // namespace SfxCommandBufferDetail

SfxCommandBuffer::SfxCommandBuffer(void* block, zk_uint32 size)
    : m_write(static_cast<zk_uint8*>(block)), m_last(nullptr), m_start(static_cast<zk_uint8*>(block)), m_size(size) {}

bool SfxCommandBuffer::Fits(zk_uint32 size) const {
    const zk_uint64 needed = static_cast<zk_uint64>(m_write - m_start) + kHeaderSize + size;
    return needed < m_size;
}

void* SfxCommandBuffer::AddCommand(Routine routine, zk_uint32 dataSize, zk_uint32 key, void* entity, void* context) {
    const zk_uint64 size = (static_cast<zk_uint64>(dataSize) + kHeaderSize + 15u) & ~zk_uint64{15};
    if (size > m_size || !Fits(static_cast<zk_uint32>(size))) return nullptr;
    Command* command = reinterpret_cast<Command*>(m_write);
    command->routine = routine;
    command->entity = entity;
    command->context = context;
    command->next = 0;
    command->key = key;
    if (m_last != nullptr) m_last->next = static_cast<zk_uint32>(m_write - m_start);
    m_last = command;
    m_write += size;
    return reinterpret_cast<zk_uint8*>(command) + kHeaderSize;
}

void* SfxCommandBuffer::Allocate(zk_uint32 size) {
    const zk_uint64 rounded = (static_cast<zk_uint64>(size) + 15u) & ~zk_uint64{15};
    if (rounded > m_size || !Fits(static_cast<zk_uint32>(rounded))) return nullptr;
    void* block = m_write;
    m_write += rounded;
    return block;
}

SfxCommandBuffer::~SfxCommandBuffer() {
    // The 32-byte reserve guarantees the room; a block smaller than 32 bytes holds no command and
    // gets no end command, so it must not be replayed.
    if (m_size < kHeaderSize) return;
    Command* end = reinterpret_cast<Command*>(m_write);
    end->routine = nullptr;
    end->entity = nullptr;
    end->context = nullptr;
    end->next = 0;
    end->key = kEndKey;
    if (m_last != nullptr) m_last->next = static_cast<zk_uint32>(m_write - m_start);
    m_write += kHeaderSize;
}

void SfxCommandRunner::Run() {
    using Command = SfxCommandBuffer::Command;
    if (m_first == nullptr) return;
    zk_uint8* const base = reinterpret_cast<zk_uint8*>(m_first);
    zk_uint32 count = 0;
    for (Command* at = m_first; at->routine != nullptr; at = reinterpret_cast<Command*>(base + at->next)) {
        ++count;
        if (at->next == 0) break;
    }
    if (count == 0) return;

    // Two arrays (the list and the merge scratch) on the thread's temporary heap; a frame with
    // more commands than that heap holds sorts on the default heap rather than losing work.
    ZKKR::ZKAllocator* temporary = ZKKR::GetTemporaryAllocator();
    const zk_uint64 bytes = static_cast<zk_uint64>(count) * 2 * sizeof(Command*);
    Command** items = static_cast<Command**>(temporary->AllocateAligned(bytes, alignof(Command*)));
    std::vector<Command*> fallback;
    if (items == nullptr) {
        fallback.resize(static_cast<size_t>(count) * 2);
        items = fallback.data();
    }
    zk_uint32 index = 0;
    for (Command* at = m_first; index < count; at = reinterpret_cast<Command*>(base + at->next)) items[index++] = at;
    Command** sorted = SfxCommandBufferDetail::StableSortByKey(items, items + count, count);
    for (zk_uint32 i = 0; i < count; ++i) {
        Command* command = sorted[i];
        command->routine(reinterpret_cast<zk_uint8*>(command) + SfxCommandBuffer::kHeaderSize, command->entity,
                         command->context);
    }
    m_first->routine = nullptr;
    m_first->next = 0;
    m_first->key = 0;
    if (fallback.empty()) temporary->Free(items);
}
