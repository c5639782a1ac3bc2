// Sound objects and playback. A sound object is a small value naming the cue (and, for emitter
// cues, the emitter) that the sound library created for a caller; through it the caller starts,
// stops, moves and queries its sound. The cue itself lives on the sound thread: commands are
// posted to the library's message ring and carried out later in order; queries read the cue's
// state under the library's lock, and a handle that no longer resolves counts as no cue.
//
// The playback operations that create cues belong to the sound manager: SoundPlayback is that side
// of it, and what the sound objects ask of it (running, paused, the distance scale). The game's
// sound manager registers itself with SetSoundPlayback.
//
// Contract: main thread only; every operation is O(1). Without a running sound manager the
// creating calls give empty objects, commands send nothing and the queries answer so that callers
// waiting for a sound to end never wait.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class ResourceObject;
struct Obb;

namespace Sound {

class SoundID;

class SoundObject {
public:
    // The parameter index that names no parameter.
    static constexpr zk_uint16 kNoParameter = 0xFFFF;

    SoundObject() = default;
    SoundObject(zk_uint32 cue, zk_uint32 emitter, const Vector4& position)
        : m_cue(cue), m_emitter(emitter), m_position(position) {}
    // Releases nothing: the cue ends on the sound thread when it finishes or is stopped.
    virtual ~SoundObject();
    SoundObject(const SoundObject&) = default;
    SoundObject& operator=(const SoundObject&) = default;

    // Start and stop at once: false without a running sound manager or a cue, or when the
    // library's ring refused the command.
    bool Play() const;
    bool Stop() const;
    void SetVolume(zk_float32 volume) const;
    // Nothing for kNoParameter.
    void SetParameter(zk_uint16 index, zk_float32 value) const;
    // kNoParameter until the cue has loaded, or when it has no parameter of the name.
    zk_uint16 GetParameterIndex(const char* name) const;
    // Keeps the position (times the distance scale) and moves the emitter, when there is one.
    void SetPosition(const Vector4& position);

    zk_uint32 GetCueHandle() const;
    zk_uint32 GetEmitterHandle() const;
    const Vector4& GetPosition() const { return m_position; }
    bool IsEmpty() const;
    bool IsStopped() const;
    bool IsLoaded() const;
    bool IsPlaying() const;

private:
    zk_uint32 m_cue = 0;
    zk_uint32 m_emitter = 0;
    Vector4 m_position = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The cue groups the game creates its cues in (any other value behaves like kGroupUnpaused).
enum SoundGroup : zk_int32 {
    // Paused while the pause state is set; not created while it is set.
    kGroupGame = 0,
    kGroupUnpaused = 1,
    // Stopped at once when the pause state is set; not created while it is set.
    kGroupGameStopped = 2,
    // Belongs to the paused period: stopped at once when the pause state is cleared.
    kGroupPausedPeriod = 3,
};

// The sound manager's playback side.
class SoundPlayback {
public:
    virtual ~SoundPlayback();

    virtual bool IsRunning() const = 0;
    virtual bool IsPaused() const = 0;
    virtual zk_float32 GetDistanceScale() const = 0;
    // The sound parameter table resource at the slot, or null.
    virtual ResourceObject* GetParamTable(zk_uint32 slot) const = 0;

    // Each gives an empty object when not running, or while paused for groups 0 and 2; every cue
    // is created with bank argument -1, the group, flag 1 and start position 0. The Create forms
    // do not start the cue; the Play forms start it at once (it sounds once its event has loaded).
    SoundObject CreateSound(const SoundID& id, zk_int32 group);
    SoundObject PlaySound(const SoundID& id, zk_int32 group);
    SoundObject CreateSoundAt(const SoundID& id, const Vector4& position, zk_int32 group);
    SoundObject PlaySoundAt(const SoundID& id, const Vector4& position, zk_int32 group);
    // sphere: centre in xyz, radius in w. The emitter is made on the allocator of the library
    // context's word 0 and passes to the cue; a name no loaded bank defines gives an empty object.
    SoundObject CreateSoundOnSphere(const SoundID& id, const Vector4& sphere, zk_int32 group);
    SoundObject CreateSoundOnBox(const SoundID& id, const Obb& box, zk_int32 group);
    // Whether a loaded bank defines the sound's event: a cue of one it does not is made all the
    // same and only let go later on the sound thread.
    bool HoldsEvent(const SoundID& id) const;
    // How many cues the Play forms started (gave a cue for).
    zk_uint32 GetCuesPlayed() const { return m_cuesPlayed; }

private:
    bool MayCreate(zk_int32 group) const;
    SoundObject Counted(const SoundObject& sound);
    zk_uint32 m_cuesPlayed = 0;
};

// The sound manager's playback side, or null before it is made.
SoundPlayback* GetSoundPlayback();
void SetSoundPlayback(SoundPlayback* playback);

}  // namespace Sound
