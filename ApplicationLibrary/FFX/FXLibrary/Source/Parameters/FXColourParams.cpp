/*
 * Evaluates two randomised colour parameters and writes them as per-component curve records. One
 * draws each component between two bounds, the other multiplies a wrapped base sequence by a
 * random factor around 1. Writers fill a record and append floats at a shared data cursor, and the
 * size methods tell beforehand how many bytes that takes, so each size method and its writer must
 * change together. The wrapper recurses into its base, with a depth guard stopping nesting that
 * goes too deep.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"

#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace FFX {

namespace FXColourParamsDetail {

// Fails for an index outside 0 to 3, which the size methods turn into 0 bytes; Lane below makes no
// such check and treats other indices as w.
bool Component(const Vector4& v, zk_int32 c, zk_float32* out) {
    switch (c) {
        case 0: *out = v.x; return true;
        case 1: *out = v.y; return true;
        case 2: *out = v.z; return true;
        case 3: *out = v.w; return true;
        default: return false;
    }
}

bool WriteConstant(FXParamRecord* record, zk_float32** dataCursor, zk_float32 value) {
    if (record == nullptr || dataCursor == nullptr) return false;
    // Zero is expressed by the record type alone and takes no floats, which is why the size
    // methods count 0 bytes for it and a null data position is accepted here.
    if (value == 0.0f) {
        record->type = kCurveZero;
        record->dataOffset = 0;
        return true;
    }
    // The type is set only after the data position has been accepted, so a refused write leaves it
    // as it was.
    if (*dataCursor == nullptr || !SetRecordData(record, *dataCursor)) return false;
    record->type = kCurveConstant;
    *(*dataCursor)++ = value;
    return true;
}

// Copies the integer's bits unchanged into the float stream; a conversion to float would store a
// different pattern.
void WriteWord(zk_float32** cursor, zk_int32 word) {
    std::memcpy(*cursor, &word, sizeof(word));
    ++*cursor;
}

zk_float32* Lane(Vector4* v, zk_int32 c) { return c == 0 ? &v->x : c == 1 ? &v->y : c == 2 ? &v->z : &v->w; }
zk_float32 Lane(const Vector4& v, zk_int32 c) { return c == 0 ? v.x : c == 1 ? v.y : c == 2 ? v.z : v.w; }

}  // namespace FXColourParamsDetail

void* AllocateParameterBlock(zk_size_t bytes, zk_size_t alignment) {
    return GetParameterAllocator()->Allocate(bytes, alignment);
}

// The allocator is given size and alignment again, so the caller has to keep the values it
// allocated with.
void FreeParameterBlock(void* block, zk_size_t bytes, zk_size_t alignment) {
    if (block != nullptr) GetParameterAllocator()->Free(block, bytes, alignment);
}

// x is not clamped: 0 gives a, 1 gives b, and values outside extrapolate. The whole result is
// computed before the assignment, so out may be a or b itself.
void FXRGBASequenceParam::Blend(Vector4* out, const Vector4& a, const Vector4& b, zk_float32 x) {
    *out = Vector4{a.x + (b.x - a.x) * x, a.y + (b.y - a.y) * x, a.z + (b.z - a.z) * x, a.w + (b.w - a.w) * x};
}

// Each component gets its own weight from its own pair of ease values, so the four can progress at
// different speeds for the same x. With a weight of 0.25, going from 0 to 4 gives 1. The local
// result lets out alias an input.
void FXRGBASequenceParam::Ease(Vector4* out, const Vector4& a, const Vector4& b, const Vector4& ea, const Vector4& eb,
                               zk_float32 x) {
    using FXColourParamsDetail::Lane;
    Vector4 r;
    for (zk_int32 c = 0; c < 4; ++c) {
        const zk_float32 w = EasedFraction(Lane(ea, c), Lane(eb, c), x);
        *Lane(&r, c) = (1.0f - w) * Lane(a, c) + w * Lane(b, c);
    }
    *out = r;
}

// ---- Random single base ----

FXParam* FXRGBASequenceParamRandomSingleBase::Instantiate(const FXEffectInstance*, ZKKR::ZKAllocator* allocator,
                                                          zk_uint8) const {
    // The instance keeps both bounds rather than a drawn value, so each later GetValue draws
    // afresh.
    FXParam* made = NewOfKind();
    if (made != nullptr) CopyTo(made, allocator);
    return made;
}

bool FXRGBASequenceParamRandomSingleBase::CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const {
    auto* to = CastParam<FXRGBASequenceParamRandomSingleBase>(destination);
    if (to == nullptr) return false;
    to->SetRange(m_lower, m_upper);
    return true;
}

// Mirrors WriteCurve: three floats for a real range, one for a non-zero constant, none for zero or
// an invalid component.
zk_uint32 FXRGBASequenceParamRandomSingleBase::GetCurveDataSize(zk_int32 component) const {
    zk_float32 lo;
    zk_float32 hi;
    if (!FXColourParamsDetail::Component(m_lower, component, &lo)) return 0;
    FXColourParamsDetail::Component(m_upper, component, &hi);
    if (lo != hi) return 12;
    return lo != 0.0f ? 4 : 0;
}

bool FXRGBASequenceParamRandomSingleBase::WriteCurve(void*, FXParamRecord* record, zk_float32** dataCursor, zk_float32**,
                                                     zk_int32*, zk_int32 component) const {
    using namespace FXColourParamsDetail;
    zk_float32 lo;
    zk_float32 hi;
    if (!Component(m_lower, component, &lo)) return false;
    Component(m_upper, component, &hi);
    if (lo == hi) return WriteConstant(record, dataCursor, lo);
    if (record == nullptr || dataCursor == nullptr || *dataCursor == nullptr) return false;
    if (!SetRecordData(record, *dataCursor)) return false;
    record->type = kCurveRandomRange;
    // Writes 1, the lower bound and the width of the range. Bounds 0.25 and 0.75 give 1, 0.25,
    // 0.5, the 12 bytes that GetCurveDataSize announces.
    zk_float32* cursor = *dataCursor;
    *cursor++ = 1.0f;
    *cursor++ = lo;
    *cursor++ = hi - lo;
    *dataCursor = cursor;
    return true;
}

// Size of another parameter's curve with this range attached: two more floats when the bounds
// differ. A curve that takes no data stays at 0 whatever the range.
zk_uint32 FXRGBASequenceParamRandomSingleBase::GetCurveDataSizeOf(const FXParam* other, zk_int32 component) const {
    zk_float32 lo;
    zk_float32 hi;
    const zk_uint32 size = other != nullptr ? other->GetCurveDataSize(component) : 0;
    if (size == 0 || !FXColourParamsDetail::Component(m_lower, component, &lo)) return size;
    FXColourParamsDetail::Component(m_upper, component, &hi);
    return lo != hi ? size + 8 : size;
}

bool FXRGBASequenceParamRandomSingleBase::WriteCurveOf(void* block, FXParamRecord* record, zk_float32** dataCursor,
                                                       zk_float32** curveCursor, zk_int32* curveCounter,
                                                       zk_int32 component, const FXParam* other) const {
    // The other curve goes first, because the range is attached to the record and cursor it leaves
    // behind.
    if (other == nullptr || !other->WriteCurve(block, record, dataCursor, curveCursor, curveCounter, component))
        return false;
    zk_float32 lo;
    zk_float32 hi;
    if (!FXColourParamsDetail::Component(m_lower, component, &lo)) return true;
    FXColourParamsDetail::Component(m_upper, component, &hi);
    return FXParameterUtility::AttachRandomRange(record, dataCursor, lo, hi);
}

// Components with equal bounds draw nothing, so making a bound differ also shifts the random
// numbers that later users of the generator receive.
Vector4* FXRGBASequenceParamRandomSingleBase::GetValue(Vector4* result, const FXEffectInstance*, FXTick) const {
    using FXColourParamsDetail::Lane;
    Vector4 r;
    // Alpha first: the shared generator's order is part of what effects look like.
    for (zk_int32 c = 3; c >= 0; --c) {
        const zk_float32 lo = Lane(m_lower, c);
        const zk_float32 hi = Lane(m_upper, c);
        *Lane(&r, c) = lo == hi ? lo : FXParamRandomGenerator::GetFloatRange(lo, hi);
    }
    *result = r;
    return result;
}

bool FXRGBASequenceParamRandomSingleBase::IsConstant(const FXEffectInstance*) const {
    return m_lower.x == m_upper.x && m_lower.y == m_upper.y && m_lower.z == m_upper.z && m_lower.w == m_upper.w;
}

// ---- Random sequence base ----

void FXRGBASequenceParamRandomSequenceBase::ClearBase() {
    if (m_base == nullptr) return;
    // The base is owned here. Nulling the pointer makes a second call harmless.
    m_base->Clear();
    delete m_base;
    m_base = nullptr;
}

FXParam* FXRGBASequenceParamRandomSequenceBase::Instantiate(const FXEffectInstance* context,
                                                            ZKKR::ZKAllocator* allocator, zk_uint8 flag) const {
    // Nothing to vary: no instance.
    if (m_base == nullptr) return nullptr;
    FXParam* made = NewOfKind();
    // A half-made copy is deleted, so the caller gets either a complete instance or null.
    if (made != nullptr && !CopyWith(made, true, context, allocator, flag)) {
        delete made;
        return nullptr;
    }
    return made;
}

bool FXRGBASequenceParamRandomSequenceBase::CopyTo(FXParam* destination, ZKKR::ZKAllocator* allocator) const {
    return CopyWith(destination, false, nullptr, allocator, 0);
}

bool FXRGBASequenceParamRandomSequenceBase::CopyWith(FXParam* destination, bool instantiate,
                                                     const FXEffectInstance* context, ZKKR::ZKAllocator* allocator,
                                                     zk_uint8 flag) const {
    auto* to = CastParam<FXRGBASequenceParamRandomSequenceBase>(destination);
    // Copying onto itself is refused, since Set would be replacing the base that is being copied
    // from.
    if (to == nullptr || to == this) return false;
    FXSequenceDepthGuard guard;
    if (guard.Exceeded()) return false;
    // The base is copied whatever its class, so the copy varies what the original varies.
    FXParam* base = nullptr;
    if (m_base != nullptr) {
        // Instantiating passes the effect's context on to the base, while a plain copy duplicates
        // the base without one.
        base = instantiate ? m_base->Instantiate(context, allocator, flag) : DuplicateParam(m_base, allocator);
        // Returns before Set, so a failed copy leaves the destination with its old base and
        // spread.
        if (base == nullptr) return false;
    }
    to->Set(base, m_spread);
    return true;
}

// The base's bytes plus two floats for the factor. A base that takes no data gets none, because
// zero times any factor is still zero.
zk_uint32 FXRGBASequenceParamRandomSequenceBase::GetCurveDataSize(zk_int32 component) const {
    zk_float32 s;
    const FXRGBASequenceParam* inner = GetBase();
    if (inner == nullptr || !FXColourParamsDetail::Component(m_spread, component, &s)) return 0;
    FXSequenceDepthGuard guard;
    if (guard.Exceeded()) return 0;
    const zk_uint32 base = inner->GetCurveDataSize(component);
    return base != 0 && s != 0.0f ? base + 8 : base;
}

bool FXRGBASequenceParamRandomSequenceBase::WriteCurve(void* block, FXParamRecord* record, zk_float32** dataCursor,
                                                       zk_float32** curveCursor, zk_int32* curveCounter,
                                                       zk_int32 component) const {
    zk_float32 s;
    const FXRGBASequenceParam* inner = GetBase();
    if (inner == nullptr || record == nullptr || dataCursor == nullptr ||
        !FXColourParamsDetail::Component(m_spread, component, &s))
        return false;
    FXSequenceDepthGuard guard;
    if (guard.Exceeded()) return false;
    // The base fills the record and moves the cursor to the end of its own data, so the factor
    // pair written below lands directly behind it.
    if (!inner->WriteCurve(block, record, dataCursor, curveCursor, curveCounter, component)) return false;
    if (s == 0.0f || record->type == kCurveZero) return true;
    // The wrapped kind comes from effect data (a random base inside a random base, say): a record
    // this wrapper cannot extend refuses the write instead of stopping the game.
    if (record->type > kCurveConstant || record->type % 4 != 0) return false;
    // The next type value up marks the same curve with a random factor behind it. The test above
    // admits only multiples of 4, so a type that was already raised cannot be raised again.
    record->type += 1;
    // Start and width of the factor's range. A spread of 0.25 writes 0.75 and 0.5, covering 0.75
    // to 1.25, the same interval GetValue draws from.
    zk_float32* cursor = *dataCursor;
    *cursor++ = 1.0f - s;
    *cursor++ = 2.0f * s;
    *dataCursor = cursor;
    return true;
}

// Gives the default value when there is no base or the nesting is too deep. The factors are drawn
// before the base is evaluated, and a random base draws from its own turn after them, so swapping
// the two steps would change the outcome for the same generator state.
Vector4* FXRGBASequenceParamRandomSequenceBase::GetValue(Vector4* result, const FXEffectInstance* context,
                                                         FXTick tick) const {
    using FXColourParamsDetail::Lane;
    *result = DefaultValue();
    const FXRGBASequenceParam* inner = GetBase();
    if (inner == nullptr) return result;
    FXSequenceDepthGuard guard;
    if (guard.Exceeded()) return result;
    Vector4 factor;
    for (zk_int32 c = 3; c >= 0; --c) {
        const zk_float32 s = Lane(m_spread, c);
        *Lane(&factor, c) = 1.0f + (s == 0.0f ? 0.0f : FXParamRandomGenerator::GetFloatRange(-s, s));
    }
    Vector4 value;
    inner->GetValue(&value, context, tick);
    Vector4::Mul(result, &value, &factor);
    return result;
}

// Takes the base's maximum or minimum and scales it by the far end of the factor range. With a
// spread of 0.25, a base extreme of 2 becomes 2.5 for the largest and 1.5 for the smallest.
Vector4* FXRGBASequenceParamRandomSequenceBase::ScaledExtreme(Vector4* result, const FXEffectInstance* context,
                                                              bool largest) const {
    using FXColourParamsDetail::Lane;
    *result = DefaultValue();
    const FXRGBASequenceParam* inner = GetBase();
    if (inner == nullptr) return result;
    FXSequenceDepthGuard guard;
    if (guard.Exceeded()) return result;
    Vector4 v;
    if (largest)
        inner->GetMaxValue(&v, context);
    else
        inner->GetMinValue(&v, context);
    for (zk_int32 c = 0; c < 4; ++c) {
        // The sign of the spread does not matter: -0.25 spans the same factors as 0.25.
        const zk_float32 s = std::fabs(Lane(m_spread, c));
        *Lane(result, c) = Lane(v, c) * (largest ? 1.0f + s : 1.0f - s);
    }
    return result;
}

Vector4* FXRGBASequenceParamRandomSequenceBase::GetMaxValue(Vector4* result, const FXEffectInstance* context) const {
    return ScaledExtreme(result, context, true);
}

Vector4* FXRGBASequenceParamRandomSequenceBase::GetMinValue(Vector4* result, const FXEffectInstance* context) const {
    return ScaledExtreme(result, context, false);
}

// Constant only with zero spread in all four components and a constant base; a missing base or too
// deep a nesting answers false.
bool FXRGBASequenceParamRandomSequenceBase::IsConstant(const FXEffectInstance* context) const {
    FXSequenceDepthGuard guard;
    const FXRGBASequenceParam* inner = GetBase();
    return !guard.Exceeded() && m_spread.x == 0.0f && m_spread.y == 0.0f && m_spread.z == 0.0f &&
           m_spread.w == 0.0f && inner != nullptr && inner->IsConstant(context);
}

}  // namespace FFX
