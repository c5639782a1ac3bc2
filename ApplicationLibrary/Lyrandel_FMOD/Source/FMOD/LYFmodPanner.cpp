/*
 * Carries out emitter and listener commands and, once per update, passes the listeners to the
 * event system and places the emitters for them. Commands change the listener records or the
 * emitter found through its handle; Update later reads that state. The live list is walked under
 * the registry's lock, and a delete takes the same lock to remove an emitter before destroying it.
 * A change of listener count or of the emitter maximum must go through UpdateListenerCount, which
 * keeps the scratch arrays in step with both.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPanner.h"

#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodEmitter.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Platform/Fmod/FmodEvent.h"

namespace ZKLY {

namespace LYFmodPannerDetail {

LYVector3 ReadVector(const zk_uint8* message, zk_uint32 offset) {
    return LYVector3{LYReadField<zk_float32>(message, offset), LYReadField<zk_float32>(message, offset + 4),
                     LYReadField<zk_float32>(message, offset + 8)};
}

FMOD::FMOD_VECTOR ToFmod(const Vector4& v) { return FMOD::FMOD_VECTOR{v.x, v.y, v.z}; }

// The library allocator may be absent; the default heap then serves. Blocks are freed through the
// heap that owns them, so it does not matter which one was used.
ZKKR::ZKAllocator* ScratchHeap() {
    ZKKR::ZKAllocator* heap = GetLibraryAllocator();
    return heap != nullptr ? heap : ZKKR::GetDefaultHeap();
}

}  // namespace LYFmodPannerDetail

LYFmodPanner::LYFmodPanner() {
    for (zk_uint32 i = 0; i < kListenerSlots; ++i) ResetListener(i);
}

LYFmodPanner::~LYFmodPanner() { FreeScratchDownTo(0); }

// The result speaks for the emitter table alone; a scratch array that could not be had is not
// reported.
bool LYFmodPanner::Reserve(zk_uint32 count) {
    bool accepted = ILYDataManager<ILYEmitter*>::Reserve(count);
    ZKSY::SettingsTable* settings = GetLibraryContext().settings;
    zk_int32 maxNum = settings != nullptr ? settings->GetInt(u"EmitterMaxNum", kDefaultEmitterMaxNum)
                                          : kDefaultEmitterMaxNum;
    // The scratch arrays are only stored; a count that cannot be a size makes them empty.
    if (maxNum < 0 || maxNum > 0xFFFF) maxNum = 0;
    // Existing arrays have the old size, and UpdateListenerCount adds or drops whole arrays but
    // does not resize them. Dropping them all here makes it allocate each one afresh.
    if (static_cast<zk_uint32>(maxNum) != emitterMaxNum) FreeScratchDownTo(0);
    emitterMaxNum = static_cast<zk_uint32>(maxNum);
    UpdateListenerCount();
    return accepted;
}

void LYFmodPanner::UpdateListenerCount() {
    if (eventSystem != nullptr) eventSystem->set3DNumListeners(static_cast<int>(listenerCount));
    ZKKR::ZKAllocator* heap = LYFmodPannerDetail::ScratchHeap();
    // With the default of 10 emitters this is 10 x 36 x 4 = 1440 bytes per listener. The largest
    // accepted count, 65535, gives 9437040, which still fits in 32 bits.
    zk_size_t bytes = static_cast<zk_size_t>(emitterMaxNum) * kScratchFloats * sizeof(zk_float32);
    while (allocatedListeners < listenerCount) {
        // A maximum of 0 still gets a 16-byte block, so a null slot means that there is no array
        // and not that it is empty.
        void* block = heap->AllocateAligned(bytes > 0 ? bytes : 16, 16);
        // allocatedListeners then stays below listenerCount, and the next call tries again from
        // the same slot.
        if (block == nullptr) break;
        std::memset(block, 0, bytes);
        scratch[allocatedListeners++] = static_cast<zk_float32*>(block);
    }
    FreeScratchDownTo(listenerCount);
}

// Frees from the top, so the used slots stay packed from 0: going from 3 to 1 frees slot 2, then
// slot 1. A count at or above the present number frees nothing.
void LYFmodPanner::FreeScratchDownTo(zk_uint32 count) {
    while (allocatedListeners > count) {
        zk_float32* block = scratch[--allocatedListeners];
        scratch[allocatedListeners] = nullptr;
        if (block != nullptr) ZKKR::GetAllocatorOf(block)->Free(block);
    }
}

void LYFmodPanner::Update(zk_float32 dt) {
    for (zk_uint32 i = 0; i < listenerCount && i < kListenerSlots; ++i) {
        const LYListener& listener = listeners[i];
        if (eventSystem != nullptr) {
            FMOD::FMOD_VECTOR position = LYFmodPannerDetail::ToFmod(listener.position);
            FMOD::FMOD_VECTOR velocity{listener.velocity.x, listener.velocity.y, listener.velocity.z};
            FMOD::FMOD_VECTOR forward = LYFmodPannerDetail::ToFmod(listener.forward);
            FMOD::FMOD_VECTOR up = LYFmodPannerDetail::ToFmod(listener.up);
            eventSystem->set3DListenerAttributes(static_cast<int>(i), &position, &velocity, &forward, &up);
        }
        const LYVector3 at{listener.position.x, listener.position.y, listener.position.z};
        // Game threads register emitters while this runs: the live list is walked under the
        // registry's lock, which only registration and deletion take.
        lock.Lock(-1);
        const std::vector<LYHandle>& live = GetLiveHandles();
        for (size_t j = 0; j < live.size(); ++j) {
            ILYEmitter* emitter = Get(live[j]);
            if (emitter == nullptr) continue;
            // The index is the emitter's place in the live list during this pass. It is written
            // anew each time because registration and deletion can change the list between passes.
            emitter->SetIndex(static_cast<zk_int16>(j));
            emitter->UpdateForListener(dt, at, 0);
        }
        lock.Unlock();
    }
}

// The operation is byte 7 of the header. Apart from the delete, a command has the emitter's handle
// at +8 and its data from +12, and a handle that no longer resolves drops the command.
void LYFmodPanner::ExecuteEmitterCommand(const zk_uint8* message, zk_uint32 size) {
    using LYFmodPannerDetail::ReadVector;
    const zk_uint8 operation = message[7];
    // The delete is handled first because its field at +8 is an address of 8 bytes, not a handle.
    if (operation == LYFmodEmitter::kDeleteOperation) {
        if (size >= 16) DeleteEmitter(LYReadField<ILYEmitter*>(message, 8));
        return;
    }
    if (operation < 6 || operation > 14 || size < 12) return;
    ILYEmitter* emitter = Get(LYReadField<zk_uint32>(message, 8));
    if (emitter == nullptr) return;
    switch (operation) {
        case 6:
            // LYFmodEmitter ignores SetPosition, and the box emitter does not override it: a box
            // is moved with Translate or SetBox.
            if (size >= 24) emitter->SetPosition(ReadVector(message, 12));
            break;
        case 7:
            if (size >= 24) emitter->SetVelocity(ReadVector(message, 12));
            break;
        case 8:
        case 9:
            // Two vectors of 12 bytes after the handle: 12 + 24 = 36.
            if (size >= 36) {
                emitter->SetPosition(ReadVector(message, 12));
                emitter->SetVelocity(ReadVector(message, 24));
            }
            break;
        case 11:
            if (size >= 20) emitter->SetAttachedObject(LYReadField<ZKUT::ZKReferenceCountObject*>(message, 12));
            break;
        case 13:
            if (size >= 16) emitter->SetValue(LYReadField<zk_float32>(message, 12));
            break;
        case 14:
            // The emitter gets a pointer into the message, so it has to copy the 24 bytes during
            // the call, as the box emitter does.
            if (size >= 36) emitter->SetExtraData(message + 12);
            break;
        default: break;  // 12: nothing
    }
}

void LYFmodPanner::DeleteEmitter(ILYEmitter* emitter) {
    if (emitter == nullptr) return;
    // Lookup and release share one lock, so the handle cannot change hands between them. The
    // emitter is destroyed after the unlock, when the table no longer leads to it.
    lock.Lock(-1);
    LYHandle handle = FindHandle(emitter);
    if (handle != kEmptyHandle) Release(handle);
    lock.Unlock();
    // Only an emitter the table holds is destroyed. The address comes from the message, not from
    // the table: a second delete of an emitter already gone, or an address the table never held,
    // is compared, never followed.
    if (handle == kEmptyHandle) {
        ZKKR::Trace("Sound: an emitter delete names no registered emitter; ignored\n");
        return;
    }
    LYFmodEmitter::Destroy(emitter);
}

void LYFmodPanner::ExecuteListenerCommand(const zk_uint8* message, zk_uint32 size) {
    using LYFmodPannerDetail::ReadVector;
    if (size < 12) return;
    const zk_uint8 operation = message[7];
    // The listener's index for most operations, but the new count for operation 3 and two 16-bit
    // fields for operation 5.
    const zk_uint32 i = LYReadField<zk_uint32>(message, 8);
    switch (operation) {
        case 0:
            if (size >= 48) {
                // Both direction setters recompute right; the second call sees the new forward and
                // the new up, so the final right fits both.
                SetListenerPosition(i, ReadVector(message, 12));
                SetListenerForward(i, ReadVector(message, 24));
                SetListenerUp(i, ReadVector(message, 36));
            }
            break;
        case 1:
            // The four rows start at +16, not +12, and take 64 bytes, hence 80. They replace the
            // whole frame, w included, and right is taken as sent instead of being recomputed. The
            // index is tested here because no setter is called to do it.
            if (size >= 80 && i < kListenerSlots) {
                Vector4 rows[4];
                std::memcpy(rows, message + 16, sizeof(rows));
                listeners[i].right = rows[0];
                listeners[i].up = rows[1];
                listeners[i].forward = rows[2];
                listeners[i].position = rows[3];
            }
            break;
        case 2:
            if (size >= 24) SetListenerVelocity(i, ReadVector(message, 12));
            break;
        case 3:
            // Counts 1 to 4 are taken; 0 or 5 leaves the present count. The upper bound keeps
            // UpdateListenerCount inside the four scratch slots.
            if (i >= 1 && i <= kListenerSlots) {
                listenerCount = i;
                UpdateListenerCount();
            }
            break;
        case 4:
            if (size >= 36) {
                zk_float32 weights[6];
                std::memcpy(weights, message + 12, sizeof(weights));
                SetListenerWeights(i, weights);
            }
            break;
        case 5: {
            static constexpr zk_float32 kPresets[3][6] = {
                {1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 1}};
            // The preset is at +8 and the listener at +10, so the common 12-byte minimum covers
            // both. A preset of 3 or more sets all six weights to 0.
            const zk_uint16 preset = LYReadField<zk_uint16>(message, 8);
            const zk_uint16 listener = LYReadField<zk_uint16>(message, 10);
            const zk_float32 none[6] = {0, 0, 0, 0, 0, 0};
            SetListenerWeights(listener, preset < 3 ? kPresets[preset] : none);
            break;
        }
        default: break;
    }
}

void LYFmodPanner::TranslateAll(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w) {
    const LYVector3 by{x, y, z};
    lock.Lock(-1);
    for (LYHandle handle : GetLiveHandles()) {
        ILYEmitter* emitter = Get(handle);
        if (emitter != nullptr) emitter->Translate(by);
    }
    lock.Unlock();
    // Emitters move by x, y and z alone, while w is added to the listener's position too: it has
    // to be 0 for that position to keep w = 1.
    for (zk_uint32 i = 0; i < listenerCount && i < kListenerSlots; ++i) MoveListener(i, Vector4{x, y, z, w});
}

// The result is not normalised, so right has unit length only if up and forward are perpendicular
// unit vectors. The reset frame agrees with it: up (0, 1, 0) and forward (0, 0, 1) give (1, 0, 0).
void LYFmodPanner::RecomputeRight(LYListener& l) {
    // right = up x forward
    l.right = Vector4{l.up.y * l.forward.z - l.up.z * l.forward.y, l.up.z * l.forward.x - l.up.x * l.forward.z,
                      l.up.x * l.forward.y - l.up.y * l.forward.x, 0.0f};
}

void LYFmodPanner::SetListenerPosition(zk_uint32 i, const LYVector3& v) {
    if (i < kListenerSlots) listeners[i].position = Vector4{v.x, v.y, v.z, 1.0f};
}

void LYFmodPanner::SetListenerUp(zk_uint32 i, const LYVector3& v) {
    if (i >= kListenerSlots) return;
    // Replaces x, y and z and keeps the stored w, which is 0 after a reset.
    listeners[i].up = Vector4{v.x, v.y, v.z, listeners[i].up.w};
    RecomputeRight(listeners[i]);
}

void LYFmodPanner::SetListenerForward(zk_uint32 i, const LYVector3& v) {
    if (i >= kListenerSlots) return;
    listeners[i].forward = Vector4{v.x, v.y, v.z, listeners[i].forward.w};
    RecomputeRight(listeners[i]);
}

void LYFmodPanner::SetListenerVelocity(zk_uint32 i, const LYVector3& v) {
    if (i < kListenerSlots) listeners[i].velocity = v;
}

void LYFmodPanner::SetListenerWeights(zk_uint32 i, const zk_float32 weights[6]) {
    if (i < kListenerSlots) std::memcpy(listeners[i].weights, weights, sizeof(listeners[i].weights));
}

void LYFmodPanner::MoveListener(zk_uint32 i, const Vector4& by) {
    if (i >= kListenerSlots) return;
    Vector4& p = listeners[i].position;
    p = Vector4{p.x + by.x, p.y + by.y, p.z + by.z, p.w + by.w};
}

void LYFmodPanner::ResetListener(zk_uint32 i) {
    if (i >= kListenerSlots) return;
    LYListener& l = listeners[i];
    // Clears the velocity as well; the frame and the weights, which must not stay zero, are filled
    // in below.
    std::memset(&l, 0, sizeof(l));
    l.right = Vector4{1, 0, 0, 0};
    l.up = Vector4{0, 1, 0, 0};
    l.forward = Vector4{0, 0, 1, 0};
    l.position = Vector4{0, 0, 0, 1};
    for (zk_float32& weight : l.weights) weight = 1.0f;
}

}  // namespace ZKLY
