/*
 * Ties one map point wind to an effect node. The constructor looks up the curves and reads the
 * wind's priority once, Update makes the wind when it is first needed and then writes the sampled
 * curves into it, Draw only switches its active flag, and the destructor hands it back. The wind
 * pointer stays null until the manager has produced a wind, so every method that uses it tests it
 * first.
 */
#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostPointWind.h"

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "Title/Source/Game/Map/Wind/MapPointWind.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"

namespace SfxFxDrawEntityHostPointWindDetail {

// The action's curve entries: outer radius, inner radius, lower and upper strength, period.
constexpr zk_int32 kCurveIndices[5] = {0, 1, 2, 3, 5};
// Entry 4 is left out of the curve list above because it is read once as a plain float and becomes
// the wind's priority.
constexpr zk_int32 kFirstValueIndex = 4;

}  // namespace SfxFxDrawEntityHostPointWindDetail

SfxFxDrawEntityHostPointWind::SfxFxDrawEntityHostPointWind(
    SfxSystem* sfx, FFX::FXParamList* params, const zk_float32* start, FFX::FXEffectInstance* node,
    ZKKR::ZKAllocator*, DrawEntityReleaseList*, FX4CG::FXCGShaderContextEntity*, MapWindManager* winds)
    : FX4CG::FXCGDrawEntityHost(sfx, start, node), m_winds(winds) {
    namespace R = SfxFxDrawStateRoutines;
    using namespace SfxFxDrawEntityHostPointWindDetail;
    for (zk_int32 i = 0; i < 5; ++i) m_curves[i] = R::ReadCurve(params, kCurveIndices[i]);
    m_firstValue = R::ReadFloat(params, kFirstValueIndex, node);
}

SfxFxDrawEntityHostPointWind::~SfxFxDrawEntityHostPointWind() {
    if (m_wind == nullptr) return;
    // The mark has to come before Unref, which may drop the last reference to the wind.
    if (m_winds != nullptr) m_wind->SetBit0b();
    m_wind->Unref();
    m_wind = nullptr;
}

void SfxFxDrawEntityHostPointWind::Update(FX4CG::FXCGDrawPass* pass) {
    namespace R = SfxFxDrawStateRoutines;
    (void)pass;
    // A failed creation leaves the pointer null, so the next Update tries again.
    if (m_wind == nullptr && m_winds != nullptr) {
        m_wind = m_winds->CreatePointWind();
        if (m_wind != nullptr) {
            // The manager keeps its own reference.
            m_wind->AddRef();
            m_wind->flags |= MapWind::kFlagKindsChanged;
            m_wind->priority = m_firstValue;
            // Grows in from nothing.
            m_wind->fadeTime = kFadeInSeconds;
            m_wind->innerRadius = 0.0f;
        }
    }
    if (m_wind == nullptr || instance == nullptr) return;
    const zk_float32 t = instance->totalTick;
    zk_float32 values[5];
    // Sampling all five into a local array first means that a failure at, say, the fourth curve
    // leaves no half-written shape behind.
    for (zk_int32 i = 0; i < 5; ++i)
        if (!R::EvaluateCurve(m_curves[i], instance, t, &values[i])) return;
    const Matrix34& world = instance->world;
    // The translation of the 3x4 matrix sits in the w component of its three rows.
    m_wind->SetPosition(world.row[0].w, world.row[1].w, world.row[2].w);
    m_wind->targetOuterRadius = values[0];
    m_wind->targetInnerRadius = values[1];
    MapWindStrength& strength = m_wind->strength;
    strength.trough = strength.minStrength = values[2];
    strength.crest = strength.maxStrength = values[3];
    // A period of 0 (or a broken one) gives a still wind rather than an infinite frequency.
    const zk_float32 frequency = values[4] > 0.0f && std::isfinite(values[4]) ? 1.0f / values[4] : 0.0f;
    // Both bounds get the same value, so the range has no width: a period of 4 gives 0.25 for
    // each.
    strength.minFrequency = strength.maxFrequency = frequency;
}

bool SfxFxDrawEntityHostPointWind::Draw(FX4CG::FXCGDrawPass* pass) {
    (void)pass;
    if (visible != 0) {
        // Testing the active flag first raises the change flag only when the wind really goes from
        // off to on, not on every visible frame.
        if (m_wind != nullptr && (m_wind->flags & MapWind::kFlagActive) == 0)
            m_wind->flags |= MapWind::kFlagActive | MapWind::kFlagKindsChanged;
        return true;
    }
    if (m_wind != nullptr) {
        m_wind->flags = static_cast<zk_uint16>(m_wind->flags & ~MapWind::kFlagActive);
        m_wind->flags |= MapWind::kFlagKindsChanged;
    }
    return false;
}
