// Loads arbitrary bytes as a material definition. Whatever the bytes, the load ends by itself with
// true or false; a failed load leaves the document empty. A loaded document answers every question
// about every parameter and texture map, and its tree writes back to bytes that load again into a
// document with the same answers.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KWLibBin/CStream.h"
#include "KWLibBin/Mtd/MTDDocument.h"
#include "KWLibBin/MtlDataBin.h"

namespace MtdDocumentFuzz {

// Every answer of the document, flattened.
std::vector<double> Answers(const MTD::MTDDocument& document) {
    std::vector<double> out;
    ZKTX::ZKWString shader;
    out.push_back(document.GetShaderText(shader) ? static_cast<double>(shader.size()) : -1.0);
    for (std::uint32_t i = 0; i <= document.GetParamCount(); ++i) {
        const MTD::MTDParamAccessorConst param = document.GetParam(i);
        out.push_back(param.GetValueType());
        float f[4] = {0, 0, 0, 0};
        std::int32_t n[4] = {0, 0, 0, 0};
        bool b[4] = {false, false, false, false};
        out.push_back(param.GetFloats(&f[0], &f[1], &f[2], &f[3]));
        out.push_back(param.GetInts(&n[0], &n[1], &n[2], &n[3]));
        out.push_back(param.GetBools(&b[0], &b[1], &b[2], &b[3]));
        for (int k = 0; k < 4; ++k) {
            // NaN never equals itself; its presence is what counts.
            out.push_back(f[k] == f[k] ? f[k] : 1e300);
            out.push_back(n[k]);
            out.push_back(b[k]);
        }
        ZKTX::ZKString name;
        ZKTX::ZKWString wide;
        if (param.GetName(name) != param.GetNameWide(wide)) std::abort();
        if (param.IsValid() && document.FindParam(name.c_str()) > static_cast<std::int32_t>(i)) std::abort();
    }
    for (std::uint32_t i = 0; i <= document.GetTexmapCount(); ++i) out.push_back(document.GetTexmap(i).IsValid());
    return out;
}

}  // namespace MtdDocumentFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    MTD::MTDDocument document;
    if (!document.Load(data, size)) {
        if (document.GetRoot() || document.GetParamCount() != 0) std::abort();
        return 0;
    }
    const std::vector<double> answers = MtdDocumentFuzz::Answers(document);

    // The tree writes back and reads again.
    // Members a short chunk did not read are written too, so the copy may be larger.
    std::vector<std::uint8_t> again(4 * size + 4096, 0);
    KWLibBin::CMemoryStream stream(again.data(), static_cast<std::int32_t>(again.size()));
    auto* root = const_cast<ns_MtlDataBin::CMTDRootChunk*>(document.GetRoot());
    if (!root->Write(stream)) std::abort();
    MTD::MTDDocument second;
    if (!second.Load(again.data(), static_cast<std::size_t>(stream.Tell()))) std::abort();
    if (MtdDocumentFuzz::Answers(second) != answers) std::abort();
    return 0;
}
