/*
 * Creates cues through the sound library and wraps the two handle words it gives back in small
 * SoundObject values. Later commands and queries rebuild a library handle from those words, so an
 * object can be copied freely. Nearly all of it hangs on one shared pointer, the registered
 * playback side: it is read again on each call, and while it is null or not running the library is
 * not reached. Creating calls first pass MayCreate, then ask the library for a cue, and the Play
 * forms finally go through Counted.
 */
#include "Title/Source/Game/Sound/SoundObject.h"

#include <new>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibrary.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundInterface.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodOBBEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSphereEmitter.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "Title/Source/Game/Sound/SoundID.h"

namespace SoundObjectDetail {

// Not owned. Running calls a virtual method through it, so whoever registered a playback side must
// replace it or set null before that object is destroyed. It has no lock, which is why main-thread
// use matters.
Sound::SoundPlayback* g_playback = nullptr;

// The playback side when it runs, else null.
Sound::SoundPlayback* Running() {
    Sound::SoundPlayback* playback = g_playback;
    return playback != nullptr && playback->IsRunning() ? playback : nullptr;
}

// Converts from game units to the library's and drops w. With scale 2, (1, 2, 3) becomes (2, 4,
// 6).
ZKLY::LYVector3 Scaled(const Vector4& position, zk_float32 scale) {
    return {position.x * scale, position.y * scale, position.z * scale};
}

// Hands the new emitter to a cue on it. The emitter is made in 16-byte aligned memory of the
// context's word-0 allocator and posts its own deletion to the sound thread; when no cue takes
// it, its one reference is dropped at once so that the sound thread unregisters and frees it.
template <class Emitter, class Shape>
Sound::SoundObject CreateOnEmitter(const Sound::SoundID& id, const Shape& shape, zk_int32 group) {
    ZKKR::ZKAllocator* allocator = ZKLY::GetLibraryContext().allocators[ZKLY::kLYObjectAllocator];
    ZKLY::LYFmodSoundManager* manager = ZKLY::GetLibrarySoundManager();
    // Without a started library no cue could take the emitter, and its deletion would never run.
    if (allocator == nullptr || manager == nullptr || !manager->IsInitialised()) return Sound::SoundObject();
    // A plain new would not do: the block must come from the library's own allocator, and the type
    // is constructed in place in it.
    void* block = allocator->AllocateAligned(sizeof(Emitter), 16);
    if (block == nullptr) return Sound::SoundObject();
    auto* emitter = new (block) Emitter(shape, &manager->GetMessages());
    // This reference keeps the emitter alive during the cue call, whether or not a cue takes it.
    // The Unref after the call balances it, and from then on the emitter must not be touched here,
    // since it may already be on its way to deletion.
    emitter->AddRef();
    const ZKLY::LYSoundHandle handle = ZKLY::CreateCueOnEmitter(id.GetName(), emitter, 0xFFFFFFFFu,
                                                                static_cast<zk_uint32>(group), 1);
    // The cue holds its own reference when it was made.
    emitter->Unref();
    // The shape's place is not copied into the object: GetPosition gives zeros until SetPosition
    // is called.
    return Sound::SoundObject(handle.cue, handle.emitter, Vector4{0.0f, 0.0f, 0.0f, 0.0f});
}

ZKLY::LYSoundHandle Handle(zk_uint32 cue, zk_uint32 emitter) { return ZKLY::LYSoundHandle{cue, emitter}; }

}  // namespace SoundObjectDetail

