// Material definitions: the parameters of one ".mtd" file (`MaterialData`, shared by every
// material that names it) and the container that holds them by name (`MaterialDataContainer`,
// also known as the MTD set). Names compare without regard to case; the first definition loaded
// under a name wins. Find is O(log n).
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}
namespace MTD {
class MTDDocument;
class MTDParamAccessorConst;
class MTDTexmapAccessorConst;
}  // namespace MTD
class BinderMemoryReader;
class MaterialParam;
class MaterialData;

// Makes parameter objects from definition entries (the application's solver); null for entries it
// does not know. Objects are made on the allocator with MaterialParam::Create.
class MaterialParamSolver {
public:
    virtual ~MaterialParamSolver();
    virtual MaterialParam* CreateTexmapParam(const MTD::MTDTexmapAccessorConst& texmap, const MTD::MTDDocument& document,
                                             ZKKR::ZKAllocator* allocator) = 0;
    virtual MaterialParam* CreateParam(const MTD::MTDParamAccessorConst& param, const MTD::MTDDocument& document,
                                       ZKKR::ZKAllocator* allocator) = 0;
};

class MaterialData : public ZKUT::ZKReferenceCountObject {
public:
    // Made on the allocator; goes back to it with the last reference.
    static MaterialData* Create(ZKKR::ZKAllocator* allocator);
    void DeleteSelf() override;
    ~MaterialData() override;

    // Reads a definition and makes its parameters through the solver; false when the bytes are
    // not a definition (nothing is kept then).
    bool Parse(const void* data, zk_uint32 size, MaterialParamSolver* solver);
    // The first parameter of that name, or null.
    MaterialParam* FindParam(const ZKTX::ZKWString& name) const;

    const ZKTX::ZKWString& GetName() const { return m_name; }
    void SetName(const ZKTX::ZKWString& name) { m_name = name; }
    const ZKTX::ZKWString& GetShaderName() const { return m_shaderName; }
    const std::vector<MaterialParam*>& GetParams() const { return m_params; }

private:
    explicit MaterialData(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    void ClearParams();

    ZKKR::ZKAllocator* m_allocator;
    ZKTX::ZKWString m_name;
    ZKTX::ZKWString m_shaderName;
    std::vector<MaterialParam*> m_params;
};

namespace MaterialDataNames {
// The part after the last "/" or "\" and before the last "." that follows it.
ZKTX::ZKWString BaseName(const ZKTX::ZKWString& path);
// Whether the name's extension is ".mtd", in any case.
bool HasMtdExtension(const ZKTX::ZKWString& name);
// ASCII letters to lower case; everything else unchanged.
zk_wchar FoldCase(zk_wchar c);
struct NoCaseLess {
    bool operator()(const ZKTX::ZKWString& a, const ZKTX::ZKWString& b) const;
};
}  // namespace MaterialDataNames

class MaterialDataContainer {
public:
    explicit MaterialDataContainer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~MaterialDataContainer();
    MaterialDataContainer(const MaterialDataContainer&) = delete;
    MaterialDataContainer& operator=(const MaterialDataContainer&) = delete;

    // Parses every ".mtd" entry of the binder; answers how many were entered. `flag` is passed
    // through by callers and not read.
    zk_int32 LoadFromBinder(BinderMemoryReader& binder, MaterialParamSolver* solver, bool flag);
    // Enters a definition under its base name unless the name is taken; true when entered.
    bool Insert(MaterialData* data);
    // The definition of the base name of `name`, or null (no reference added).
    MaterialData* Find(const ZKTX::ZKWString& name) const;
    zk_size_t GetCount() const { return m_map.size(); }
    void Clear();

private:
    ZKKR::ZKAllocator* m_allocator;
    std::map<ZKTX::ZKWString, MaterialData*, MaterialDataNames::NoCaseLess> m_map;
};

// The name other subsystems know the container by.
using MtdSet = MaterialDataContainer;
