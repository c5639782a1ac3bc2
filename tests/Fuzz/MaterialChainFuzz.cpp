// Walks arbitrary bytes as a material's extended parameter chain: the walk ends (no next offset
// may hold it in place or send it back) and reads nothing outside the bytes; the material then
// begins and ends a draw with whatever the chain set.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/CappedAllocator.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"

namespace MaterialChainFuzz {

class Group : public ShaderGroup {
public:
    void GetShaders(MaterialShaderPair& out, zk_int32, zk_int32, zk_int32) override {
        out.vertexShader = reinterpret_cast<ZKGR::ZKVertexShader*>(0x10);
        out.pixelShader = reinterpret_cast<ZKGR::ZKPixelShader*>(0x20);
    }
};

class Context : public IDrawContext {
public:
    void SetVertexShader(ZKGR::ZKVertexShader*) override {}
    void SetPixelShader(ZKGR::ZKPixelShader*) override {}
};

}  // namespace MaterialChainFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so that a read past it is caught by the sanitizer.
    std::vector<std::uint8_t> bytes(data, data + size);
    static ZKTest::CappedAllocator heap;
    MaterialChainFuzz::Group group;
    MaterialChainFuzz::Context context;
    AppFlverMaterial material(&heap, ZKTX::ZKWString(u"fuzz"));
    material.SetShaderGroup(&group);
    // An empty vector may have no storage: only a null chain is refused.
    if (!material.SetExtendedChain(bytes.data(), bytes.size()) && bytes.data() != nullptr) std::abort();
    const AppMaterialParams& p = material.Params();
    if (p.distanceClass > AppMaterialParams::kMaxDistanceClass) std::abort();
    if ((p.scrollMask & (1u << 7)) != 0) std::abort();
    AppFlverModelDC dc(&context);
    dc.appFlags = static_cast<zk_uint32>(size) & 0x3FFFu;
    dc.time = static_cast<zk_float32>(size) * 0.37f;
    if (material.Begin(0, &dc)) material.End(&dc);
    return 0;
}
