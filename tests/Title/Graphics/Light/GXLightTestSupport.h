// Shared fixtures of the light tests: a camera view at the origin looking along +z, a pass context
// over a linear allocator, and a setter that writes down what a draw light hands it.
#pragma once

#include <string>
#include <vector>

#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/GX/GXLinearAllocator.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"
#include "Title/Source/Graphics/Light/GXLightBase.h"
#include "Title/Source/Graphics/Light/GXLightDeviceSetter.h"

namespace GXLightTestSupport {

inline GXViewRecord CameraAtOrigin() {
    GXViewRecord view{};
    view.world = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    view.fieldOfView = 1.0f;
    view.nearDistance = 0.1f;
    view.farDistance = 100.0f;
    view.width = 1280;
    view.height = 720;
    view.lodMultiplier = 1.0f;
    return view;
}

// A pass over a frame allocator of the given size, with the camera's view and eye.
struct Pass {
    explicit Pass(zk_uint32 bytes = 64 * 1024) {
        frame.Create(&heap, bytes);
        volume.SetFromViewParam(CameraAtOrigin());
        context.allocator = &frame;
        context.SetView(volume.GetViewMatrix(), volume.GetCameraMatrix(), 1.0f);
    }
    ~Pass() { frame.Destroy(&heap); }

    ZKTest::CountingAllocator heap;
    GXLinearAllocator frame;
    GXViewVolume volume;
    GXLightPassContext context;
};

class RecordingSetter : public GXLightDeviceSetter {
public:
    void SetConstants(zk_uint32 count, const Vector4* data) override {
        calls.push_back("constants " + std::to_string(count));
        constants.insert(constants.end(), data, data + count);
    }
    void SetSamplerState(zk_int32 state, zk_uint32 value) override {
        calls.push_back("sampler " + std::to_string(state) + "=" + std::to_string(value));
    }
    void SetTexture(ZKGR::ZKTextureBase* texture) override {
        calls.push_back("texture");
        textures.push_back(texture);
    }
    void SetTransform(const Matrix44& matrix) override {
        calls.push_back("transform");
        transform = matrix;
    }
    void SetRectangles(const Vector4* data, zk_uint32 count) override {
        calls.push_back("rectangles " + std::to_string(count));
        rectangles.assign(data, data + count);
    }
    void SetScalar(zk_float32 value) override {
        calls.push_back("scalar");
        scalar = value;
    }

    std::vector<std::string> calls;
    std::vector<Vector4> constants;
    std::vector<ZKGR::ZKTextureBase*> textures;
    std::vector<Vector4> rectangles;
    Matrix44 transform{};
    zk_float32 scalar = 0.0f;
};

}  // namespace GXLightTestSupport
