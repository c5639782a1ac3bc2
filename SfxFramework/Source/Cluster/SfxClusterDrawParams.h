// What a cluster or model appearance reads before it draws: the draw switches and fade distances
// of its draw parameter list, and the colour vectors of the effect root's colour source. Every
// reader writes its defaults first and then takes only the entries that exist, are not none and
// have the expected type, so a list from an effect file of any shape leaves a usable record.
// O(1) each; nothing allocates; the lists and sources are only read.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {
class FXEffectInstance;
class FXParam;
struct FXParamList;
}  // namespace FFX

// The draw switches and distances of one appearance; -1.0 means "not set".
struct ClusterDrawParams {
    zk_int32 overlay = 0;
    zk_int32 volume = 0;
    zk_float32 nearStart = -1.0f;
    zk_float32 farStart = -1.0f;
    zk_float32 nearEnd = -1.0f;
    zk_float32 farEnd = -1.0f;
    zk_float32 softRange = -1.0f;
};

// The two program switches a multi-texture list chooses: switch 0 takes the second sampler's
// alpha, switch 1 picks the colour source (1 AA, 0 AC, other values CC).
struct ClusterSwitchPair {
    zk_int32 first = 0;
    zk_int32 second = 0;
};

// A draw parameter list as the appearances see it: item n is entries[start + n] and exists when
// end - start > n. Entries may be none.
struct ClusterDrawParamList {
    FFX::FXParam* const* entries = nullptr;
    zk_int32 start = 0;
    zk_int32 end = 0;

    // The whole of a library list (start 0, end its count); an empty view for none.
    static ClusterDrawParamList Of(const FFX::FXParamList* list);
    zk_int32 GetItemCount() const {
        return (entries != nullptr && start >= 0 && end > start) ? end - start : 0;
    }
    // Item n, or none when it does not exist.
    FFX::FXParam* GetItem(zk_int32 n) const {
        return (n >= 0 && n < GetItemCount()) ? entries[start + n] : nullptr;
    }
};

// The effect root's colour source that a draw context's effect entry points to: three vectors by
// pointer (each may be none), two inline vectors, a value and a flag byte (bit 6 a switch).
struct SfxFxColourSource {
    static constexpr zk_uint8 kModelSwitchBit = 0x40;

    const Vector4* vector1 = nullptr;
    const Vector4* vector2 = nullptr;
    const Vector4* vector3 = nullptr;
    Vector4 inlineVector1{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 inlineVector3{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 value = 0.0f;
    zk_uint8 flags = 0;
};

// Typed reads of one list item: true and the value when the item exists and has the type (1
// integer, 4 float; a colour is type 7, or type 9 evaluated at time); false, out untouched,
// otherwise.
bool ReadDrawParamInt(const ClusterDrawParamList& list, zk_int32 n, const FFX::FXEffectInstance* context,
                      zk_int32* out);
bool ReadDrawParamFloat(const ClusterDrawParamList& list, zk_int32 n, const FFX::FXEffectInstance* context,
                        zk_float32* out);
bool ReadDrawParamColour(const ClusterDrawParamList& list, zk_int32 n, const FFX::FXEffectInstance* context,
                         zk_float32 time, Vector4* out);

// Switches from items 3 and 4; near start 5, far start 6, near end 9, far end 10, soft range 7.
void ReadBillboardDrawParams(ClusterDrawParams* out, const ClusterDrawParamList& list,
                             const FFX::FXEffectInstance* context);
// Switches from items 3 and 4; near start 7, far start 8, near end 10, far end 11; no soft range.
void ReadPointSpriteDrawParams(ClusterDrawParams* out, const ClusterDrawParamList& list,
                               const FFX::FXEffectInstance* context);
// Switches from items 3 and 16; near start 17, far start 18, near end 21, far end 22, soft range
// 19; the pair from item 4: 0 (0, 0), 1 (1, 1), 2 (1, 0), anything else (0, 0).
void ReadMultiTextureDrawParams(ClusterDrawParams* out, ClusterSwitchPair* pair,
                                const ClusterDrawParamList& list, const FFX::FXEffectInstance* context);

// Vector 1 and 3 from the source's inline vectors, vector 2 through its pointer ((1, 1, 1, 1)
// when none), the value into lane 0 of value (zeros elsewhere). Without a source: zeros, vector 2
// (1, 1, 1, 1).
void FetchClusterShaderEnvironment(Vector4* vector1, Vector4* vector2, Vector4* vector3, Vector4* value,
                                   const SfxFxColourSource* source);
// The three vectors through their pointers ((0, 0, 0, 1) for none) and the value; answers bit 6 of
// the flag byte. Without a source: the fallbacks, 0 and false.
bool FetchModelShaderEnvironment(Vector4* vector1, Vector4* vector2, Vector4* vector3, zk_float32* value,
                                 const SfxFxColourSource* source);
