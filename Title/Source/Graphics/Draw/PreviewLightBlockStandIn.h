// Stand-in for: combat — the draw system's preview light block
// The light and fog settings pictures of single models are drawn with (the menus' character
// pictures): the values in the order the block takes them, the call that applies them and the
// call that binds the applied set to a draw context. This block keeps what it is given; applying
// and binding do nothing until the draw system's own block lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class IDrawContext;

class PreviewLightBlock {
public:
    static constexpr zk_int32 kZeroVectorCount = 8;
    virtual ~PreviewLightBlock() = default;

    // The values take effect for the next binding.
    virtual void Apply() {}
    // Draws that follow on the context use the applied set.
    virtual void Bind(IDrawContext*) {}

    Vector4 ambient[2] = {};
    Vector4 lightColours[2] = {};
    Vector4 zeroVectors[kZeroVectorCount] = {};
    zk_uint8 flag = 0;
    Vector4 scale = {};
    // Per light: the two angles (radians).
    zk_float32 lightAngles[2][2] = {};
    Vector4 specular[2] = {};

    // Fog of the pictures: two vectors and the far value.
    Vector4 fogVectors[2] = {};
    zk_float32 fogFar = 0.0f;

    // The block pictures are drawn with: the draw system's own unless another was installed.
    static PreviewLightBlock& Current();
    // Tests put a block of their own in place (null: back to the draw system's).
    static void Install(PreviewLightBlock* block);
};
