// Stand-in for: general map locations
// A general map location as its target reads it: position, axis, id word and shape record (shape
// code, category byte and the word after it, and the dimensions of the shape), and as the event
// points read it: its world matrix and inside test. Delete when the map's general locations land.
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

struct MapGeneralLocation {
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 axis{0.0f, 0.0f, 1.0f, 0.0f};
    zk_int32 id = -1;
    MapGeneralLocationShape shape;
    // As the event points read a location: its world matrix, and its inside test of an entity
    // (the entities tests list are inside).
    Matrix44 worldMatrix = Matrix44::Identity();
    std::vector<const GameEntity*> inside;
    bool IsInside(const GameEntity* entity) const {
        for (const GameEntity* member : inside)
            if (member == entity && entity != nullptr) return true;
        return false;
    }
};
