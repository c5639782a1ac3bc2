// Scene-graph test data: seeded box sets and render items, a box-shaped test volume, and camera
// views along paths (steps, jumps, turns).
#pragma once

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"
#include "Framework/Source/Draw/SG/SGObject.h"

namespace SGFixtures {

inline SGBox Box(zk_float32 x0, zk_float32 y0, zk_float32 z0, zk_float32 x1, zk_float32 y1, zk_float32 z1) {
    return SGBox::Make(Vector4{x0, y0, z0, 1.0f}, Vector4{x1, y1, z1, 1.0f});
}
inline SGBox Cube(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 half) {
    return Box(x - half, y - half, z - half, x + half, y + half, z + half);
}

// An item that counts its draws and remembers the list's hints during the last one.
class CountingItem : public SGRenderItem {
public:
    explicit CountingItem(const SGBox& box) : SGRenderItem(box) {}
    void Render(GXDrawCommandList* list) override {
        ++draws;
        if (!list) return;
        hintInside = list->GetHintInside();
        hintDistance = list->GetHintDistance();
        hintVisibility = list->GetHintVisibility();
    }
    zk_int32 draws = 0;
    zk_uint32 hintInside = 99;
    zk_float32 hintDistance = 0.0f;
    zk_uint8 hintVisibility = 99;
};

// `count` cubes of half size 0.5..2 inside the region, from the seed.
inline std::vector<SGBox> RandomBoxes(zk_uint32 seed, zk_int32 count, const SGBox& region) {
    XorShiftRandom random(seed);
    std::vector<SGBox> boxes;
    const auto unit = [&random]() { return random.GetFloat(); };
    for (zk_int32 index = 0; index < count; ++index) {
        const zk_float32 half = 0.5f + 1.5f * unit();
        const zk_float32 x = region.minimum.x + half + (region.maximum.x - region.minimum.x - 2 * half) * unit();
        const zk_float32 y = region.minimum.y + half + (region.maximum.y - region.minimum.y - 2 * half) * unit();
        const zk_float32 z = region.minimum.z + half + (region.maximum.z - region.minimum.z - 2 * half) * unit();
        boxes.push_back(Cube(x, y, z, half));
    }
    return boxes;
}

// Classifies boxes against an axis-aligned region: 0 apart, 2 inside, 1 crossing.
class BoxVolume : public GXTestVolume {
public:
    explicit BoxVolume(const SGBox& region) : m_region(region) {}
    zk_int32 TestPointSet(const GXTestPointSet&) const override { return 1; }
    zk_int32 TestPoint(const Vector4& p) const override {
        return GXVolumeMath::InsideBox(m_region.minimum, m_region.maximum, p) ? 2 : 0;
    }
    zk_int32 TestSphere(const Vector4&) const override { return 1; }
    zk_int32 TestOrientedBox(const GXOrientedBox&) const override { return 1; }
    zk_int32 TestBox(const Vector4& minimum, const Vector4& maximum) const override {
        ++tests;
        if (!GXVolumeMath::BoxesOverlap(m_region.minimum, m_region.maximum, minimum, maximum)) return 0;
        return m_region.Contains(SGBox::Make(minimum, maximum)) ? 2 : 1;
    }
    mutable zk_int32 tests = 0;

private:
    SGBox m_region;
};

// A camera at the position turned by `yaw` radians about +y from +z (positive turns towards
// +x): near 1, far 1000.
inline GXViewVolume CameraView(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 yaw) {
    GXViewRecord view{};
    const zk_float32 c = std::cos(yaw), s = std::sin(yaw);
    view.world = Matrix44{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {x, y, z, 1}}};
    view.fieldOfView = GXViewVolume::kDefaultFieldOfView;
    view.nearDistance = 1.0f;
    view.farDistance = 1000.0f;
    view.width = 1280;
    view.height = 720;
    view.lodMultiplier = 1.0f;
    GXViewVolume volume;
    volume.SetFromViewParam(view);
    return volume;
}

}  // namespace SGFixtures
