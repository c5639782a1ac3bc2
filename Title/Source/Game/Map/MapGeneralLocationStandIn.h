// Stand-in for: general map locations
// A general map location as its target reads it: position, axis, id word and shape record (shape
// code, category byte and the word after it, and the dimensions of the shape), and as the event
// points read it: its world matrix and inside test, the point type it was made for with what the
// event points give the types that take more (map id, row index, intrusion row), its validity
// test, the links of the lists it joins, the blood-message mark and shown state, the message slot
// and pack count, and the statue's entity. Delete when the map's general locations land.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

struct MapGeneralLocationShape {
    enum Code : zk_int32 { kNone = -1, kPoint = 0, kSphere = 1, kCylinder = 2, kBox = 3 };
    zk_int32 code = kNone;
    zk_uint8 category = 0;
    zk_int32 word = 0;
    // Sphere: centre and radius. Cylinder: the axis from bottom (height bottom.y) to top, radius.
    Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 radius = 0.0f;
    Vector4 bottom{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 top{0.0f, 0.0f, 0.0f, 1.0f};
    // Box: its frame (rows X, Y, Z, translation the centre) and half extents.
    Matrix44 box = Matrix44::Identity();
    Vector4 halfExtent{0.0f, 0.0f, 0.0f, 0.0f};
};

class GameEntity;

// A character's event request from a damage zone: the zone's damage parameter id, in the field of
// request bit 16 (activation) or 15 (deactivation).
struct MapLocationDamageRequest {
    const GameEntity* character = nullptr;
    zk_int32 paramId = 0;
    zk_int32 requestBit = 0;
};
struct MapLocationBulletShot {
    zk_int32 bulletId = 0;
    zk_int32 value = 0;
    GameEntity* owner = nullptr;
};

struct MapGeneralLocation {
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 axis{0.0f, 0.0f, 1.0f, 0.0f};
    zk_int32 id = -1;
    MapGeneralLocationShape shape;
    // As the event points read a location: its world matrix, and its inside test of an entity
    // (the entities tests list are inside).
    Matrix44 worldMatrix = Matrix44::Identity();
    // Its rotation angles about x, y and z in degrees, as placed (the world matrix is made from them).
    Vector4 angles{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<const GameEntity*> inside;
    bool IsInside(const GameEntity* entity) const {
        for (const GameEntity* member : inside)
            if (member == entity && entity != nullptr) return true;
        return false;
    }

    // The event point type (row byte 43) and what the point manager gives it.
    zk_uint8 type = 0;
    zk_int32 mapId = -1;
    zk_int32 rowIndex = -1;
    // Type 1: its intrusion row (null without one) and the bytes that row owns.
    const zk_uint8* intrusionRow = nullptr;
    zk_size_t intrusionRowSize = 0;
    // The validity test the point manager asks of a new location.
    bool usable = true;
    bool IsUsable() const { return usable; }
    // The links of an appearance-point set, and of the statue or advice-message list.
    MapGeneralLocation* nextInSet = nullptr;
    MapGeneralLocation* nextInList = nullptr;
    // Blood messages: the mark (types 12 and 22), the message slot, whether it shows, packs.
    bool mark = false;
    zk_int32 messageSlot = -1;
    bool shown = false;
    zk_int32 packCount = 0;
    zk_uint32 packHandle = 0;
    // Statues: the entity, made once.
    zk_uint32 statueEntity = 0;
    void CreateStatueEntity() { statueEntity = 1; }

    // What event scripts switch (MapLocationEventStandIn.h): the active mark of a disable or damage
    // zone, the sign manager's registration, the damage parameter id, the wind source held, the
    // navigation nodes listed with the marks and cost set on them, the bright on byte, the blood
    // message's shown mark and the bullets fired.
    bool active = false;
    bool signRegistered = false;
    bool signShown = false;
    bool shownMark = false;
    zk_int32 damageParamId = 0;
    class MapPointWind* windSource = nullptr;
    std::vector<zk_int32> naviNodes;
    zk_uint32 naviMarks = 0;
    zk_int32 naviCost = -1;
    zk_uint8 brightOn = 0;
    std::vector<MapLocationDamageRequest> damageRequests;
    std::vector<MapLocationBulletShot> bulletShots;
};
