/*
 * Holds the readiness answers that a test can install and the character effect hooks, which do
 * nothing or always allow. SetSfxStandInAnswers stores a pointer that RaveloSfxSystem::IsReady
 * consults on each call.
 */
#include "Title/Source/Game/Sfx/SfxStandIn.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace SfxStandIn {
// Returns a reference to the pointer itself, so that the setter can assign through it. As a
// constant-initialised local static it is null before any caller can reach it, whatever the
// start-up order.
const SfxStandInAnswers*& Answers() {
    static const SfxStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace SfxStandIn

// Only the pointer is kept, so the answers must outlive their use or be replaced with null before
// they go.
void SetSfxStandInAnswers(const SfxStandInAnswers* answers) { SfxStandIn::Answers() = answers; }

// A test's answers can only hold the effects back; the system decides when they are ready.
bool RaveloSfxSystem::IsReady() const {
    const SfxStandInAnswers* answers = SfxStandIn::Answers();
    // The system is asked first; while it is not ready, the installed answers are not consulted at
    // all.
    return SfxSystem::IsReady() && (answers == nullptr || answers->IsReady());
}

namespace SfxDeaths {
void PlayKillerEffects(CharacterCtrl*, zk_int32, zk_int32) {}
}  // namespace SfxDeaths

// The argument is never read, so the result is the same for a null character.
bool SfxAllowsCharacterBookkeeping(CharacterCtrl*) {
    return true;
}

void SfxNoteCharacterSlotEffect(CharacterCtrl*, zk_int32) {}
