// Offers arbitrary bytes as event-location rows (48 bytes each, the last one short): each row is
// read, its kind's class and phantom mask looked up, its region built with the world matrix and
// phantom, and points inside and around it tested; then the location of its kind is made,
// activated (no game: no target, no phantom), tested, moved, deactivated and destroyed. Short
// rows are refused; no kind, size, angle or shape value crashes or reads outside the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocationRegion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t offset = 0; offset < size && offset < 48 * 64; offset += EventLocationRow::kSize) {
        // A copy, so a read past the row is a read past its own allocation.
        const std::size_t length = size - offset < EventLocationRow::kSize ? size - offset : EventLocationRow::kSize;
        const std::vector<std::uint8_t> bytes(data + offset, data + offset + length);
        EventLocationRow row;
        if (!EventLocationRow::Read(bytes.data(), bytes.size(), &row)) {
            if (length == EventLocationRow::kSize) __builtin_trap();
            continue;
        }
        const MapGeneralLocationClass cls = MapGeneralLocationClassOf(row.kind);
        (void)MapGeneralLocationPhantomMask(cls);
        MapGeneralLocationRegion region(row);
        PXShapeDesc shape;
        Matrix44 transform;
        region.GetPhantom(&shape, &transform);
        Vector4 centre;
        region.GetBox(nullptr, nullptr, &centre);
        const Vector4 points[] = {
            Vector4{row.position[0], row.position[1], row.position[2], 1.0f},
            centre,
            Vector4{row.position[0] + row.size1, row.position[1] + row.size2, row.position[2] + row.size3, 1.0f},
        };
        for (const Vector4& point : points) (void)region.IsPointInside(point);
        region.SetPosition(0.0f, 0.0f, 0.0f);
        (void)region.IsPointInside(Vector4{0.0f, 0.0f, 0.0f, 1.0f});

        MapGeneralLocationSetup setup;
        setup.eventId = static_cast<zk_int32>(offset);
        setup.row = row;
        MapGeneralLocation* location = CreateMapGeneralLocation(setup);
        // Every kind makes a location; only memory can refuse one.
        if (location == nullptr) __builtin_trap();
        const bool usable = location->Activate();
        if (location->GetTargetCtrl() != nullptr) __builtin_trap();
        if (usable) {
            for (const Vector4& point : points) (void)location->IsPointInside(point);
            (void)location->ContainsEntity(nullptr);
            location->SetPosition(row.size1, row.size2, row.size3);
            (void)location->IsPointInside(location->GetPosition());
        }
        location->Deactivate();
        DestroyMapGeneralLocation(location, nullptr);
    }
    return 0;
}
