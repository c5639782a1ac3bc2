// The framework's own routines in the effect library's action table. Action 36 moves an effect
// node to a random offset and rotation relative to its current placement, drawing six numbers
// from the library's per-thread generator. O(1) per call; runs wherever the library runs actions.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {
class FXBasicActionHandler;
class FXEffectInstance;
struct FXParamList;
}  // namespace FFX

namespace SfxFxActionRoutines {

constexpr zk_uint32 kRandomPlacementAction = 36;

// The placement of action 36 for the twelve parameters p and the six draws r (each in [-1, 1],
// in draw order: offset z, y, x, angle z, y, x).
PosQuat RandomPlacement(const PosQuat& current, const zk_float32 p[12], const zk_float32 r[6]);
// The table routine: evaluates the parameters, draws, and sets the node's placement.
zk_int32 PlaceAtRandomOffset(FFX::FXBasicActionHandler* self, FFX::FXEffectInstance* instance,
                             FFX::FXParamList* params, void* run);

}  // namespace SfxFxActionRoutines