namespace Sound {

SoundObject::~SoundObject() = default;

bool SoundObject::Play() const {
    // The tests run left to right, so a stopped manager or cue word 0 ends the call before the
    // library is asked.
    return SoundObjectDetail::Running() != nullptr && m_cue != 0 && SoundObjectDetail::Handle(m_cue, m_emitter).Play();
}

bool SoundObject::Stop() const {
    return SoundObjectDetail::Running() != nullptr && m_cue != 0 && SoundObjectDetail::Handle(m_cue, m_emitter).Stop();
}

void SoundObject::SetVolume(zk_float32 volume) const {
    if (SoundObjectDetail::Running() != nullptr && m_cue != 0)
        (void)SoundObjectDetail::Handle(m_cue, m_emitter).SetVolume(volume);
}

void SoundObject::SetParameter(zk_uint16 index, zk_float32 value) const {
    // GetParameterIndex gives kNoParameter until the cue has loaded, so its result can be passed
    // on unchecked. The value is then dropped, not kept for later.
    if (SoundObjectDetail::Running() != nullptr && index != kNoParameter)
        (void)SoundObjectDetail::Handle(m_cue, m_emitter).SetParameter(index, value);
}

zk_uint16 SoundObject::GetParameterIndex(const char* name) const {
    if (SoundObjectDetail::Running() == nullptr) return kNoParameter;
    return SoundObjectDetail::Handle(m_cue, m_emitter).GetParameterIndex(name);
}

void SoundObject::SetPosition(const Vector4& position) {
    SoundPlayback* playback = SoundObjectDetail::Running();
    if (playback == nullptr) return;
    const zk_float32 scale = playback->GetDistanceScale();
    // Stored already scaled, with w left as it is: at scale 2, (1, 2, 3, 1) is kept as (2, 4, 6,
    // 1). This happens even when the object has no emitter to move.
    m_position = {position.x * scale, position.y * scale, position.z * scale, position.w};
    if (m_emitter != 0) (void)SoundObjectDetail::Handle(m_cue, m_emitter).SetPosition(m_position.x, m_position.y, m_position.z);
}

zk_uint32 SoundObject::GetCueHandle() const { return SoundObjectDetail::Running() != nullptr ? m_cue : 0; }

zk_uint32 SoundObject::GetEmitterHandle() const { return SoundObjectDetail::Running() != nullptr ? m_emitter : 0; }

// Emptiness is not fixed at creation: an object with a cue also counts as empty while the manager
// is not running.
bool SoundObject::IsEmpty() const { return SoundObjectDetail::Running() == nullptr || m_cue == 0; }

// Here and in IsLoaded a manager that is not running gives true, while IsPlaying gives false. Keep
// these opposite defaults, or a caller polling for the end of a sound could wait forever.
bool SoundObject::IsStopped() const {
    return SoundObjectDetail::Running() == nullptr || SoundObjectDetail::Handle(m_cue, m_emitter).IsStopped();
}

bool SoundObject::IsLoaded() const {
    return SoundObjectDetail::Running() == nullptr || SoundObjectDetail::Handle(m_cue, m_emitter).IsLoaded();
}

bool SoundObject::IsPlaying() const {
    return SoundObjectDetail::Running() != nullptr && SoundObjectDetail::Handle(m_cue, m_emitter).IsPlaying();
}

SoundPlayback::~SoundPlayback() = default;

// Counts only when the library gave a cue, so a refused one leaves the total unchanged. The Create
// forms do not pass through here, even if their cue is played later.
SoundObject SoundPlayback::Counted(const SoundObject& sound) {
    if (!sound.IsEmpty()) ++m_cuesPlayed;
    return sound;
}

// While paused, groups 0 and 2 are refused and everything else passes: group 3 is allowed, and so
// is an unlisted value such as 7.
bool SoundPlayback::MayCreate(zk_int32 group) const {
    return IsRunning() && !(IsPaused() && (group == kGroupGame || group == kGroupGameStopped));
}

SoundObject SoundPlayback::CreateSound(const SoundID& id, zk_int32 group) {
    if (!MayCreate(group)) return SoundObject();
    // 0xFFFFFFFF is the bank argument -1 written as unsigned.
    const ZKLY::LYSoundHandle handle = ZKLY::CreateCue(id.GetName(), 0xFFFFFFFFu, static_cast<zk_uint32>(group));
    return SoundObject(handle.cue, handle.emitter, Vector4{0.0f, 0.0f, 0.0f, 0.0f});
}

bool SoundPlayback::HoldsEvent(const SoundID& id) const { return ZKLY::HoldsCueEvent(id.GetName()); }

SoundObject SoundPlayback::PlaySound(const SoundID& id, zk_int32 group) {
    if (!MayCreate(group)) return SoundObject();
    const ZKLY::LYSoundHandle handle = ZKLY::PlayCue(id.GetName(), 0xFFFFFFFFu, static_cast<zk_uint32>(group));
    return Counted(SoundObject(handle.cue, handle.emitter, Vector4{0.0f, 0.0f, 0.0f, 0.0f}));
}

SoundObject SoundPlayback::CreateSoundAt(const SoundID& id, const Vector4& position, zk_int32 group) {
    if (!MayCreate(group)) return SoundObject();
    // The caller passes game units; the scale is applied only to the copy sent to the library.
    const ZKLY::LYSoundHandle handle =
        ZKLY::CreateCue3D(id.GetName(), SoundObjectDetail::Scaled(position, GetDistanceScale()), 0xFFFFFFFFu,
                          static_cast<zk_uint32>(group), 1);
    return SoundObject(handle.cue, handle.emitter, position);
}

SoundObject SoundPlayback::PlaySoundAt(const SoundID& id, const Vector4& position, zk_int32 group) {
    if (!MayCreate(group)) return SoundObject();
    const ZKLY::LYSoundHandle handle =
        ZKLY::PlayCue3D(id.GetName(), SoundObjectDetail::Scaled(position, GetDistanceScale()), 0xFFFFFFFFu,
                        static_cast<zk_uint32>(group), 1);
    return Counted(SoundObject(handle.cue, handle.emitter, position));
}

SoundObject SoundPlayback::CreateSoundOnSphere(const SoundID& id, const Vector4& sphere, zk_int32 group) {
    if (!MayCreate(group)) return SoundObject();
    // The template argument chooses the emitter class; the rest of the path is shared with the box
    // form.
    return SoundObjectDetail::CreateOnEmitter<ZKLY::LYFmodSphereEmitter>(id, sphere, group);
}

SoundObject SoundPlayback::CreateSoundOnBox(const SoundID& id, const Obb& box, zk_int32 group) {
    if (!MayCreate(group)) return SoundObject();
    return SoundObjectDetail::CreateOnEmitter<ZKLY::LYFmodOBBEmitter>(id, box, group);
}

SoundPlayback* GetSoundPlayback() { return SoundObjectDetail::g_playback; }

// Only swaps the pointer and frees nothing. Passing null makes existing sound objects read as
// empty at once.
void SetSoundPlayback(SoundPlayback* playback) { SoundObjectDetail::g_playback = playback; }

}  // namespace Sound
