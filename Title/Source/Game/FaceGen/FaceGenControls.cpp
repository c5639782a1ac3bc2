/*
 * Reads and edits a face's coefficient vectors through controls, each of which is a direction in
 * coefficient space. A reading is a dot product with the direction, and a setter adds just enough
 * of the direction to move that reading to the wanted value. Resolve and ResolveLinear check the
 * shapes first, so the arithmetic after them indexes without further tests. The setters write to
 * the same storage their view points at, so they work out the whole change from the old
 * coefficients before writing. Unusable data reads as 0.
 */
#include "Title/Source/Game/FaceGen/FaceGenControls.h"

#include <cmath>

#include "Title/Source/Game/FaceGen/FaceGenSam.h"

namespace FaceGenControlsDetail {

using namespace FaceGenControls;

// The coefficient list each kind works on.
constexpr zk_uint32 kKindList[kFaceGenKindCount] = {kFaceGenGeometrySymmetric, kFaceGenTextureSymmetric};

// The stored count and rows times columns must both agree, as the loops index the values flat; the
// cast keeps the product from wrapping at 32 bits.
bool HasCount(const FaceGenMatrix& matrix, zk_size_t count) {
    return matrix.GetCount() == count && static_cast<zk_size_t>(matrix.rows) * matrix.columns == count;
}

// Summed in index order in single precision, as the matrix product does.
float Dot(const float* a, const float* b, zk_size_t count) {
    float sum = 0.0f;
    for (zk_size_t i = 0; i < count; ++i) sum += a[i] * b[i];
    return sum;
}

void AddScaled(float* c, float scale, const float* d, zk_size_t count) {
    for (zk_size_t i = 0; i < count; ++i) c[i] += scale * d[i];
}

// What the attribute and caricature operations of one group and kind read, checked for shape.
struct GroupView {
    const FaceGenMatrix* coefficients = nullptr;
    zk_size_t count = 0;
    const FaceGenAttributeControl* attributes[kFaceGenAttributeCount] = {nullptr, nullptr};
    const FaceGenMatrix* mean = nullptr;
    const FaceGenMatrix* matrix = nullptr;
    const FaceGenMatrix* orthonormal[kFaceGenAttributeCount] = {nullptr, nullptr};
    const float* inverseGram = nullptr;
};

// Fills the view with pointers into the set and its control data, so it is good only while those
// stay in place. With n coefficients in one column, the mean, both attribute directions and both
// orthonormal vectors must hold n values and the matrix n * n. On false the view may be partly
// filled and must not be used.
bool Resolve(const FaceGenCoefficients& set, zk_uint32 group, zk_uint32 kind, GroupView& view) {
    if (!StatisticsUsable(set) || group >= kFaceGenGroupCount || kind >= kFaceGenKindCount) return false;
    const FaceGenCtlStats& stats = set.ctlData->stats;
    view.coefficients = &set.coefficients[kKindList[kind]];
    view.count = view.coefficients->GetCount();
    if (view.count == 0 || view.coefficients->columns != 1) return false;
    const FaceGenDistribution& distribution = stats.groups[group];
    view.mean = kind == kGeometry ? &distribution.geometryMean : &distribution.textureMean;
    view.matrix = kind == kGeometry ? &distribution.geometryMatrix : &distribution.textureMatrix;
    if (!HasCount(*view.mean, view.count) || !HasCount(*view.matrix, view.count * view.count)) return false;
    for (zk_uint32 j = 0; j < kFaceGenAttributeCount; ++j) {
        view.attributes[j] = &stats.attributes[group][j][kind];
        view.orthonormal[j] = &stats.orthonormal[group][kind][j];
        if (!HasCount(view.attributes[j]->direction, view.count) || !HasCount(*view.orthonormal[j], view.count)) {
            return false;
        }
    }
    view.inverseGram = stats.inverseGram[group][kind];
    return true;
}

float Attribute(const GroupView& view, zk_uint32 attribute) {
    const FaceGenAttributeControl& control = *view.attributes[attribute];
    return Dot(control.direction.values.data(), view.coefficients->values.data(), view.count) + control.offset;
}

// dev = c - mean.
FaceGenList<float> Deviation(const GroupView& view) {
    FaceGenList<float> dev;
    dev.resize(view.count);
    for (zk_size_t i = 0; i < view.count; ++i) dev[i] = view.coefficients->values[i] - view.mean->values[i];
    return dev;
}

float Caricature(const GroupView& view) {
    const zk_size_t n = view.count;
    // The divisor below is the root of n - 2, which would be zero at n = 2 and would wrap, being
    // unsigned, for less.
    if (n <= 2) return 0.0f;
    FaceGenList<float> dev = Deviation(view);
    for (const FaceGenMatrix* u : view.orthonormal) {
        // Takes out the part of the deviation along each orthonormal vector, so what is left is
        // independent of those two directions.
        const float s = Dot(u->values.data(), dev.data(), n);
        AddScaled(dev.data(), -s, u->values.data(), n);
    }
    // |M x dev|, the squares summed in double precision.
    double squares = 0.0;
    for (zk_size_t row = 0; row < n; ++row) {
        const float r = Dot(view.matrix->values.data() + row * n, dev.data(), n);
        squares += static_cast<double>(r) * r;
    }
    // The length is scaled by the dimensions left once two directions are removed: with n = 6, a
    // length of 3 gives 3 / 2 = 1.5.
    return std::sqrt(static_cast<float>(squares)) / std::sqrt(static_cast<float>(n - 2));
}

// The direction of a linear control and the vector it works on, or false.
bool ResolveLinear(const FaceGenCoefficients& set, zk_uint32 list, zk_uint32 index, const float*& direction,
                   zk_size_t& count) {
    if (!ControlsUsable(set) || list >= kFaceGenCoefficientListCount) return false;
    const FaceGenList<FaceGenLinearControl>& controls = set.ctlData->controls[list];
    if (index >= controls.size()) return false;
    count = set.coefficients[list].GetCount();
    const FaceGenMatrix& d = controls[index].direction;
    if (count == 0 || !HasCount(d, count)) return false;
    direction = d.values.data();
    return true;
}

// A NaN fails both comparisons and comes back unchanged.
float Clamp(float value, float low, float high) {
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}

}  // namespace FaceGenControlsDetail

