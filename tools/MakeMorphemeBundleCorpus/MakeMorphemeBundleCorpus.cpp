// Writes the seed corpus of the MorphemeBundleFuzz target: "MakeMorphemeBundleCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/MorphemeWriter.h"

namespace MakeMorphemeBundleCorpus {

// Builds the seeds in memory as name and bytes pairs, which main passes to the shared folder
// writer. Most damaged seeds copy one well-formed entry and change a single field, so each
// isolates one fault.
ZKTest::CorpusFileList Files() {
    using Entry = ZKTest::MorphemeBundleEntrySpec;
    ZKTest::CorpusFileList files;
    const ZKTest::MorphemeBytes bundle = ZKTest::MakeMorphemeTestBundle(0x1234, 2);
    files.push_back({"test_bundle", bundle});
    // The division rounds down, so a 101-byte bundle would keep its first 50 bytes.
    files.push_back({"truncated", ZKTest::MorphemeBytes(bundle.begin(), bundle.begin() + bundle.size() / 2)});
    const Entry raw{3, 7, {}, {1, 2, 3, 4, 5, 6, 7, 8}, 16};
    Entry alignZero = raw;
    alignZero.alignmentField = 0;
    Entry alignThree = raw;
    alignThree.alignmentField = 3;
    Entry badMarker = raw;
    badMarker.marker1 = 7;
    Entry tooLong = raw;
    // The size field now claims 2147483647 bytes while the entry still holds eight.
    tooLong.sizeField = 0x7FFFFFFF;
    files.push_back({"alignment_zero", ZKTest::WriteMorphemeBundle({raw, alignZero})});
    files.push_back({"alignment_three", ZKTest::WriteMorphemeBundle({raw, alignThree})});
    // The altered entry comes first here, so an in-order reader meets it before the intact one.
    files.push_back({"bad_marker", ZKTest::WriteMorphemeBundle({badMarker, raw})});
    files.push_back({"data_past_end", ZKTest::WriteMorphemeBundle({raw, tooLong})});
    ZKTest::MorphemeBytes table = ZKTest::WriteMorphemeFileNameTable({"anim_0.nsa", "anim_1.nsa"});
    // Patched after the table is written, so its other bytes stay as the writer laid them out.
    table[8] = 0xF0;
    files.push_back({"table_offset_past_end", ZKTest::WriteMorphemeBundle({{13, 1, {}, table, 4}})});
    return files;
}

}  // namespace MakeMorphemeBundleCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMorphemeBundleCorpus", MakeMorphemeBundleCorpus::Files());
}
