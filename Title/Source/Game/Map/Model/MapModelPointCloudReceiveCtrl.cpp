/*
 * Holds a light receiver at the position given to Bind, which comes before the first Update; each
 * Update then refreshes the lighting block and its lit flag together.
 */
#include "Title/Source/Game/Map/Model/MapModelPointCloudReceiveCtrl.h"

MapModelPointCloudReceiveCtrl::~MapModelPointCloudReceiveCtrl() {
    receiver.Unbind();
}

bool MapModelPointCloudReceiveCtrl::Bind(MapModelComponent* component, const Vector4& at, zk_uint32 seed,
                                         const PointCloudSampleAreas* areas) {
    if (component == nullptr) return false;
    owner = component;
    position = Vector4{at.x, at.y, at.z, 1.0f};
    receiver.Bind(component, seed, position, areas);
    return true;
}

void MapModelPointCloudReceiveCtrl::Update(zk_float32 dt) {
    receiver.Update(dt, position, -1);
    lit = receiver.Apply(&lighting);
    // Otherwise the previous sample would linger in the block.
    if (!lit) lighting = PointCloudLightSample();
}