namespace FaceGenControls {

bool ControlsUsable(const FaceGenCoefficients& set) {
    return set.ctlData != nullptr && set.ctlData->AreControlsUsable();
}

bool StatisticsUsable(const FaceGenCoefficients& set) {
    return set.ctlData != nullptr && set.ctlData->AreStatisticsUsable();
}

float GetLinearControl(const FaceGenCoefficients& set, zk_uint32 list, zk_uint32 index) {
    const float* d = nullptr;
    zk_size_t n = 0;
    if (!FaceGenControlsDetail::ResolveLinear(set, list, index, d, n)) return 0.0f;
    return FaceGenControlsDetail::Dot(d, set.coefficients[list].values.data(), n);
}

bool SetLinearControl(FaceGenCoefficients& set, zk_uint32 list, zk_uint32 index, float value) {
    const float* d = nullptr;
    zk_size_t n = 0;
    if (!FaceGenControlsDetail::ResolveLinear(set, list, index, d, n)) return false;
    float* c = set.coefficients[list].values.data();
    // The new reading equals the value when the direction has unit length. With d = (0.6, 0.8) and
    // c = (1, 2) the reading is 2.2; asking for 3 adds 0.8 * d, giving (1.48, 2.64), which reads
    // 3.
    FaceGenControlsDetail::AddScaled(c, value - FaceGenControlsDetail::Dot(d, c, n), d, n);
    return true;
}

float GetAttribute(const FaceGenCoefficients& set, zk_uint32 group, zk_uint32 attribute, zk_uint32 kind) {
    FaceGenControlsDetail::GroupView view;
    if (attribute >= kFaceGenAttributeCount || !FaceGenControlsDetail::Resolve(set, group, kind, view)) return 0.0f;
    return FaceGenControlsDetail::Attribute(view, attribute);
}

// Moves both attributes at once, because their directions may overlap and stepping along one can
// disturb the other. Does nothing, and reports nothing, when the view cannot be resolved.
void SetAttributes(FaceGenCoefficients& set, zk_uint32 group, zk_uint32 kind, float target0, float target1) {
    using namespace FaceGenControlsDetail;
    GroupView view;
    if (!Resolve(set, group, kind, view)) return;
    const float delta0 = Clamp(target0, kAttribute0Min, kAttribute0Max) - Attribute(view, 0);
    const float delta1 = Clamp(target1, kAttribute1Min, kAttribute1Max) - Attribute(view, 1);
    const float* m = view.inverseGram;
    // Solves a 2 x 2 system for the two step lengths, m being the row-major inverse of the
    // directions' mutual dot products. If those are (2, 1; 1, 2), the deltas 3 and 0 give a = (2,
    // -1): attribute 0 changes by 2 * 2 - 1 = 3 and attribute 1 by 2 * 1 - 2 = 0.
    const float a[2] = {m[0] * delta0 + m[1] * delta1, m[2] * delta0 + m[3] * delta1};
    for (zk_uint32 j = 0; j < kFaceGenAttributeCount; ++j) {
        AddScaled(set.coefficients[kKindList[kind]].values.data(), a[j], view.attributes[j]->direction.values.data(),
                  view.count);
    }
}

bool SetAttribute0(FaceGenCoefficients& set, zk_uint32 group, zk_uint32 kind, float value) {
    if (!ControlsUsable(set)) return false;
    // Passing the other attribute's present value makes its delta zero, so it holds still, unless
    // it lies outside its own range, where the clamp pulls it to the limit.
    SetAttributes(set, group, kind, value, GetAttribute(set, group, 1, kind));
    return true;
}

bool SetAttribute1(FaceGenCoefficients& set, zk_uint32 group, zk_uint32 kind, float value) {
    if (!ControlsUsable(set)) return false;
    SetAttributes(set, group, kind, GetAttribute(set, group, 0, kind), value);
    return true;
}

float GetCaricature(const FaceGenCoefficients& set, zk_uint32 group, zk_uint32 kind) {
    FaceGenControlsDetail::GroupView view;
    if (!FaceGenControlsDetail::Resolve(set, group, kind, view)) return 0.0f;
    return FaceGenControlsDetail::Caricature(view);
}

// Scales only the part of the deviation that Caricature measures. That measure grows in proportion
// to the part's length, so one multiplication reaches the target. True means the controls were
// usable, not that the coefficients changed.
bool SetCaricature(FaceGenCoefficients& set, zk_uint32 group, zk_uint32 kind, float value) {
    using namespace FaceGenControlsDetail;
    if (!ControlsUsable(set)) return false;
    // Stored ahead of the shape check, so the group is remembered even when the coefficients are
    // then left alone.
    set.currentGroup = group;
    const float target = value < kMinCaricature ? kMinCaricature : value;
    GroupView view;
    if (!Resolve(set, group, kind, view)) return true;
    const zk_size_t n = view.count;
    const FaceGenList<float> dev = Deviation(view);
    // The attribute part of the deviation, from the unreduced deviation.
    FaceGenList<float> attributePart;
    attributePart.assign(n, 0.0f);
    for (const FaceGenMatrix* u : view.orthonormal) {
        AddScaled(attributePart.data(), Dot(u->values.data(), dev.data(), n), u->values.data(), n);
    }
    const float current = Caricature(view);
    // With nothing left outside the attribute part there is no direction to scale, and the
    // division would be by zero; written this way the test also stops a NaN.
    if (!(current > 0.0f)) return true;
    const float scale = target / current;
    float* c = set.coefficients[kKindList[kind]].values.data();
    for (zk_size_t i = 0; i < n; ++i) {
        // The mean and the attribute part go back unscaled and only the remainder is stretched: a
        // current value of 0.5 and a target of 1 give a scale of 2, doubling the remainder.
        c[i] = view.mean->values[i] + attributePart[i] + scale * (dev[i] - attributePart[i]);
    }
    return true;
}

// All lists are compared before the first is written, so a mismatch in any of them leaves the set
// untouched. Only the values are copied; the set keeps its own control data and current group.
bool ReplaceCoefficients(FaceGenCoefficients& set, const FaceGenCoefficients& source) {
    if (!ControlsUsable(set)) return false;
    for (zk_uint32 list = 0; list < kFaceGenCoefficientListCount; ++list) {
        const FaceGenMatrix& from = source.coefficients[list];
        const FaceGenMatrix& to = set.coefficients[list];
        if (from.rows != to.rows || from.columns != to.columns || from.GetCount() != to.GetCount()) return false;
    }
    for (zk_uint32 list = 0; list < kFaceGenCoefficientListCount; ++list) {
        set.coefficients[list].values.assign(source.coefficients[list].values.begin(),
                                             source.coefficients[list].values.end());
    }
    return true;
}

}  // namespace FaceGenControls
