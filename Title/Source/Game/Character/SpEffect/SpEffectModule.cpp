/*
 * Registers PlayerCtrl's runtime name and its base class link to CharacterCtrl once per process;
 * later calls stop at the static flag.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/Core/PlayerCtrlStandIns.h"

void RegisterTitleSpEffectModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<PlayerCtrl>(ZKRF_NAMES("PlayerCtrl"));
    ZKRF::LinkBaseClass<PlayerCtrl, CharacterCtrl>();
}
