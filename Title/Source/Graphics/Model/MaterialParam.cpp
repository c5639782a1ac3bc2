/*
 * Implements the parameter kinds that write to the draw context, and the conversion of definition
 * values they are built from. Read turns a definition entry into a MaterialParamValue, and the
 * constant kind widens that to four floats for one shader register. Parameters remember the
 * allocator that Create used, so Destroy needs only the pointer and clones may live on another
 * allocator than their source.
 */
#include "Title/Source/Graphics/Model/MaterialParam.h"

#include <bit>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "KWLibBin/Mtd/MTDDocument.h"

MaterialParam::~MaterialParam() = default;

void* MaterialParam::AllocateBlock(ZKKR::ZKAllocator* allocator, zk_size_t size) {
    // The 16-byte alignment is required by the aligned components array of MaterialParamConstant.
    return allocator == nullptr ? nullptr : allocator->AllocateAligned(size, 16);
}

void MaterialParam::Destroy(MaterialParam* param) {
    if (param == nullptr) return;
    // Create is what sets m_heap, so only its objects may come here. The pointer is read before
    // the destructor ends the member's life.
    ZKKR::ZKAllocator* heap = param->m_heap;
    param->~MaterialParam();
    heap->Free(param);
}

void MaterialParamDepthBias::Apply(IDrawContext* context, FlverModelDC*, void*) {
    const zk_float32 v = static_cast<zk_float32>(value);
    // Render states are passed as 32-bit words, so the float's bits are kept rather than its value
    // converted. A value of 10 gives about -0.0000012 here and -1.0 for the next state.
    context->SetRenderState(56, std::bit_cast<zk_uint32>(-2.0f * v / 16777215.0f));
    context->SetRenderState(55, std::bit_cast<zk_uint32>(-0.1f * v));
}

MaterialParam* MaterialParamDepthBias::Clone(ZKKR::ZKAllocator* allocator) const {
    return Create<MaterialParamDepthBias>(allocator, GetName(), value);
}

void MaterialParamRenderState::Apply(IDrawContext* context, FlverModelDC*, void*) {
    // A negative kind means that no state is set.
    if (kind >= 0) context->SetRenderState(kind, value);
}

MaterialParam* MaterialParamRenderState::Clone(ZKKR::ZKAllocator* allocator) const {
    return Create<MaterialParamRenderState>(allocator, GetName(), kind, value);
}

bool MaterialParamValue::Read(const MTD::MTDParamAccessorConst& accessor) {
    const zk_int32 type = accessor.GetValueType();
    if (type < 0 || type > 11) return false;
    accessor.GetNameWide(name);
    // The type holds both format and count: 6 lies in the integer range and 6 % 4 + 1 gives 3
    // components.
    componentCount = type % 4 + 1;
    // Components beyond the count stay zero, and zero bits also read as 0.0f. Name and count are
    // already written if a getter below fails, so the result is usable only when Read returns
    // true.
    for (auto& c : components) c.i = 0;
    if (type < 4) {
        zk_uint8 b[4] = {};
        if (!accessor.GetU8Values(&b[0], &b[1], &b[2], &b[3])) return false;
        componentType = 0;
        for (int i = 0; i < componentCount; ++i) components[i].i = b[i];
    } else if (type < 8) {
        zk_int32 v[4] = {};
        if (!accessor.GetInts(&v[0], &v[1], &v[2], &v[3])) return false;
        componentType = 0;
        for (int i = 0; i < componentCount; ++i) components[i].i = v[i];
    } else {
        zk_float32 v[4] = {};
        if (!accessor.GetFloats(&v[0], &v[1], &v[2], &v[3])) return false;
        componentType = 1;
        for (int i = 0; i < componentCount; ++i) components[i].f = v[i];
    }
    return true;
}

MaterialParamConstant::MaterialParamConstant(const ZKTX::ZKWString& name, zk_int32 stageValue, zk_int32 reg,
                                             const MaterialParamValue& value)
    : MaterialParam(name), stage(stageValue), registerIndex(reg), componentCount(value.componentCount) {
    // All four are copied, whatever the count, because Apply uploads a whole register. Integers
    // convert by value, so 3 becomes 3.0f.
    for (int i = 0; i < 4; ++i) {
        components[i] = value.componentType == 0 ? static_cast<zk_float32>(value.components[i].i)
                                                 : value.components[i].f;
    }
}

void MaterialParamConstant::Apply(IDrawContext* context, FlverModelDC*, void*) {
    if (stage == kVertex) {
        context->SetVertexShaderConstantF(static_cast<zk_uint32>(registerIndex), 1, components);
    } else if (stage == kPixel) {
        context->SetPixelShaderConstantF(static_cast<zk_uint32>(registerIndex), 1, components);
    }
}

MaterialParam* MaterialParamConstant::Clone(ZKKR::ZKAllocator* allocator) const {
    MaterialParamValue value;
    // Marked as float so that the constructor copies the stored components unchanged instead of
    // converting them from integers again.
    value.componentType = 1;
    value.componentCount = componentCount;
    for (int i = 0; i < 4; ++i) value.components[i].f = components[i];
    return Create<MaterialParamConstant>(allocator, GetName(), stage, registerIndex, value);
}
