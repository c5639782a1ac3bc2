/*
 * Finds the parameter a scalar reference stands for and holds the fallbacks for references into a
 * parent instance. A parent reference climbs with ClimbParents, looks up its source and index
 * there through LookUpParam, and passes the result to FollowReferences, which steps on until a
 * parameter holds a value. When the climb runs out of parents, GetClassDefault supplies an object
 * from one shared set instead.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"

namespace FFX {

namespace FXScalarParamsDetail {

// The class-wide defaults of the parent references: built once, on the start-up thread by
// registration (or by whichever first use comes earlier, which the language makes safe).
struct ParentRefDefaults {
    FXIntParamReal intDefault{0};
    FXFloatParamReal floatDefault{0.0f};
    FXRGBAParamReal colourDefault{Vector4{1.0f, 1.0f, 1.0f, 1.0f}};
    FXTickParamReal tickDefault{0.0f};
    FXBillboardParamReal billboardDefault{0};
    FXSoundParamReal soundDefault{0};
    FXRenderModelParamReal renderModelDefault{0};
};

// Callers get pointers into this one set, so they share the objects and own none of them.
ParentRefDefaults& Defaults() {
    static ParentRefDefaults defaults;
    return defaults;
}

}  // namespace FXScalarParamsDetail

FXParam* LookUpParam(const FXEffectInstance* context, zk_uint16 source, zk_int16 index) {
    if (context == nullptr || source < 1 || source > 3) return nullptr;
    return context->GetParam(source, index);
}

FXParam* FollowReferences(FXParam* param, const FXEffectInstance* context) {
    // param is what the reference's own step found: that step is the first hop.
    for (zk_int32 hops = 1; param != nullptr && param->IsReference(); ++hops) {
        // Counting starts at 1, so at most 15 further steps run here; a reference still in hand at
        // 16 gives null, which ends loops.
        if (hops >= kMaxReferenceHops) return nullptr;
        param = param->ResolveStep(context);
    }
    return param;
}

// Zero levels gives context itself; 2 levels from an instance with a single parent gives null.
const FXEffectInstance* ClimbParents(const FXEffectInstance* context, zk_uint32 levels) {
    for (zk_uint32 i = 0; i < levels && context != nullptr; ++i) context = context->parent;
    return context;
}

void BuildParentRefDefaults() { (void)FXScalarParamsDetail::Defaults(); }

FXParam* FXIntParamParentRef::GetClassDefault() const { return &FXScalarParamsDetail::Defaults().intDefault; }
FXParam* FXFloatParamParentRef::GetClassDefault() const { return &FXScalarParamsDetail::Defaults().floatDefault; }
FXParam* FXRGBAParamParentRef::GetClassDefault() const { return &FXScalarParamsDetail::Defaults().colourDefault; }
FXParam* FXTickParamParentRef::GetClassDefault() const { return &FXScalarParamsDetail::Defaults().tickDefault; }
FXParam* FXBillboardParamParentRef::GetClassDefault() const {
    return &FXScalarParamsDetail::Defaults().billboardDefault;
}
FXParam* FXSoundParamParentRef::GetClassDefault() const { return &FXScalarParamsDetail::Defaults().soundDefault; }
FXParam* FXRenderModelParamParentRef::GetClassDefault() const {
    return &FXScalarParamsDetail::Defaults().renderModelDefault;
}

}  // namespace FFX
