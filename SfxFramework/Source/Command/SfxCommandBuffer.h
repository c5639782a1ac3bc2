// The single-threaded effect update's deferred work: entity work recorded while the effect
// library walks its effects, replayed afterwards in ascending key order.
//
// SfxCommandBuffer: bump-pointer recording into one caller-owned block (no allocation per
// command). Each command is a 32-byte header {routine, entity, context, next offset, key} with its
// data block right after it, the whole raised to a multiple of 16 bytes; 32 bytes always stay free
// for the end command its destructor appends. AddCommand and Allocate are O(1).
//
// SfxCommandRunner: replays a finished buffer (its end command written) once, stably sorted by
// key as unsigned 32-bit values; O(n log n) with two pointer arrays from the thread's temporary
// heap (the default heap only when that cannot hold them).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SfxCommandBuffer {
public:
    // Called as routine(data block, entity, context).
    using Routine = void (*)(void* data, void* entity, void* context);

    struct Command {
        Routine routine;     // null marks the end command
        void* entity;
        void* context;
        zk_uint32 next;      // byte offset of the next command from the block's start; 0 in the last
        zk_uint32 key;       // 0xFFFFFFFF in the end command
    };
    static constexpr zk_uint32 kHeaderSize = 32;
    static constexpr zk_uint32 kEndKey = 0xFFFFFFFFu;

    // The block should be 16-byte aligned so that every data block is.
    SfxCommandBuffer(void* block, zk_uint32 size);
    // Appends the end command; the buffer must be destroyed before it is replayed.
    ~SfxCommandBuffer();
    SfxCommandBuffer(const SfxCommandBuffer&) = delete;
    SfxCommandBuffer& operator=(const SfxCommandBuffer&) = delete;

    // The command's data block (dataSize bytes), or null when the command would leave fewer than
    // 32 bytes free for the end command.
    void* AddCommand(Routine routine, zk_uint32 dataSize, zk_uint32 key, void* entity, void* context);
    // size bytes (raised to a multiple of 16) without a header, or null under the same rule.
    void* Allocate(zk_uint32 size);

    // Bytes taken so far.
    zk_uint32 GetUsed() const { return static_cast<zk_uint32>(m_write - m_start); }

private:
    bool Fits(zk_uint32 size) const;

    zk_uint8* m_write;
    Command* m_last;
    zk_uint8* m_start;
    zk_uint32 m_size;
};

class SfxCommandRunner {
public:
    // firstCommand: the block of a finished buffer. The runner owns nothing.
    explicit SfxCommandRunner(void* firstCommand) : m_first(static_cast<SfxCommandBuffer::Command*>(firstCommand)) {}
    // Runs every command in ascending key order (recording order among equal keys), then empties
    // the list so that a second Run does nothing.
    void Run();

private:
    SfxCommandBuffer::Command* m_first;
};
