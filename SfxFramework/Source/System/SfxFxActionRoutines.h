// The framework's own routines in the effect library's action table and its fallback hook.
// Action 36 moves an effect node to a random offset and rotation relative to its current
// placement, drawing six numbers from the library's per-thread generator. The hook takes the
// framework's cluster appearance kinds (15000 to 15002) when a chaining action runs them, and
// builds their cluster as the library's own cluster appearance actions do. O(1) per call; runs
// wherever the library runs actions.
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
// The framework's cluster appearance kinds, which are also the ids of the actions that make them.
constexpr zk_uint32 kFirstClusterAppearanceAction = 15000;
constexpr zk_uint32 kLastClusterAppearanceAction = 15002;

// The placement of action 36 for the twelve parameters p and the six draws r (each in [-1, 1],
// in draw order: offset z, y, x, angle z, y, x).
PosQuat RandomPlacement(const PosQuat& current, const zk_float32 p[12], const zk_float32 r[6]);
// The table routine: evaluates the parameters, draws, and sets the node's placement.
zk_int32 PlaceAtRandomOffset(FFX::FXBasicActionHandler* self, FFX::FXEffectInstance* instance,
                             FFX::FXParamList* params, void* run);
// The fallback hook: ids 15000 to 15002 run the library's cluster appearance body with the run
// argument (its count limit) and are taken, whether or not the cluster could be made; every
// other id is refused.
bool SfxFxFallbackActionHandler(FFX::FXBasicActionHandler* self, zk_uint32 actionId, FFX::FXEffectInstance* instance,
                                FFX::FXParamList* params, void* run);

}  // namespace SfxFxActionRoutines
