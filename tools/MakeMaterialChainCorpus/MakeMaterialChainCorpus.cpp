// Seeds for the material chain fuzz target: every record type at its versions, end markers, and
// next offsets that are 0, point past the chain, land inside a record or cut a record short.
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/MaterialChainBuilder.h"

namespace MakeMaterialChainCorpus {

ZKTest::CorpusFileList Files() {
    using ZKTest::MaterialChainBuilder;
    ZKTest::CorpusFileList files;
    auto add = [&](const char* name, MaterialChainBuilder& b) {
        const auto bytes = b.Build();
        files.emplace_back(name, ZKTest::Bytes(bytes.begin(), bytes.end()));
    };
    {
        MaterialChainBuilder b;
        b.Record(1).Word(5).Word(0x1F).Word(9).Word(3);
        b.Record(2).Float(2).Float(3);
        b.Record(3).Float(1).Float(0.5f).Float(1).Float(0.5f);
        b.Record(4, 104).PadTo(92);
        b.Record(5).Float(1).Float(1).Float(1).Float(1);
        b.Record(6);
        b.Record(7).PadTo(52);
        b.Record(8, 101).PadTo(48);
        b.Record(9).Float(1).Float(2);
        b.Record(10).PadTo(28);
        b.Record(11).Word(4).Word(4).Float(2);
        b.Record(100, 102).PadTo(36);
        b.Record(107).PadTo(36);
        b.Record(109).PadTo(20);
        b.Record(0).Word(0).Word(0).Word(0).Word(0);
        add("all-types.chain", b);
    }
    {
        MaterialChainBuilder b;
        b.Record(2).Float(1).Float(1).Next(0);
        b.Record(9).Float(1).Float(1);
        add("next-zero.chain", b);
    }
    {
        MaterialChainBuilder b;
        b.Record(2).Float(1).Float(1).Next(0xFFFFFFF0u);
        add("next-past-end.chain", b);
    }
    {
        MaterialChainBuilder b;
        b.Record(4, 104).Float(1);
        add("short-record.chain", b);
    }
    {
        // A next offset shorter than a record header: the walk moves on into the record's middle.
        MaterialChainBuilder b;
        b.Record(2).Float(1).Float(1).Next(4);
        b.Record(9).Float(1).Float(1).Next(13);
        b.Record(11).Word(0).Word(7).Float(1);
        add("next-inside-record.chain", b);
    }
    {
        MaterialChainBuilder b;
        b.Record(0x7FFFFFFF);
        b.Record(2).Float(1).Float(1);
        add("end-marker.chain", b);
    }
    return files;
}

}  // namespace MakeMaterialChainCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMaterialChainCorpus", MakeMaterialChainCorpus::Files());
}
