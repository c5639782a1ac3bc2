// General locations made from an event-location row that a test describes: id, kind, position,
// shape and sizes, rotation and kind parameter.
#pragma once

#include <memory>

#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

namespace MapGeneralLocationTestSupport {

struct LocationRow {
    explicit LocationRow(zk_int32 id, zk_uint8 kind = 0) {
        setup.eventId = id;
        setup.row.kind = kind;
    }
    LocationRow& At(zk_float32 x, zk_float32 y, zk_float32 z) {
        setup.row.position[0] = x, setup.row.position[1] = y, setup.row.position[2] = z;
        return *this;
    }
    LocationRow& At(const Vector4& p) { return At(p.x, p.y, p.z); }
    LocationRow& Rotated(zk_float32 x, zk_float32 y, zk_float32 z) {
        setup.row.rotation[0] = x, setup.row.rotation[1] = y, setup.row.rotation[2] = z;
        return *this;
    }
    LocationRow& Shape(zk_uint8 shape, zk_float32 size1 = 0.0f, zk_float32 size2 = 0.0f,
                       zk_float32 size3 = 0.0f) {
        setup.row.shape = shape;
        setup.row.size1 = size1, setup.row.size2 = size2, setup.row.size3 = size3;
        return *this;
    }
    LocationRow& Sphere(zk_float32 radius) { return Shape(EventLocationRow::kSphere, radius); }
    LocationRow& Cylinder(zk_float32 radius, zk_float32 height) {
        return Shape(EventLocationRow::kCylinder, radius, height);
    }
    LocationRow& Box(zk_float32 width, zk_float32 height, zk_float32 depth) {
        return Shape(EventLocationRow::kBox, width, height, depth);
    }
    LocationRow& Parameter(zk_int32 value) {
        setup.row.parameter = value;
        return *this;
    }
    LocationRow& Map(zk_int32 mapId) {
        setup.mapId = mapId;
        return *this;
    }

    // The location of the kind's class (on the global heap).
    std::unique_ptr<MapGeneralLocation> Make() const {
        return std::unique_ptr<MapGeneralLocation>(CreateMapGeneralLocation(setup));
    }
    // The same, as the kind's class T (null when the kind makes another class).
    template <class T>
    std::unique_ptr<T> MakeAs() const {
        std::unique_ptr<MapGeneralLocation> made = Make();
        if (MapGeneralLocationCast<T>(made.get()) == nullptr) return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(made.release()));
    }

    MapGeneralLocationSetup setup;
};

}  // namespace MapGeneralLocationTestSupport
