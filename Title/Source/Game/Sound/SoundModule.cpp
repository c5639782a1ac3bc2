#include "Title/Source/Game/Sound/SoundModule.h"

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundHandle.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Game/Sound/SoundResourceObject.h"

namespace SoundModuleDetail {
ZKLY::LYSoundHandle& EmptyHandle() {
    static ZKLY::LYSoundHandle handle;
    return handle;
}
}  // namespace SoundModuleDetail

void RegisterTitleSoundModule() {
    ZKRF::NameClass<SoundResourceObject>(ZKRF_NAMES("SoundResourceObject"));
    ZKRF::LinkBaseClass<SoundResourceObject, FileResourceObject>();
    SoundModuleDetail::EmptyHandle() = ZKLY::kLYEmptySoundHandle;
    // Makes the counter and creates its mutex now, before the sound thread can report a release.
    Sound::SoundManager::GetBankReleaseCount();
}

namespace Sound {
const ZKLY::LYSoundHandle& GetEmptySoundHandle() { return SoundModuleDetail::EmptyHandle(); }
}  // namespace Sound
