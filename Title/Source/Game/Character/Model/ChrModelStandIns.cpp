/*
 * Keeps one process-wide pointer to the character model services and hands out either the
 * installed object or a built-in default.
 */
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Draw/SG/SGObject.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

namespace CharacterModelStandIns {

CharacterModelGame*& Installed() {
    // Being local to the function, the pointer is ready at the first call, whatever order other
    // files initialise in.
    static CharacterModelGame* installed = nullptr;
    return installed;
}

}  // namespace CharacterModelStandIns

CharacterModelGame& GetCharacterModelGame() {
    static CharacterModelGame fallback;
    CharacterModelGame* installed = CharacterModelStandIns::Installed();
    return installed ? *installed : fallback;
}

void SetCharacterModelGame(CharacterModelGame* game) {
    // Stores the pointer without taking ownership, so the installed object must live until another
    // one or null replaces it.
    CharacterModelStandIns::Installed() = game;
}

