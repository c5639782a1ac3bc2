// Stand-in for: map wind
// The map's wind system and its point winds as the attack hits make them. Delete when the map
// wind system lands. Main thread only.
//
// Recording stand-in for the map's cloth wind reactor, which turns the map winds near a cloth into
// wind actions of that cloth. The character's cloth control makes one, binds it to its cloth and
// hands it the character's two wind settings. Records its calls in the shared GameCallLog as
// "MapClothWindReactor.<Hook>" and keeps what it was given in public fields.
//
// Delete when the real one lands. Main thread only.

#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

// A point wind of the map's wind system: reference counted, in the system's list from its
// creation until it is removed. Delete when the map wind system lands.
class MapPointWind {
public:
    static constexpr zk_uint32 kFlagRemove = 0x1;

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

    std::vector<MapPointWind*> winds;
};


class ClothModelCtrl;

class MapClothWindReactor {
public:
    MapClothWindReactor() = default;
    virtual ~MapClothWindReactor();
    MapClothWindReactor(const MapClothWindReactor&) = delete;
    MapClothWindReactor& operator=(const MapClothWindReactor&) = delete;

    // Stores the cloth the map winds act on.
    virtual void Attach(ClothModelCtrl* cloth);
    // The two 16-bit wind settings of the owner.
    virtual void SetWind(zk_uint16 first, zk_uint16 second);

    ClothModelCtrl* cloth = nullptr;
    zk_uint16 windSettings[2] = {0, 0};
    zk_int32 windWrites = 0;
};
