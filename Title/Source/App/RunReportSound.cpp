// The run report's sound fields: whether the sound system runs, how many banks are registered, how
// many cues were played (the footsteps among them) and whether the sound layer started events.
#include "Platform/Fmod/FmodEvent.h"
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActServices.h"
#include "Title/Source/Game/Sound/SoundManager.h"

namespace RunReportSamplers {

void SampleSound(RunReport::Phase phase) {
    // The managers are gone after shutdown.
    if (phase == RunReport::Phase::AfterShutdown) return;
    Sound::SoundManager* manager = Sound::GetSoundManager();
    if (manager == nullptr) return;
    RunReport::SetBool("sound.running", manager->IsRunning());
    // The banks at the frame limit, while play goes on: the world's destruction unregisters them.
    if (phase == RunReport::Phase::AfterLastFrame)
        RunReport::SetInt("sound.banks", manager->GetRegisteredBankCount());
    // The cues as the last state change left them: play goes on through the shutdown's frames.
    RunReport::SetInt("sound.eventsPlayed", manager->GetCuesPlayed());
    RunReport::SetInt("footstepCues", GetChrTimeActServices()->GetMaterialSoundCount());
    // Whether the sound layer's output started any event. Its count is not reported: the sound
    // thread binds cues at its own pace, so the last ones played may or may not have started when
    // the report reads it, and two runs would differ.
    RunReport::SetBool("soundOutput.eventsStarted", FMOD::GetOutputCounts().eventsStarted > 0);
}

}  // namespace RunReportSamplers
