#include "SfxFramework/Source/DrawEntity/SfxFxCustomDrawEntityHost.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"

SfxFxCustomDrawEntityHost::SfxFxCustomDrawEntityHost(SfxSystem* sfx, const zk_float32* start,
                                                     FFX::FXEffectInstance* node, zk_int32 kind)
    : FX4CG::FXCGDrawEntityHost(sfx, start, node),
      m_previousTime(node != nullptr ? node->totalTick : 0.0f),
      m_kind(kind) {}
