// The tunable settings of the scene's two directional lights (light 0 and light 10) and their
// copy into the draw system's light records 0, 9 and 10 once per frame, with an optional alpha
// fade of the diffuse and specular colours. Draws nothing.
//
// Contract: everything runs on the main thread (registration, change callbacks, Update); the
// records it writes are latched by the draw system before the frame's draws read them. Update is
// O(1) and allocates nothing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "Framework/Source/Draw/Filter/GXFilterBase.h"

class MetaInfoRegistry;
class SceneLightRecordTable;

// One light's tunables.
struct AppDirectionalLightSettings {
    static constexpr zk_int32 kPointCloudSlots = 4;

    ZKMT::ZK_VECTOR4AL diffuse;
    ZKMT::ZK_VECTOR4AL specular;
    ZKMT::ZK_VECTOR4AL hemisphereUp;
    ZKMT::ZK_VECTOR4AL hemisphereDown;
    ZKMT::ZK_VECTOR4AL additionalUp;
    ZKMT::ZK_VECTOR4AL additionalDown;
    ZKMT::ZK_VECTOR4AL pointCloudScale[kPointCloudSlots];
    ZKMT::ZK_VECTOR4AL pointCloudOffset[kPointCloudSlots];
    ZKMT::ZK_VECTOR4AL giColourScale;
    ZKMT::ZK_VECTOR4AL direction;  // derived from the angle
    ZKMT::ZK_VECTOR2AL angle;      // yaw, pitch (radians)
    bool followCamera;
    bool directionFollowsLight0;
    bool disableLightMap;
};

class alignas(16) AppLightFilter : public GXFilterBase {
public:
    static constexpr zk_int32 kLightCount = 2;
    // The light record each settings block writes (light 10's values also go to record 9).
    static constexpr zk_int32 kLightIds[kLightCount] = {0, 10};
    static constexpr zk_int32 kSecondCopyRecord = 9;

    AppLightFilter();
    ~AppLightFilter() override;
    AppLightFilter(const AppLightFilter&) = delete;
    AppLightFilter& operator=(const AppLightFilter&) = delete;

    // The draw system's light records (null: Update only steps the fade).
    void SetLightRecords(SceneLightRecordTable* records) { m_records = records; }
    SceneLightRecordTable* GetLightRecords() const { return m_records; }

    // Group "平行ライト".
    void RegisterTunables(MetaInfoRegistry& registry);
    // Change callback of "Angle %d": position 0 is light 0, 1 light 10.
    void OnAngleChanged(zk_uint32 position);
    // Change callback of the fade flag: with the fade on, the fade starts again.
    void OnFadeChanged();
    // Starts the fade again (the map's filter sets call this when they are applied).
    void RestartFade() { m_restartRequest = true; }
    void Update(zk_float32 frameTime);
    // The lights' present settings go into the light records with the alpha of the last Update
    // (nothing while disabled or without records); Update ends with it.
    void WriteRecords();
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    // The alpha the last enabled Update applied.
    zk_float32 GetAlpha() const { return m_alpha; }
    zk_float32 GetRemaining() const { return m_remaining; }

    // Tunables ("有効", "αをフェードで薄くする", its time and its wait time).
    AppDirectionalLightSettings lights[kLightCount];
    bool enabled = false;
    bool fadeAlpha = false;
    zk_float32 fadeTime = 0.0f;
    zk_float32 waitTime = 0.0f;

private:
    SceneLightRecordTable* m_records = nullptr;
    bool m_previousFade = false;
    bool m_restartRequest = false;
    bool m_restartWithoutFade = false;
    zk_float32 m_remaining = 0.0f;
    zk_float32 m_currentFadeTime = 0.0f;
    zk_float32 m_currentWaitTime = 0.0f;
    zk_float32 m_alpha = 1.0f;
};
