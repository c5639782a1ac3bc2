/*
 * Turns an MtdDescription into file bytes by building a tree of schema chunks and handing its root
 * to the chunk writer. The root supplies the header and material; the data set, parameters, values
 * and texture maps are allocated here and attached to their parent's array, which is given its
 * count before its slots are filled. The remaining functions only prepare descriptions and run
 * them through WriteMtd.
 */
#include "Fixtures/MtdWriter.h"

#include <memory>

#include "Fixtures/KWChunkSamples.h"
#include "KWLibBin/MtlDataBin.h"

namespace ZKTest {

using namespace ns_MtlDataBin;

namespace MtdWriterDetail {

void SetText(CTextMember& member, const std::string& text) {
    member.Assign(text.data(), static_cast<std::int32_t>(text.size()));
}

// ValueChunk and T must agree on the element type. The cast truncates fractions, and a double
// outside the range of an integer T has no defined result, so descriptions must keep within it.
template <class ValueChunk, class T>
KWLibBin::CChunk* MakeValueChunk(const std::vector<double>& values) {
    auto* chunk = new ValueChunk;
    chunk->values.Resize(static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) chunk->values.SetAt(static_cast<std::int32_t>(i), static_cast<T>(values[i]));
    return chunk;
}

CMTDParamChunk* MakeParam(const MtdParam& source) {
    auto* param = new CMTDParamChunk;
    SetText(param->name, source.name);
    SetText(param->typeName, source.typeName);
    KWLibBin::CChunk* value = nullptr;
    switch (source.kind) {
        case MtdParam::kU8: value = MakeValueChunk<CMTDValueU8Chunk, unsigned char>(source.values); break;
        case MtdParam::kS32: value = MakeValueChunk<CMTDValueS32Chunk, int>(source.values); break;
        case MtdParam::kF32: value = MakeValueChunk<CMTDValueF32Chunk, float>(source.values); break;
        // Leaves the parameter without a value chunk. That differs from another kind with an empty
        // list, which attaches a chunk holding zero elements.
        case MtdParam::kNoValues: break;
    }
    if (value) {
        param->values.ResetCount(1);
        param->values.SetChunkAt(0, value);
    }
    return param;
}

}  // namespace MtdWriterDetail

std::vector<std::uint8_t> WriteMtd(const MtdDescription& description) {
    using namespace MtdWriterDetail;
    std::unique_ptr<CMTDRootChunk> root(new CMTDRootChunk);
    CMTDHeaderChunk* header = root->GetHeader();
    header->signature.Assign(reinterpret_cast<const unsigned char*>(kMtdSignature), 4);
    header->version.value = description.version;
    CMTDMaterialChunk* material = root->GetMaterial();
    SetText(material->shaderText, description.shader);
    SetText(material->secondText, description.secondText);
    // When this is false, the data set name, parameters and texture maps of the description are
    // ignored, and the material's array is left as the root created it.
    if (description.hasDataSet) {
        auto* set = new CMTDDataSetChunk;
        SetText(set->name, description.dataSetName);
        set->params.ResetCount(static_cast<std::int32_t>(description.params.size()));
        for (std::size_t i = 0; i < description.params.size(); ++i)
            set->params.SetChunkAt(static_cast<std::int32_t>(i), MakeParam(description.params[i]));
        set->texmaps.ResetCount(static_cast<std::int32_t>(description.texmaps.size()));
        for (std::size_t i = 0; i < description.texmaps.size(); ++i) {
            auto* texmap = new CMTDTexmapChunk;
            SetText(texmap->name, description.texmaps[i].name);
            texmap->firstInteger.value = description.texmaps[i].first;
            texmap->secondInteger.value = description.texmaps[i].second;
            set->texmaps.SetChunkAt(static_cast<std::int32_t>(i), texmap);
        }
        material->dataSets.ResetCount(1);
        material->dataSets.SetChunkAt(0, set);
    }
    return WriteKWChunkInto(*root, 1 << 20);
}

MtdDescription MakeMtdWithParams(int params) {
    MtdDescription mtd;
    // The first value of each parameter is 0.25 * i, so g_Param3 starts with 0.75 and neighbours
    // can be told apart.
    mtd.shader = "N:\\Shader\\Material\\Sample_Shader.fx";
    for (int i = 0; i < params; ++i)
        mtd.params.push_back({"g_Param" + std::to_string(i), "float4", MtdParam::kF32, {0.25 * i, 1.0, 2.0, 3.0}});
    mtd.texmaps = {{"g_Diffuse", 1, 0}, {"g_Specular", 2, 0}};
    return mtd;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> MtdSeedImages() {
    MtdDescription typed;
    typed.shader = "Sample.fx";
    // One parameter for each value kind, with negative integers among them. The type name is plain
    // text that the writer does not check against the kind or the number of values.
    typed.params = {{"g_SpecularPower", "float", MtdParam::kF32, {40.0}},
                    {"g_Flag", "bool2", MtdParam::kU8, {1, 0}},
                    {"g_Count", "int3", MtdParam::kS32, {-1, 2, 3}},
                    {"g_Empty", "float", MtdParam::kNoValues, {}}};
    typed.texmaps = {{"g_Diffuse", 3, -4}};
    MtdDescription noSet;
    noSet.hasDataSet = false;
    // "empty.mtd" is not the same case as "no-data-set.mtd": a default description still writes a
    // data set, named "default", with no parameters or texture maps.
    return {{"typed.mtd", WriteMtd(typed)},
            {"many.mtd", WriteMtd(MakeMtdWithParams(12))},
            {"no-data-set.mtd", WriteMtd(noSet)},
            {"empty.mtd", WriteMtd(MtdDescription())}};
}

}  // namespace ZKTest
