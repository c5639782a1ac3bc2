// The framework's shader context: picks the program variant for the item's draw switches and the
// draw argument, sets the constants and states the effect programs read and binds the shader
// manager's entry on the draw context. It keeps no draw state of its own: every operation writes
// straight to the draw context, which must be set before any draw operation. A stack context lives
// for one entity draw; the manager's lives as long as the effect manager. Each operation is a
// bounded handful of draw-context calls; nothing allocates. Used by the thread that replays the
// draw list only.
#pragma once

#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"

class IDrawContext;
class SfxFxShaderManager;
class SfxSystem;

class SfxFxDefaultShaderContext : public FX4CG::FXCGShaderContextEntity {
public:
    // Program indices from which the cluster programs leave variants and light fallbacks alone.
    static constexpr zk_int32 kFirstFixedProgram = 52;

    SfxFxDefaultShaderContext(SfxSystem* system, SfxFxShaderManager* shaders)
        : m_system(system), m_shaders(shaders) {}

    SfxSystem* GetSystem() const { return m_system; }
    SfxFxShaderManager* GetShaderManager() const { return m_shaders; }
    IDrawContext* GetDrawContext() const { return m_drawContext; }
    void SetDrawContext(IDrawContext* drawContext) { m_drawContext = drawContext; }
    // 0 main view, 1 second view: non-zero takes the soft-edge variants away.
    zk_int32 GetDrawArgument() const { return m_drawArgument; }
    void SetDrawArgument(zk_int32 drawArgument) { m_drawArgument = drawArgument; }

    void SetViewProjectionMatrix(const Matrix44& matrix) override;
    void SetAuxMatrix(const Matrix44& matrix) override;
    void ApplyBlendMode(zk_int32 mode, const FX4CG::FXCGDrawContext* target) override;
    void SelectSpriteProgram(const FX4CG::FXCGProgramRequest& request) override;
    void SelectClusterProgram(const FX4CG::FXCGProgramRequest& request) override;
    void SelectBasicProgram(const FX4CG::FXCGProgramRequest& request) override;
    void BindProgram(const FX4CG::FXCGProgramRequest& request) override;
    void SelectPointSpriteProgram(const FX4CG::FXCGPointSpriteRequest& request) override;
    void SelectSimpleProgram(zk_int32 program, const FX4CG::FXCGShaderDrawItem* item) override;
    void SetDepthRange(zk_float32 nearDistance, zk_float32 farDistance) override;
    void SetTargetValue(zk_int32 value, const FX4CG::FXCGDrawContext* target) override;
    void SetLightRecord(const zk_float32* record, const Vector4& position) override;
    void SetExtraPixelVectors(const Vector4* vectors) override;
    void SetVertexSwitch(zk_uint8 on) override;
    bool GetLightTerms(zk_int32 light, zk_int32 unused, Vector4* position, Vector4* colour,
                       Vector4* terms) override;
    void CommitConstants() override;

    // One vertex-program (pixel-program) register of four floats.
    void SetVertexConstant(zk_int32 reg, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w);
    void SetPixelConstant(zk_int32 reg, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w);
    void SetContextSamplerState(zk_int32 sampler, zk_int32 state, zk_uint32 value);

    // The variant of program for the draw argument, the overlay and volume switches and the pair;
    // indices no rule names pass unchanged.
    zk_int32 SelectProgramVariant(zk_int32 program, const ClusterDrawParams& params,
                                  const ClusterSwitchPair& pair) const;
    // The pair's part of the variant: with pair.first 1 the second sampler's alpha forms, then by
    // pair.second 0 the "AC" and 1 the "AA" colour-source forms; other pairs change nothing.
    static zk_int32 ApplySwitchPair(zk_int32 program, const ClusterSwitchPair& pair);
    // The fade factor of the item for the distances: 1 outside both ranges; the near fade wins.
    static zk_float32 ComputeDistanceFade(const FX4CG::FXCGShaderDrawItem* item,
                                          const ClusterDrawParams& params);

private:
    void SetVertexVector(zk_int32 reg, const Vector4& v);
    void SetPixelVector(zk_int32 reg, const Vector4& v);
    // The readers fill params (and pair) from the item's list and set PS 201 and PS 217-219.
    void ReadSpriteParams(const FX4CG::FXCGShaderDrawItem* item, zk_float32 time, ClusterDrawParams* params);
    void ReadPointSpriteParams(const FX4CG::FXCGShaderDrawItem* item, zk_float32 time,
                               ClusterDrawParams* params);
    void ReadMultiTextureParams(const FX4CG::FXCGShaderDrawItem* item, zk_float32 time,
                                ClusterDrawParams* params, ClusterSwitchPair* pair);
    void ReadLineParams(const FX4CG::FXCGShaderDrawItem* item);
    // PS 201 = the environment's vector 2 times colour unless noEnvironment; PS 217-219.
    void SetEnvironmentConstants(const FX4CG::FXCGShaderDrawItem* item, Vector4 colour, bool noEnvironment);
    void SetDistanceFade(const FX4CG::FXCGShaderDrawItem* item, const ClusterDrawParams& params);
    void SetSoftEdgeRange(const ClusterDrawParams& params);
    void SetTargetSize();
    void SetBumpLighting(zk_int32 program, zk_int32 light);
    void BindEntry(zk_int32 program);

    SfxSystem* m_system;
    SfxFxShaderManager* m_shaders;
    IDrawContext* m_drawContext = nullptr;
    zk_int32 m_drawArgument = 0;
};
