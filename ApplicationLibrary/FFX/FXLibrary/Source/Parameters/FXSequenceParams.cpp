/*
 * Evaluates parameters that vary with time, input or chance, and writes them as curve records. Key
 * lists pick a key or blend two; runtime sequences read their keys at an outside input and
 * multiply by an optional scale sequence; random sequences draw from a range or vary a base by a
 * ratio. GetCurveDataSize tells how many bytes WriteCurve will put through the shared data cursor,
 * so the two must change together. Scales and bases can nest, and a per-thread depth counter cuts
 * off chains that run too deep or loop.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace FFX {

namespace FXSequenceParamsDetail {

// One counter serves the guards of all sequence types on the thread, so a runtime sequence inside
// a random one adds to the same depth.
thread_local zk_int32 t_depth = 0;

// Cubic Hermite curve from p0 with slope m0 at x = 0 to p1 with slope m1 at x = 1. The four
// weights are 1, 0, 0, 0 at x = 0 and 0, 0, 1, 0 at x = 1, so the ends are met exactly.
zk_float32 Hermite(zk_float32 p0, zk_float32 m0, zk_float32 p1, zk_float32 m1, zk_float32 x) {
    const zk_float32 x2 = x * x;
    const zk_float32 x3 = x2 * x;
    return (2 * x3 - 3 * x2 + 1) * p0 + (x3 - 2 * x2 + x) * m0 + (-2 * x3 + 3 * x2) * p1 + (x3 - x2) * m1;
}

// Family value from a real result: integers truncate and saturate.
template <class V>
V FromReal(zk_float64 v) {
    if constexpr (std::is_same_v<V, zk_int32>)
        return SaturateToInt(v);
    else
        return static_cast<V>(v);
}

// Integer products wrap as unsigned 32-bit products do (no signed overflow); floats multiply.
template <class V>
V Product(V a, V b) {
    // The product is formed unsigned because signed overflow is undefined in C++; 65536 * 65536
    // gives 0 here.
    if constexpr (std::is_same_v<V, zk_int32>)
        return static_cast<zk_int32>(static_cast<zk_uint32>(a) * static_cast<zk_uint32>(b));
    else
        return a * b;
}

// Copies the integer's bits into a float slot. A conversion to float would store another bit
// pattern, and a reader taking the word as an integer would get the wrong count.
void WriteWord(zk_float32*& cursor, zk_int32 word) {
    std::memcpy(cursor, &word, sizeof(word));
    ++cursor;
}

// The constant record of one value: 24 with the value, or 28 without data.
bool WriteConstant(FXParamRecord* record, zk_float32** dataCursor, zk_float32 value) {
    if (record == nullptr || dataCursor == nullptr) return false;
    // A zero needs no data, so this case leaves the cursor alone and works even when *dataCursor
    // is null. GetCurveDataSize reports 0 bytes for it to match.
    if (value == 0.0f) {
        record->type = kCurveZero;
        record->dataOffset = 0;
        return true;
    }
    // The type is set only after the data offset was accepted, so a failure here leaves both the
    // type and the cursor as they were.
    if (*dataCursor == nullptr || !SetRecordData(record, *dataCursor)) return false;
    record->type = kCurveConstant;
    *(*dataCursor)++ = value;
    return true;
}

}  // namespace FXSequenceParamsDetail

// The count goes up even when the limit is passed, and the destructor takes it back in either
// case, so a method can return at once on Exceeded(). The guard has to be a named local: a
// temporary would give its level back before the nested call runs.
FXSequenceDepthGuard::FXSequenceDepthGuard() {
    m_exceeded = ++FXSequenceParamsDetail::t_depth > kMaxDepth;
}
FXSequenceDepthGuard::~FXSequenceDepthGuard() { --FXSequenceParamsDetail::t_depth; }

// Bends the linear fraction x between two keys. a shapes the start and b the end, each measured
// against q: at q the curve is a straight line, below or above it leans towards e1 or e2. With a =
// b = q both h and l equal x, so x comes back unchanged. Whatever a and b are, x = 0 gives 0 and x
// = 1 gives 1, since e1, e2 and x agree there.
zk_float32 EasedFraction(zk_float32 a, zk_float32 b, zk_float32 x) {
    using FXSequenceParamsDetail::Hermite;
    const zk_float32 q = 0.7853982f;
    // e1 runs ahead of x and e2 lags behind it, as mirrored circular arcs. At x = 0.5 the Hermite
    // values are 0.6 and 0.4, which makes e1 about 0.917 and e2 about 0.083. The fmax keeps
    // rounding from putting a negative number under the root.
    const zk_float32 h1 = Hermite(0.0f, 1.5f, 1.0f, 0.7f, x) - 1.0f;
    const zk_float32 e1 = static_cast<zk_float32>(std::sqrt(std::fmax(0.0f, 1.0f - h1 * h1)));
    const zk_float32 h2 = Hermite(0.0f, 0.7f, 1.0f, 1.5f, x);
    const zk_float32 e2 = static_cast<zk_float32>(1.0f - std::sqrt(std::fmax(0.0f, 1.0f - h2 * h2)));
    const zk_float32 g = (b - q) / q;
    zk_float32 h;
    zk_float32 l;
    // h depends on a alone: a = 0 gives e2, a = q gives x and a = 2q gives e1. l depends on b
    // alone and runs the other way: b = 0 gives e1, b = q gives x and b = 2q gives e2.
    if (a > q) {
        h = x + (a - q) / q * (e1 - x);
        l = b <= q ? e1 + b / q * (x - e1) : x + g * (e2 - x);
    } else {
        h = e2 + a / q * (x - e2);
        l = b > q ? x + g * (e2 - x) : e1 + b / q * (x - e1);
    }
    // Weighting by x itself lets h rule near the first key and l near the second.
    return h + x * (l - h);
}

// Returns the key to use and, if blend is set, the fraction of the way to the next key. Ticks must
// ascend and count must be at least 1. Times before the first key hold the first value, times from
// the last key on hold the last.
FXKeySpot LocateKey(const FXTick* ticks, zk_int32 count, FXInterpolation interpolation, FXTick t) {
    if (interpolation == FXInterpolation::kCubic) {
        // The negated test also sends a NaN time to the first key, where a plain <= would let it
        // through.
        if (!(t > ticks[0])) return {0, false, 0.0f};
        if (t >= ticks[count - 1]) return {count - 1, false, 0.0f};
        // The first interval whose end reaches t is taken, so t lies above ticks[i] and the
        // divisor cannot be zero, even with duplicate ticks. A time exactly on an inner key
        // belongs to the interval before it: ticks 0, 1, 3 and t = 1 give key 0 with fraction 1.
        for (zk_int32 i = 0; i + 1 < count; ++i)
            if (t <= ticks[i + 1]) return {i, true, (t - ticks[i]) / (ticks[i + 1] - ticks[i])};
        return {count - 1, false, 0.0f};
    }
    // Scanning from the end finds the last key at or before t, so of several keys with the same
    // tick the latest one wins. That also keeps the divisor below above zero. Ticks 0, 1, 3 give
    // key 1 with fraction 0.5 for t = 2, and key 1 with fraction 0 for t = 1, unlike the cubic
    // search.
    zk_int32 i = count - 1;
    while (i >= 0 && !(t >= ticks[i])) --i;
    if (i < 0) return {0, false, 0.0f};
    if (interpolation == FXInterpolation::kStep || i + 1 >= count) return {i, false, 0.0f};
    return {i, true, (t - ticks[i]) / (ticks[i + 1] - ticks[i])};
}

// Folds t into the length of the list, which is the last key's tick. The remainder is taken in
// whole milliseconds, so finer parts of t are lost: with a last tick of 2.0, t = 5.5 becomes 5500
// % 2000 = 1500, or 1.5. A t of exactly 4.0 becomes 0 and reads the first key, not the last.
FXTick WrapKeyTick(const FXTick* ticks, zk_int32 count, FXTick t) {
    if (count < 2) return t;
    const zk_int64 last = TickToMilliseconds(ticks[count - 1]);
    // A list whose last key rounds to 0 ms has no length to repeat, and the remainder would divide
    // by zero.
    if (last == 0) return t;
    return static_cast<zk_float32>(static_cast<zk_int64>(TickToMilliseconds(t)) % last) / 1000.0f;
}

// Wraps the time if cyclic, locates the key, then blends. The empty check must come first, because
// LocateKey reads ticks[0] without asking.
template <class V>
V FXKeyList<V>::Read(FXInterpolation interpolation, bool cyclic, FXTick t) const {
    using FXSequenceParamsDetail::FromReal;
    if (count <= 0) return V(0);
    if (cyclic) t = WrapKeyTick(ticks, count, t);
    const FXKeySpot spot = LocateKey(ticks, count, interpolation, t);
    const zk_int32 i = spot.index;
    if (!spot.blend) return values[i];
    zk_float32 x = spot.x;
    // Cubic lists hold 3 * count values: the key values first, then one pair of shape values per
    // key. With 3 keys, the interval starting at key 1 uses values[5] and values[6].
    if (interpolation == FXInterpolation::kCubic)
        x = EasedFraction(static_cast<zk_float32>(values[count + 2 * i]),
                          static_cast<zk_float32>(values[count + 2 * i + 1]), x);
    // The blend runs in floats even for integers, and the result is truncated: keys 10 and 13 at x
    // = 0.5 give 11.5, stored as 11.
    return FromReal<V>((1.0f - x) * static_cast<zk_float32>(values[i]) + x * static_cast<zk_float32>(values[i + 1]));
}

// Looks at the first count entries only, so the shape pairs of a cubic list do not pass for key
// values. Min does the same.
template <class V>
V FXKeyList<V>::Max() const {
    if (count <= 0) return V(0);
    V best = values[0];
    for (zk_int32 i = 1; i < count; ++i)
        if (values[i] > best) best = values[i];
    return best;
}

template <class V>
V FXKeyList<V>::Min() const {
    if (count <= 0) return V(0);
    V best = values[0];
    for (zk_int32 i = 1; i < count; ++i)
        if (values[i] < best) best = values[i];
    return best;
}

// Free is told the block sizes, so they must be worked out from the same count and the same factor
// of 3 that SetKeyCount used. For that reason count is reset last, after both blocks have gone
// back.
template <class Family, FXInterpolation Interp, bool Cyclic>
void FXKeyListSequenceT<Family, Interp, Cyclic>::ReleaseKeys() {
    const zk_size_t n = static_cast<zk_size_t>(m_keys.count > 0 ? m_keys.count : 0);
    const zk_size_t values = Interp == FXInterpolation::kCubic ? 3 * n : n;
    GetParameterAllocator()->Free(m_keys.ticks, n * sizeof(FXTick), alignof(FXTick));
    GetParameterAllocator()->Free(m_keys.values, values * sizeof(Value), alignof(Value));
    m_keys.ticks = nullptr;
    m_keys.values = nullptr;
    m_keys.count = 0;
}

// Makes room for count keys, discarding the old ones. The old keys go first, so every false return
// leaves an empty list. The allocator argument is ignored: memory comes from the parameter
// allocator, which is also where ReleaseKeys returns it.
template <class Family, FXInterpolation Interp, bool Cyclic>
bool FXKeyListSequenceT<Family, Interp, Cyclic>::SetKeyCount(zk_int32 count, ZKKR::ZKAllocator*) {
    ReleaseKeys();
    if (count < 0 || count > kMaxKeys) return false;
    if (count == 0) return true;
    const zk_size_t n = static_cast<zk_size_t>(count);
    const zk_size_t values = Interp == FXInterpolation::kCubic ? 3 * n : n;
    auto* ticks = static_cast<FXTick*>(GetParameterAllocator()->Allocate(n * sizeof(FXTick), alignof(FXTick)));
    auto* vals = static_cast<Value*>(GetParameterAllocator()->Allocate(values * sizeof(Value), alignof(Value)));
    // Either allocation can fail alone, so both are handed back, and m_keys is not touched until
    // both have succeeded.
    if (ticks == nullptr || vals == nullptr) {
        GetParameterAllocator()->Free(ticks, n * sizeof(FXTick), alignof(FXTick));
        GetParameterAllocator()->Free(vals, values * sizeof(Value), alignof(Value));
        return false;
    }
    // Until the caller fills them, all keys sit at tick 0 with value 0, so a list read early gives
    // zero and not stray memory.
    std::memset(ticks, 0, n * sizeof(FXTick));
    std::memset(vals, 0, values * sizeof(Value));
    m_keys.ticks = ticks;
    m_keys.values = vals;
    m_keys.count = count;
    return true;
}

template <class Family, FXInterpolation Interp, bool Cyclic>
bool FXKeyListSequenceT<Family, Interp, Cyclic>::CopyTo(FXParam* destination, ZKKR::ZKAllocator* allocator) const {
    // Copying onto itself has to be refused: SetKeyCount would release the very keys about to be
    // read. The class check makes the static_cast below valid.
    if (destination == nullptr || destination == this ||
        !ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass()))
        return false;
    auto* to = static_cast<FXKeyListSequenceT*>(destination);
    if (!to->SetKeyCount(m_keys.count, allocator)) return false;
    // The shape pairs behind the key values travel with them, hence the factor of 3.
    const zk_int32 values = Interp == FXInterpolation::kCubic ? 3 * m_keys.count : m_keys.count;
    // Last to first, as the loader's copies run.
    for (zk_int32 i = m_keys.count - 1; i >= 0; --i) to->m_keys.ticks[i] = m_keys.ticks[i];
    for (zk_int32 i = values - 1; i >= 0; --i) to->m_keys.values[i] = m_keys.values[i];
    return true;
}

// A single key shrinks to a constant: 4 bytes, or none if it is zero. Otherwise there is one count
// word plus a tick and a value per key, and two more floats per key for cubic: 3 linear keys take
// 28 bytes, 3 cubic keys 52.
template <class Family, FXInterpolation Interp, bool Cyclic>
zk_uint32 FXKeyListSequenceT<Family, Interp, Cyclic>::GetCurveDataSize(zk_int32) const {
    const zk_int32 n = m_keys.count;
    if (n <= 0) return 0;
    if (n == 1) return m_keys.values[0] != Value(0) ? 4u : 0u;
    return static_cast<zk_uint32>(n) * (Interp == FXInterpolation::kCubic ? 16u : 8u) + 4u;
}

template <class Family, FXInterpolation Interp, bool Cyclic>
bool FXKeyListSequenceT<Family, Interp, Cyclic>::WriteCurve(void*, FXParamRecord* record, zk_float32** dataCursor,
                                                            zk_float32**, zk_int32*, zk_int32) const {
    using namespace FXSequenceParamsDetail;
    const zk_int32 n = m_keys.count;
    // One key cannot vary, so it becomes a constant record, and an empty list becomes the zero
    // record.
    if (n <= 1) return WriteConstant(record, dataCursor, n == 1 ? static_cast<zk_float32>(m_keys.values[0]) : 0.0f);
    if (record == nullptr || dataCursor == nullptr || *dataCursor == nullptr) return false;
    if (!SetRecordData(record, *dataCursor)) return false;
    zk_uint32 type = Interp == FXInterpolation::kStep ? kCurveStep
                     : Interp == FXInterpolation::kLinear ? kCurveLinear
                                                          : kCurveCubic;
    // Cyclic forms sit at a fixed distance above the plain ones, so the curve type constants must
    // keep that spacing.
    if (Cyclic) type += kCurveStepCyclic;
    record->type = type;
    zk_float32* cursor = *dataCursor;
    WriteWord(cursor, n);
    for (zk_int32 i = 0; i < n; ++i) *cursor++ = m_keys.ticks[i];
    for (zk_int32 i = 0; i < n; ++i) *cursor++ = static_cast<zk_float32>(m_keys.values[i]);
    // In memory the shape values lie in pairs per key; the record wants all the first ones, then
    // all the second ones.
    if (Interp == FXInterpolation::kCubic) {
        for (zk_int32 i = 0; i < n; ++i) *cursor++ = static_cast<zk_float32>(m_keys.values[n + 2 * i]);
        for (zk_int32 i = 0; i < n; ++i) *cursor++ = static_cast<zk_float32>(m_keys.values[n + 2 * i + 1]);
    }
    *dataCursor = cursor;
    return true;
}

// Looks up a float input by key. A constant set in the manager hides the root's own key values;
// among those, the first match wins. An unknown key or an absent root reads as 0, so callers
// cannot tell a missing input from a zero one.
zk_float32 ReadRuntimeInput(const FXEffectInstance* context, zk_uint32 key) {
    if (context == nullptr || context->root == nullptr) return 0.0f;
    const FXObjectRoot* root = context->root;
    zk_float32 constant = 0.0f;
    if (root->manager != nullptr && root->manager->GetConstant(key, &constant)) return constant;
    for (zk_int32 i = 0; i < root->keyValueCount && root->keyValues != nullptr; ++i) {
        if (static_cast<zk_uint32>(root->keyValues[i].key) == key) {
            zk_float32 value;
            // The entry stores the float's bits, so they are copied across and not converted as a
            // number.
            std::memcpy(&value, &root->keyValues[i].value, sizeof(value));
            return value;
        }
    }
    return 0.0f;
}

// The key list is read at the runtime input, not at tick; tick is only passed on to the scale
// sequence. A plain value of 6 with a scale of -2 gives -12.
template <class Base>
typename FXRuntimeSequenceT<Base>::Value FXRuntimeSequenceT<Base>::GetValue(const FXEffectInstance* context,
                                                                          FXTick tick) const {
    if (HasForeignScale()) return Value(0);
    const Value value = this->ReadPlain(ReadRuntimeInput(context, m_key));
    const Family* scaleSequence = GetScale();
    if (scaleSequence == nullptr) return value;
    FXSequenceDepthGuard guard;
    // Past the depth limit the scale is left out and the plain value stands, so a looping scale
    // chain still ends with a usable number.
    if (guard.Exceeded()) return value;
    const Value scale = scaleSequence->GetValue(context, tick);
    return FXSequenceParamsDetail::Product(value, scale);
}

// Largest or smallest value the scaled sequence can take, judged from the bounds of the keys and
// of the scale.
template <class Base>
typename FXRuntimeSequenceT<Base>::Value FXRuntimeSequenceT<Base>::Bound(const FXEffectInstance* context,
                                                                        bool largest) const {
    using FXSequenceParamsDetail::Product;
    if (HasForeignScale()) return Value(0);
    const Value selfMax = Base::GetMaxValue(context);
    const Value selfMin = Base::GetMinValue(context);
    const Family* scale = GetScale();
    if (scale == nullptr) return largest ? selfMax : selfMin;
    FXSequenceDepthGuard guard;
    if (guard.Exceeded()) return largest ? selfMax : selfMin;
    const Value childMax = scale->GetMaxValue(context);
    const Value childMin = scale->GetMinValue(context);
    // Negative factors can turn the order round, so all four corner products are compared. Bounds
    // of -2 to 3 times -4 to 5 give 15, -12, -10 and 8: the maximum is 15 and the minimum -12,
    // which is neither max times max nor min times min.
    const Value candidates[4] = {Product(selfMax, childMax), Product(selfMax, childMin), Product(selfMin, childMax),
                                 Product(selfMin, childMin)};
    Value best = candidates[0];
    for (const Value c : candidates)
        if (largest ? c > best : c < best) best = c;
    return best;
}

template <class Base>
zk_uint32 FXRuntimeSequenceT<Base>::GetCurveDataSize(zk_int32 component) const {
    FXSequenceDepthGuard guard;
    if (guard.Exceeded() || HasForeignScale()) return 0;
    return FXParameterUtility::GetRuntimeRecordSize(this->GetKeys().count, GetScale(), component);
}

// Adds up the separate runtime curves of this sequence and its chain of scales, and counts them in
// counter if given. Each has a 4-byte word and 8 bytes per key: 3 keys scaled by a runtime
// sequence of 2 keys make 28 + 20 = 48 bytes and raise the counter by 2. A single key still gets a
// curve here, since it is not reduced to a constant.
template <class Base>
zk_uint32 FXRuntimeSequenceT<Base>::GetRuntimeCurveDataSize(zk_int32* counter, zk_uint32 unused) const {
    const zk_int32 n = this->GetKeys().count;
    if (n < 1 || HasForeignScale()) return 0;
    FXSequenceDepthGuard guard;
    if (guard.Exceeded()) return 0;
    if (counter != nullptr) ++*counter;
    zk_uint32 size = static_cast<zk_uint32>(n) * 8u + 4u;
    if (const Family* scale = GetScale()) size += scale->GetRuntimeCurveDataSize(counter, unused);
    return size;
}

// Writes in two places: the keys go to the block's runtime curves through curveCursor, and the
// record with its data goes through dataCursor.
template <class Base>
bool FXRuntimeSequenceT<Base>::WriteCurve(void* block, FXParamRecord* record, zk_float32** dataCursor,
                                          zk_float32** curveCursor, zk_int32* curveCounter,
                                          zk_int32 component) const {
    using namespace FXSequenceParamsDetail;
    const FXKeyList<Value>& keys = this->GetKeys();
    if (HasForeignScale()) return false;
    if (keys.count <= 0) return WriteConstant(record, dataCursor, 0.0f);
    if (record == nullptr || dataCursor == nullptr || *dataCursor == nullptr) return false;
    FXSequenceDepthGuard guard;
    if (guard.Exceeded()) return false;
    zk_int32 index = 0;
    // The curve has to be appended first, because the record refers to it by the index returned
    // here.
    zk_float32* curve =
        FXParameterUtility::AppendRuntimeCurve(block, curveCursor, curveCounter, m_key, keys.count, &index);
    if (curve == nullptr) return false;
    // All ticks come first, then all values: with 3 keys, curve[0] to curve[2] are ticks and
    // curve[3] to curve[5] are values.
    for (zk_int32 i = 0; i < keys.count; ++i) curve[i] = keys.ticks[i];
    for (zk_int32 i = 0; i < keys.count; ++i) curve[keys.count + i] = static_cast<zk_float32>(keys.values[i]);
    return FXParameterUtility::WriteRuntimeRecord(index, GetScale(), block, record, dataCursor, curveCursor,
                                                  curveCounter, component);
}

template <class Family>
typename Family::Value FXRandomSingleSequenceT<Family>::GetValue(const FXEffectInstance*, FXTick) const {
    // Equal bounds return without a draw, so the random generator does not move on and later draws
    // are unaffected.
    if (m_min == m_max) return m_min;
    if constexpr (Family::kInteger) {
        // Bounds given the wrong way round are swapped rather than wrapped.
        const zk_int32 lo = m_min < m_max ? m_min : m_max;
        const zk_int32 hi = m_min < m_max ? m_max : m_min;
        return static_cast<zk_int32>(
            FXParamRandomGenerator::NextInRange(static_cast<zk_uint32>(lo), static_cast<zk_uint32>(hi)));
    } else {
        return FXParamRandomGenerator::GetFloatRange(m_min, m_max);
    }
}

// Stores the range as 1, the minimum and the width: bounds 2 and 5 give 1, 2, 3. Integer widths
// are taken in 64 bits, because bounds such as -2000000000 and 2000000000 lie further apart than
// 32 bits can hold. Equal bounds need no range and become a constant.
template <class Family>
bool FXRandomSingleSequenceT<Family>::WriteCurve(void*, FXParamRecord* record, zk_float32** dataCursor, zk_float32**,
                                                 zk_int32*, zk_int32) const {
    using namespace FXSequenceParamsDetail;
    const zk_float32 lo = static_cast<zk_float32>(m_min);
    const zk_float32 hi = static_cast<zk_float32>(m_max);
    if (m_min == m_max) return WriteConstant(record, dataCursor, lo);
    if (record == nullptr || dataCursor == nullptr || *dataCursor == nullptr) return false;
    if (!SetRecordData(record, *dataCursor)) return false;
    record->type = kCurveRandomRange;
    zk_float32* cursor = *dataCursor;
    *cursor++ = 1.0f;
    *cursor++ = lo;
    // Integer ends: the difference is taken before it becomes a float.
    if constexpr (Family::kInteger)
        *cursor++ = static_cast<zk_float32>(static_cast<zk_int64>(m_max) - static_cast<zk_int64>(m_min));
    else
        *cursor++ = hi - lo;
    *dataCursor = cursor;
    return true;
}

// Size of another parameter's curve once this range is attached to it. The extra 8 bytes are
// reserved only when the bounds differ and must cover what WriteCurveOf adds.
template <class Family>
zk_uint32 FXRandomSingleSequenceT<Family>::GetCurveDataSizeOf(const FXParam* other, zk_int32 component) const {
    const zk_uint32 size = other != nullptr ? other->GetCurveDataSize(component) : 0;
    if (size == 0) return 0;
    return m_min != m_max ? size + 8 : size;
}

template <class Family>
bool FXRandomSingleSequenceT<Family>::WriteCurveOf(void* block, FXParamRecord* record, zk_float32** dataCursor,
                                                   zk_float32** curveCursor, zk_int32* curveCounter, zk_int32 component,
                                                   const FXParam* other) const {
    // The other curve is written first because the range is attached to its finished record, with
    // its data placed where the cursor then stands.
    if (other == nullptr || !other->WriteCurve(block, record, dataCursor, curveCursor, curveCounter, component))
        return false;
    return FXParameterUtility::AttachRandomRange(record, dataCursor, m_min, m_max);
}

template <class Family>
FXParam* FXRandomSequenceBaseT<Family>::Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* allocator,
                                                    zk_uint8 flag) const {
    // Nothing to vary: no instance.
    if (m_base == nullptr) return nullptr;
    // The new object belongs to this method until the copy succeeds, so a failed copy deletes it.
    FXParam* made = this->NewOfKind();
    if (made != nullptr && !CopyWith(made, true, context, allocator, flag)) {
        delete made;
        return nullptr;
    }
    return made;
}

template <class Family>
bool FXRandomSequenceBaseT<Family>::CopyTo(FXParam* destination, ZKKR::ZKAllocator* allocator) const {
    return CopyWith(destination, false, nullptr, allocator, 0);
}

// Shared by Instantiate and CopyTo. The first instantiates the base against context, the second
// duplicates it without one. A sequence without a base copies as one without a base.
template <class Family>
bool FXRandomSequenceBaseT<Family>::CopyWith(FXParam* destination, bool instantiate,
                                             const FXEffectInstance* context, ZKKR::ZKAllocator* allocator,
                                             zk_uint8 flag) const {
    if (destination == nullptr || destination == this ||
        !ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass()))
        return false;
    FXSequenceDepthGuard guard;
    if (guard.Exceeded()) return false;
    // The base is copied whatever its class, so the copy varies what the original varies.
    FXParam* base = nullptr;
    if (m_base != nullptr) {
        base = instantiate ? m_base->Instantiate(context, allocator, flag) : DuplicateParam(m_base, allocator);
        // A base that could not be made ends the copy before Set is called, so the destination
        // keeps what it had.
        if (base == nullptr) return false;
    }
    static_cast<FXRandomSequenceBaseT*>(destination)->Set(base, m_ratio);
    return true;
}

// Lets the base write its own record, then extends it with two floats, 1 - ratio and 2 * ratio:
// the low end and the width of the factor GetValue draws. A ratio of 0.25 gives 0.75 and 0.5, so
// 0.75 to 1.25. They must follow the base's data directly, which is why the base writes first.
template <class Family>
bool FXRandomSequenceBaseT<Family>::WriteCurve(void* block, FXParamRecord* record, zk_float32** dataCursor,
                                               zk_float32** curveCursor, zk_int32* curveCounter, zk_int32 component) const {
    const Family* inner = GetBase();
    if (inner == nullptr || record == nullptr || dataCursor == nullptr) return false;
    if (!inner->WriteCurve(block, record, dataCursor, curveCursor, curveCounter, component)) return false;
    // Varying by nothing, or varying a zero, changes no value, so the base's record stands as it
    // is.
    if (m_ratio == 0.0f || record->type == kCurveZero) return true;
    // The wrapped kind comes from effect data (a random base inside a random base, say): a record
    // this wrapper cannot extend refuses the write instead of stopping the game.
    if (record->type > kCurveConstant || record->type % 4 != 0) return false;
    // The varied form of a curve type is the plain type plus 1, so a constant, 24, becomes 25. A
    // type that is not a multiple of 4 has no such form and was refused above.
    record->type += 1;
    zk_float32* cursor = *dataCursor;
    *cursor++ = 1.0f - m_ratio;
    *cursor++ = 2.0f * m_ratio;
    *dataCursor = cursor;
    return true;
}

// Draws a value around the base's value, from 1 - ratio to 1 + ratio times it. No base, or too
// deep a nesting, gives 0, and a ratio of 0 returns the base value without a draw.
template <class Family>
typename Family::Value FXRandomSequenceBaseT<Family>::GetValue(const FXEffectInstance* context, FXTick tick) const {
    const Family* inner = GetBase();
    if (inner == nullptr) return Value(0);
    FXSequenceDepthGuard guard;
    if (guard.Exceeded()) return Value(0);
    const zk_float32 r = m_ratio;
    if constexpr (std::is_same_v<Family, FXTickSequenceParam>) {
        // Ticks draw before the base is read (the base may draw too: the order shows).
        const zk_float32 factor = r == 0.0f ? 1.0f : 1.0f + FXParamRandomGenerator::GetFloatRange(-r, r);
        return inner->GetValue(context, tick) * factor;
    }
    const Value v = inner->GetValue(context, tick);
    if constexpr (Family::kInteger) {
        // The bounds are worked out in doubles, which hold any 32-bit integer exactly, then
        // truncated: 10 with ratio 0.25 gives 7.5 and 12.5, so 7 and 12. For -10 they come out as
        // -7 and -12 and are swapped below.
        zk_int32 lo = SaturateToInt(static_cast<zk_float64>(v) * (1.0 - r));
        zk_int32 hi = SaturateToInt(static_cast<zk_float64>(v) * (1.0 + r));
        if (r == 0.0f) return lo;
        // Negative base values (or ratios) give the bounds the wrong way round.
        if (hi < lo) {
            const zk_int32 t = lo;
            lo = hi;
            hi = t;
        }
        return static_cast<zk_int32>(
            FXParamRandomGenerator::NextInRange(static_cast<zk_uint32>(lo), static_cast<zk_uint32>(hi)));
    } else {
        if (r == 0.0f) return v;
        return v * (1.0f + FXParamRandomGenerator::GetFloatRange(-r, r));
    }
}

template <class Family>
typename Family::Value FXRandomSequenceBaseT<Family>::GetMaxValue(const FXEffectInstance* context) const {
    const Family* inner = GetBase();
    if (inner == nullptr) return Value(0);
    FXSequenceDepthGuard guard;
    if (guard.Exceeded()) return Value(0);
    // The sign of the ratio does not matter here: a base maximum of 10 gives 12.5 for 0.25 and for
    // -0.25, or 12 for integers.
    return FXSequenceParamsDetail::FromReal<Value>(static_cast<zk_float64>(inner->GetMaxValue(context)) *
                                                   (1.0 + std::fabs(m_ratio)));
}

template <class Family>
typename Family::Value FXRandomSequenceBaseT<Family>::GetMinValue(const FXEffectInstance* context) const {
    const Family* inner = GetBase();
    if (inner == nullptr) return Value(0);
    FXSequenceDepthGuard guard;
    if (guard.Exceeded()) return Value(0);
    return FXSequenceParamsDetail::FromReal<Value>(static_cast<zk_float64>(inner->GetMinValue(context)) *
                                                   (1.0 - std::fabs(m_ratio)));
}

// Takes a single step and may return another reference; Resolve follows the rest.
template <class Family>
FXParam* FXSequenceRefT<Family>::ResolveStep(const FXEffectInstance* context) const {
    return LookUpParam(context, m_source, static_cast<zk_int16>(m_index));
}

template <class Family>
FXParam* FXSequenceRefT<Family>::Resolve(const FXEffectInstance* context) const {
    // Later steps also start from context, and the cast comes last, so references in between may
    // be of any family as long as the end of the chain is a Family.
    return CastParam<Family>(FollowReferences(ResolveStep(context), context));
}

// The member bodies above are visible only in this source, so other sources can link only the
// combinations listed here. A new family, interpolation or runtime base needs its own line.
template struct FXKeyList<zk_int32>;
template struct FXKeyList<zk_float32>;
template class FXKeyListSequenceT<FXIntSequenceParam, FXInterpolation::kStep, false>;
template class FXKeyListSequenceT<FXIntSequenceParam, FXInterpolation::kStep, true>;
template class FXKeyListSequenceT<FXIntSequenceParam, FXInterpolation::kLinear, false>;
template class FXKeyListSequenceT<FXIntSequenceParam, FXInterpolation::kLinear, true>;
template class FXKeyListSequenceT<FXFloatSequenceParam, FXInterpolation::kStep, false>;
template class FXKeyListSequenceT<FXFloatSequenceParam, FXInterpolation::kStep, true>;
template class FXKeyListSequenceT<FXFloatSequenceParam, FXInterpolation::kLinear, false>;
template class FXKeyListSequenceT<FXFloatSequenceParam, FXInterpolation::kLinear, true>;
template class FXKeyListSequenceT<FXFloatSequenceParam, FXInterpolation::kCubic, false>;
template class FXKeyListSequenceT<FXFloatSequenceParam, FXInterpolation::kCubic, true>;
template class FXKeyListSequenceT<FXTickSequenceParam, FXInterpolation::kStep, false>;
template class FXKeyListSequenceT<FXTickSequenceParam, FXInterpolation::kLinear, false>;
template class FXRuntimeSequenceT<FXIntSequenceParamReal>;
template class FXRuntimeSequenceT<FXIntLinearSequenceParamReal>;
template class FXRuntimeSequenceT<FXFloatSequenceParamReal>;
template class FXRuntimeSequenceT<FXFloatLinearSequenceParamReal>;
template class FXRuntimeSequenceT<FXTickSequenceParamReal>;
template class FXRuntimeSequenceT<FXTickLinearSequenceParamReal>;
template class FXRandomSingleSequenceT<FXIntSequenceParam>;
template class FXRandomSingleSequenceT<FXFloatSequenceParam>;
template class FXRandomSingleSequenceT<FXTickSequenceParam>;
template class FXRandomSequenceBaseT<FXIntSequenceParam>;
template class FXRandomSequenceBaseT<FXFloatSequenceParam>;
template class FXRandomSequenceBaseT<FXTickSequenceParam>;
template class FXSequenceRefT<FXIntSequenceParam>;
template class FXSequenceRefT<FXFloatSequenceParam>;
template class FXSequenceRefT<FXTickSequenceParam>;

}  // namespace FFX
