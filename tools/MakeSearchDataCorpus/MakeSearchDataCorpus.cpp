// Writes the seed corpus of the SearchDataFuzz target: "MakeSearchDataCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/SessionMessageWriter.h"

// Builds search messages from property lists, owner names, ids and lobby data, varying one or a
// few parts at a time, then cuts one message twice and writes them all as named files.
int main(int argc, char** argv) {
    using SessionMessageWriter::Bytes;
    using SessionMessageWriter::PropertyListBuilder;
    using SessionMessageWriter::SearchData;
    ZKTest::CorpusFileList files;
    auto add = [&files](const char* name, const Bytes& bytes) {
        files.emplace_back(name, ZKTest::Bytes(bytes.begin(), bytes.end()));
    };
    const Bytes slots =
        PropertyListBuilder().Int32(0x80000001u, 4).Int32(0x80000002u, 0).Int32(0x80000006u, 0).Build();
    const Bytes lobby = {0x01, 0x00, 0x00, 0x01, 0x86, 0x00, 0x00, 0x42};
    add("offer", SearchData(slots, u"Oscar", 0x0110000100000042ull, lobby));
    add("no-properties", SearchData(PropertyListBuilder().Build(), u"", 7, {1}));
    add("text-property", SearchData(PropertyListBuilder().Text(1, u"abc").Build(), u"Owner", 9, lobby));
    add("other-version", SearchData(slots, u"Oscar", 5, lobby, 101));
    add("no-data", SearchData(slots, u"Oscar", 5, {}));
    // The pair sits on either side of 255 units, the largest count one byte can hold.
    add("long-owner", SearchData(slots, std::u16string(255, u'n'), 5, lobby));
    add("too-long-owner", SearchData(slots, std::u16string(256, u'n'), 5, lobby));
    Bytes cut = SearchData(slots, u"Oscar", 5, lobby);
    // Removes three bytes from the end of a message whose lobby data is eight bytes long.
    cut.resize(cut.size() - 3);
    add("data-cut", cut);
    // Shortens the already cut buffer further, so the data-cut seed must be added first.
    cut.resize(40);
    add("id-cut", cut);
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeSearchDataCorpus", files);
}
