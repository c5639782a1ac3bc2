// The texture switch of a generated face part: up to three (source, replacement, sampler) entries.
// While a mesh of the part is drawn, a material whose texture at an entry's sampler is the
// source has the replacement bound there instead, so the shared model and its materials stay
// untouched and every face can show its own textures.
//
// Contract: main thread only; O(3) per material.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"

class Texture;

class AppFgFlverMaterialPatch : public Flver::FlverModelMaterialPatch {
public:
    static constexpr zk_uint32 kEntryCount = 3;

    AppFgFlverMaterialPatch() = default;
    ~AppFgFlverMaterialPatch() override = default;

    // Keeps the draw parameters whose context the replacements are bound on.
    void Begin(FlverModelDC* parameters) override { m_parameters = parameters; }
    void Apply(zk_int32 materialIndex, MdlMaterial* material) override;

    // False for an index above 2 (nothing written). The same texture twice writes nothing and
    // succeeds; otherwise the entry is stored, the patch is filled, and it succeeds only when
    // both textures exist.
    bool SetEntry(zk_uint32 index, zk_int32 sampler, Texture* source, Texture* replacement);
    bool IsFilled() const { return m_filled != 0; }
    Texture* GetSource(zk_uint32 index) const { return index < kEntryCount ? m_sources[index] : nullptr; }
    Texture* GetReplacement(zk_uint32 index) const { return index < kEntryCount ? m_replacements[index] : nullptr; }
    zk_int32 GetSampler(zk_uint32 index) const { return index < kEntryCount ? m_samplers[index] : -1; }

private:
    FlverModelDC* m_parameters = nullptr;
    Texture* m_sources[kEntryCount] = {};
    Texture* m_replacements[kEntryCount] = {};
    zk_int32 m_samplers[kEntryCount] = {0, 0, 0};
    zk_uint8 m_filled = 0;
};
