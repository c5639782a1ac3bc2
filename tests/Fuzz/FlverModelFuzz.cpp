// Reads arbitrary bytes as a FLVER model: through the checked view, every record of every table it
// accepted, and then a full model build on the headless device. Whatever the bytes, both end by
// themselves; a refused image leaves the view and the model empty, and a built model's entries
// point only at what it built.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Title/Source/Graphics/Model/FlverFileView.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace FlverModelFuzz {

void WalkView(const Flver::FlverFileView& view) {
    const Flver::FLVER2_HEADER_ST& h = view.Header();
    for (std::uint32_t i = 0; i < h.dummyCount; ++i) view.Dummy(i);
    for (std::uint32_t i = 0; i < h.materialCount; ++i) {
        const Flver::FLVER2_MATERIAL_ST m = view.Material(i);
        std::vector<zk_wchar> name(view.StringLength(m.nameOffset) + 1);
        view.CopyString(m.nameOffset, name.data());
        view.BytesAt(m.extensionOffset, nullptr);
    }
    for (std::uint32_t i = 0; i < h.boneCount; ++i) view.Bone(i);
    for (std::uint32_t i = 0; i < h.meshCount; ++i) {
        for (std::uint32_t j = 0; j < view.MeshBoneCount(i); ++j) view.MeshBoneIndex(i, j);
        const Flver::FLVER2_MESH_ST m = view.Mesh(i);
        for (std::uint32_t j = 0; j < m.faceSetCount; ++j) view.FaceSet(view.MeshFaceSetIndex(i, j));
        for (std::uint32_t j = 0; j < m.vertexBufferCount; ++j) view.VertexBuffer(view.MeshVertexBufferIndex(i, j));
    }
    for (std::uint32_t i = 0; i < h.layoutCount; ++i) {
        for (std::uint32_t j = 0; j < view.Layout(i).memberCount; ++j) view.LayoutMember(i, j);
    }
    for (std::uint32_t i = 0; i < h.textureCount; ++i) {
        const Flver::FLVER2_TEXTURE_DATA_ST t = view.Texture(i);
        std::vector<zk_wchar> path(view.StringLength(t.pathOffset) + 1);
        view.CopyString(t.pathOffset, path.data());
    }
    for (std::uint32_t i = 0; i < h.streamParamCount; ++i) view.StreamParam(i);
}

void CheckModel(const Flver::FlverModelData& model) {
    const Flver::MdlPrim2& meshes = model.GetMeshes();
    for (std::uint32_t i = 0; i < meshes.count; ++i) {
        const Flver::MdlPrim2Entry& m = meshes.entries[i];
        if (m.materialIndex >= model.GetMaterialCount()) std::abort();
        for (std::uint32_t j = 0; j < m.faceSetCount; ++j) {
            if (m.faceSetIndices[j] >= model.GetIndexBuffers().GetFaceSetCount()) std::abort();
        }
        for (std::uint32_t j = 0; j < m.vertexBufferCount; ++j) {
            if (m.vertexBufferIndices[j] >= model.GetVertexBuffers().GetCount()) std::abort();
        }
        for (std::uint32_t j = 0; j < m.boneIndexCount; ++j) {
            if (m.boneIndices[j] >= model.GetBones().boneCount) std::abort();
        }
    }
}

}  // namespace FlverModelFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice());
    static ZKTest::FakeFlverResourceFactory* factory = new ZKTest::FakeFlverResourceFactory;
    factory->materialsMade.clear();
    factory->indexCalls.clear();
    factory->declarationCalls.clear();
    factory->vertexBufferSizes.clear();
    // A copy of exactly the input's length, so reading past it is caught by the tools.
    std::vector<std::uint8_t> image(data, data + size);
    Flver::FlverFileView view;
    if (view.Init(image.data(), image.size())) FlverModelFuzz::WalkView(view);
    else if (view.IsValid()) std::abort();

    Flver::FlverModelData* model = new (ZKKR::GetDefaultHeap()) Flver::FlverModelData(ZKKR::GetDefaultHeap());
    model->AddRef();
    const bool loaded = model->Load(image.data(), image.size(), factory);
    if (loaded) FlverModelFuzz::CheckModel(*model);
    else if (model->GetMeshes().count != 0 || model->GetMaterialCount() != 0) std::abort();
    model->Unref();
    return 0;
}
