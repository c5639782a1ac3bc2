/*
 * Computes how the map's winds change over time and how strongly they blow at a position. Each
 * Update first steps the wandering strength, and a point wind then applies its fade-in to the
 * fresh value. The strength queries multiply that value by a linear falloff, taken from the centre
 * of a point wind or from the nearest place on a directional wind's segment. Changes of place or
 * reach set kFlagMoved on the wind.
 */
#include "Title/Source/Game/Map/Wind/MapPointWind.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace MapPointWindDetail {

constexpr zk_float32 kTwoPi = 6.28318530717958647692f;

// A frequency of 0 gives a period of 0, which makes every draw in Step() due at once; this is how
// the first step gets its values.
zk_float32 PeriodOf(zk_float32 frequency) {
    return frequency != 0.0f ? 1.0f / frequency : 0.0f;
}

// A value in [low, high) as the generator draws it.
zk_float32 Draw(XorShiftRandom& random, zk_float32 low, zk_float32 high) {
    return random.GetFloatRange(low, high);
}

// 1 - t for t = (d - inner) / (outer - inner) limited to 0..1. A band of no width falls off at
// once past the inner radius rather than dividing by zero.
zk_float32 Falloff(zk_float32 d, zk_float32 inner, zk_float32 outer) {
    // With inner radius 2 and outer radius 10, a distance of 4 gives 1 - 2 / 8 = 0.75; from 10 on
    // the result is 0.
    if (d <= inner) return 1.0f;
    if (!(outer > inner)) return 0.0f;
    return 1.0f - std::min(1.0f, (d - inner) / (outer - inner));
}

// A negative or non-finite frequency would never let the phase come back into its period.
zk_float32 DrawFrequency(XorShiftRandom& random, zk_float32 low, zk_float32 high) {
    const zk_float32 value = Draw(random, low, high);
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

constexpr zk_int32 kMaxPeriodsPerStep = 1024;

zk_float32 Length(zk_float32 x, zk_float32 y, zk_float32 z) {
    return std::sqrt(x * x + y * y + z * z);
}

}  // namespace MapPointWindDetail

// The strength follows a cosine: crest at phase 0, trough at half the period, crest again at its
// end. On the first step all values are 0, so crest, trough and frequency are drawn together and
// the strength starts at the crest.
void MapWindStrength::Step(zk_float32 frameTime, XorShiftRandom& random) {
    using namespace MapPointWindDetail;
    zk_float32 period = PeriodOf(frequency);
    // Around half the period the cosine term is near 0 and the crest hardly counts, so it can be
    // replaced without a visible jump. Drawing it from the trough upwards keeps it from falling
    // below the trough.
    if (!rising && phase >= period * 0.5f) {
        crest = Draw(random, trough, maxStrength);
        rising = true;
    }
    // The mirror case: at the end of the period the strength stands at the crest, so the trough
    // can change unnoticed.
    if (rising && phase >= period) {
        trough = Draw(random, minStrength, crest);
        rising = false;
    }
    for (zk_int32 periods = 0; phase >= period; ++periods) {
        // A frame far longer than the periods drawn (or a period too short to lower the phase)
        // starts a new period rather than spinning.
        if (periods == kMaxPeriodsPerStep) {
            phase = 0.0f;
            break;
        }
        // Keeps the remainder, so the time past the period's end counts towards the next. Each
        // period passed draws its own frequency.
        phase -= period;
        frequency = DrawFrequency(random, minFrequency, maxFrequency);
        period = PeriodOf(frequency);
        // A zero period could never bring the phase below it, so the loop has to end here; the
        // cosine then stays at the crest.
        if (frequency == 0.0f) break;
    }
    currentStrength = trough + (std::cos(kTwoPi * frequency * phase) + 1.0f) * 0.5f * (crest - trough);
    phase += frameTime;
}

void MapWind::SetType(zk_int32 type) {
    // Clears the old kinds first, so types replace rather than add to each other. Type 0 sets bits
    // 10, 11 and 13, which is 0x2C00.
    flags = static_cast<zk_uint16>(flags & ~(kFlagKindsChanged | kKindBits));
    flags |= kFlagKindsChanged;
    zk_uint16 kinds = 0;
    switch (type) {
        case 0:
            kinds = (1u << 0) | (1u << 1) | (1u << 3);
            break;
        case 1:
            kinds = 1u << 0;
            break;
        case 2:
            kinds = 1u << 3;
            break;
        case 3:
            kinds = 1u << 1;
            break;
        default:
            break;
    }
    flags = static_cast<zk_uint16>(flags | (kinds << kKindShift));
}

