// The run report's sound fields: whether the sound system runs, how many banks are registered and
// how many cues the application's sound manager started.
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Sound/AppSoundManager.h"

namespace RunReportSamplers {

void SampleSound(RunReport::Phase phase) {
    // Read at the frame limit, while play goes on: the world's destruction unregisters the banks.
    if (phase != RunReport::Phase::AfterLastFrame) return;
    Sound::SoundManager* manager = Sound::GetSoundManager();
    if (manager == nullptr) return;
    RunReport::SetBool("sound.running", manager->IsRunning());
    RunReport::SetInt("sound.banks", manager->GetRegisteredBankCount());
    Sound::AppSoundManager* app = dynamic_cast<Sound::AppSoundManager*>(manager);
    RunReport::SetInt("sound.eventsPlayed", app != nullptr ? app->GetEventsPlayed() : 0);
}

}  // namespace RunReportSamplers
