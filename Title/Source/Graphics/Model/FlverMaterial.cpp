/*
 * Binds a FLVER material for drawing. SetTexture fills the slots and fetches their sampler handles
 * once, so Bind only has to pick a handle and write constants for each draw. Begin binds the
 * textures, settles on a shader group, applies the shader pair and then lets the material
 * parameters apply themselves; End undoes the parameters in reverse, so the two calls belong
 * together with the same FlverModelDC. Slots and the material data hold references, while the
 * shader group is a plain pointer that must outlive its use here.
 */
#include "Title/Source/Graphics/Model/FlverMaterial.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/MaterialData.h"
#include "Title/Source/Graphics/Model/MaterialParam.h"

ShaderGroup::~ShaderGroup() = default;
MdlMaterial::~MdlMaterial() = default;

ModelTextureSettings& ModelTextureSettings::Current() {
    static ModelTextureSettings settings;
    return settings;
}

namespace FlverMaterialTextureSlotsDetail {
// Texture record address codes 0-5 to sampler address values (0 wrap, 1 mirror, 2 clamp, 3 border,
// 4 mirror once); codes past the table come from the file and wrap.
zk_uint32 AddressForCode(zk_uint8 code) {
    static constexpr zk_uint32 kTable[6] = {0, 0, 1, 2, 3, 4};
    return code < 6 ? kTable[code] : 0;
}
}  // namespace FlverMaterialTextureSlotsDetail

FlverMaterialTextureSlots::FlverMaterialTextureSlots() { m_slots.reserve(3); }

FlverMaterialTextureSlots::~FlverMaterialTextureSlots() {
    for (Slot& slot : m_slots) ZKUT::DropRef(slot.texture);
}

// Maps the setting to an index into Slot::handles, so the result stays within 0 to 3: -1 gives 0,
// 3 gives 3, and 4 or more gives 2.
zk_int32 FlverMaterialTextureSlots::HandleIndexForFilter(zk_int32 q) {
    if (q < 0) return 0;
    return q >= 4 ? 2 : q;
}

void FlverMaterialTextureSlots::SetTexture(zk_uint32 sampler, zk_uint32 typeValue, MdlTexture* texture,
                                          const zk_float32* scale, const zk_uint8* address) {
    if (sampler >= kSamplerCount) return;
    zk_size_t found = m_slots.size();
    for (zk_size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].sampler == sampler) {
            found = i;
            break;
        }
    }
    if (texture == nullptr) {
        if (found == m_slots.size()) ZK_PANIC("Access to out of range.");
        ZKUT::DropRef(m_slots[found].texture);
        // The last slot fills the gap, so a removal does not keep slot order and positions passed
        // to GetTexture can change. The old last entry is nulled before pop_back so that only one
        // slot still names the texture.
        m_slots[found] = m_slots.back();
        m_slots.back().texture = nullptr;
        m_slots.pop_back();
        return;
    }
    if (found != m_slots.size()) {
        // A sampler that already has a slot changes only its texture and type value; scale,
        // address codes and handles stay from the first call.
        ZKUT::HoldRef(m_slots[found].texture, texture);
        m_slots[found].typeValue = typeValue;
        return;
    }
    Slot slot;
    slot.sampler = sampler;
    slot.typeValue = typeValue;
    if (scale != nullptr) {
        slot.scale[0] = scale[0];
        slot.scale[1] = scale[1];
    }
    if (address != nullptr) {
        slot.address[0] = address[0];
        slot.address[1] = address[1];
    }
    const ModelTextureSettings& settings = ModelTextureSettings::Current();
    SamplerStateTable* table = settings.samplerTable;
    if (DrawSystem* system = DrawSystem::GetCurrent()) table = system->GetSamplerStateTable();
    if (table != nullptr) {
        SamplerStateDesc desc = SamplerStateDesc::Standard();
        desc.SetAddress(FlverMaterialTextureSlotsDetail::AddressForCode(slot.address[0]),
                        FlverMaterialTextureSlotsDetail::AddressForCode(slot.address[1]), 0);
        desc.SetFilters(2, 2, 2);
        desc.SetMaxAnisotropy(1);
        slot.handles[0] = table->GetHandle(desc);
        static constexpr zk_int32 kLimits[3] = {2, 4, 8};
        for (int i = 0; i < 3; ++i) {
            desc.SetFilters(2, 3, 2);
            // Each handle caps the anisotropy setting at its own limit and raises it to at least
            // 1: a setting of 6 gives 2, 4 and 6, a setting of 0 gives 1 three times. The setting
            // is read now, so a later change reaches only slots made after it.
            const zk_int32 limit = settings.anisotropy < kLimits[i] ? settings.anisotropy : kLimits[i];
            desc.SetMaxAnisotropy(static_cast<zk_uint32>(limit < 1 ? 1 : limit));
            slot.handles[i + 1] = table->GetHandle(desc);
        }
    }
    m_slots.push_back(slot);
    ZKUT::HoldRef(m_slots.back().texture, texture);
}

