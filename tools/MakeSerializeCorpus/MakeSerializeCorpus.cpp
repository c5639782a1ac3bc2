// Writes the seed corpora of the XML text parser and serialize-light fuzz targets with the fixture
// writers. Run it when a writer or the format handling changes, then check the files in; with the
// writers unchanged it rewrites the folders byte for byte as they are.
//
// Usage: MakeSerializeCorpus <corpus folder>   (writes <folder>/SaxParserFuzz/* and
// <folder>/SerializeLightFuzz/*; exit 0 when every file was written, 1 when one was not, 2 on a
// wrong command line)
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/IO/ZKWriter.h"
#include "ClassLibrary/Serialize/Xml/ZKXmlWriter.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/SerializeLightSample.h"
#include "Fixtures/XmlText.h"

namespace MakeSerializeCorpus {

using ZKTest::Bytes;
using ZKTest::EncodeXmlText;
using ZKTest::XmlEncoding;

typedef ZKTest::CorpusFileList Files;

// Copies each char as one byte and goes by the string's length, so zero bytes inside the text are
// kept.
Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Keeps the UTF-16 units written to it.
class UnitSink : public ZKIO::ZKWriter {
public:
    std::u16string text;
    // The size counts bytes and append counts units, hence the halving: 10 bytes add 5 units.
    // Returning the full size reports the write as complete.
    zk_uint32 WriteRaw(const void* data, zk_uint32 size) override {
        text.append(static_cast<const char16_t*>(data), size / 2);
        return size;
    }
    // Nothing is buffered here, since each write lands in text at once, so flushing and closing
    // have no work to do.
    void Flush() override {}
    void Close() override {}
    bool IsOpen() override { return true; }
};

// Runs the real XML writer into a UnitSink, so one seed has the layout the writer itself produces,
// with indents, line breaks, a comment and typed values.
std::u16string WrittenDocument() {
    UnitSink sink;
    ZKUT::ZKXmlWriter writer(&sink, ZKKR::GetDefaultHeap());
    writer.SetIndent(2);
    writer.SetLineBreaks(true);
    // Three elements are opened with StartElement (xml, document and the pair), and the three
    // EndElement calls below close them in reverse order. The WriteElement calls need no matching
    // end.
    writer.StartElement(u"xml");
    writer.StartElement(u"document");
    writer.WriteAttribute(u"type", u"zk2_serialize");
    writer.WriteAttribute(u"version", 1);
    writer.WriteComment(u"objects", false);
    writer.StartElement(u"Pair.lt;int.gt;");
    writer.WriteAttribute(u"id", 1);
    writer.WriteElement(u"first", 12);
    writer.WriteElement(u"second", 2.5f);
    // Holds the markup characters and both kinds of quote, so the writer has to deal with each of
    // them inside element text.
    writer.WriteElement(u"name", u"a<b & \"c\" 'd'");
    writer.EndElement();
    writer.EndElement();
    writer.EndElement();
    return sink.text;
}

// Gives one sample document in several encodings, then texts whose lengths fall on or near
// multiples of 2048, then malformed documents.
Files SaxFiles() {
    // Must stay plain ASCII: the narrow seed turns each UTF-16 unit into one char, which would
    // lose the upper half of any larger unit.
    const std::u16string sample =
        u"<?xml version=\"1.0\"?>\r\n<root a='1' b=\"x&amp;y\">\n  <!-- note -- -->\n"
        u"  <item.lt;int.gt; v='&#65;&#x42;&q;'>text &lt; more</item.lt;int.gt;>\n"
        u"  <![CDATA[raw <data> ]]>\n  <empty/>\n</root>\n";
    // The lengths are deliberate. 2046 characters and the two closing brackets make 2048, and 4096
    // is twice 2048. In the zero-byte seed, 5 + 2043 puts the end tag at offset 2048, and the
    // explicit length 5 keeps the zero, which would otherwise end the literal.
    Files files = {
        {"narrow.xml", ToBytes(std::string(sample.begin(), sample.end()))},
        {"utf16le.xml", ToBytes(EncodeXmlText(sample, XmlEncoding::kUtf16LittleEndian))},
        {"utf16le-mark.xml", ToBytes(EncodeXmlText(sample, XmlEncoding::kUtf16LittleEndianWithMark))},
        {"utf16be.xml", ToBytes(EncodeXmlText(sample, XmlEncoding::kUtf16BigEndian))},
        {"utf16be-mark.xml", ToBytes(EncodeXmlText(sample, XmlEncoding::kUtf16BigEndianWithMark))},
        {"written-utf16le.xml", ToBytes(EncodeXmlText(WrittenDocument(), XmlEncoding::kUtf16LittleEndian))},
        {"long-text.xml", ToBytes("<a>" + std::string(5000, 'x') + "</a>")},
        {"cdata-brackets-at-chunk-end.xml", ToBytes("<a><![CDATA[" + std::string(2046, 'c') + "]]></a>")},
        {"text-ends-on-chunk.xml", ToBytes("<a>" + std::string(4096, 'x') + "</a>")},
        {"blanks-end-long-text.xml", ToBytes("<a>" + std::string(2048, 'x') + "  </a>")},
        {"tag-at-limit.xml", ToBytes("<a x='" + std::string(2046, 'v') + "'/>")},
        {"zero-in-buffer.xml", ToBytes(std::string("<a>x\0", 5) + std::string(2043, 'y') + "</a>")},
        {"error-entity.xml", ToBytes("<a>&foo;</a>")},
        {"error-doctype.xml", ToBytes("<!DOCTYPE a><a/>")},
        {"error-eof-in-tag.xml", ToBytes("<a>\n<b x='1'")},
        {"error-encoding.xml", ToBytes(" <a/>")},
    };
    std::string many = "<a";
    // Makes 33 attributes, a0 to a32. The names all differ, so a repeated name cannot be what the
    // parser rejects.
    for (int i = 0; i < 33; ++i) many += " a" + std::to_string(i) + "='1'";
    files.push_back({"error-33-attributes.xml", ToBytes(many + "/>")});
    return files;
}

// Builds intact files in both byte orders and two versions, then variants with one header setting
// changed, then three damaged copies of a default sample.
Files LightFiles() {
    Files files;
    for (bool big : {false, true}) {
        const std::string order = big ? "-big" : "-little";
        ZKTest::SerializeLightWriter current = ZKTest::MakeLightSample(12);
        // The byte order is set before Build, which produces the bytes. The same holds for the
        // other settings below.
        current.bigEndian = big;
        files.push_back({"v2" + order + ".kwsl", current.Build()});
        ZKTest::SerializeLightWriter older = ZKTest::MakeLightSample(8, true);
        older.bigEndian = big;
        older.requiredVersion = 1;
        files.push_back({"v1" + order + ".kwsl", older.Build()});
    }
    ZKTest::SerializeLightWriter wide = ZKTest::MakeLightSample(12);
    wide.pointers64 = true;
    files.push_back({"pointers64.kwsl", wide.Build()});
    ZKTest::SerializeLightWriter header = ZKTest::MakeLightSample(12);
    header.headerVersion = 2;
    files.push_back({"header-version-2.kwsl", header.Build()});
    // Build is called anew for each damaged file, so every one of them starts from intact bytes
    // and carries a single fault.
    const ZKTest::SerializeLightWriter sample = ZKTest::MakeLightSample(12);
    Bytes cut = sample.Build();
    cut.resize(cut.size() - 5);
    files.push_back({"data-cut.kwsl", cut});
    Bytes outside = sample.Build();
    // The word lies at 24 + 24 + 36 + 8 = 92. Its new value is just under 2 GiB, still positive as
    // a signed 32-bit number.
    sample.PatchWord(outside, 24 + 8 * 3 + 36 + 8, 0x7FFFFFF0u);
    files.push_back({"pointer-outside.kwsl", outside});
    Bytes counts = sample.Build();
    // The word lies at byte 40. A count of 0x40000000 times an element size of 4 is 2^32, which
    // wraps to 0 in 32-bit arithmetic.
    sample.PatchWord(counts, 24 + 16, 0x40000000u);
    files.push_back({"count-huge.kwsl", counts});
    return files;
}

// Goes on after a failed file, so one run reports each file that could not be written. The result
// is true only if none failed, which includes an empty list.
bool WriteAll(const std::string& folder, const Files& files) {
    bool ok = true;
    for (const auto& [name, bytes] : files) {
        if (!ZKTest::WriteFileBytes(folder + "/" + name, bytes)) {
            std::fprintf(stderr, "MakeSerializeCorpus: cannot write %s/%s\n", folder.c_str(), name.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace MakeSerializeCorpus

// Does its own argument check and writing because it fills two subfolders of the given folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSerializeCorpus <corpus folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    // Both results are computed before they are combined. Calling WriteAll inside the && would
    // skip the second folder when the first one fails.
    const bool sax = MakeSerializeCorpus::WriteAll(root + "/SaxParserFuzz", MakeSerializeCorpus::SaxFiles());
    const bool light = MakeSerializeCorpus::WriteAll(root + "/SerializeLightFuzz", MakeSerializeCorpus::LightFiles());
    return sax && light ? 0 : 1;
}
