// Small routines the effect framework shares with the effect library: time conversion, scaled and
// accumulated floats, and the destroy-and-free helpers of framework objects. All O(1).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace FFX {
class FXEffectInstance;
class FXObjectRoot;
}  // namespace FFX

namespace SfxFxRoutines {

// round(seconds x 1000), halves away from zero (x 1000 +- 0.5, truncated); values beyond the
// 32-bit range saturate and a NaN gives 0.
zk_int32 SecondsToMilliseconds(zk_float32 seconds);
// *destination = *source x *factor.
void ScaleByFactor(zk_float32* destination, const zk_float32* source, const zk_float32* factor);
// *value += amount; *result = the new value.
void AccumulateFloat(zk_float32* value, zk_float32 amount, zk_float32* result);

// Appends every node of the root's trees to out in tree order: a node, then its children, then
// its later siblings, climbing back to the parent's next sibling. O(nodes).
void CollectNodes(FFX::FXObjectRoot* root, std::vector<FFX::FXEffectInstance*>& out);

// Destroys the object through its virtual destructor and frees it to the allocator; nothing for
// none.
template <class T>
void DestroyAndFreeTo(T* object, ZKKR::ZKAllocator* allocator);
// The same with the allocator that owns the object's address.
template <class T>
void DestroyAndFreeToOwner(T* object);

}  // namespace SfxFxRoutines