MdlTexture* FlverMaterialTextureSlots::GetTexture(zk_size_t position) const {
    if (position >= m_slots.size()) return nullptr;
    MdlTexture* texture = m_slots[position].texture;
    if (texture != nullptr) texture->AddRef();
    return texture;
}

MdlTexture* FlverMaterialTextureSlots::FindTextureByType(zk_uint32 typeValue) const {
    for (const Slot& slot : m_slots) {
        if (slot.typeValue == typeValue) {
            if (slot.texture != nullptr) slot.texture->AddRef();
            return slot.texture;
        }
    }
    return nullptr;
}

void FlverMaterialTextureSlots::Bind(FlverModelDC* parameters) const {
    IDrawContext* context = parameters->context;
    const zk_int32 handleIndex = HandleIndexForFilter(ModelTextureSettings::Current().textureFilter);
    // Two entries per sampler are enough: samplers are unique among the slots and below 16, and a
    // slot writes at most one transform and one info vector.
    zk_uint8 registers[kSamplerCount * 2];
    alignas(16) zk_float32 vectors[kSamplerCount * 2][4];
    zk_uint32 count = 0;
    const zk_uint32 typeMask = static_cast<zk_uint32>(parameters->textureTypeMask);
    for (const Slot& slot : m_slots) {
        // The mask has 32 bits, so a type value of 32 or more has no bit of its own and passes
        // only when the mask is all ones (-1, the default).
        const bool typeSelected =
            slot.typeValue < 32 ? (typeMask >> slot.typeValue) & 1u : typeMask == 0xFFFFFFFFu;
        if (!typeSelected) continue;
        Texture* object = slot.texture != nullptr ? slot.texture->GetTextureObject() : nullptr;
        context->SetTexture(static_cast<zk_int32>(slot.sampler),
                            object != nullptr ? object->GetGraphicsTexture() : nullptr);
        context->SetSamplerDesc(static_cast<zk_int32>(slot.sampler), &slot.handles[handleIndex]);
        const zk_uint32 bit = 1u << slot.sampler;
        if (parameters->textureTransformRegister >= 0) {
            const zk_float32 su = slot.scale[0], sv = slot.scale[1];
            zk_float32* v = vectors[count];
            v[0] = su;
            v[1] = sv;
            // The offset (1 - s) / 2 keeps the texture centre in place when used as uv * scale +
            // offset: with scale 2 it is -0.5, and 0.5 * 2 - 0.5 is 0.5 again.
            v[2] = (1.0f - su) * 0.5f;
            v[3] = (1.0f - sv) * 0.5f;
            if (parameters->textureTransformMask & bit) {
                zk_float32 ou = parameters->textureOffsets[slot.sampler][0];
                zk_float32 ov = parameters->textureOffsets[slot.sampler][1];
                // Unless the replace bit is set, the offset is multiplied by the slot's scale: 0.1
                // with scale 2 adds 0.2, and with the bit set it adds 0.1.
                if (!(parameters->textureReplaceMask & bit)) {
                    ou *= su;
                    ov *= sv;
                }
                v[2] += ou;
                v[3] += ov;
            }
            registers[count++] = static_cast<zk_uint8>(parameters->textureTransformRegister + slot.sampler);
        }
        if (parameters->textureInfoRegister >= 0 && slot.sampler < 4 && object != nullptr &&
            object->GetParams().present) {
            zk_float32* v = vectors[count];
            v[0] = object->GetParams().value;
            v[1] = v[2] = v[3] = 0.0f;
            registers[count++] = static_cast<zk_uint8>(parameters->textureInfoRegister + slot.sampler);
        }
    }
    if (count != 0) context->SetPixelShaderConstantsScattered(count, registers, &vectors[0][0]);
}

