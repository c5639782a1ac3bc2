// What the model renderer drives of a material (`MdlMaterial`) and what a material binds its
// shaders from (`ShaderGroup`). The application derives both; the FLVER material implements the
// texture and parameter side (FlverMaterial.h).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/Context/MaterialShaderPair.h"

class FlverModelDC;
class FlverMaterialTextureSlots;
class MaterialData;

// A named group of shaders; GetShaders yields the pair for a variant and passes, or nulls.
class ShaderGroup {
public:
    virtual ~ShaderGroup();
    virtual void Reserved0() {}
    virtual void Reserved1() {}
    virtual void GetShaders(MaterialShaderPair& out, zk_int32 variant, zk_int32 passNumber, zk_int32 shaderPass) = 0;
};

class MdlMaterial {
public:
    virtual ~MdlMaterial();
    // Ends the material and returns its memory where it came from (plain delete by default).
    virtual void Destroy() { delete this; }
    // Binds for drawing; false: the meshes of this material are not drawn.
    virtual bool Begin(zk_int32 variant, FlverModelDC* parameters) = 0;
    virtual void End(FlverModelDC* parameters) = 0;
    virtual zk_int32 Reserved3() { return 0; }
    virtual FlverMaterialTextureSlots* GetTextureSlots() = 0;
    virtual bool NeedsInstanceSetup() const { return false; }
    virtual void SetupInstance(FlverModelDC* /*parameters*/) {}
    virtual zk_int32 SetExtension(const void*) { return 0; }
    virtual zk_int32 GetShaderPass(FlverModelDC* /*parameters*/) { return 0; }
    virtual zk_float32 GetDrawLimit() const { return 3.402823e38f; }
    virtual zk_int32 GetMaskBit() const { return 0; }
    virtual zk_int32 GetTypeSlot() const { return 0; }
    virtual void OnMaterialData(MaterialData*) {}
    // The material type 0-4 (0 for materials that have none).
    virtual zk_int32 GetMaterialType() const { return 0; }
    // Flag byte 0-7 (1: bind-pose palettes with draw flag 8; 2: a previous-frame palette).
    virtual zk_uint8 GetFlag(zk_uint32 /*index*/) const { return 0; }
    virtual zk_uint32 GetFlagWord() const { return 0; }
};

