// Pushes arbitrary bytes raw into the sound message ring, as a broken sender could, then runs
// cycles whose manager handlers only record: every cycle must end, every message handed on must
// carry the tag and a size between the header and the 1024-byte limit, and the ring must never
// hold more than its capacity.
//
// With the first byte's top bit set, class 1 messages go on to the real manager handler, unless
// their operation carries a pointer (4, 11, 12, 15, 20, 21), which only a trusted sender supplies.
//
// Emitter deletes (class 3, operation 10) carry an emitter's address, which only the emitter
// itself posts, at its last release. So the input never names one: an input delete makes the
// harness let go of one of its own registered emitters (or make one in an empty slot), chosen by
// the message's byte 8, and that emitter's release posts the delete the panner then handles. The
// other emitter commands reach the panner as they come, by handle.
//
// Input: the bytes (after that first byte, in the real-handler mode), pushed in pieces of at
// most what the ring has room for.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <new>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPanner.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPointEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace SoundMessageFuzz {

constexpr int kEmitterSlots = 4;

// One of the harness's emitters: registered with the panner, holding the harness's reference
// until it is let go; released: its delete is posted and not handled yet.
struct EmitterSlot {
    ZKLY::LYFmodPointEmitter* emitter = nullptr;
    bool released = false;
};

class RecordingManager : public ZKLY::LYFmodSoundManager {
public:
    void HandleManagerMessage(const zk_uint8* message, zk_uint32 size) override {
        Check(message, size);
        if (realHandler && !CarriesPointer(message[7])) ZKLY::LYFmodSoundManager::HandleManagerMessage(message, size);
    }
    void HandleEmitterMessage(const zk_uint8* message, zk_uint32 size) override {
        Check(message, size);
        if (message[7] != ZKLY::LYFmodEmitter::kDeleteOperation || size < ZKLY::LYFmodEmitter::kDeleteMessageSize) {
            ZKLY::LYFmodSoundManager::HandleEmitterMessage(message, size);
            return;
        }
        // The delete an emitter of the harness posted goes on to the panner.
        ZKLY::ILYEmitter* named = ZKLY::LYReadField<ZKLY::ILYEmitter*>(message, 8);
        for (EmitterSlot& slot : slots) {
            if (slot.released && slot.emitter == named) {
                ZKLY::LYFmodSoundManager::HandleEmitterMessage(message, size);
                slot = EmitterSlot{};
                return;
            }
        }
        EmitterSlot& slot = slots[message[8] % kEmitterSlots];
        if (slot.emitter == nullptr) {
            Make(slot);
        } else if (!slot.released) {
            slot.released = true;
            ++deletesPosted;
            slot.emitter->Unref();
        }
    }
    void Make(EmitterSlot& slot) {
        void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ZKLY::LYFmodPointEmitter), 16);
        if (block == nullptr) return;
        auto* emitter = new (block) ZKLY::LYFmodPointEmitter(&GetMessages());
        emitter->AddRef();
        if (GetPanner().Add(emitter) == ZKLY::LYFmodPanner::kEmptyHandle) {
            ZKLY::LYFmodEmitter::Destroy(emitter);
            return;
        }
        slot.emitter = emitter;
    }
    // After an input: every emitter let go and its delete handled; one whose delete the full ring
    // could not take is unregistered and destroyed here, as its delete would have done.
    void ReleaseEmitters() {
        for (EmitterSlot& slot : slots) {
            if (slot.emitter == nullptr || slot.released) continue;
            slot.released = true;
            slot.emitter->Unref();
        }
        for (int cycle = 0; cycle < 64 && GetMessages().GetUsedSize() != 0; ++cycle) ProcessMessages();
        for (EmitterSlot& slot : slots) {
            if (slot.emitter == nullptr) continue;
            const ZKLY::LYHandle handle = GetPanner().FindHandle(slot.emitter);
            if (handle != ZKLY::LYFmodPanner::kEmptyHandle) GetPanner().Release(handle);
            ZKLY::LYFmodEmitter::Destroy(slot.emitter);
            slot = EmitterSlot{};
        }
    }
    static bool CarriesPointer(zk_uint8 operation) {
        return operation == 4 || operation == 11 || operation == 12 || operation == 15 || operation == 20 ||
               operation == 21;
    }
    void HandleStreamMessage(const zk_uint8* message, zk_uint32 size) override { Check(message, size); }
    static void Check(const zk_uint8* message, zk_uint32 size) {
        ZKLY::LYMessageHeader header;
        std::memcpy(&header, message, sizeof(header));
        if (header.tag != ZKLY::kLYMessageTag || header.size != size || size < 8 || size > ZKLY::kLYMaxMessageSize) {
            std::abort();
        }
    }
    bool realHandler = false;
    EmitterSlot slots[kEmitterSlots];
    // The deletes the harness's emitters posted in the current cycle.
    int deletesPosted = 0;
};

RecordingManager& Manager() {
    static RecordingManager* manager = [] {
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = ZKKR::GetDefaultHeap();
        RecordingManager* made = new RecordingManager();
        made->GetPanner().Reserve(kEmitterSlots);
        return made;
    }();
    return *manager;
}

}  // namespace SoundMessageFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SoundMessageFuzz::RecordingManager& manager = SoundMessageFuzz::Manager();
    manager.realHandler = size != 0 && (data[0] & 0x80) != 0;
    if (manager.realHandler) {
        ++data;
        --size;
    }
    ZKLY::LYMessageRingBuffer& ring = manager.GetMessages();
    ring.Initialize(4096, ZKKR::GetDefaultHeap());
    ring.Skip(ring.GetUsedSize());
    // Start the pieces away from offset 0 now and then, so they wrap.
    if (size != 0) {
        zk_uint8 pad[64] = {};
        zk_uint32 shift = data[0] % 64;
        ring.Push(pad, shift);
        ring.Skip(shift);
    }
    std::size_t at = 0;
    int idleCycles = 0;
    std::size_t cycles = 0;
    const std::size_t cycleLimit = 2 * (size / 8) + 64;
    while (at < size || ring.GetUsedSize() != 0) {
        zk_uint32 room = ring.GetCapacity() - ring.GetUsedSize();
        zk_uint32 piece = static_cast<zk_uint32>(size - at < room ? size - at : room);
        if (piece != 0 && ring.Push(data + at, piece)) at += piece;
        zk_uint32 before = ring.GetUsedSize();
        manager.deletesPosted = 0;
        manager.ProcessMessages();
        if (ring.GetUsedSize() > ring.GetCapacity()) std::abort();
        if (manager.realHandler) {
            // The real handlers post follow-ups (a class 2 message that posts nothing more), so the
            // used size may stand still; each cycle still takes a message or a bad header, so the
            // cycles are bounded by the input's 8-byte units, counted twice for the follow-ups.
            if (++cycles > cycleLimit) std::abort();
            continue;
        }
        // Every cycle with bytes to read takes some, so the loop ends; a cycle in which the
        // harness's emitters posted their deletes may take as much as they posted.
        idleCycles = ring.GetUsedSize() == before && before != 0 && manager.deletesPosted == 0 ? idleCycles + 1 : 0;
        if (idleCycles > 1) std::abort();
    }
    manager.ReleaseEmitters();
    return 0;
}
