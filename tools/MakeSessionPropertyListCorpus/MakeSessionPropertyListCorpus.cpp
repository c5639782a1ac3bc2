// Writes the seed corpus of the SessionPropertyListFuzz target: "MakeSessionPropertyListCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/SessionMessageWriter.h"

int main(int argc, char** argv) {
    using SessionMessageWriter::PropertyListBuilder;
    ZKTest::CorpusFileList files;
    // Copies the writer's bytes into the corpus byte type. The list is captured by reference, so
    // each call appends to the one that is written at the end.
    auto add = [&files](const char* name, const SessionMessageWriter::Bytes& bytes) {
        files.emplace_back(name, ZKTest::Bytes(bytes.begin(), bytes.end()));
    };
    add("empty", PropertyListBuilder().Build());
    add("game-session",
        PropertyListBuilder().Int32(0x80000001u, 4).Int32(0x80000002u, 0).Int32(0x80000006u, 0).Build());
    add("every-type", PropertyListBuilder()
                          .None(0x80000002u, 3)
                          .Int32(1, -7)
                          .Int64(0x80000009u, 1)
                          .Double(2, 1.5)
                          .Text(3, u"")
                          .Text(4, u"room 12")
                          .Build());
    add("unknown-type", PropertyListBuilder().Int32(1, 1).Raw(2, 9, {0, 0, 0, 0}).Build());
    // The payload is the big-endian UTF-16 units 'a' and 'b' with no zero unit after them.
    add("unterminated-text", PropertyListBuilder().Raw(2, 4, {0, 'a', 0, 'b'}).Build());
    // One property is written, but the count says 200.
    add("count-beyond", PropertyListBuilder().Int32(1, 1).SetCount(200).Build());
    // The eight raw bytes spell a big-endian NaN with an exact bit pattern, and the text is a
    // number below the signed 64-bit minimum of about -9.2e18.
    add("extreme-doubles", PropertyListBuilder()
                               .Double(0x80000006u, 1e300)
                               .Double(0x80000009u, -1e300)
                               .Raw(0x8000000Cu, 3, {0x7F, 0xF8, 0, 0, 0, 0, 0, 1})
                               .Text(1, u"-99999999999999999999")
                               .Build());
    add("long-text", PropertyListBuilder().Text(5, std::u16string(1023, u'x')).Build());
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeSessionPropertyListCorpus", files);
}
