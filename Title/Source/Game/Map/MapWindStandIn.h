// Stand-in for: map wind
// The map's wind system and its point winds as the attack hits make them, the directional winds
// and the wind reactor interface the cloth reactor builds on, with only what their users read.
// Delete when the map wind system lands. Main thread only.

#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

// A wind of the map's wind system, as a reactor asks it: its kind and its position (w 1).
class MapWind {
public:
    enum Kind : zk_int32 { kPoint = 0, kDirectional = 1 };
    virtual ~MapWind();
    virtual zk_int32 GetKind() const = 0;
    virtual Vector4 GetPosition() const = 0;
};

// A point wind of the map's wind system: reference counted, in the system's list from its
// creation until it is removed. Delete when the map wind system lands.
class MapPointWind : public MapWind {
public:
    static constexpr zk_uint32 kFlagRemove = 0x1;

    zk_int32 GetKind() const override { return kPoint; }
    Vector4 GetPosition() const override { return Vector4{position.x, position.y, position.z, 1.0f}; }
    // Full strength within the inner radius, falling linearly to 0 at the outer radius (radius).
    zk_float32 GetStrengthAt(const Vector4& at) const;

    void AddReference() { ++referenceCount; }
    // Drops one reference; the last one deletes the wind.
    void Release();

    zk_int32 referenceCount = 1;
    zk_uint32 flags = 0;
    zk_float32 scale = 0.0f;
    Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 radius = 0.0f;
    // The gust range: low, high, current and target value.
    zk_float32 gustLow = 0.0f;
    zk_float32 gustHigh = 0.0f;
    zk_float32 gustCurrent = 0.0f;
    zk_float32 gustTarget = 0.0f;
    zk_float32 frequencyLow = 0.0f;
    zk_float32 frequencyHigh = 0.0f;
    zk_float32 power = 0.0f;
    zk_float32 fadeInTime = 0.0f;
    zk_float32 currentPower = 0.0f;
    // Negative: no life limit.
    zk_float32 lifeTime = -1.0f;
    // What a character's wind node also holds: switched on or off, whether it follows the
    // character that placed it, its phase and its timer (the node's strength is scale, its second
    // strength power, its two falloffs the gust pairs and its inverse period the frequencies).
    bool switchedOn = false;
    bool followsCharacter = false;
    zk_float32 phase = 0.0f;
    zk_float32 timer = 0.0f;
    void SetPosition(const Vector4& at) { position = at; }
    // A wind source an event point keeps: its orientation (the point's rows), its integer strength
    // and its fields (p3 twice, p4 twice, 1/p5 twice, p6, p7); its five-bit mask sits at bit 10 and
    // up of flags.
    Vector4 orientation[3] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    zk_int32 strength = 0;
    zk_float32 sourceFields[8] = {};
    // What a reactor reads: the inner radius and the strength the wind blows with now.
    zk_float32 innerRadius = 0.0f;
    zk_float32 currentStrength = 0.0f;
};

// A wind along the segment from origin to origin + direction, within radius of it, or everywhere
// when global; a global wind reaches only the reactors of its two group ids.
class MapTargetDirectionalWind : public MapWind {
public:
    static constexpr zk_uint8 kFlagGlobal = 1 << 1;

    zk_int32 GetKind() const override { return kDirectional; }
    Vector4 GetPosition() const override { return Vector4{origin.x, origin.y, origin.z, 1.0f}; }
    // Global: the current strength; else full within the inner radius of the segment, falling
    // linearly to 0 at the radius.
    zk_float32 GetStrengthAt(const Vector4& at) const;

    Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 direction{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 radius = 0.0f;
    zk_float32 innerRadius = 0.0f;
    zk_float32 currentStrength = 0.0f;
    zk_uint8 flags = 0;
    zk_uint16 groupIds[2] = {0, 0};
};

// What reacts to the winds near it. The wind system hands each reactor the winds that reach it,
// by descending priority, and then lets it apply them once per frame.
class MapWindReactor {
public:
    virtual ~MapWindReactor();
    virtual zk_int32 GetKind() const = 0;
    // The centre of the reactor's world box (w 1).
    virtual void GetBounds(Vector4* centre) const = 0;
    virtual bool IsEnabled() const = 0;
    virtual void UpdateWind(MapWind* const* winds, zk_int32 count) = 0;
    virtual void UpdateWindSecondary(zk_float32 frameTime) = 0;

    // The two group ids a global directional wind must carry to reach the reactor.
    zk_uint16 groupIds[2] = {0, 0xFFFF};
};

// The map's wind system: the point winds it made, each holding the system's own reference.
class MapWindSystem {
public:
    MapWindSystem() = default;
    MapWindSystem(const MapWindSystem&) = delete;
    MapWindSystem& operator=(const MapWindSystem&) = delete;
    ~MapWindSystem();
    // A new wind (the caller gets a reference of its own; the list keeps one).
    MapPointWind* CreatePointWind();
    // The owner is done with its wind: the remove request is set and the owner's reference goes.
    void ReleasePointWind(MapPointWind* wind);
    // Reactors join on attach and leave on detach; a reactor joins once.
    void AddReactor(MapWindReactor* reactor);
    void RemoveReactor(MapWindReactor* reactor);

    std::vector<MapPointWind*> winds;
    std::vector<MapWindReactor*> reactors;
};
