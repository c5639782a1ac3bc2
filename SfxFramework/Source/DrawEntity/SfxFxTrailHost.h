// What the sword tracer and the tracer share around their trail core: the declarations their
// entities and hosts name, and the host base holding the life and width curves both read.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/DrawEntity/SfxFxCustomDrawEntityHost.h"
#include "SfxFramework/Source/DrawEntity/SfxFxTrailCore.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"

namespace ZKGR {
class ZKTextureBase;
}
namespace FX4CG {
class FXCGShaderContextEntity;
}
namespace FFX {
class FXFloatSequenceParam;
class FXRGBASequenceParam;
struct FXParamList;
}  // namespace FFX
struct DrawEntityReleaseList;
namespace SfxFxDrawStateRoutines {
struct DrawInputs;
}
struct SfxUserDataRecord;

// The trail hosts are of kind 6.
class SfxFxTrailHost : public SfxFxCustomDrawEntityHost {
protected:
    SfxFxTrailHost(SfxSystem* sfx, const zk_float32* start, FFX::FXEffectInstance* node)
        : SfxFxCustomDrawEntityHost(sfx, start, node, 6) {}

    const FFX::FXFloatSequenceParam* m_life = nullptr;
    const FFX::FXFloatSequenceParam* m_width = nullptr;
};
