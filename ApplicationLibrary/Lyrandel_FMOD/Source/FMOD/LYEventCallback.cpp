/*
 * Passes an event's callbacks on to the cue given as userdata: start and finish set marks on it, a
 * sync point is forwarded, and a sound request is answered through param2. Other types, and events
 * without a cue, are accepted and ignored.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYEventCallback.h"

#include <cstdint>

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"

namespace ZKLY {

FMOD::FMOD_RESULT LYCueEventCallback(FMOD::Event*, int type, void* param1, void* param2, void* userdata) {
    LYFmodCueBase* cue = static_cast<LYFmodCueBase*>(userdata);
    if (cue == nullptr) return FMOD::kResultOk;
    switch (type) {
        case FMOD::kEventCallbackFinished: cue->MarkFinished(); break;
        case FMOD::kEventCallbackStarted: cue->MarkEventStarted(); break;
        case FMOD::kEventCallbackSyncPoint:
            // The sync point's number travels in the pointer itself, so param1 is converted and
            // not dereferenced.
            cue->CallSyncPoint(static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(param1)));
            break;
        case FMOD::kEventCallbackSoundCreate: {
            FMOD::Sound* sound = nullptr;
            cue->GetProgrammerSound(&sound);
            if (sound == nullptr) return FMOD::kResultEventFailed;
            if (param2 != nullptr) *static_cast<FMOD::Sound**>(param2) = sound;
            break;
        }
        default: break;
    }
    return FMOD::kResultOk;
}

}  // namespace ZKLY
