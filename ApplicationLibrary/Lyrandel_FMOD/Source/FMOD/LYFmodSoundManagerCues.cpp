// Cue creation: the calling thread builds and registers the cue and its emitter, and the sound
// thread binds the event when the binding message reaches it.
#include <cstring>
#include <new>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPanner.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPointEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKLY {

namespace LYFmodSoundManagerCuesDetail {

// The binding message: header, cue handle, bank argument, name length, start position, name.
constexpr zk_uint32 kBindingHeaderSize = 24;
// Room for the longest name the message can carry: strnlen stops at kNameCapacity, so the largest
// message is 24 + kNameCapacity + 1 bytes, which the 8 spare bytes cover.
constexpr zk_uint32 kBindingCapacity = kBindingHeaderSize + ILYCue::kNameCapacity + 8;
// Posted to the cue class when a binding could not be queued, so that the registered cue is let
// go.
constexpr zk_uint8 kReleaseOperation = 6;

// Built on the object allocator; null when it has none or it is out of room.
template <class T, class... Args>
T* Build(Args... args) {
    // The arguments come by value, so an object that must refer to something outside, such as the
    // message ring, is given a pointer. Alignment is raised to at least 4 even for types that need
    // less.
    ZKKR::ZKAllocator* heap = GetLibraryContext().allocators[kLYObjectAllocator];
    if (heap == nullptr) return nullptr;
    void* block = heap->AllocateAligned(sizeof(T), alignof(T) > 4 ? alignof(T) : 4);
    return block != nullptr ? new (block) T(args...) : nullptr;
}

}  // namespace LYFmodSoundManagerCuesDetail

// With skipEventCheck at 0, a name that no bank holds yields the empty handle. With any other
// value the cue is made and its binding posted regardless.
LYSoundHandle LYFmodSoundManager::CreateCue(const char* name, const LYCueParams& params) {
    return MakeCue(name, CueEmitter::kNone, nullptr, nullptr, skipEventCheck == 0, CueBinding::kEvent, params);
}

LYSoundHandle LYFmodSoundManager::CreateCue3D(const char* name, const LYVector3& position, const LYCueParams& params) {
    return MakeCue(name, CueEmitter::kNew, &position, nullptr, skipEventCheck == 0, CueBinding::kEvent, params);
}

// The bank check decides here whatever skipEventCheck says, unlike in the two calls above.
LYSoundHandle LYFmodSoundManager::CreateCueOnEmitter(const char* name, ILYEmitter* emitter, const LYCueParams& params) {
    if (emitter == nullptr) return kLYEmptySoundHandle;
    return MakeCue(name, CueEmitter::kGiven, nullptr, emitter, true, CueBinding::kEvent, params);
}

// The bank check still runs for a sound name, but its answer cannot refuse the cue.
LYSoundHandle LYFmodSoundManager::CreateCueFromSound(const char* name, const LYCueParams& params) {
    return MakeCue(name, CueEmitter::kNone, nullptr, nullptr, false, CueBinding::kSound, params);
}

LYSoundHandle LYFmodSoundManager::CreateCueFromSound3D(const char* name, const LYVector3& position,
                                                       const LYCueParams& params) {
    return MakeCue(name, CueEmitter::kNew, &position, nullptr, false, CueBinding::kSound, params);
}

// Registers a cue with no name, group or binding message; BindReservedCue or
// BindReservedCueToSound supplies these later through the returned handle.
LYSoundHandle LYFmodSoundManager::ReserveCue() {
    return MakeCue(nullptr, CueEmitter::kNone, nullptr, nullptr, false, CueBinding::kNone, LYCueParams());
}

LYSoundHandle LYFmodSoundManager::ReserveCue3D(const LYVector3& position) {
    return MakeCue(nullptr, CueEmitter::kNew, &position, nullptr, false, CueBinding::kNone, LYCueParams());
}

LYSoundHandle LYFmodSoundManager::ReserveCueOnEmitter(ILYEmitter* emitter) {
    if (emitter == nullptr) return kLYEmptySoundHandle;
    return MakeCue(nullptr, CueEmitter::kGiven, nullptr, emitter, false, CueBinding::kNone, LYCueParams());
}

