// The sound manager's cue service as the application's sound objects use it: an interface the
// sound manager implements, registered process-wide (none by default, which reads as "no sound
// manager").
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix44;
struct Vector4;

class AppSoundCueService {
public:
    // The bits of a cue's state: its sound is prepared, it plays, it is paused, its start is still
    // pending.
    static constexpr zk_uint32 kCuePrepared = 0x10;
    static constexpr zk_uint32 kCuePlaying = 0x08;
    static constexpr zk_uint32 kCuePaused = 0x40;
    static constexpr zk_uint32 kCueStartPending = 0x80;

    virtual bool IsRunning() = 0;
    // A cue handle for the identifier in the creation mode; 0 for none.
    virtual zk_uint32 CreateCue(const char* soundId, zk_int32 mode) = 0;
    virtual bool Play(zk_uint32 cue) = 0;
    virtual void Stop(zk_uint32 cue) = 0;
    virtual bool IsCueReady(zk_uint32 cue) = 0;
    // Whether the cue still sounds; a service that cannot tell answers false.
    virtual bool IsCuePlaying(zk_uint32 cue) {
        (void)cue;
        return false;
    }
    // The cue's state bits; a service that keeps none answers its ready and playing tests.
    virtual zk_uint32 GetCueState(zk_uint32 cue) {
        return (IsCueReady(cue) ? kCuePrepared : 0u) | (IsCuePlaying(cue) ? kCuePlaying : 0u);
    }
    // Where the cue sounds in the world; a service without positions ignores it.
    virtual void SetCuePosition(zk_uint32 cue, const Vector4& position) {
        (void)cue;
        (void)position;
    }
    // The seconds the sound manager reports for a cue it created (0 when it cannot tell).
    virtual zk_float32 GetCueLength(zk_uint32 cue) {
        (void)cue;
        return 0.0f;
    }
    // The listener's world matrix (the camera's); false, out untouched, when there is none.
    virtual bool GetListenerMatrix(Matrix44* out) {
        (void)out;
        return false;
    }

protected:
    ~AppSoundCueService() = default;
};

void SetAppSoundCueService(AppSoundCueService* service);
AppSoundCueService* GetAppSoundCueService();

// The application's sound object: one cue handle (0 when empty).
struct AppSoundObject {
    zk_uint32 cue = 0;

    bool Play();
    void Stop();
    // True without a running sound manager.
    bool IsReady();
    // False without a running sound manager or a cue.
    bool IsPlaying();
    bool IsEmpty() const { return cue == 0; }
    // The cue's state bits; 0 without a running sound manager or a cue.
    zk_uint32 GetState();
    // Nothing without a running sound manager or a cue.
    void SetPosition(const Vector4& position);
};

// "%c%09d" with the category letter of "smacpoz" at category (0 to 6); false for another category
// or a number of more than nine digits. out holds at least 11 bytes.
bool MakeSoundId(zk_int32 category, zk_int32 number, char* out, zk_size_t outSize);
