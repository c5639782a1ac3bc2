/*
 * Turns effect parameter lists into fixed draw records and a colour source into shader vectors.
 * The typed readers look an item up through the list view, test its type number, cast it and
 * evaluate it against the effect instance, answering false if a step fails. The shared Read resets
 * a record and fills it through a Layout of item positions, so the list readers differ mainly in
 * their numbers. The two environment fetches do not use the lists; they substitute constants for a
 * missing source or vector pointer.
 */
#include "SfxFramework/Source/Cluster/SfxClusterDrawParams.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"

// A null list, a null item array or a count of zero or less keeps the default view, whose item
// count is 0. GetItem then answers null for any n, so the readers need no separate test for a
// missing list.
ClusterDrawParamList ClusterDrawParamList::Of(const FFX::FXParamList* list) {
    ClusterDrawParamList view;
    if (list != nullptr && list->items != nullptr && list->count > 0) {
        view.entries = list->items;
        view.end = list->count;
    }
    return view;
}

bool ReadDrawParamInt(const ClusterDrawParamList& list, zk_int32 n, const FFX::FXEffectInstance* context,
                      zk_int32* out) {
    const FFX::FXParam* item = list.GetItem(n);
    // The type number is tested before the cast, and out is written after the last test, so a
    // failed read leaves the caller's default in place.
    if (item == nullptr || item->GetParamType() != 1) return false;
    const FFX::FXIntParam* value = FFX::CastParam<FFX::FXIntParam>(item);
    if (value == nullptr) return false;
    *out = value->Evaluate(context);
    return true;
}

bool ReadDrawParamFloat(const ClusterDrawParamList& list, zk_int32 n, const FFX::FXEffectInstance* context,
                        zk_float32* out) {
    const FFX::FXParam* item = list.GetItem(n);
    if (item == nullptr || item->GetParamType() != 4) return false;
    const FFX::FXFloatParam* value = FFX::CastParam<FFX::FXFloatParam>(item);
    if (value == nullptr) return false;
    *out = value->Evaluate(context);
    return true;
}

bool ReadDrawParamColour(const ClusterDrawParamList& list, zk_int32 n, const FFX::FXEffectInstance* context,
                         zk_float32 time, Vector4* out) {
    const FFX::FXParam* item = list.GetItem(n);
    if (item == nullptr) return false;
    if (item->GetParamType() == 7) {
        const FFX::FXRGBAParam* value = FFX::CastParam<FFX::FXRGBAParam>(item);
        if (value == nullptr) return false;
        *out = value->Evaluate(context);
        return true;
    }
    // A type 9 item is evaluated at time as well as against the effect instance; for a type 7 item
    // time has no effect.
    if (item->GetParamType() == 9) {
        const FFX::FXRGBASequenceParam* curve = FFX::CastParam<FFX::FXRGBASequenceParam>(item);
        if (curve == nullptr) return false;
        curve->Evaluate(out, context, time);
        return true;
    }
    return false;
}

namespace SfxClusterDrawParamsDetail {

// Item positions of one reader: switches, then near start, far start, near end, far end, soft
// range (-1: not read).
struct Layout {
    zk_int32 overlay, volume, nearStart, farStart, nearEnd, farEnd, softRange;
};

void Read(ClusterDrawParams* out, const ClusterDrawParamList& list, const FFX::FXEffectInstance* context,
          const Layout& layout) {
    *out = ClusterDrawParams{};
    // The results are ignored because false means that the default just written stays. With a
    // five-item list and the billboard layout, items 3 and 4 can set the switches while all five
    // distances remain -1.
    ReadDrawParamInt(list, layout.overlay, context, &out->overlay);
    ReadDrawParamInt(list, layout.volume, context, &out->volume);
    ReadDrawParamFloat(list, layout.nearStart, context, &out->nearStart);
    ReadDrawParamFloat(list, layout.farStart, context, &out->farStart);
    ReadDrawParamFloat(list, layout.nearEnd, context, &out->nearEnd);
    ReadDrawParamFloat(list, layout.farEnd, context, &out->farEnd);
    ReadDrawParamFloat(list, layout.softRange, context, &out->softRange);
}

}  // namespace SfxClusterDrawParamsDetail

void ReadBillboardDrawParams(ClusterDrawParams* out, const ClusterDrawParamList& list,
                             const FFX::FXEffectInstance* context) {
    // The braces fill Layout in declaration order, so the soft range's item 7 stands last although
    // it lies between the start and end items.
    SfxClusterDrawParamsDetail::Read(out, list, context, {3, 4, 5, 6, 9, 10, 7});
}

void ReadPointSpriteDrawParams(ClusterDrawParams* out, const ClusterDrawParamList& list,
                               const FFX::FXEffectInstance* context) {
    // Position -1 fails the n >= 0 test in GetItem, so softRange keeps its -1 default.
    SfxClusterDrawParamsDetail::Read(out, list, context, {3, 4, 7, 8, 10, 11, -1});
}

void ReadMultiTextureDrawParams(ClusterDrawParams* out, ClusterSwitchPair* pair,
                                const ClusterDrawParamList& list, const FFX::FXEffectInstance* context) {
    // The volume switch comes from item 16 here, because item 4 carries the mode of the pair.
    SfxClusterDrawParamsDetail::Read(out, list, context, {3, 16, 17, 18, 21, 22, 19});
    *pair = ClusterSwitchPair{};
    zk_int32 mode = 0;
    // The pair has already been reset, so a missing or wrongly typed mode leaves it at (0, 0).
    if (!ReadDrawParamInt(list, 4, context, &mode)) return;
    if (mode == 1) *pair = ClusterSwitchPair{1, 1};
    if (mode == 2) *pair = ClusterSwitchPair{1, 0};
}

void FetchClusterShaderEnvironment(Vector4* vector1, Vector4* vector2, Vector4* vector3, Vector4* value,
                                   const SfxFxColourSource* source) {
    static constexpr Vector4 kZero{0.0f, 0.0f, 0.0f, 0.0f};
    static constexpr Vector4 kOne{1.0f, 1.0f, 1.0f, 1.0f};
    if (source == nullptr) {
        *vector1 = kZero;
        *vector2 = kOne;
        *vector3 = kZero;
        *value = kZero;
        return;
    }
    *vector1 = source->inlineVector1;
    *vector2 = source->vector2 != nullptr ? *source->vector2 : kOne;
    *vector3 = source->inlineVector3;
    *value = Vector4{source->value, 0.0f, 0.0f, 0.0f};
}

bool FetchModelShaderEnvironment(Vector4* vector1, Vector4* vector2, Vector4* vector3, zk_float32* value,
                                 const SfxFxColourSource* source) {
    static constexpr Vector4 kFallback{0.0f, 0.0f, 0.0f, 1.0f};
    if (source == nullptr) {
        *vector1 = *vector2 = *vector3 = kFallback;
        *value = 0.0f;
        return false;
    }
    *vector1 = source->vector1 != nullptr ? *source->vector1 : kFallback;
    *vector2 = source->vector2 != nullptr ? *source->vector2 : kFallback;
    *vector3 = source->vector3 != nullptr ? *source->vector3 : kFallback;
    *value = source->value;
    return (source->flags & SfxFxColourSource::kModelSwitchBit) != 0;
}