bool LYFmodSoundManager::BindReservedCue(LYHandle cue, const char* name, const LYCueParams& params) {
    return BindReserved(cue, name, CueBinding::kEvent, params);
}

bool LYFmodSoundManager::BindReservedCueToSound(LYHandle cue, const char* name, const LYCueParams& params) {
    return BindReserved(cue, name, CueBinding::kSound, params);
}

// Builds in an order that keeps undoing simple: the cue, its new emitter, the bank check,
// registration, and the binding message last. Until cues->Add succeeds, a failure destroys the
// objects directly; after that the cue is reachable by handle and is given up by message instead.
// position must be non-null for kNew, and given is null for the other kinds.
LYSoundHandle LYFmodSoundManager::MakeCue(const char* name, CueEmitter emitterKind, const LYVector3* position,
                                          ILYEmitter* given, bool checkDecides, CueBinding binding,
                                          const LYCueParams& params) {
    using LYFmodSoundManagerCuesDetail::Build;
    // A positioned event cue divides its sound between listeners when there is more than one.
    const bool divide = binding == CueBinding::kEvent && emitterKind == CueEmitter::kNew &&
                        panner->GetListenerCount() != 1;
    // A given emitter is registered before anything here can fail: its owner's last release posts
    // its deletion, and the panner destroys only emitters its table holds.
    constexpr LYHandle kNoEmitter = ILYDataManager<ILYEmitter*>::kEmptyHandle;
    // An emitter that already has a handle is not added again, so several cues can share one
    // emitter. The handle is not kept here; registerEmitter looks it up once the cue exists.
    if (emitterKind == CueEmitter::kGiven && given != nullptr && panner->FindHandle(given) == kNoEmitter &&
        panner->Add(given) == kNoEmitter) {
        return kLYEmptySoundHandle;
    }
    // Cue and emitter types go in pairs: a LYFmodDivideListenerCue gets a
    // LYFmodDiscreteChannelEmitter below, and a plain LYFmodCue gets a LYFmodPointEmitter or the
    // given emitter.
    LYFmodCueBase* cue = divide ? static_cast<LYFmodCueBase*>(Build<LYFmodDivideListenerCue>())
                                : static_cast<LYFmodCueBase*>(Build<LYFmodCue>());
    if (cue == nullptr) return kLYEmptySoundHandle;
    ILYEmitter* created = nullptr;
    if (emitterKind == CueEmitter::kNew) {
        LYMessageRingBuffer* ring = &messages;
        created = divide ? static_cast<ILYEmitter*>(Build<LYFmodDiscreteChannelEmitter>(ring))
                         : static_cast<ILYEmitter*>(Build<LYFmodPointEmitter>(ring));
        // Nothing is registered yet, so destroying the cue is all the undoing needed.
        if (created == nullptr) {
            cue->Destroy();
            return kLYEmptySoundHandle;
        }
        // Set before the panner receives the emitter, so that it is not registered without its
        // position.
        created->SetPosition(*position);
    }
    cue->SetName(name);
    cue->SetManager(this);
    // Sound and reserved cues start without a group, even if the parameters name one. BindReserved
    // later sets the group for either binding.
    cue->SetGroup(binding == CueBinding::kEvent ? params.group : ILYCue::kNoGroup);

    ILYEmitter* emitter = created != nullptr ? created : given;
    LYHandle emitterHandle = ILYDataManager<ILYEmitter*>::kEmptyHandle;
    // Having no emitter counts as success and leaves the empty handle. A given emitter is looked
    // up before it is added, so it does not get a second entry.
    auto registerEmitter = [&]() {
        if (emitter == nullptr) return true;
        if (given != nullptr) emitterHandle = panner->FindHandle(given);
        if (emitterHandle == ILYDataManager<ILYEmitter*>::kEmptyHandle) emitterHandle = panner->Add(emitter);
        return emitterHandle != ILYDataManager<ILYEmitter*>::kEmptyHandle;
    };
    // Undoes what was built; the given emitter stays its owner's, registered or not.
    auto fail = [&]() {
        cue->Destroy();
        if (created != nullptr) {
            if (emitterHandle != ILYDataManager<ILYEmitter*>::kEmptyHandle) panner->Release(emitterHandle);
            LYFmodEmitter::Destroy(created);
        }
        return kLYEmptySoundHandle;
    };

    // The given emitter gets its handle before the bank check, while a new one waits until after
    // it. A name refused by the check therefore leaves no new emitter in the panner.
    if (emitterKind == CueEmitter::kGiven && !registerEmitter()) return fail();
    if (binding != CueBinding::kNone) {
        // Runs even when the answer is ignored, because PrepareCue is also handed the cue itself.
        const bool held = CheckCueEvent(cue, cue->GetName());
        if (checkDecides && !held) return fail();
    }
    if (emitterKind == CueEmitter::kNew && !registerEmitter()) return fail();

    const LYHandle cueHandle = cues->Add(cue);
    if (cueHandle == LYCueManager::kEmptyHandle) return fail();
    // Attached after the last fail(), so the cue destroyed there has no emitter set and the
    // created one is destroyed separately.
    cue->SetEmitter(emitter);
    // fail() must not be used from here on, as the cue is already in the table; PostCueBinding
    // posts its release when the binding cannot be queued. Sound cues send 0xFFFFFFFF in place of
    // the caller's bank argument, whereas BindReserved passes the argument on for both bindings.
    if (binding != CueBinding::kNone &&
        !PostCueBinding(cueHandle, cue->GetName(), binding,
                        binding == CueBinding::kSound ? 0xFFFFFFFFu : params.bankArgument, params.startPosition)) {
        return kLYEmptySoundHandle;
    }
    return LYSoundHandle{cueHandle, emitterHandle};
}

