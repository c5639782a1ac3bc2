// The registration of the framework's own cluster appearance kinds with the effect library:
// 15000 billboard, 15001 multi-texture billboard and 15002 point sprite, each with its parameter
// reader, creator and resource callback. Runs once while the Sfx system starts, after the effect
// library has started and its default kinds are in.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The three kinds in registration order.
constexpr zk_int32 kSfxFxClusterAppearanceKindCount = 3;
const zk_int32* SfxFxClusterAppearanceKinds();

// Registers 15000, 15001 and 15002 in that order. A kind that is already taken keeps its entry
// (the library refuses the second registration); the others are still registered.
void RegisterSfxClusterAppearances();

// One kind each; false when the library refused it (its table missing, or the kind taken).
bool SfxFxRegisterBillboardClusterAppearance();
bool SfxFxRegisterMultiTextureBillboardClusterAppearance();
bool SfxFxRegisterPointSpriteClusterAppearance();
