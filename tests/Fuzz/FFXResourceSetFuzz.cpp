// Feeds arbitrary bytes to an effect resource set's load as a whole binary or XML archive (the
// first byte picks the format and whether identifiers travel as blocks): the five "ZKVector"
// counts are only claims, so a huge count with few items must end the run with a code, not a
// large allocation or a read past the input. A set that loads is saved and loaded again in the
// same mode and must come back equal.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXBlockTransfer.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/FXResourceSetCorpus.h"
#include "Fixtures/FXResourceSetHolder.h"
#include "Fixtures/SerializeTestClasses.h"
#include "Fixtures/XmlArchiveIO.h"

namespace FFXResourceSetFuzzDetail {

bool Same(const FFX::FXResourceSet& a, const FFX::FXResourceSet& b) {
    for (zk_int32 k = 0; k < 8; ++k) {
        const FFX::FXTypeBase kind(k);
        if (a.GetCount(kind) != b.GetCount(kind)) return false;
        for (zk_int32 i = 0; i < a.GetCount(kind); ++i)
            if (a.GetData(kind)[i] != b.GetData(kind)[i]) return false;
    }
    return true;
}

zk_int32 Load(bool xml, const std::vector<std::uint8_t>& bytes, ZKTest::FXResourceSetHolder& holder) {
    return xml ? ZKTest::LoadXml(bytes, holder, ZKKR::GetDefaultHeap())
               : ZKTest::LoadBinary(bytes, holder, ZKKR::GetDefaultHeap());
}

}  // namespace FFXResourceSetFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FFXResourceSetFuzzDetail;
    ZKTest::PrepareArchiveFuzzing();
    static const bool ready = [] {
        FFX::RegisterEffectLibraryModule();
        return true;
    }();
    (void)ready;
    if (size < 1 || size > (1u << 20)) return 0;
    const bool xml = (data[0] & ZKTest::kFXResourceSetXml) != 0;
    FFX::FXSetBlockTransferEnabled((data[0] & ZKTest::kFXResourceSetBlocks) != 0);
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    ZKTest::FXResourceSetHolder first;
    if (Load(xml, bytes, first) == 0) {
        const ZKTest::SavedArchive saved = xml ? ZKTest::SaveXml(first, ZKKR::GetDefaultHeap())
                                               : ZKTest::SaveBinary(first, ZKKR::GetDefaultHeap());
        if (saved.code != 0) std::abort();
        ZKTest::FXResourceSetHolder second;
        if (Load(xml, saved.bytes, second) != 0 || !Same(first.set, second.set)) std::abort();
    }
    FFX::FXSetBlockTransferEnabled(false);
    return 0;
}
