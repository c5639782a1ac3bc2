// Writes the seed corpus of one word-filter fuzz target: "MakeWordFilterCorpus forms <folder>",
// "MakeWordFilterCorpus check <folder>" or "MakeWordFilterCorpus file <folder>" (sealed lexicons,
// beside the sealed-block seeds that target keeps).
#include <cstring>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/SealedBlockWriter.h"
#include "Fixtures/WordFilterWriter.h"

namespace MakeWordFilterCorpusTool {
// Copies element by element, so the writers' std::uint8_t vectors become the byte type the corpus
// list and WriteSealedBlock are given here.
ZKTest::Bytes AsBytes(const std::vector<std::uint8_t>& bytes) { return ZKTest::Bytes(bytes.begin(), bytes.end()); }

// Splits each unit by arithmetic, low byte first, so the seeds are the same on a host of either
// byte order: 0x0100 becomes 00 01. The result is twice the unit count, with no mark or terminator
// added.
ZKTest::Bytes Units(const std::u16string& units) {
    ZKTest::Bytes bytes;
    for (char16_t unit : units) {
        bytes.push_back(static_cast<zk_uint8>(unit & 0xFF));
        bytes.push_back(static_cast<zk_uint8>(unit >> 8));
    }
    return bytes;
}
}  // namespace MakeWordFilterCorpusTool

int main(int argc, char** argv) {
    // Both the mode and the folder must be present before argv[1] is compared and the arguments
    // are shifted below.
    if (argc < 3) return 2;
    using MakeWordFilterCorpusTool::AsBytes;
    using MakeWordFilterCorpusTool::Units;
    ZKTest::RegisterWordFilterClasses();
    ZKTest::CorpusFileList files;
    // Only "forms" and "file" are compared. Any other word, "check" included, ends in the last
    // branch.
    if (std::strcmp(argv[1], "forms") == 0) {
        ZKTest::WordFilterEntry lexicon;
        // One entry feeds all six lexicon forms, so they differ in encoding and not in content. It
        // carries a line with inner and outer spaces and an empty line.
        lexicon.lines = {u"heck", u" da rn ", u"", u"blast"};
        ZKTest::WordFilterEntry exchange;
        exchange.kind = u"EXC";
        exchange.id = 2;
        // The separator appears both with spaces around it and without.
        exchange.lines = {u"a <---> b", u"c<--->c"};
        ZKTest::WordFilterEntry remove;
        remove.kind = u"DEL";
        remove.id = 3;
        remove.lines = {u".-"};
        ZKTest::WordFilterEntry skip;
        skip.kind = u"SKP";
        skip.lines = {u"3"};
        files.emplace_back("lexicon_utf16le", AsBytes(ZKTest::WriteWordFilterText(lexicon)));
        files.emplace_back("lexicon_utf16be", AsBytes(ZKTest::WriteWordFilterText(lexicon, true)));
        files.emplace_back("lexicon_8bit", AsBytes(ZKTest::WriteWordFilterNarrow(lexicon)));
        files.emplace_back("lexicon_binary", AsBytes(ZKTest::WriteWordFilterBinary(lexicon)));
        files.emplace_back("lexicon_binary_be", AsBytes(ZKTest::WriteWordFilterBinary(lexicon, true)));
        files.emplace_back("lexicon_xml", AsBytes(ZKTest::WriteWordFilterXml(lexicon)));
        files.emplace_back("rule_exchange", AsBytes(ZKTest::WriteWordFilterText(exchange)));
        files.emplace_back("rule_delete_binary", AsBytes(ZKTest::WriteWordFilterBinary(remove)));
        files.emplace_back("rule_delete_xml", AsBytes(ZKTest::WriteWordFilterXml(remove)));
        files.emplace_back("rule_skip_8bit", AsBytes(ZKTest::WriteWordFilterNarrow(skip)));
        files.emplace_back("rule_builtin", AsBytes(ZKTest::WordFilterUtf16({u"TEXT", u"LOW", u"name     = MARN2_TO_LOWER_FILTER",
                                                                            u"id       = 2", u"score    = 1.0",
                                                                            u"language = english"})));
    } else if (std::strcmp(argv[1], "file") == 0) {
        ZKTest::WordFilterEntry lexicon;
        lexicon.lines = {u"heck", u"darn", u"blast"};
        files.emplace_back("lexicon_text.bin",
                           ZKTest::WriteSealedBlock(ZKTest::kSealedBlockFuzzKey, 4, AsBytes(ZKTest::WriteWordFilterText(lexicon))));
        files.emplace_back("lexicon_binary.bin", ZKTest::WriteSealedBlock(ZKTest::kSealedBlockFuzzKey, 5,
                                                                          AsBytes(ZKTest::WriteWordFilterBinary(lexicon))));
    } else {
        // Each seed is a leading unit with optional characters, a newline-separated word list and
        // a text, split by 0xFFFF. The literals are broken after \xFFFF because a hex escape takes
        // every hex digit that follows: joined to "bad", it would swallow the word and no longer
        // fit one unit.
        files.emplace_back("lower", Units(u"\x0100\xFFFF" u"heck\ndarn\xFFFF" u"Heck, DARN it"));
        files.emplace_back("delete", Units(u"\x0200.-\xFFFF" u"bad\xFFFF" u"x.b.a.d.y b-a-d"));
        files.emplace_back("both", Units(u"\x0380.\xFFFF" u"ab\ncd\nabcd\xFFFF" u"A.B.C.D abcd ..ab.."));
        // Here '*' stands in all three parts, and one word is nothing else.
        files.emplace_back("masks", Units(u"\x0300*\xFFFF" u"***\na*\n*b\xFFFF" u"a*b**b*a"));
    }
    // Dropping one argument puts the folder at argv[1], where the single-argument tools have it;
    // the mode word takes the program name's slot.
    return ZKTest::WriteCorpusFolder(argc - 1, argv + 1, "MakeWordFilterCorpus", files);
}
