/*
 * Copies the preview settings into a light record and a fog record and puts both on a draw
 * context. The light values pass through two steps, Apply to latch them and Bind to record them,
 * so changing one has no effect until Apply runs again. Fog is copied and latched inside Bind
 * itself and needs no Apply.
 */
#include "Title/Source/Graphics/Draw/PreviewLightBlock.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"

void PreviewLightBlock::Apply() {
    static_assert(kZeroVectorCount == 2 * SceneLightRecord::kPointCloudSlots, "scales, then offsets");
    m_light.hemisphereUp = ambient[0];
    m_light.hemisphereDown = ambient[1];
    m_light.mainDiffuse = lightColours[0];
    m_light.secondDiffuse = lightColours[1];
    // The first half of zeroVectors holds scales and the second half offsets: with 4 slots, slot 1
    // takes entries 1 and 5.
    for (zk_int32 slot = 0; slot < SceneLightRecord::kPointCloudSlots; ++slot) {
        m_light.pointCloudScale[slot] = zeroVectors[slot];
        m_light.pointCloudOffset[slot] = zeroVectors[SceneLightRecord::kPointCloudSlots + slot];
    }
    m_light.followCamera = flag;
    m_light.giColourScale = scale;
    m_light.mainDirection = NormalizedDirectionFromAngles(lightAngles[0][0], lightAngles[0][1]);
    m_light.secondDirection = NormalizedDirectionFromAngles(lightAngles[1][0], lightAngles[1][1]);
    m_light.mainSpecular = specular[0];
    m_light.secondSpecular = specular[1];
    m_light.Latch();
}

zk_int32 PreviewLightBlock::Bind(IDrawContext* context) {
    if (context == nullptr) return 0;
    m_fog.colour = fogVectors[0];
    m_fog.distance = fogFar;
    m_fog.Latch();
    // The picture's own camera stands at the origin: the light turns with no view and the fog's
    // height is measured from 0.
    const Matrix44 camera = Matrix44::Identity();
    return (m_light.Apply(context, camera) ? 1 : 0) + (m_fog.Record(context, camera) ? 1 : 0);
}

PreviewLightBlock& PreviewLightBlock::Current() {
    static PreviewLightBlock block;
    return block;
}
