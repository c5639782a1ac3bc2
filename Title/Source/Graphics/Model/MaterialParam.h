// Material parameters: one named setting of a material definition, applied while a material is
// bound. The application's parameter solver makes them from definition values; the kinds here
// set a depth bias, a render state or one shader constant register. Apply is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}
namespace MTD {
class MTDParamAccessorConst;
}
class IDrawContext;
class FlverModelDC;
class MaterialData;

class MaterialParam {
public:
    explicit MaterialParam(const ZKTX::ZKWString& name) : m_name(name) {}
    virtual ~MaterialParam();
    virtual zk_float32 Query1(zk_float32, zk_float32) { return -1.0f; }
    virtual zk_float32 Query2(zk_float32, zk_float32) { return -1.0f; }
    virtual void Apply(IDrawContext* context, FlverModelDC* parameters, void* state) = 0;
    virtual zk_float32 Query4(zk_float32, zk_float32) { return -1.0f; }
    virtual zk_float32 Query5(zk_float32, zk_float32) { return -1.0f; }
    virtual void Unapply(IDrawContext* /*context*/, FlverModelDC* /*parameters*/, void* /*state*/) {}
    virtual bool SelectsTypeOne() const { return false; }
    virtual bool SelectsTypeTwo() const { return false; }
    virtual void OnAttached(MaterialData*) {}
    // A copy on the allocator, or null for kinds that are not copied. Free with Destroy.
    virtual MaterialParam* Clone(ZKKR::ZKAllocator*) const { return nullptr; }
    virtual bool Query11() const { return true; }

    const ZKTX::ZKWString& GetName() const { return m_name; }

    // Makes a parameter of type T on the allocator (16-byte aligned); null when it has no room.
    template <class T, class... Args>
    static T* Create(ZKKR::ZKAllocator* allocator, Args&&... args);
    // Destroys a parameter made by Create on that allocator.
    static void Destroy(MaterialParam* param);

private:
    ZKTX::ZKWString m_name;
    ZKKR::ZKAllocator* m_heap = nullptr;
    static void* AllocateBlock(ZKKR::ZKAllocator* allocator, zk_size_t size);
};

class MaterialParamBoolFlag : public MaterialParam {
public:
    MaterialParamBoolFlag(const ZKTX::ZKWString& name, bool value) : MaterialParam(name), value(value) {}
    void Apply(IDrawContext* /*context*/, FlverModelDC* /*parameters*/, void* /*state*/) override {}
    bool value;
};

class MaterialParamDepthBias : public MaterialParam {
public:
    MaterialParamDepthBias(const ZKTX::ZKWString& name, zk_uint32 value) : MaterialParam(name), value(value) {}
    // Render state 56 = -2 v / 16777215, then 55 = -0.1 v, both as float bits.
    void Apply(IDrawContext* context, FlverModelDC* parameters, void* state) override;
    MaterialParam* Clone(ZKKR::ZKAllocator* allocator) const override;
    zk_uint32 value;
};

class MaterialParamRenderState : public MaterialParam {
public:
    MaterialParamRenderState(const ZKTX::ZKWString& name, zk_int32 kind, zk_uint32 value)
        : MaterialParam(name), kind(kind), value(value) {}
    void Apply(IDrawContext* context, FlverModelDC* parameters, void* state) override;
    MaterialParam* Clone(ZKKR::ZKAllocator* allocator) const override;
    zk_int32 kind;
    zk_uint32 value;
};

// One definition value converted for the parameter kinds: integer (0) or float (1) components.
struct MaterialParamValue {
    zk_int32 componentType = 0;
    union Component {
        zk_int32 i;
        zk_float32 f;
    } components[4] = {};
    ZKTX::ZKWString name;
    zk_int32 componentCount = 0;

    // From a definition parameter by its value type (0-3 bytes, 4-7 ints, 8-11 floats); false for
    // an empty accessor or an unknown type.
    bool Read(const MTD::MTDParamAccessorConst& accessor);
};

class MaterialParamConstant : public MaterialParam {
public:
    enum Stage : zk_int32 { kVertex = 0, kPixel = 1 };
    MaterialParamConstant(const ZKTX::ZKWString& name, zk_int32 stage, zk_int32 reg, const MaterialParamValue& value);
    void Apply(IDrawContext* context, FlverModelDC* parameters, void* state) override;
    MaterialParam* Clone(ZKKR::ZKAllocator* allocator) const override;
    zk_int32 stage;
    zk_int32 registerIndex;
    zk_int32 componentCount;
    alignas(16) zk_float32 components[4];
};

class MaterialParamDummy : public MaterialParam {
public:
    explicit MaterialParamDummy(const ZKTX::ZKWString& name) : MaterialParam(name) {}
    void Apply(IDrawContext* /*context*/, FlverModelDC* /*parameters*/, void* /*state*/) override {}
};

#include <new>
#include <utility>

template <class T, class... Args>
T* MaterialParam::Create(ZKKR::ZKAllocator* allocator, Args&&... args) {
    void* block = AllocateBlock(allocator, sizeof(T));
    if (block == nullptr) return nullptr;
    T* param = new (block) T(std::forward<Args>(args)...);
    param->m_heap = allocator;
    return param;
}
