// Stand-in for: effects — what the game reaches of the effect system
// What the game still reaches of the effect system through stand-ins: the readiness a test's
// answers can hold back, the killer effects and the slot-effect bookkeeping of the characters.
// RaveloSfxSystem.h declares the system's part of it (the ready byte and the switch byte).
//
// Delete this file when the killer effects and the slot bookkeeping land. Main thread only.

#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

// The answers a test gives in the effect system's place (none by default: ready).
class SfxStandInAnswers {
public:
    virtual ~SfxStandInAnswers() = default;
    virtual bool IsReady() const = 0;
};
// Not owned; null: the defaults.
void SetSfxStandInAnswers(const SfxStandInAnswers* answers);

class CharacterCtrl;

// ---- The effects of a dying character's killer, until the effect system lands; none is made.
namespace SfxDeaths {
void PlayKillerEffects(CharacterCtrl* killer, zk_int32 a, zk_int32 b);
}  // namespace SfxDeaths

// ---- The effect bookkeeping of a character's slot effects, as its TimeAct tracks keep it, until
// the effect system lands: every status allows it, and a noted slot changes nothing.
bool SfxAllowsCharacterBookkeeping(CharacterCtrl* character);
void SfxNoteCharacterSlotEffect(CharacterCtrl* character, zk_int32 slotId);
