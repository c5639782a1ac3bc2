// Helpers for the recorded-frame tests: an allocator whose parent can be made to run dry or to
// report a chosen free size, and a decoder that lists a recorded list's commands.
#pragma once

#include <atomic>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Framework/Source/Draw/Context/DrawCommandList.h"

namespace DrawCommandTestSupport {

// Forwards to the system heap; while dry every allocation fails; the free size it reports can be
// set (0: the system heap's).
class SwitchableAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    SwitchableAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* Allocate(zk_size_t size) override {
        return Counted(dry ? nullptr : ZKForwardingAllocatorTo::Allocate(size));
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Counted(dry ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void Free(void* block) override {
        if (block != nullptr) --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    zk_uint32 GetFreeSize() override {
        return freeSize != 0 ? freeSize : ZKForwardingAllocatorTo::GetFreeSize();
    }
    bool dry = false;
    zk_uint32 freeSize = 0;
    std::atomic<zk_int32> live{0};  // blocks handed out and not yet freed

private:
    void* Counted(void* block) {
        if (block != nullptr) ++live;
        return block;
    }
};

struct Command {
    zk_uint32 opcode;
    zk_uint32 argument;
    zk_uint32 fill;
    zk_uint32 size;
    const zk_uint8* address;
    const zk_uint8* payload() const { return address + 4 + fill; }
    template <typename T>
    T Read() const {
        T value;
        std::memcpy(&value, payload(), sizeof(T));
        return value;
    }
};

inline std::vector<Command> Decode(const DrawCommandList* list) {
    std::vector<Command> commands;
    list->ForEachCommand([&](zk_uint32 header, const zk_uint8* at) {
        commands.push_back(
            Command{DrawCommandFormat::HeaderOpcode(header), DrawCommandFormat::HeaderArgument(header),
                    DrawCommandFormat::HeaderFill(header), DrawCommandFormat::HeaderSize(header), at});
        return true;
    });
    return commands;
}

// The commands other than the list's start, its end and jumps.
inline std::vector<Command> Body(const DrawCommandList* list) {
    std::vector<Command> body;
    for (const Command& c : Decode(list))
        if (c.opcode != DrawCommandFormat::kOpNop && c.opcode != DrawCommandFormat::kOpEnd &&
            c.opcode != DrawCommandFormat::kOpJump)
            body.push_back(c);
    return body;
}

}  // namespace DrawCommandTestSupport
