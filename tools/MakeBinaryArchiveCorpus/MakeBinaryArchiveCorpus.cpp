// Writes the seed corpus of the binary archive fuzz target (tests/Fuzz/corpus/BinaryArchiveFuzz)
// with the fixture writers: hand-written Holder archives of every version in both byte orders,
// the saver's own output of kinds 0 and 2, and a few damaged variants. With the writers unchanged
// it rewrites the folder byte for byte as it is.
//
// Usage: MakeBinaryArchiveCorpus <folder>   (exit 0 when every file was written, 1 when one was
// not, 2 on a wrong command line)
#include <string>

#include "Fixtures/BinaryArchiveBuilder.h"
#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/SerializeTestClasses.h"

namespace MakeBinaryArchiveCorpus {

using ZKTest::Bytes;

ZKTest::CorpusFileList CorpusFiles() {
    ZKTest::CorpusFileList files;
    const struct {
        std::uint16_t major, minor;
        const char* name;
    } versions[] = {{1, 0, "v1_0"}, {2, 0, "v2_0"}, {2, 1, "v2_1"}, {2, 2, "v2_2"}, {2, 3, "v2_3"}, {3, 0, "v3_0"}};
    for (const auto& v : versions) {
        files.emplace_back(std::string(v.name) + "_le.bin", ZKTest::WriteHolderArchive(v.major, v.minor, false));
        if (v.major != 1)
            files.emplace_back(std::string(v.name) + "_be.bin", ZKTest::WriteHolderArchive(v.major, v.minor, true));
    }

    ZKTest::RegisterSerializeTestClasses();
    ZKTest::BufferHeap heap(1u << 20);
    ZKTest::Holder holder(heap.get());
    holder.value = -5;
    holder.name = u"corpus";
    ZKTest::Bar a, b;
    a.value = 1;
    b.value = 2;
    holder.first = &a;
    holder.second = nullptr;
    holder.children.push_back(&b);
    holder.children.push_back(&a);
    holder.children.push_back(nullptr);
    for (int i = 0; i < 12; ++i) holder.bytes.push_back(static_cast<zk_uint8>(i * 21));
    files.emplace_back("saved_kind0_le.bin", ZKTest::SaveBinary(holder, heap.get(), 0, false).bytes);
    files.emplace_back("saved_kind2_be.bin", ZKTest::SaveBinary(holder, heap.get(), 2, true).bytes);

    // Damaged: a cut file, an object size past the end, an id past the id table, a long name.
    Bytes cut = ZKTest::WriteHolderArchive(3, 0, false);
    cut.resize(cut.size() / 2);
    files.emplace_back("v3_0_cut.bin", cut);
    ZKTest::BinaryArchiveBuilder huge;
    huge.Header("ZKsE", 3, 0, 0, 0, 1, {"Holder"}).ObjectV3(1, 1, 0x7FFFFFF0).I32(1);
    files.emplace_back("v3_0_size_past_end.bin", huge.Bytes());
    ZKTest::BinaryArchiveBuilder ids;
    ids.Header("ZKsE", 3, 0, 64, 0, 2, {"Holder", "ZKString", "Bar"}).ObjectV3(1, 1, 0).I32(0);
    ids.U16(2).U32(0).U16(3).U32(9);
    files.emplace_back("v3_0_id_past_table.bin", ids.Bytes());
    ZKTest::BinaryArchiveBuilder name;
    name.Header("ZKsE", 3, 0, 0, 0, 1, {std::string(300, 'n')});
    files.emplace_back("v3_0_name_300.bin", name.Bytes());
    // Regression cases: loads that fail after they made objects in the object heap (inside a
    // vector element's object; at a construction the heap has no room for), which left the heap
    // registered once its objects were freed.
    files.emplace_back("regression_heap_left_by_failed_child.bin", ZKTest::WriteHolderFailingInsideAChild(4, false));
    files.emplace_back("regression_heap_left_by_full_heap.bin", ZKTest::WriteHolderFailingInsideAChild(1, true));
    return files;
}

}  // namespace MakeBinaryArchiveCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeBinaryArchiveCorpus", MakeBinaryArchiveCorpus::CorpusFiles());
}
