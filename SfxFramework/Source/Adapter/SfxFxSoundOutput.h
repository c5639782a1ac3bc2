// Where effect sounds are played. The framework knows no sound layer of its own: the application
// installs its output once its sound side is up, and the adapter's sound operations forward to
// it. Cue handles are the output's own (0 is none). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {
struct FXSoundActionRecord;
}

class SfxFxSoundOutput {
public:
    virtual ~SfxFxSoundOutput() = default;

    // A 3D cue of the record's sound at the position; 0 when nothing plays.
    virtual zk_uint64 StartSound(const FFX::FXSoundActionRecord& record, const Vector4& position) = 0;
    virtual void SetSoundPosition(const Vector4& position, zk_uint64 handle) = 0;
    virtual void PauseSound(zk_uint64 handle) = 0;
    virtual void ResumeSound(zk_uint64 handle) = 0;
    virtual void StopSound(zk_uint64 handle) = 0;

    // Null uninstalls; none installed: effects play no sound.
    static void Install(SfxFxSoundOutput* output);
    static SfxFxSoundOutput* GetInstalled();
};