void MapPointWind::Update(zk_float32 frameTime, XorShiftRandom& random) {
    strength.Step(frameTime, random);
    elapsed += frameTime;
    // position.w is the outer radius, not a coordinate.
    const zk_float32 previousOuter = position.w;
    if (fadeTime == 0.0f) {
        position.w = targetOuterRadius;
        innerRadius = targetInnerRadius;
        if (position.w != previousOuter) flags |= kFlagMoved;
        return;
    }
    // A negative fade time leaves the radii as they are.
    if (fadeTime < 0.0f) return;
    const zk_float32 left = fadeTime - frameTime;
    if (left <= 0.0f) {
        position.w = targetOuterRadius;
        innerRadius = targetInnerRadius;
        fadeTime = 0.0f;
        flags |= kFlagMoved;
        return;
    }
    // The whole fade's length follows from how far the inner radius has come; from an inner radius
    // of 0 (or without a target inner radius to measure by) k is the elapsed fraction of the fade.
    const zk_float32 done = targetInnerRadius > 0.0f ? innerRadius / targetInnerRadius : 0.0f;
    // Example: inner radius 2 of 8 with 3 seconds left means a fade of 3 / 0.75 = 4 seconds. After
    // a frame of 1 second, 2 are left, k is 0.5 and the inner radius becomes 4. The test for done
    // below 1 also avoids a division by zero.
    const zk_float32 k = done < 1.0f ? 1.0f - left / (fadeTime / (1.0f - done)) : 1.0f;
    position.w = targetOuterRadius * k;
    innerRadius = targetInnerRadius * k;
    // Step() computes the strength anew on each update, so this factor does not build up from
    // frame to frame.
    strength.currentStrength *= k;
    fadeTime = left;
    flags |= kFlagMoved;
}

void MapPointWind::GetBounds(Vector4* minimum, Vector4* maximum) const {
    const zk_float32 r = position.w;
    if (minimum) *minimum = Vector4{position.x - r, position.y - r, position.z - r, 1.0f};
    if (maximum) *maximum = Vector4{position.x + r, position.y + r, position.z + r, 1.0f};
}

bool MapPointWind::Contains(const Vector4& at) const {
    const zk_float32 dx = at.x - position.x, dy = at.y - position.y, dz = at.z - position.z;
    // Compares squares to save the root. The outer radius itself is excluded, and a wind of radius
    // 0 contains nothing.
    return dx * dx + dy * dy + dz * dz < position.w * position.w;
}

void MapPointWind::SetPosition(zk_float32 x, zk_float32 y, zk_float32 z) {
    position.x = x;
    position.y = y;
    position.z = z;
    flags |= kFlagMoved;
}

zk_float32 MapPointWind::GetStrengthAt(const Vector4& at) const {
    const zk_float32 d = MapPointWindDetail::Length(at.x - position.x, at.y - position.y, at.z - position.z);
    return MapPointWindDetail::Falloff(d, innerRadius, position.w) * strength.currentStrength;
}

Vector4 MapPointWind::GetDirectionTo(const Vector4& at) const {
    const zk_float32 dx = at.x - position.x, dy = at.y - position.y, dz = at.z - position.z;
    const zk_float32 d = MapPointWindDetail::Length(dx, dy, dz);
    // Avoids dividing by zero at the wind's own centre.
    if (!(d > 0.0f)) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return Vector4{dx / d, dy / d, dz / d, 0.0f};
}

void MapTargetDirectionalWind::Update(zk_float32 frameTime, XorShiftRandom& random) {
    strength.Step(frameTime, random);
    elapsed += frameTime;
}

void MapTargetDirectionalWind::GetBounds(Vector4* minimum, Vector4* maximum) const {
    const Vector4 end{origin.x + direction.x, origin.y + direction.y, origin.z + direction.z, 1.0f};
    const Vector4 low{origin.x - radius, origin.y - radius, origin.z - radius, 1.0f};
    const Vector4 high{end.x + radius, end.y + radius, end.z + radius, 1.0f};
    if (minimum)
        *minimum = Vector4{std::min(low.x, high.x), std::min(low.y, high.y), std::min(low.z, high.z), 1.0f};
    if (maximum)
        *maximum = Vector4{std::max(low.x, high.x), std::max(low.y, high.y), std::max(low.z, high.z), 1.0f};
}

zk_float32 MapTargetDirectionalWind::DistanceTo(const Vector4& at) const {
    const zk_float32 px = at.x - origin.x, py = at.y - origin.y, pz = at.z - origin.z;
    const zk_float32 length2 =
        direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    // u is the share of the segment at which the position projects; a segment without length
    // counts as its origin.
    zk_float32 u = length2 > 0.0f ? (px * direction.x + py * direction.y + pz * direction.z) / length2 : 0.0f;
    // Limiting u makes the ends round: for direction (10, 0, 0) and a position (13, 4, 0) away
    // from the origin, u drops from 1.3 to 1 and the distance is 5.
    u = std::max(0.0f, std::min(1.0f, u));
    return MapPointWindDetail::Length(px - u * direction.x, py - u * direction.y, pz - u * direction.z);
}

bool MapTargetDirectionalWind::Contains(const Vector4& at) const {
    if (IsGlobal()) return true;
    const zk_float32 d = DistanceTo(at);
    return d * d < radius * radius;
}

void MapTargetDirectionalWind::SetOrigin(zk_float32 x, zk_float32 y, zk_float32 z) {
    origin = Vector4{x, y, z, 1.0f};
    flags |= kFlagMoved;
}

void MapTargetDirectionalWind::SetDirection(const Vector4& value) {
    // The length is kept, because it sets how far the segment reaches from the origin.
    direction = Vector4{value.x, value.y, value.z, 0.0f};
    flags |= kFlagMoved;
}

void MapTargetDirectionalWind::SetRadius(zk_float32 value) {
    radius = value;
    flags |= kFlagMoved;
}

zk_float32 MapTargetDirectionalWind::GetStrengthAt(const Vector4& at) const {
    // A global wind has no falloff, so its origin, direction and radii play no part here.
    if (IsGlobal()) return strength.currentStrength;
    return MapPointWindDetail::Falloff(DistanceTo(at), innerRadius, radius) * strength.currentStrength;
}
