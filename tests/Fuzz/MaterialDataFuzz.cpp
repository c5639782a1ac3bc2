// Parses arbitrary bytes as a model material definition with a solver that converts every
// parameter to a value record and makes a parameter of each kind from it. Whatever the bytes, the
// parse ends with true or false, every parameter made is released with the definition, and no
// parameter is kept after a refused parse.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/MallocFace.h"
#include "KWLibBin/Mtd/MTDDocument.h"
#include "Title/Source/Graphics/Model/MaterialData.h"
#include "Title/Source/Graphics/Model/MaterialParam.h"

namespace MaterialDataFuzz {

class EverySolver : public MaterialParamSolver {
public:
    MaterialParam* CreateTexmapParam(const MTD::MTDTexmapAccessorConst&, const MTD::MTDDocument&,
                                     ZKKR::ZKAllocator* allocator) override {
        return MaterialParam::Create<MaterialParamDummy>(allocator, ZKTX::ZKWString());
    }
    MaterialParam* CreateParam(const MTD::MTDParamAccessorConst& param, const MTD::MTDDocument&,
                               ZKKR::ZKAllocator* allocator) override {
        MaterialParamValue value;
        if (!value.Read(param)) return nullptr;
        if (value.componentCount < 1 || value.componentCount > 4) std::abort();
        switch (m_next++ % 3) {
            case 0:
                return MaterialParam::Create<MaterialParamConstant>(allocator, value.name, 1, 0, value);
            case 1:
                return MaterialParam::Create<MaterialParamDepthBias>(allocator, value.name,
                                                                     static_cast<zk_uint32>(value.components[0].i));
            default:
                return MaterialParam::Create<MaterialParamRenderState>(allocator, value.name, value.components[0].i,
                                                                       0u);
        }
    }

private:
    unsigned m_next = 0;
};

}  // namespace MaterialDataFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZKTest::MallocFace heap(GetSystemHeapAllocator());
    {
        MaterialDataFuzz::EverySolver solver;
        MaterialData* material = MaterialData::Create(&heap);
        if (material == nullptr) std::abort();
        material->AddRef();
        const bool parsed = material->Parse(data, static_cast<zk_uint32>(size), &solver);
        if (!parsed && !material->GetParams().empty()) std::abort();
        for (MaterialParam* p : material->GetParams()) {
            if (material->FindParam(p->GetName()) == nullptr) std::abort();
        }
        material->Unref();
    }
    if (heap.live != 0) std::abort();
    return 0;
}
