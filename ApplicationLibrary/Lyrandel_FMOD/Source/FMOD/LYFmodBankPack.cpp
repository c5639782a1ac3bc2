/*
 * Joins a sound bank and a sample bank into one pack and passes each request to the one concerned.
 * Either bank may be missing, and each method has its own answer for that. Activate builds the
 * sound bank and marks the pack loaded; Unload starts the way out, and repeated calls to Poll
 * carry it on until both banks are done. The state set by these steps decides whether cues may
 * still be bound.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodBankPack.h"

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSampleBank.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundBank.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKLY {

namespace LYFmodBankPackDetail {

// Only the layer's own cues carry the binding steps the banks call.
inline LYFmodCueBase* AsFmodCue(ILYCue* cue) {
    // The runtime class is checked before the cast, because a static_cast of a foreign cue would
    // give a pointer to the wrong type. Null and foreign cues both come back as null.
    if (cue == nullptr) return nullptr;
    return ZKRF::IsInChain(cue->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<LYFmodCueBase>())
               ? static_cast<LYFmodCueBase*>(cue)
               : nullptr;
}

}  // namespace LYFmodBankPackDetail

LYFmodBankPack::LYFmodBankPack(zk_uint32 packId, LYFmodSoundBank* sound, LYFmodSampleBank* sample, void* file,
                               zk_uint32 fileSize)
    : ILYBankPack(packId), soundBank(sound), sampleBank(sample), block(file), blockSize(fileSize) {}

LYFmodBankPack::~LYFmodBankPack() {
    delete soundBank;
    delete sampleBank;
    if (block != nullptr) {
        // The block goes back to the heap that made it; one that no allocator claims is not freed
        // here.
        ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(block);
        if (heap != nullptr) heap->Free(block);
    }
}

bool LYFmodBankPack::Activate() {
    if (soundBank != nullptr && !soundBank->Build()) {
        // A failed build leaves the pack unloading, not loaded, so Poll can see it out. Without a
        // sound bank there is nothing to build and activation succeeds.
        Unload();
        return false;
    }
    state = kLoaded;
    return true;
}

bool LYFmodBankPack::Unload() {
    const bool done = sampleBank == nullptr || sampleBank->Unload();
    // Set whatever the sample bank answered: the result only tells whether its unloading was
    // accepted at once, and Poll asks again if needed.
    state = kUnloading;
    return done;
}

zk_int32 LYFmodBankPack::BindCue(const char* name, ILYCue* cue) {
    // The pack is tested before the cue, so an unloading pack answers kNotHeld even for a cue it
    // could not have bound.
    if (soundBank == nullptr || state == kReleasing || state == kUnloading) return kNotHeld;
    LYFmodCueBase* fmodCue = LYFmodBankPackDetail::AsFmodCue(cue);
    if (fmodCue == nullptr) return kFailed;
    return soundBank->BindCue(name, fmodCue);
}

bool LYFmodBankPack::Poll() {
    // True means the pack must stay. False comes only when it is unloading, the sound bank is idle
    // and the sample bank is free; a missing bank counts as done.
    if (state != kUnloading) return true;
    const bool cuesGone = soundBank == nullptr || soundBank->IsIdle();
    const bool samplesFree = sampleBank == nullptr || sampleBank->IsFree();
    if (cuesGone && samplesFree) return false;
    // Event data the layer was not ready to free, or a stream still in use: try again.
    if (sampleBank != nullptr) sampleBank->Unload();
    return true;
}

bool LYFmodBankPack::SetEventRecordOf(const char* name, ILYCue* cue) {
    LYFmodCueBase* fmodCue = LYFmodBankPackDetail::AsFmodCue(cue);
    return fmodCue != nullptr && soundBank != nullptr && soundBank->SetEventRecordOf(name, fmodCue);
}

bool LYFmodBankPack::LoadEventGroup(const char* name) {
    // Set before the load is tried, so the flag shows the kind of the latest request, not its
    // success.
    eventData = 1;
    return sampleBank != nullptr && sampleBank->LoadEventGroup(name);
}

bool LYFmodBankPack::LoadFsbFile(const char* path, const char* name) {
    eventData = 0;
    return sampleBank != nullptr && sampleBank->LoadFsbFile(path, name);
}

bool LYFmodBankPack::LoadFsbMemory(void* data, zk_uint32 size, const char* name, bool secondary) {
    eventData = 1;
    return sampleBank != nullptr && sampleBank->LoadFsbMemory(data, size, name, secondary);
}

bool LYFmodBankPack::LoadStream(const char* path, zk_int32 bufferSize, const void* markers, zk_uint32 markerSize,
                                bool secondary) {
    eventData = 0;
    return sampleBank != nullptr && sampleBank->LoadStream(path, bufferSize, markers, markerSize, secondary);
}

bool LYFmodBankPack::HoldsEvent(const char* name) {
    return soundBank != nullptr && soundBank->HoldsEvent(name);
}

zk_uint16 LYFmodBankPack::FindSystemId(const char* name) {
    return soundBank != nullptr ? soundBank->FindSystemId(name) : 0xFFFF;
}

void LYFmodBankPack::ReleaseWaveBanks() {
    if (soundBank != nullptr) soundBank->ReleaseWaveBanks();
}

LYEventNameView LYFmodBankPack::GetEventNames() {
    LYEventNameView view{0, nullptr, 0, nullptr, 0};
    if (soundBank == nullptr || soundBank->GetEventNameBuffer() == nullptr) return view;
    view.count = soundBank->GetEventCount();
    view.first = soundBank->GetEventNameBuffer();
    // One past the last byte of the names: with 30 bytes of names the end is first + 30. Without
    // names the view stays zero.
    view.end = view.first + soundBank->GetEventNameBytes();
    return view;
}

bool LYFmodBankPack::Rebuild() { return soundBank == nullptr || soundBank->Build(); }

void LYFmodBankPack::MarkUnloading() {
    if (soundBank != nullptr) soundBank->MarkUnloading();
}

bool LYFmodBankPack::FindStreamMarker(const char* name, FMOD::Sound** sound, zk_uint32* value,
                                      LYFmodSampleBank** bank) {
    if (sampleBank == nullptr || !sampleBank->FindStreamMarker(name, sound, value)) return false;
    // Written only when the marker was found, so a caller trying several packs keeps its value on
    // a miss.
    if (bank != nullptr) *bank = sampleBank;
    return true;
}

const char* LYFmodBankPack::GetName() { return soundBank != nullptr ? soundBank->GetName() : nullptr; }

}  // namespace ZKLY
