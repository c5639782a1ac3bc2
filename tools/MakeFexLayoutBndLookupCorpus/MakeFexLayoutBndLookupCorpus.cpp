// Writes the seed corpus of the FexLayoutBndLookupFuzz target: "MakeFexLayoutBndLookupCorpus
// <folder>". Each file is a layout index byte and a front-end binder written by the layout, TPF and
// BND4 writers: indices inside and past a binder of two layouts and a texture container, a
// negative one, one binder with no layout, and one cut in half.
#include <string>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FloWriter.h"
#include "Fixtures/TpfWriter.h"

namespace MakeFexLayoutBndLookupCorpus {
ZKTest::Bytes WithIndex(zk_int8 index, const ZKTest::Bytes& binder) {
    ZKTest::Bytes out(1, static_cast<zk_uint8>(index));
    out.insert(out.end(), binder.begin(), binder.end());
    return out;
}
}  // namespace MakeFexLayoutBndLookupCorpus

int main(int argc, char** argv) {
    using MakeFexLayoutBndLookupCorpus::WithIndex;
    using ZKTest::Bytes;
    const Bytes layout = ZKTest::FloSeedFiles().front().second;
    const Bytes two = ZKTest::WriteFrontEndBindBinder(
        {{"menu\\a.flo", layout}, {"menu\\icons.tpf", ZKTest::MakeSingleTpf("FE_Icons")}, {"menu\\B.FLO", layout}});
    ZKTest::CorpusFileList files = {
        {"first_layout", WithIndex(0, two)},
        {"second_layout", WithIndex(1, two)},
        {"past_the_end", WithIndex(2, two)},
        {"negative_index", WithIndex(-1, two)},
        {"no_layout", WithIndex(0, ZKTest::WriteFrontEndBindBinder({{"a.tpf", ZKTest::MakeSingleTpf("FE_Only")}}))},
        {"cut", WithIndex(0, Bytes(two.begin(), two.begin() + two.size() / 2))},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeFexLayoutBndLookupCorpus", files);
}
