// The sound manager's cue service as the application's sound objects use it: an interface the
// sound manager implements, registered process-wide (none by default, which reads as "no sound
// manager").
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class AppSoundCueService {
public:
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
};

// "%c%09d" with the category letter of "smacpoz" at category (0 to 6); false for another category
// or a number of more than nine digits. out holds at least 11 bytes.
bool MakeSoundId(zk_int32 category, zk_int32 number, char* out, zk_size_t outSize);
