/*
 * Ends an emitter's life and copies out its attributes. DeleteSelf posts the emitter's own address
 * to the ring, and the panner later takes the emitter out of its table and calls Destroy; without
 * a ring, DeleteSelf calls Destroy directly. Either way the caller must not touch the emitter
 * after DeleteSelf, as it may be gone at any moment.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodEmitter.h"

#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ZKLY {

ILYEmitter::~ILYEmitter() { ZKUT::DropRef(attachedObject); }

void ILYEmitter::SetAttachedObject(ZKUT::ZKReferenceCountObject* object) { ZKUT::HoldRef(attachedObject, object); }

LYFmodEmitter::LYFmodEmitter(LYMessageRingBuffer* ring) : ring(ring) { std::memset(matrix, 0, sizeof(matrix)); }

LYFmodEmitter::~LYFmodEmitter() {}

void LYFmodEmitter::Destroy(ILYEmitter* emitter) {
    if (emitter == nullptr) return;
    ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(emitter);
    emitter->~ILYEmitter();
    // Without an owning heap the destructor has still run, but the memory is left alone.
    if (heap != nullptr) heap->Free(emitter);
}

void LYFmodEmitter::DeleteSelf() {
    if (ring == nullptr) {
        Destroy(this);
        return;
    }
    LYMessageBuffer<kDeleteMessageSize> message(kLYClassEmitter, kDeleteOperation, kDeleteMessageSize);
    // The panner reads this field back as an ILYEmitter pointer and looks it up in its table,
    // hence the cast. The 8 header bytes and the 8-byte address make up the 16 bytes of the
    // message.
    message.Put(8, static_cast<ILYEmitter*>(this));
    // A full ring cannot take the request; the emitter is then kept rather than freed under a
    // handle that other threads may still resolve.
    ring->Post(message.Data());
}

bool LYFmodEmitter::CopyAttributes(LY3DAttributes* record) {
    const LYVector3 zero{0.0f, 0.0f, 0.0f};
    record->position = attributesFlag != 0 ? zero : position;
    record->orientation = attributesFlag != 0 ? zero : orientation;
    record->velocity = attributesFlag != 0 ? zero : velocity;
    record->attributesFlag = attributesFlag;
    return true;
}

}  // namespace ZKLY
