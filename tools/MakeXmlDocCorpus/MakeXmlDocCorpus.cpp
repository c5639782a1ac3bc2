// Writes the seed corpus of the XML settings document's fuzz target: "MakeXmlDocCorpus <folder>".
// Each file is one byte naming the character set, then the document in that set.
#include <string>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/XmlDocTexts.h"

namespace MakeXmlDocCorpus {

ZKTest::Bytes Seed(std::uint8_t characterSet, const std::string& bytes) {
    ZKTest::Bytes seed(1, characterSet);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}

}  // namespace MakeXmlDocCorpus

int main(int argc, char** argv) {
    using MakeXmlDocCorpus::Seed;
    ZKTest::CorpusFileList files;
    for (const ZKTest::XmlDocSample& sample : ZKTest::XmlDocSettingsSamples())
        files.emplace_back(sample.name, Seed(sample.characterSet, sample.bytes));
    const std::uint8_t utf8 = ZKTest::kXmlDocUtf8;
    // A repeated attribute, a second top-level element, a name escape and a CDATA section.
    files.emplace_back("repeats.xml", Seed(utf8, "<a p=\"1\" q='2' p=\"3\"><b.amp;c/></a><d><![CDATA[x]]></d>"));
    // Attribute values and names past the 255 kept, a text past the 2048 of one chunk.
    files.emplace_back("long.xml", Seed(utf8, "<a " + std::string(300, 'n') + "=\"" + std::string(300, 'v') +
                                                   "\">" + std::string(5000, 't') + "</a>"));
    // One text of exactly the refused length, in chunks of the parser's size.
    files.emplace_back("limit.xml", Seed(utf8, "<a><b>" + std::string(32767, 'x') + "</b></a>"));
    files.emplace_back("truncated.xml", Seed(utf8, "<a><b x=\"1\"><c>text"));
    files.emplace_back("latin.xml", Seed(2, "<a k=\"\xe9\">\xe9</a>"));
    files.emplace_back("nodecoder.xml", Seed(4, "<a/>"));
    files.emplace_back("utf16-big.xml",
                       Seed(ZKTest::kXmlDocUtf16, std::string("\xfe\xff\0<\0a\0/\0>", 10)));
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeXmlDocCorpus", files);
}