FlverMaterial::FlverMaterial(ZKKR::ZKAllocator* allocator, const ZKTX::ZKWString& name)
    : m_allocator(allocator), m_name(name) {}

FlverMaterial::~FlverMaterial() { ZKUT::DropRef(m_materialData); }

FlverMaterial* FlverMaterial::Create(ZKKR::ZKAllocator* allocator, const ZKTX::ZKWString& name) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(FlverMaterial), 16);
    return block == nullptr ? nullptr : new (block) FlverMaterial(allocator, name);
}

void FlverMaterial::Destroy() {
    // The allocator is read before the destructor ends the object's lifetime, since m_allocator
    // cannot be read afterwards.
    ZKKR::ZKAllocator* heap = m_allocator;
    this->~FlverMaterial();
    heap->Free(this);
}

void FlverMaterial::SetMaterialData(MaterialData* data) {
    ZKUT::HoldRef(m_materialData, data);
    OnMaterialData(data);
    if (data == nullptr) {
        m_materialType = 0;
        return;
    }
    bool one = false, two = false;
    for (MaterialParam* p : data->GetParams()) {
        one = one || p->SelectsTypeOne();
        two = two || p->SelectsTypeTwo();
    }
    // A type-two parameter wins over all else; otherwise flags[1] adds 3 and a type-one parameter
    // adds 1, giving 0, 1, 3 or 4. The type is not worked out again when flags[1] changes, so the
    // flag has to be set before this call.
    m_materialType = two ? 2 : (flags[1] ? 3 : 0) + (one ? 1 : 0);
}

bool FlverMaterial::Begin(zk_int32 variant, FlverModelDC* parameters) {
    if (m_shaderGroup == nullptr) return false;
    // Textures are bound before the group is settled, so a false return further down leaves them
    // bound.
    m_textures.Bind(parameters);
    ShaderGroup* group = m_shaderGroup;
    if (parameters->shaderReplacer != nullptr) group = parameters->shaderReplacer->Replace(group);
    // The override is tested last and so beats the replacer's answer, even a null one.
    if (parameters->shaderGroupOverride != nullptr) group = parameters->shaderGroupOverride;
    if (group == nullptr) return false;
    MaterialShaderPair pair;
    group->GetShaders(pair, variant, parameters->shaderPass, GetShaderPass(parameters));
    if (pair.vertexShader == nullptr || pair.pixelShader == nullptr) return false;
    IDrawContext* context = parameters->context;
    pair.Apply(context);
    if (m_materialData != nullptr) {
        void* state = parameters->GetParameterState();
        for (MaterialParam* p : m_materialData->GetParams()) p->Apply(context, parameters, state);
    }
    return true;
}

void FlverMaterial::End(FlverModelDC* parameters) {
    if (m_materialData != nullptr) {
        void* state = parameters->GetParameterState();
        const auto& params = m_materialData->GetParams();
        // Reverse order lets a parameter restore what it found before later ones changed the same
        // state.
        for (auto it = params.rbegin(); it != params.rend(); ++it) (*it)->Unapply(parameters->context, parameters, state);
    }
    parameters->mirrorCull = 0;
    parameters->noCull = 0;
}
