/*
 * Runs the cue messages and the walks over all live cues: updating, loudness metering, ducking and
 * lookups. ExecuteCommand splits messages by their operation byte: up to 18 they address one cue
 * by handle, above that they go to every live cue, in some cases filtered by group. A cue that
 * finishes in UpdateCues is not freed there; a release message is posted, and ReleaseCue frees the
 * cue once its event instance has let go. The loudness history belongs to this class and carries
 * smoothed values from one measurement to the next.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"

#include <cmath>
#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ZKLY {

namespace LYCueManagerDetail {

constexpr float kSilentDb = -60.0f;
constexpr zk_uint8 kRelease = 6;
constexpr zk_uint8 kStopIfLoopingAgain = 15;
constexpr zk_uint8 kLastSingleCue = 18;
constexpr zk_uint8 kLastAll = 37;

// Comparing the offset first keeps the unsigned subtraction from wrapping: with size 8 and offset
// 12, 8 - 12 would become a huge number and pass the test.
inline bool Has(zk_uint32 size, zk_uint32 offset, zk_uint32 length) { return offset <= size && size - offset >= length; }

}  // namespace LYCueManagerDetail

LYCueManager::~LYCueManager() {
    if (history != nullptr) {
        // The block is returned to the allocator found from its own address, so no heap pointer
        // has to be stored beside it.
        ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(history);
        if (heap != nullptr) heap->Free(history);
    }
}

void LYCueManager::SetContext(LYMessageRingBuffer* value, LYFmodSoundManager* manager) {
    ring = value;
    owner = manager;
}

void LYCueManager::SetLoudnessSettings(zk_int32 length, zk_uint32 mode) {
    peakMode = mode;
    // A length of 0 changes the mode only and keeps the current history. A negative length drops
    // the history and allocates no new one.
    if (length == 0) return;
    if (history != nullptr) {
        ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(history);
        if (heap != nullptr) heap->Free(history);
    }
    history = nullptr;
    // The length is zeroed with the pointer and set again only after a successful allocation.
    // MeasureLoudness relies on this: its loops are bounded by the length and do not test the
    // pointer.
    historyLength = 0;
    ZKKR::ZKAllocator* heap = GetLibraryAllocator();
    if (length <= 0 || heap == nullptr) return;
    history = static_cast<float*>(heap->AllocateAligned(static_cast<zk_uint32>(length) * sizeof(float), 4));
    if (history == nullptr) return;
    for (zk_int32 i = 0; i < length; ++i) history[i] = 0.0f;
    historyLength = length;
}

bool LYCueManager::Post(zk_uint8 operation, LYHandle handle) {
    if (ring == nullptr) return false;
    LYMessageBuffer<12> message(kLYClassCue, operation, 12);
    message.Put(8, handle);
    return ring->Post(message.Data());
}

void LYCueManager::ReleaseCue(LYHandle handle) {
    ILYCue* cue = Get(handle);
    if (cue == nullptr) return;
    if (!cue->ReleaseEventInstance()) {
        // The event instance is not ready to go, so the cue stays registered and the release is
        // tried again from a new message.
        Post(LYCueManagerDetail::kRelease, handle);
        return;
    }
    // The handle goes first, so that lookups cannot reach the cue once Destroy has freed it.
    Release(handle);
    cue->Destroy();
}

void LYCueManager::ExecuteCommand(const zk_uint8* message, zk_uint32 size) {
    using namespace LYCueManagerDetail;
    if (message == nullptr || size < kLYMessageHeaderSize) return;
    const zk_uint8 operation = message[7];
    // Operations 0 to 18 carry a handle at offset 8. A handle that no longer resolves drops the
    // message, so commands for a cue already released have no effect.
    if (operation <= kLastSingleCue) {
        if (!Has(size, 8, 4)) return;
        const LYHandle handle = LYReadField<zk_uint32>(message, 8);
        ILYCue* cue = Get(handle);
        if (cue == nullptr) return;
        ExecuteOnCue(cue, handle, message, size);
        return;
    }
    ExecuteOnAll(message, size);
}

void LYCueManager::ExecuteOnCue(ILYCue* cue, LYHandle handle, const zk_uint8* message, zk_uint32 size) {
    using namespace LYCueManagerDetail;
    auto f32 = [&](zk_uint32 offset) { return LYReadField<float>(message, offset); };
    auto u32 = [&](zk_uint32 offset) { return LYReadField<zk_uint32>(message, offset); };
    switch (message[7]) {
        case 0: cue->Play(); break;
        case 1: cue->Stop(false); break;
        case 2: cue->SetPaused(true); break;
        case 3: cue->SetPaused(false); break;
        case 4:
            if (Has(size, 12, 4)) cue->SetVolume(f32(12));
            break;
        case 5:
            // The units come first at 12 and the pitch follows at 16, the reverse of the argument
            // order.
            if (Has(size, 12, 8)) cue->SetPitch(f32(16), u32(12));
            break;
        case kRelease: ReleaseCue(handle); break;
        case 7:
            if (Has(size, 12, 4)) cue->SetUserValue(u32(12));
            break;
        case 8:
            if (Has(size, 12, 8)) cue->SetParameterByIndex(LYReadField<zk_uint16>(message, 12), f32(16));
            break;
        case 9:
            // A looping cue is suspended so that operation 10 can restore it; a cue that does not
            // loop is stopped at once instead.
            if (cue->IsLooping()) {
                cue->Suspend();
            } else {
                cue->Stop(true);
            }
            break;
        case 10: cue->Restore(); break;
        case 11:
            if (Has(size, 12, 4)) cue->SetStartDelay(f32(12));
            break;
        case 12:
            if (Has(size, 12, 1)) cue->SetDistanceDelay(message[12] != 0);
            break;
        case 13:
            // Pointers are 8 bytes here: the function at 12, the user value at 20.
            if (Has(size, 12, 16)) {
                cue->SetSyncPointCallback(LYReadField<ILYCue::SyncPointCallback>(message, 12),
                                          LYReadField<void*>(message, 20));
            }
            break;
        case 15:
            // A retry acts only while the handle still names the cue it was posted for.
            if (!Has(size, 12, sizeof(void*)) || LYReadField<ILYCue*>(message, 12) != cue) break;
            [[fallthrough]];
        case 14:
            // A cue that cannot stop yet is retried as operation 15, not 14. The 20-byte retry
            // holds the handle at 8 and the cue's address at 12, which the case above compares
            // before acting.
            if (!cue->StopIfLooping() && ring != nullptr) {
                LYMessageBuffer<20> retry(kLYClassCue, kStopIfLoopingAgain, 20);
                retry.Put(8, handle);
                retry.Put(12, cue);
                ring->Post(retry.Data());
            }
            break;
        case 16:
            // Eight floats fill offsets 12 to 43 and the row number is the byte at 44, 33 bytes in
            // all.
            if (Has(size, 12, 33)) {
                float levels[8];
                std::memcpy(levels, message + 12, sizeof(levels));
                cue->SetSpeakerRow(levels, message[44]);
            }
            break;
        case 17:
            // The full 8 by 8 matrix is 64 floats, or 256 bytes, so the message must be at least
            // 268 bytes long.
            if (Has(size, 12, 256)) {
                float levels[8][8];
                std::memcpy(levels, message + 12, sizeof(levels));
                cue->SetSpeakerMatrix(levels);
            }
            break;
        case 18:
            if (Has(size, 12, 4)) cue->SetPosition(u32(12));
            break;
        default: break;
    }
}

void LYCueManager::ExecuteOnAll(const zk_uint8* message, zk_uint32 size) {
    using namespace LYCueManagerDetail;
    const zk_uint8 operation = message[7];
    auto f32 = [&](zk_uint32 offset) { return LYReadField<float>(message, offset); };
    auto u32 = [&](zk_uint32 offset) { return LYReadField<zk_uint32>(message, offset); };
    // Each operation's payload must be there before any cue is touched.
    zk_uint32 needed = 8;
    switch (operation) {
        // The group operations among these read the group at offset 12, as 23 reads its volume, so
        // 16 bytes cover either field.
        case 23: case 31: case 32: case 33: case 34: case 35: needed = 16; break;
        case 24: needed = 20; break;
        case 25: needed = 12 + sizeof(void*); break;  // float at 8, name pointer at 12
        case 28: case 29: case 30: needed = 12; break;
        case 37: needed = 16 + 4; break;  // function pointer at 8, value at 16
        default: break;
    }
    if (size < needed) return;
    // The lock is held for the whole walk, including the cue calls and the visitor of operation
    // 37, so the live list stays fixed until every cue has been handled.
    lock.Lock(-1);
    const zk_size_t count = liveHandles.size();
    for (zk_size_t i = 0; i < count && operation <= kLastAll; ++i) {
        ILYCue* cue = Get(liveHandles[i]);
        if (cue == nullptr) continue;
        // Shorter messages get group 0 here, but the operations that compare groups have already
        // been required to hold 16 bytes.
        const zk_uint32 group = size >= 16 ? u32(12) : 0;
        switch (operation) {
            case 19: cue->Play(); break;
            case 20: cue->Stop(true); break;
            case 21: cue->SetPaused(true); break;
            case 22: cue->SetPaused(false); break;
            case 23: cue->SetVolume(f32(12)); break;
            case 24: cue->SetParameterByIndex(LYReadField<zk_uint16>(message, 12), f32(16)); break;
            case 25: {
                const char* parameter = LYReadField<const char*>(message, 12);
                if (parameter != nullptr) cue->SetParameterByName(parameter, f32(8));
                break;
            }
            case 26: cue->ApplyParameters(); break;
            case 27: cue->RebuildParameterList(); break;
            case 28: cue->SetReservedValue(u32(8)); break;
            case 29: cue->SetReservedValueFlag(u32(8), true); break;
            case 30: cue->SetReservedValueFlag(u32(8), false); break;
            case 31:
                if (cue->GetGroup() == group) cue->Stop(false);
                break;
            case 32:
                if (cue->GetGroup() == group) cue->SetPaused(true);
                break;
            case 33:
                if (cue->GetGroup() == group) {
                    cue->GetState();
                    cue->SetPaused(false);
                }
                break;
            case 34:
                // Works like operation 9 for a whole group, except that cues with the held bit are
                // left as they are.
                if (cue->GetGroup() == group && (cue->GetState() & kLYCueHeld) == 0) {
                    if (cue->IsLooping()) {
                        cue->Suspend();
                    } else {
                        cue->Stop(true);
                    }
                }
                break;
            case 35:
                if (cue->GetGroup() == group) {
                    const zk_uint32 state = cue->GetState();
                    // Only cues marked virtual and not held are restored; others in the group keep
                    // their state.
                    if ((state & kLYCueVirtual) != 0 && (state & kLYCueHeld) == 0) cue->Restore();
                }
                break;
            case 36: cue->StopIfMixed(); break;
            case 37: {
                CueVisitor visitor = LYReadField<CueVisitor>(message, 8);
                // The last argument is true at the final position of the live list, which tells
                // the visitor that the walk ends there.
                if (visitor != nullptr) visitor(u32(16), cue, i + 1 == count);
                break;
            }
            default: break;
        }
    }
    lock.Unlock();
}

void LYCueManager::UpdateCues(float dt) {
    // Game threads append while the walk runs; what lies below the length read here stays put.
    const zk_size_t count = GetLiveCount();
    for (zk_size_t i = 0; i < count; ++i) {
        const LYHandle handle = liveHandles[i];
        ILYCue* cue = Get(handle);
        if (cue == nullptr) continue;
        // A refused release leaves the cue unmarked, so the next update finds it finished again
        // and asks once more instead of keeping it for good.
        if (!cue->Update(dt) && Post(LYCueManagerDetail::kRelease, handle)) cue->AddState(kLYCueFinished);
    }
}

void LYCueManager::InvalidateVolumes() {
    const zk_size_t count = GetLiveCount();
    for (zk_size_t i = 0; i < count; ++i) {
        ILYCue* cue = Get(liveHandles[i]);
        if (cue != nullptr) cue->InvalidateVolume();
    }
}

bool LYCueManager::IsAnyLoading() {
    const zk_size_t count = GetLiveCount();
    for (zk_size_t i = 0; i < count; ++i) {
        ILYCue* cue = Get(liveHandles[i]);
        if (cue != nullptr && cue->IsLoading()) return true;
    }
    return false;
}

// Combines the loudness of all cues into one smoothed dB value, floored at -60. It must run once
// per metering step, because each call shifts the history by one entry.
float LYCueManager::MeasureLoudness() {
    using LYCueManagerDetail::kSilentDb;
    float power = 0.0f;
    const zk_size_t count = GetLiveCount();
    for (zk_size_t i = 0; i < count; ++i) {
        ILYCue* cue = Get(liveHandles[i]);
        if (cue == nullptr) continue;
        float now = kSilentDb;
        float previous = kSilentDb;
        cue->GetLoudness(&now, &previous);
        // Levels are combined as power, since decibels do not add. Two cues at -10 dB are 0.1
        // each: summed they give 0.2, about -7 dB, while peak mode keeps 0.1, which is -10 dB.
        const float linear = std::pow(10.0f, now / 10.0f);
        if (peakMode != 0) {
            if (linear > power) power = linear;
        } else {
            power += linear;
        }
    }
    float average = 0.0f;
    for (zk_int32 i = 0; i < historyLength; ++i) average += history[i];
    if (historyLength > 0) average /= static_cast<float>(historyLength);
    float rate = 0.0f;
    // The attack value applies while the level rises above the average, the release value
    // otherwise. Without an owner the rate stays 0 and the new power passes through unsmoothed.
    if (owner != nullptr) rate = power > average ? owner->GetAttackValue() : owner->GetReleaseValue();
    // The rate is the weight of the past: with power 0.2, average 0.1 and rate 0.75 the result is
    // 0.05 + 0.075 = 0.125. The result, not the raw power, enters the history.
    const float smoothed = (1.0f - rate) * power + rate * average;
    // Shifting from the oldest end copies each value before it is overwritten; index 0 then takes
    // the newest.
    for (zk_int32 i = historyLength - 1; i > 0; --i) history[i] = history[i - 1];
    if (historyLength > 0) history[0] = smoothed;
    // Zero has no finite logarithm, so silence is answered before the conversion.
    if (smoothed == 0.0f) return kSilentDb;
    const float db = 10.0f * std::log10(smoothed);
    return db < kSilentDb ? kSilentDb : db;
}

void LYCueManager::CollectDuckLevels(float levels[kDuckChannels]) {
    for (zk_uint32 i = 0; i < kDuckChannels; ++i) levels[i] = 0.0f;
    const zk_size_t count = GetLiveCount();
    for (zk_size_t i = 0; i < count; ++i) {
        ILYCue* cue = Get(liveHandles[i]);
        if (cue == nullptr) continue;
        float level = -1.0f;
        const zk_uint32 channel = cue->GetDuckRequest(&level);
        // The highest request per channel wins: 30 and 50 on one channel leave 50. A level of -1
        // means no request, and the range check keeps a channel number outside the table from
        // being written.
        if (level != -1.0f && channel < kDuckChannels && level > levels[channel]) levels[channel] = level;
    }
}

bool LYCueManager::FindByEmitter(ILYEmitter* emitter, zk_float32* /*margin*/) {
    if (emitter == nullptr) return false;
    const zk_size_t count = GetLiveCount();
    for (zk_size_t i = 0; i < count; ++i) {
        ILYCue* cue = Get(liveHandles[i]);
        // The first cue holding this emitter settles the answer. If it has no octree item the
        // result is false, even when a later cue shares the emitter.
        if (cue != nullptr && cue->GetEmitter() == emitter) return cue->GetOctreeItem() != nullptr;
    }
    return false;
}

}  // namespace ZKLY