bool LYFmodSoundManager::HoldsEvent(const char* name) {
    if (name == nullptr) return false;
    updateLock.Lock(-1);
    const bool held = banks->HoldsEvent(name);
    updateLock.Unlock();
    return held;
}

// updateLock covers PrepareCue just as it covers the lookup in HoldsEvent, so the two do not
// overlap.
bool LYFmodSoundManager::CheckCueEvent(ILYCue* cue, const char* name) {
    updateLock.Lock(-1);
    const bool held = banks->PrepareCue(name, cue);
    updateLock.Unlock();
    return held;
}

// Operation 1 binds a sound and 0 an event. A name of 9 characters gives a size of 24 + 9 + 1 =
// 34, with the name starting at offset 24. False means that the binding was not queued and a
// release for the cue was posted instead, so the handle should not be used again.
bool LYFmodSoundManager::PostCueBinding(LYHandle cue, const char* name, CueBinding binding, zk_uint32 bankArgument,
                                        zk_uint32 startPosition) {
    using namespace LYFmodSoundManagerCuesDetail;
    const zk_uint32 length = static_cast<zk_uint32>(strnlen(name, ILYCue::kNameCapacity));
    const zk_uint32 size = kBindingHeaderSize + length + 1;
    LYMessageBuffer<kBindingCapacity> message(kLYClassManager, binding == CueBinding::kSound ? 1 : 0,
                                              static_cast<zk_uint16>(size));
    // Four 32-bit values at offsets 8 to 23 fill the rest of the header, directly in front of the
    // name.
    message.Put(8, cue);
    message.Put(12, bankArgument);
    message.Put(16, length);
    message.Put(20, startPosition);
    std::memcpy(message.bytes + kBindingHeaderSize, name, length);
    if (PostBytes(message.Data())) return true;
    LYMessageBuffer<12> release(kLYClassCue, kReleaseOperation, 12);
    release.Put(8, cue);
    PostBytes(release.Data());
    return false;
}

// An unknown handle or a null name returns false and leaves the cue unchanged. The bank check
// cannot refuse the binding here. A false from PostCueBinding is different: the reserved cue is
// then being released.
bool LYFmodSoundManager::BindReserved(LYHandle handle, const char* name, CueBinding binding,
                                      const LYCueParams& params) {
    ILYCue* cue = cues->Get(handle);
    if (cue == nullptr || name == nullptr) return false;
    cue->SetName(name);
    cue->SetGroup(params.group);
    CheckCueEvent(cue, cue->GetName());
    return PostCueBinding(handle, cue->GetName(), binding, params.bankArgument, params.startPosition);
}

}  // namespace ZKLY
