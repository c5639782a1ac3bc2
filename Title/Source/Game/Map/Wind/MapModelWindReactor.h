// Lets the map winds bend a model whose materials react to wind. The wind system hands the
// reactor the winds that reach it (UpdateWind) and then lets it apply them (UpdateWindSecondary):
// the first point wind of a frame drives the point part of the model's wind block, cross-faded
// over one second whenever it changes or goes away; the first directional wind of the reactor's
// collision drives the directional part, whose strength falls off no faster than the gust decay.
// Main thread only; each update is O(winds).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Graphics/Model/ModelWindBlock.h"

class MapModelComponent;

class MapModelWindReactor : public MapWindReactor {
public:
    static constexpr zk_int32 kKind = 1;
    static constexpr zk_float32 kPointStrengthScale = 0.02f;
    static constexpr zk_float32 kPhaseRate = 1.0f;
    static constexpr zk_float32 kDirectionalStrengthScale = 0.02f;
    static constexpr zk_float32 kDirectionalValueScale = 0.4f;
    // Per second.
    static constexpr zk_float32 kGustDecay = 20.0f;
    static constexpr zk_float32 kFadeSeconds = 1.0f;

    MapModelWindReactor() = default;
    // Leaves the wind system, unhooks the block and forgets the owner.
    ~MapModelWindReactor() override;
    MapModelWindReactor(const MapModelWindReactor&) = delete;
    MapModelWindReactor& operator=(const MapModelWindReactor&) = delete;

    // Stores the owner, hooks the wind block into its model instance's first instance parameters
    // and joins the map's wind system when there is one. True.
    bool Attach(MapModelComponent* owner);
    // The entity's block slot and the collision key a restricted directional wind must match.
    void SetCollision(zk_uint16 blockSlot, zk_uint16 collisionKey);
    zk_uint16 GetBlockSlot() const { return groupIds[0]; }
    zk_uint16 GetCollisionKey() const { return groupIds[1]; }

    zk_int32 GetKind() const override { return kKind; }
    // The centre of the model's world box; (0, 0, 0, 1) without a model instance.
    void GetBounds(Vector4* centre) const override;
    // A model instance exists and its world matrix waits to be pushed (it moved this frame).
    bool IsEnabled() const override;
    void UpdateWind(MapWind* const* winds, zk_int32 count) override;
    void UpdateWindSecondary(zk_float32 frameTime) override;

    MapModelComponent* GetOwner() const { return m_owner; }
    const ModelWindBlock& GetWindBlock() const { return m_windBlock; }
    zk_int32 GetPointCount() const { return m_pointCount; }
    zk_int32 GetDirectionalCount() const { return m_directionalCount; }
    MapPointWind* GetPointWind() const { return m_pointWind; }
    MapTargetDirectionalWind* GetDirectionalWind() const { return m_directionalCount != 0 ? m_directional : nullptr; }
    zk_float32 GetGust() const { return m_gust; }
    zk_float32 GetPhase() const { return m_phase; }
    zk_float32 GetFadeElapsed() const { return m_fadeElapsed; }
    zk_float32 GetFadeDuration() const { return m_fadeDuration; }

private:
    // A point wind's position and its two strengths (at the reactor, and its base strength).
    struct PointState {
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        zk_float32 strength = 0.0f;
        zk_float32 baseStrength = 0.0f;
    };
    PointState Sample(const MapPointWind& wind) const;
    // previous blended towards current by the fade's progress.
    PointState Blended() const;
    void Unhook();

    MapModelComponent* m_owner = nullptr;
    ModelWindBlock m_windBlock;
    MapTargetDirectionalWind* m_directional = nullptr;
    MapPointWind* m_pointWind = nullptr;
    zk_uint16 m_directionalCount = 0;
    zk_uint16 m_pointCount = 0;
    PointState m_previous;
    PointState m_current;
    zk_float32 m_fadeElapsed = 0.0f;
    zk_float32 m_fadeDuration = 0.0f;
    zk_float32 m_phase = 0.0f;
    zk_float32 m_gust = 0.0f;
};
