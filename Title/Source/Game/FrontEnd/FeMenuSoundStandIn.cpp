/*
 * Hands each menu sound request to one global listener; the pointer is not owned, so set null
 * before that listener is destroyed.
 */
#include "Title/Source/Game/FrontEnd/FeMenuSoundStandIn.h"

namespace FeMenuSoundStandIn {
FeMenuSoundListener* g_listener = nullptr;
}  // namespace FeMenuSoundStandIn

void SetFeMenuSoundListener(FeMenuSoundListener* listener) { FeMenuSoundStandIn::g_listener = listener; }

void FePlayMenuSound(zk_int32 sound) {
    if (FeMenuSoundStandIn::g_listener != nullptr) FeMenuSoundStandIn::g_listener->OnMenuSound(sound);
}
