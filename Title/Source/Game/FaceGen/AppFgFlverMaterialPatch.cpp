/*
 * Rebinds textures of a generated face part at draw time. Entries are stored ahead of the draw;
 * Begin supplies the draw parameters, and Apply then compares the material's texture slots with
 * the entries and binds the replacements on the draw context. Without parameters and a context,
 * Apply does nothing.
 */
#include "Title/Source/Game/FaceGen/AppFgFlverMaterialPatch.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Graphics/Model/FlverMaterial.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"

bool AppFgFlverMaterialPatch::SetEntry(zk_uint32 index, zk_int32 sampler, Texture* source, Texture* replacement) {
    if (index >= kEntryCount) return false;
    if (source == replacement) return true;
    // An entry with a null texture is stored all the same and answered with false; Apply passes
    // over it because it tests both pointers again.
    m_sources[index] = source;
    m_replacements[index] = replacement;
    m_samplers[index] = sampler;
    m_filled = 1;
    return source != nullptr && replacement != nullptr;
}

void AppFgFlverMaterialPatch::Apply(zk_int32 /*materialIndex*/, MdlMaterial* material) {
    if (material == nullptr || m_parameters == nullptr || m_parameters->context == nullptr) return;
    FlverMaterialTextureSlots* slots = material->GetTextureSlots();
    if (slots == nullptr) return;
    for (zk_uint32 i = 0; i < kEntryCount; ++i) {
        if (m_sources[i] == nullptr || m_replacements[i] == nullptr || m_samplers[i] < 0) continue;
        // The material is shared by every face of the model: its bound texture is overridden on
        // the device for this draw only, never in the material.
        for (zk_size_t s = 0; s < slots->GetCount(); ++s) {
            const FlverMaterialTextureSlots::Slot& slot = slots->GetSlot(s);
            // Sampler and texture object must both match, so a material showing some other texture
            // at this sampler keeps it.
            if (slot.sampler != static_cast<zk_uint32>(m_samplers[i]) || slot.texture == nullptr) continue;
            if (slot.texture->GetTextureObject() != m_sources[i]) continue;
            m_parameters->context->SetTexture(m_samplers[i], m_replacements[i]->GetGraphicsTexture());
            break;
        }
    }
}
