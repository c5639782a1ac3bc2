#pragma once
// The application's material parameter classes for hair specular and rim lighting: values read
// once from the material definition, uploaded as pixel-shader constants while the material is
// drawn. Construction is O(definition parameters); Apply is one upload.
#include "Title/Source/Graphics/Model/MaterialParam.h"

namespace MTD {
class MTDDocument;
}

namespace AppMaterialParamValues {
// Looks the parameter up by its wide name; when found, reads its first (and second, when asked)
// float values into the outputs and answers true. Outputs the parameter does not hold stay as they
// were.
bool ReadFloats(const MTD::MTDDocument* definition, const char16_t* name, zk_float32* first,
                zk_float32* second = nullptr);
}  // namespace AppMaterialParamValues

class alignas(16) AppMaterialParamHairSpecular : public MaterialParam {
public:
    static constexpr zk_uint32 kRegister = 50;

    // Every value 0 except shininess 256 and the dynamic-light specular factor 1; a name the
    // definition lacks keeps its default.
    AppMaterialParamHairSpecular(const MTD::MTDDocument* definition, void* owner);
    // Pixel-shader registers 50 to 52.
    void Apply(IDrawContext* context, FlverModelDC* parameters, void* state) override;

    const zk_float32* GetValues() const { return m_values; }

private:
    void* m_owner;
    alignas(16) zk_float32 m_values[12];
};

class alignas(16) AppMaterialParamRimLighting : public MaterialParam {
public:
    static constexpr zk_uint32 kRegister = 54;

    AppMaterialParamRimLighting(const MTD::MTDDocument* definition, void* owner);
    // Pixel-shader register 54.
    void Apply(IDrawContext* context, FlverModelDC* parameters, void* state) override;

    const zk_float32* GetValues() const { return m_values; }

private:
    void* m_owner;
    alignas(16) zk_float32 m_values[4];
};
