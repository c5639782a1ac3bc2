// A map model's point-cloud lighting: the receiver that samples the baked irradiance at the
// centre of the model's world box and the lighting block it keeps for the model. Made with each
// model of a map entity and gone with it. O(1) per update plus the receiver's sampling. Main
// thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Environment/MapAreaPointCloudCtrl.h"

class MapModelComponent;

class alignas(16) MapModelPointCloudReceiveCtrl {
public:
    MapModelPointCloudReceiveCtrl() { receiver.Init(); }
    // Unbinds the receiver.
    virtual ~MapModelPointCloudReceiveCtrl();

    // Binds the receiver to the position and the areas; seed is the owner's entity handle, so
    // models resample on different frames and runs repeat. False without an owner.
    bool Bind(MapModelComponent* owner, const Vector4& at, zk_uint32 seed,
              const PointCloudSampleAreas* areas);
    // Samples at the position (no navigation polygon) and copies the lighting into the block, or
    // resets the block without a sample.
    void Update(zk_float32 dt);

    MapModelComponent* owner = nullptr;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    // What the model's light parameter takes: the lighting, and whether it holds a sample.
    PointCloudLightSample lighting;
    bool lit = false;
    PointCloudLightReceiver receiver;
};
