/*
 * Names the class in runtime reflection, then links it to its base, once per process behind a
 * static flag.
 */
#include "Title/Source/Game/Character/CharacterModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/CharacterCtrlBase.h"

void RegisterTitleCharacterModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<CharacterCtrlBase>(ZKRF_NAMES("CharacterCtrlBase"));
    ZKRF::LinkBaseClass<CharacterCtrlBase, GameEntity>();
}
