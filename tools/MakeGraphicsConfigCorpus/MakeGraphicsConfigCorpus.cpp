// Writes the seed corpus of the graphics configuration's fuzz target:
// "MakeGraphicsConfigCorpus <folder>". Each file is a "GraphicsConfig.xml" as the game or a user
// may leave it.
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/GraphicsConfigWriter.h"

// Turns lists of setting names and values into XML files, from complete configurations to ones
// with odd words, odd numbers or a missing end, and passes them to the folder writer.
int main(int argc, char** argv) {
    using ZKTest::GraphicsConfigEntries;
    ZKTest::CorpusFileList files;
    // The writer returns a standard vector, so the bytes are copied into the corpus type; the mark
    // is written unless a caller passes false.
    auto add = [&files](const char* name, const GraphicsConfigEntries& entries, bool mark = true) {
        const std::vector<std::uint8_t> bytes = ZKTest::WriteGraphicsConfigXml(entries, mark);
        files.emplace_back(name, ZKTest::Bytes(bytes.begin(), bytes.end()));
    };
    add("full.xml", ZKTest::FullGraphicsConfigEntries(1280, 720, 1920, 1080));
    add("nomark.xml", ZKTest::FullGraphicsConfigEntries(800, 600, 1280, 720), false);
    add("words.xml", {{u"TextureQuality", u"LOW"},
                      {u"ShadowQuality", u"ULTRA"},
                      {u"ChangeAllSettings", u"CUSTOM"},
                      {u"FullScreen", u"MAYBE"},
                      {u"SSAO", u"OFF"},
                      {u"ModelQuality", u""},
                      {u"Unknown", u"HIGH"}});
    // One value per way a number can go wrong: negative, 2^32 (one more than 32 unsigned bits
    // hold), trailing letters, and a leading plus sign.
    add("numbers.xml", {{u"Resolution-WindowScreenWidth", u"-1"},
                        {u"Resolution-WindowScreenHeight", u"4294967296"},
                        {u"Resolution-FullScreenWidth", u"12ab"},
                        {u"Resolution-FullScreenHeight", u"+1080"}});
    // The value is itself an element bearing another setting's name.
    add("nested.xml", {{u"TextureQuality", u"<ShadowQuality>HIGH</ShadowQuality>"}});
    add("empty.xml", {});
    std::vector<std::uint8_t> cut = ZKTest::WriteGraphicsConfigXml(ZKTest::FullGraphicsConfigEntries(1, 2, 3, 4));
    // Cuts after writing, so the start stays intact: 200 bytes would leave 101.
    cut.resize(cut.size() / 2 + 1);
    files.emplace_back("cut.xml", ZKTest::Bytes(cut.begin(), cut.end()));
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeGraphicsConfigCorpus", files);
}
