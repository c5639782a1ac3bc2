// The draw system's preview light block: the light and fog settings pictures of single models are
// drawn with (the menus' character pictures), apart from the scene's own records. The values are
// set in the order the block takes them; applying latches them into a scene light record of the
// block's own, binding latches its fog record and records both on a draw context, where they set
// the same shader constants the scene's light record 0 and fog record 0 set for a view.
//
// Contract: main thread only; Apply and Bind are O(1) and allocate nothing (a context whose
// scratch cannot hold a set records nothing for it).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"

class IDrawContext;

class alignas(16) PreviewLightBlock {
public:
    static constexpr zk_int32 kZeroVectorCount = 8;

    // The light values take effect for the next binding.
    void Apply();
    // Draws that follow on the context use the applied light set and the block's present fog; the
    // sets it recorded (0 to 2). Null: nothing.
    zk_int32 Bind(IDrawContext* context);

    // In the block's order: the ambient up and down colours, the two lights' diffuse colours, the
    // point-cloud scales and offsets, the follow-camera flag and the global-illumination scale.
    Vector4 ambient[2] = {};
    Vector4 lightColours[2] = {};
    Vector4 zeroVectors[kZeroVectorCount] = {};
    zk_uint8 flag = 0;
    Vector4 scale = {};
    // Per light: the two angles (radians) about x and about y its direction is turned by.
    zk_float32 lightAngles[2][2] = {};
    Vector4 specular[2] = {};

    // Fog of the pictures: the colour, a second vector no record takes, and the far distance.
    Vector4 fogVectors[2] = {};
    zk_float32 fogFar = 0.0f;

    // The records the block applied and binds.
    const SceneLightRecord& GetLight() const { return m_light; }
    const SceneFogRecord& GetFog() const { return m_fog; }

    // The draw system's block (one for the process).
    static PreviewLightBlock& Current();

private:
    SceneLightRecord m_light;
    SceneFogRecord m_fog;
};
