// The application's wind control: an effect wind control that also listens to the map's winds.
// Each frame the map wind manager hands it the winds that reach its effect (at most three point
// winds and one unrestricted directional wind are kept) and lets it apply their summed push as the
// effect's wind; a wind marked as a gust for effects asks the effect to end, faded over its
// parameter record's wind frames when the record says so. Main thread only; O(winds) per frame.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "SfxFramework/Source/Wind/SfxWindControl.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"

class RaveloSfxWindControl final : public SfxWindControl, public MapWindReactor {
public:
    static constexpr zk_int32 kMaxPointWinds = 3;
    // The flag of a map wind that ends the effects it reaches.
    static constexpr zk_uint16 kGustFlag = MapWind::kFlagEffectMark;

    // windMode becomes the reactor kind (a mode with bit 7 set: 3). winds: the map wind manager
    // the control joins; none: the game's, looked up when it starts and stops.
    RaveloSfxWindControl(SfxSystem* system, const FFX::FXSfxCtrl* handle, SfxWindControlList* list,
                         zk_int32 effectId, zk_float32 lingerSeconds, zk_uint8 windMode,
                         MapWindManager* winds = nullptr);
    // Leaves the map's winds when it has not stopped yet.
    ~RaveloSfxWindControl() override;

    bool Start() override;
    void Stop() override;

    zk_int32 GetKind() const override { return m_kind; }
    // The control's position while it is active, else (0, 0, 0, 1).
    void GetBounds(Vector4* centre) const override;
    bool IsEnabled() const override { return true; }
    void UpdateWind(MapWind* const* winds, zk_int32 count) override;
    // The stored winds' push at the control's position, applied as its wind once.
    void UpdateWindSecondary(zk_float32 frameTime) override;

    zk_int32 GetPointWindCount() const { return m_pointCount; }
    zk_int32 GetDirectionalWindCount() const { return m_directionalCount; }
    MapPointWind* GetPointWind(zk_int32 index) const { return m_points[index]; }
    MapTargetDirectionalWind* GetDirectionalWind() const { return m_directional; }

private:
    MapWindManager* FindWinds() const;
    // Off the map's winds, forgetting the winds it was handed.
    void Leave();
    void ReactToGust();

    MapWindManager* m_context;
    MapWindManager* m_joined = nullptr;
    zk_int32 m_kind;
    MapPointWind* m_points[kMaxPointWinds] = {nullptr, nullptr, nullptr};
    MapTargetDirectionalWind* m_directional = nullptr;
    zk_int32 m_pointCount = 0;
    zk_int32 m_directionalCount = 0;
};
