// Writes the seed corpus of one message text fuzz target: "MakeMessageTextCorpus file <folder>",
// "MakeMessageTextCorpus tags <folder>", "MakeMessageTextCorpus format <folder>" or
// "MakeMessageTextCorpus compose <folder>".
#include <cstring>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FmgWriter.h"

namespace MakeMessageTextCorpusTool {

// Builds the seeds of four message text targets, with the first argument choosing the set. Message
// files come from the FMG writer, whole or with one kind of damage each; tag inputs are packed
// from UTF-16 units, and compose inputs are spelled out byte by byte. Whatever the set, the named
// seeds collect in one list that is written to the folder at the end.
ZKTest::Bytes AsBytes(const std::vector<std::uint8_t>& bytes) { return ZKTest::Bytes(bytes.begin(), bytes.end()); }

// The capacity byte, then the units (little-endian).
ZKTest::Bytes TagInput(zk_uint8 capacity, const std::u16string& units) {
    ZKTest::Bytes bytes{capacity};
    // The low byte goes first, so 'P' (0x50) becomes 50 00, while the separator 0xFFFF becomes FF
    // FF.
    for (char16_t unit : units) {
        bytes.push_back(static_cast<zk_uint8>(unit & 0xFF));
        bytes.push_back(static_cast<zk_uint8>(unit >> 8));
    }
    return bytes;
}

}  // namespace MakeMessageTextCorpusTool

int main(int argc, char** argv) {
    // Both the mode and the folder are needed, and this check must come before argv[1] is read.
    if (argc < 3) return 2;
    using MakeMessageTextCorpusTool::AsBytes;
    using MakeMessageTextCorpusTool::TagInput;
    ZKTest::CorpusFileList files;
    if (std::strcmp(argv[1], "file") == 0) {
        // The ids form two runs, 1 to 3 and 10 to 11, plus 1000 on its own; id 2 has an empty
        // text.
        const std::map<std::int32_t, std::u16string> texts = {
            {1, u"one"}, {2, u""}, {3, u"\u2472 button \u2473"}, {10, u"ten"}, {11, u"eleven"}, {1000, u"far"}};
        files.emplace_back("groups", AsBytes(ZKTest::WriteFmg(texts)));
        // Each damaged file gets its own corruption object, so faults do not add up from one seed
        // to the next.
        ZKTest::FmgCorruption entry;
        entry.badEntry = 1;
        entry.badOffset = 0x7FFFFFFF;
        files.emplace_back("bad_entry", AsBytes(ZKTest::WriteFmg(texts, entry)));
        ZKTest::FmgCorruption terminator;
        terminator.dropLastTerminator = true;
        files.emplace_back("no_terminator", AsBytes(ZKTest::WriteFmg(texts, terminator)));
        ZKTest::FmgCorruption group;
        group.badGroup = 2;
        group.badGroupIndex = 0xFFFFFFF0;
        files.emplace_back("bad_group", AsBytes(ZKTest::WriteFmg(texts, group)));
        ZKTest::FmgCorruption header;
        header.setStringCount = true;
        // Multiplied by 4 in 32-bit arithmetic, this count wraps round to 4.
        header.stringCount = 0x40000001;
        files.emplace_back("bad_header", AsBytes(ZKTest::WriteFmg(texts, header)));
    } else if (std::strcmp(argv[1], "tags") == 0) {
        files.emplace_back("title", TagInput(40, u"Play <?GameTitle?> now\xFFFFThe Game"));
        files.emplace_back("item", TagInput(60, u"Got <?GameTitle<?ItemName@2000?>!"));
        files.emplace_back("item_too_big", TagInput(60, u"<?GameTitle<?ItemName@99999999999?>"));
        files.emplace_back("short", TagInput(7, u"x<?GameTitle?>y\xFFFFlong substitution"));
        // The literal is split after the separator because 'A' is a hex digit and would otherwise
        // be read as part of the escape.
        files.emplace_back("replace", TagInput(20, u"Give <name> to <who>\xFFFF" u"Ann"));
        // The closing mark comes before the opening one, and there is no 0xFFFF unit.
        files.emplace_back("reversed", TagInput(30, u"?> and <? and > then <"));
    } else if (std::strcmp(argv[1], "compose") == 0) {
        // Template data: templates A and B, words A and B (16-bit little-endian), the conjunction.
        files.emplace_back("two_parts", ZKTest::Bytes{0, 0, 1, 0, 1, 0, 2, 0, 0});
        // Template B is 0xFFFF here, word B is 0 and the conjunction is 5.
        files.emplace_back("one_part", ZKTest::Bytes{0, 0, 0xFF, 0xFF, 1, 0, 0, 0, 5});
        files.emplace_back("long_word", ZKTest::Bytes{1, 0, 1, 0, 2, 0, 2, 0, 1});
        files.emplace_back("odd_templates", ZKTest::Bytes{3, 0, 4, 0, 0xFF, 0xFF, 9, 9, 0xFF});
        // Eight bytes fill the four 16-bit values and leave none for the conjunction.
        files.emplace_back("short", ZKTest::Bytes{0, 0, 1, 0, 1, 0, 2, 0});
    } else {
        // Any mode word not matched above ends up here, "format" included.
        files.emplace_back("formats", AsBytes(ZKTest::WriteFmg({{1, u"Got %s!"},
                                                                {2, u"%d %s %n %x %I64d %ls %S"},
                                                                {3, u"100%% %-08d %+5i %99d"},
                                                                {4, u"%"},
                                                                {5, u"%lld%lls%hd%I6"}})));
    }
    // The mode word is dropped so that the folder sits at index 1, as in a tool without modes.
    return ZKTest::WriteCorpusFolder(argc - 1, argv + 1, "MakeMessageTextCorpus", files);
}
