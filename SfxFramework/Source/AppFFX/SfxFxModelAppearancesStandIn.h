// Stand-in for: model renderers
// The framework's model appearances (cluster appearance 108, particle appearances 3 and 61) as far
// as the effect library needs them: objects it can create, update and draw. The models are not
// loaded or drawn; every model is measured as the box from -1 to 1 on each axis, scaled, so the
// bounds of clusters and particles still grow with the model size. Each object counts its draws
// and bound queries. Delete when the framework's model appearances and renderers land.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceModel.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceModel.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SfxFxClusterAppearanceModel : public FFX::FXClusterAppearance_Model {
public:
    explicit SfxFxClusterAppearanceModel(const FFX::FXParamBlock* block) : FFX::FXClusterAppearance_Model(block) {}
    void Draw(void*, FFX::FXClusterDrawData*, const zk_float32*) override { ++m_draws; }
    // The particles' box grown by the scaled model box, then carried from particle space to world.
    FFX::FXBounds ComputeModelBounds(const Vector4& minimum, const Vector4& maximum, const Matrix34& transform,
                                     zk_float32 sx, zk_float32 sy, zk_float32 sz) override;
    zk_int32 GetDrawCount() const { return m_draws; }
    zk_int32 GetBoundsCount() const { return m_bounds; }

private:
    zk_int32 m_draws = 0;
    zk_int32 m_bounds = 0;
};

class SfxFxParticleAppearanceModel : public FFX::FXParticleAppearance_Model {
public:
    explicit SfxFxParticleAppearanceModel(const FFX::FXParamBlock* block) : FFX::FXParticleAppearance_Model(block) {}
    void Draw(void*, FFX::FXParticleDrawData*, const zk_float32*) override { ++m_draws; }
    // The scaled model box placed at transform.
    FFX::FXBounds ComputeModelBounds(const Matrix34& transform, zk_float32 sx, zk_float32 sy, zk_float32 sz) override;
    zk_int32 GetDrawCount() const { return m_draws; }
    zk_int32 GetBoundsCount() const { return m_bounds; }

private:
    zk_int32 m_draws = 0;
    zk_int32 m_bounds = 0;
};

// Registers the model appearance types with the library's builders and these classes' create
// functions. False when a registration fails (a type already registered keeps its entry).
bool SfxFxRegisterModelAppearances();
