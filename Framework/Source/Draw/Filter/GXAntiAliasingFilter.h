// Fast approximate anti-aliasing of the frame: the screen is copied into the screen texture and
// one full-screen pass with one of three external programs draws over the current target.
#pragma once

#include "Framework/Source/Draw/Filter/GXFilterBase.h"

class GXDrawCommandList;
class GXFilterServices;
class MetaInfoRegistry;

// The recorded parameters; the mode travels with them (see GXFilterRecord).
struct FxaaDrawCommand {
    zk_float32 alpha;
    zk_float32 reduceMin;
    zk_float32 reduceMul;
    zk_float32 spanMax;
    zk_int32 mode;
};

class GXAntiAliasingFilter : public GXFilterBase {
public:
    // The programs the filter finds in the filter binder, by file name.
    static constexpr const zk_wchar* kFXAAPs = u"FXAA.fpo";
    static constexpr const zk_wchar* kFXAA3Ps = u"FXAA3.fpo";
    static constexpr const zk_wchar* kFXAA3HQPs = u"FXAA3HQ.fpo";
    static constexpr const zk_wchar* kFXAAVs = u"FXAA.vpo";
    static constexpr const zk_wchar* kPrograms[] = {kFXAAPs, kFXAA3Ps, kFXAA3HQPs, kFXAAVs};

    explicit GXAntiAliasingFilter(GXFilterServices* services);
    ~GXAntiAliasingFilter() override;

    void Initialize() { m_prepared = 1; }
    void Finalize() { m_prepared = 0; }
    // Group "Fxaa": the mode and the four parameters.
    void RegisterTunables(MetaInfoRegistry& registry);
    // Nothing when multiplier x alpha <= 0 or the filter is off.
    bool Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey);
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    // The pixel program of a mode, or null outside 0 to 2.
    static const zk_wchar* PixelProgramName(zk_int32 mode);

    zk_float32 multiplier = 1.0f;
    zk_uint8 enabled = 1;
    zk_int32 mode = 0;
    zk_float32 alpha = 1.0f;
    zk_float32 reduceMin = 0.0078125f;
    zk_float32 reduceMul = 0.125f;
    zk_float32 spanMax = 8.0f;

private:
    GXFilterServices* m_services;
    zk_uint8 m_prepared = 0;
};
