/*
 * Constructors that store what each spawn object was given and settle optional input at once, so
 * the fields hold definite values afterwards. The numbered kinds share one base constructor and
 * add their own fields to it, while the record object stands apart and first checks whether its
 * curves can be reduced to plain numbers. Curves and instances are kept as bare pointers; nothing
 * here copies or releases them.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXSpawnObjectsStandIn.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXFrameworkRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"

namespace FFX {

// The velocity is copied, and the flag is stored as exactly 0 or 1.
FXSpawnObject::FXSpawnObject(zk_int32 kind_, const Vector4& velocity_, const FXFloatSequenceParam* curve1,
                             const FXFloatSequenceParam* curve2, const FXFloatSequenceParam* curve3,
                             FXTick startTick_, zk_float32 f_, bool follow_, FXEffectInstance* instance_)
    : velocity(velocity_),
      curves{curve1, curve2, curve3},
      instance(instance_),
      startTick(startTick_),
      f(f_),
      kind(kind_),
      follow(follow_ ? 1 : 0) {}

// Only the first count is ever read, whatever the list size. The list {7, 9} with size 2 is stored
// as countSize 1 and count 7; a null list or a size of 0 or less gives 0 and 0.
FXCountedSpawnObject::FXCountedSpawnObject(zk_int32 kind_, const Vector4& velocity_,
                                           const FXFloatSequenceParam* curve1, const FXFloatSequenceParam* curve2,
                                           const FXFloatSequenceParam* curve3, FXTick startTick_, zk_float32 f_,
                                           const zk_int32* counts, zk_int32 countSize_, bool follow_,
                                           FXEffectInstance* instance_)
    : FXSpawnObject(kind_, velocity_, curve1, curve2, curve3, startTick_, f_, follow_, instance_),
      countSize(countSize_ > 0 && counts != nullptr ? 1 : 0),
      count(countSize_ > 0 && counts != nullptr ? counts[0] : 0) {}

FXSequenceSpawnObject::FXSequenceSpawnObject(zk_int32 kind_, const Vector4& velocity_,
                                             const FXFloatSequenceParam* curve1, const FXFloatSequenceParam* curve2,
                                             const FXFloatSequenceParam* curve3, FXTick startTick_, zk_float32 f_,
                                             bool follow_, FXEffectInstance* instance_, const FXFloatSequenceParam* s_,
                                             zk_int32 k_)
    : FXSpawnObject(kind_, velocity_, curve1, curve2, curve3, startTick_, f_, follow_, instance_), s(s_), k(k_) {}

// Fixes the kind at 5, so callers cannot pass another. The base matrix is copied, and later
// changes to the caller's matrix do not reach this object.
FXBasedSpawnObject::FXBasedSpawnObject(const Vector4& velocity_, const FXFloatSequenceParam* curve1,
                                       const FXFloatSequenceParam* curve2, const FXFloatSequenceParam* curve3,
                                       FXTick startTick_, zk_float32 f_, bool follow_, FXEffectInstance* instance_,
                                       const FXFloatSequenceParam* s_, zk_int32 k_, const Matrix34& base_,
                                       zk_float32 g_, const FXFloatSequenceParam* t_)
    : FXSequenceSpawnObject(5, velocity_, curve1, curve2, curve3, startTick_, f_, follow_, instance_, s_, k_),
      base(base_),
      t(t_),
      g(g_) {}

// A null instance gives start tick 0.
FXRecordSpawnObject::FXRecordSpawnObject(FXEffectInstance* instance_, const FXExtensionRecord& record)
    : instance(instance_), startTick(instance_ != nullptr ? instance_->totalTick : 0.0f) {
    const FXFloatSequenceParam* in[3] = {record.curveP, record.curveQ, record.curveR};
    const zk_float32 scales[3] = {record.scaleP, record.scaleQ, record.scaleR};
    bool allConstant = true;
    // A missing curve counts as constant. After the first varying curve the && stops any further
    // IsConstant calls.
    for (const FXFloatSequenceParam* curve : in) allConstant = allConstant && (curve == nullptr || curve->IsConstant(instance));
    constant = allConstant ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        if (allConstant) {
            // A curve value of 2 with scale 1.5 is stored as 3, and a missing curve as 0. The
            // curve pointers stay null in this case.
            values[i] = in[i] != nullptr ? in[i]->GetValue(instance, 0.0f) * scales[i] : 0.0f;
        } else {
            // One varying curve is enough to bring all three here, constant ones included.
            // `values` then holds bare scales, so a reader must check `constant` before using it.
            curves[i] = in[i];
            values[i] = scales[i];
        }
    }
    // With constant curves the flag keeps its default of 0, whatever the record says.
    if (!allConstant) flag = record.flag;
}

}  // namespace FFX
