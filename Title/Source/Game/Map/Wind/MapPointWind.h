// The winds of the map: point winds (spheres) and target directional winds (along a segment, or
// everywhere), held by reference count. The map wind manager creates them, updates their
// wandering strength every frame and hands them to the wind reactors they reach. Main thread only.

#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class XorShiftRandom;
class MapWindGridCell;

// The strength every wind wanders through: between a trough and a crest drawn anew at every half
// period, at a frequency drawn anew at every period. Random values come from the generator given.
struct MapWindStrength {
    zk_float32 minStrength = 0.0f;
    zk_float32 maxStrength = 0.0f;
    zk_float32 minFrequency = 0.0f;
    zk_float32 maxFrequency = 0.0f;
    zk_float32 currentStrength = 0.0f;
    // Seconds into the current period.
    zk_float32 phase = 0.0f;
    zk_float32 trough = 0.0f;
    zk_float32 crest = 0.0f;
    // Hz; 0 until the first update draws one.
    zk_float32 frequency = 0.0f;
    bool rising = false;

    // Draws what is due at the current phase, sets the current strength, then advances the phase
    // by the frame time.
    void Step(zk_float32 frameTime, XorShiftRandom& random);
};

class MapWind : public ZKUT::ZKReferenceCountObject {
public:
    enum Kind : zk_int32 { kPoint = 0, kDirectional = 1 };

    static constexpr zk_uint16 kFlagRemove = 0x1;
    static constexpr zk_uint16 kFlagMoved = 0x2;
    static constexpr zk_uint16 kFlagKindsChanged = 0x4;
    static constexpr zk_uint16 kFlagActive = 0x8;
    static constexpr zk_uint16 kFlagLarge = 0x10;
    // Read by the effect wind controls.
    static constexpr zk_uint16 kFlagEffectMark = 0x20;
    // Bit kKindShift + k: the wind reaches reactors of kind k.
    static constexpr zk_uint16 kKindShift = 10;
    static constexpr zk_uint16 kKindBits = 0xFC00;
    // Active and reaching kinds 0 to 4.
    static constexpr zk_uint16 kCreationFlags = 0x7C08;
    static constexpr zk_float32 kUnlimited = -1.0f;

    void DeleteSelf() override { delete this; }

    // Wanders the strength (and, for point winds, the fade) on by the frame time.
    virtual void Update(zk_float32 frameTime, XorShiftRandom& random) = 0;
    virtual zk_int32 GetKind() const = 0;
    // The box the wind can reach (w 1).
    virtual void GetBounds(Vector4* minimum, Vector4* maximum) const = 0;
    // Whether the wind reaches the position (strictly inside its reach).
    virtual bool Contains(const Vector4& at) const = 0;
    // The wind's position (w 1): a point wind's centre, a directional wind's origin.
    virtual Vector4 GetPosition() const = 0;

    // The owner is done: the manager releases the wind on its next update.
    void SetBit0b() { flags |= kFlagRemove; }
    // Type 0: kinds 0, 1 and 3; 1: kind 0; 2: kind 3; 3: kind 1; any other: no kind. Marks the
    // kinds changed.
    void SetType(zk_int32 type);
    bool Reaches(zk_int32 reactorKind) const {
        return reactorKind >= 0 && reactorKind < 6 && (flags & (1u << (kKindShift + reactorKind))) != 0;
    }
    bool IsActive() const { return (flags & kFlagActive) != 0; }

    zk_uint16 serial = 0;
    zk_uint16 flags = kCreationFlags;
    // Reactors get their winds sorted by descending priority.
    zk_float32 priority = 0.0f;
    // Seconds left, or kUnlimited.
    zk_float32 lifetime = kUnlimited;
    // A wind may be restricted to one collision: only a reactor whose block slot and collision key
    // equal the wind's takes it. Nothing sets it yet, so winds start unrestricted.
    bool restricted = false;
    zk_uint16 blockSlot = 0;
    zk_uint16 collisionKey = 0;
};

// A sphere of wind: full strength within the inner radius, falling linearly to 0 at the outer.
class MapPointWind : public MapWind {
public:
    void Update(zk_float32 frameTime, XorShiftRandom& random) override;
    zk_int32 GetKind() const override { return kPoint; }
    void GetBounds(Vector4* minimum, Vector4* maximum) const override;
    bool Contains(const Vector4& at) const override;
    Vector4 GetPosition() const override { return Vector4{position.x, position.y, position.z, 1.0f}; }

    // Keeps the outer radius; marks the wind moved.
    void SetPosition(zk_float32 x, zk_float32 y, zk_float32 z);
    void SetPosition(const Vector4& at) { SetPosition(at.x, at.y, at.z); }
    zk_float32 GetOuterRadius() const { return position.w; }
    zk_float32 GetStrengthAt(const Vector4& at) const;
    // The unit vector from the wind's position to the position (0 when they coincide).
    Vector4 GetDirectionTo(const Vector4& at) const;

    // Centre in x, y, z; the outer radius in w.
    Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 innerRadius = 0.0f;
    zk_float32 elapsed = 0.0f;
    // 0: none; above 0: the seconds of fade-in left.
    zk_float32 fadeTime = 0.0f;
    zk_float32 targetInnerRadius = 0.0f;
    zk_float32 targetOuterRadius = 0.0f;
    MapWindStrength strength;

    // The grid cells the wind is linked to, x outermost and z innermost; empty while large or
    // out of the grid.
    std::vector<MapWindGridCell*> cells;
};

// Wind along the segment from the origin to origin + direction, within the radius of it, or
// everywhere when global.
class MapTargetDirectionalWind : public MapWind {
public:
    static constexpr zk_uint8 kFlagGlobal = 0x2;

    void Update(zk_float32 frameTime, XorShiftRandom& random) override;
    zk_int32 GetKind() const override { return kDirectional; }
    void GetBounds(Vector4* minimum, Vector4* maximum) const override;
    bool Contains(const Vector4& at) const override;
    Vector4 GetPosition() const override { return Vector4{origin.x, origin.y, origin.z, 1.0f}; }

    void SetOrigin(zk_float32 x, zk_float32 y, zk_float32 z);
    void SetDirection(const Vector4& value);
    void SetRadius(zk_float32 value);
    bool IsGlobal() const { return (windFlags & kFlagGlobal) != 0; }
    zk_float32 GetStrengthAt(const Vector4& at) const;
    // The distance from the position to the segment.
    zk_float32 DistanceTo(const Vector4& at) const;

    Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 direction{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 radius = 0.0f;
    zk_float32 innerRadius = 0.0f;
    zk_float32 elapsed = 0.0f;
    MapWindStrength strength;
    zk_uint8 windFlags = 0;
    // The area that created a global wind, and the "MapTargetDirParam" row it came from.
    zk_int16 areaNumber = 0;
    zk_uint32 rowId = 0;
};
