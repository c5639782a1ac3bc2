// The controls a face is edited through, over its coefficient set: the labelled linear controls
// of the CTL file, two attribute controls per population group for shape and texture, and the
// caricature, the distance of the face from its group's mean outside the attribute directions.
// Getters read a control from the coefficients; setters rewrite the coefficients so the control
// takes the value.
//
// Readiness: the controls are usable while the set has control data with both identifiers
// non-zero; the statistics additionally need their loaded flag. Every operation checks that first
// and then does nothing (0 or false). Shapes read from the file are checked as well: a direction,
// mean or matrix whose size does not match the coefficient vector it works on counts as not
// usable, so no operation ever indexes outside a list.
//
// Contract: main thread (the face's editor); the control data is shared read-only, a coefficient
// set belongs to one face and is not locked. Costs: a linear control or an attribute is O(n); a
// caricature O(n^2) for the matrix product.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct FaceGenCoefficients;

namespace FaceGenControls {

// Kinds of the attribute and caricature controls: which coefficient vector they work on.
constexpr zk_uint32 kGeometry = 0;  // GS
constexpr zk_uint32 kTexture = 1;   // TS

// Attribute target limits (first attribute, second attribute).
constexpr float kAttribute0Min = 15.0f;
constexpr float kAttribute0Max = 65.0f;
constexpr float kAttribute1Min = -4.0f;
constexpr float kAttribute1Max = 4.0f;
constexpr float kMinCaricature = 0.01f;

bool ControlsUsable(const FaceGenCoefficients& set);
bool StatisticsUsable(const FaceGenCoefficients& set);

// d . c for control index of list (0 GS, 1 GA, 2 TS, 3 TA) over the vector of the same list.
float GetLinearControl(const FaceGenCoefficients& set, zk_uint32 list, zk_uint32 index);
// c += (value - d . c) x d; false when not usable or the index is not below the list's length.
bool SetLinearControl(FaceGenCoefficients& set, zk_uint32 list, zk_uint32 index, float value);

// d(g, j, k) . c + offset(g, j, k); 0 without usable statistics.
float GetAttribute(const FaceGenCoefficients& set, zk_uint32 group, zk_uint32 attribute, zk_uint32 kind);
// Moves both attributes of group and kind to the targets (clamped to the limits above) at once,
// through the inverse Gram matrix of the two directions.
void SetAttributes(FaceGenCoefficients& set, zk_uint32 group, zk_uint32 kind, float target0, float target1);
// SetAttributes with the other attribute kept; false when the controls are not usable.
bool SetAttribute0(FaceGenCoefficients& set, zk_uint32 group, zk_uint32 kind, float value);
bool SetAttribute1(FaceGenCoefficients& set, zk_uint32 group, zk_uint32 kind, float value);

// |M x (dev without its attribute components)| / sqrt(n - 2); 0 without usable statistics.
float GetCaricature(const FaceGenCoefficients& set, zk_uint32 group, zk_uint32 kind);
// Stores group as the current group and scales the deviation the attributes do not explain so the
// caricature becomes value (at least kMinCaricature); a face at the group's mean stays. False
// only when the controls are not usable.
bool SetCaricature(FaceGenCoefficients& set, zk_uint32 group, zk_uint32 kind, float value);

// Copies the source's four vectors; false (nothing changed) when the controls are not usable or
// any vector differs in shape.
bool ReplaceCoefficients(FaceGenCoefficients& set, const FaceGenCoefficients& source);

}  // namespace FaceGenControls
