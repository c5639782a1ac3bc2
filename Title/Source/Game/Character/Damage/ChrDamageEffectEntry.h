// One entry of the list of live hit effects that a character's damage control keeps. The list
// copies entries as it grows and reorders, so a copy must share the live effect with its source:
// copying links the new handle to the same effect instead of leaving it empty or starting another,
// which the effect handle's own copy does.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"

struct ChrDamageEffectEntry {
    zk_int32 id = 0;
    // Unlinked in a new entry.
    FX4CG::FXCGSfxCtrl effect;
    zk_int32 words[3] = {0, 0, 0};
    zk_uint8 bytes[3] = {0, 0, 0};
};
