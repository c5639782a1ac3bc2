// Writes the seed corpora of the application model layer's fuzz targets into their folders under
// the given corpus root (tests/Fuzz/corpus): asset configuration files and model link tables, good
// and damaged, model binders, shader info documents and level-of-detail tables and appearance rows. Run it when the writers change, then check the files in.
//
// Usage: MakeAppModelCorpus <corpus-root>
#include <cstdio>
#include <string>

#include "Fixtures/AppModelDataWriter.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/ParamTableWriter.h"

namespace MakeAppModelCorpus {

using ZKTest::Bytes;

// Each damaged image is a copy of a good one with a single byte changed or its tail cut off, so
// everything outside the damaged spot stays as the writer made it.
ZKTest::CorpusFileList AssetConfigFiles() {
    ZKTest::AcbSpec spec;
    spec.entries.push_back({u"model/abc.sib", 2, Bytes(40, 1)});
    spec.entries.push_back({u"plain.sib", 3, {}});
    const Bytes acb = ZKTest::WriteAcbFile(spec);
    Bytes wrongVersion = acb;
    wrongVersion[4] = 1;
    Bytes hugeCount = acb;
    // Read as a little-endian 32-bit word at offset 8, byte 11 is the top byte, so 0x40 there
    // makes the word at least 0x40000000 while the file still holds two entries.
    hugeCount[11] = 0x40;
    Bytes settings(30, 2);
    const Bytes mlb = ZKTest::WriteMlbFile({{u"dir/HR_A.sib", settings}, {u"a.sib", {}}, {u"", {}}});
    Bytes mlbHugeCount = mlb;
    // The same change to the word at offset 4, here in a file of three entries, the last with an
    // empty name.
    mlbHugeCount[7] = 0x40;
    // The file without relocations ends at the offset the image itself gives in bytes 12 and 13,
    // low byte first: 0x34 and 0x01 would keep 0x134 = 308 bytes. Just 16 bits are read, so the
    // offset must be below 65536 and within the image, or the end iterator is wrong.
    return {{"empty.acb", ZKTest::WriteAcbFile({})},
            {"two-entries.acb", acb},
            {"wrong-version.acb", wrongVersion},
            {"huge-count.acb", hugeCount},
            {"no-relocations.acb", Bytes(acb.begin(), acb.begin() + (acb[12] | (acb[13] << 8)))},
            {"three-entries_m.mlb", mlb},
            {"huge-count_m.mlb", mlbHugeCount},
            {"empty_m.mlb", ZKTest::WriteMlbFile({})}};
}

ZKTest::CorpusFileList ShaderInfoFiles() {
    // Copies by the string's length, not up to a terminator, so the zero bytes of the UTF-16 text
    // survive.
    const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // The second and third shaders have names that differ only in case, and the third also spells
    // its element and attributes in lower case.
    const std::string good =
        "<?xml version=\"1.0\"?>\n<Root><ShaderList>"
        "<Shader Name=\"Flver_Dif\" VS=\"Flver_Dif_VS\" PS=\"Flver_Dif_PS\" EnvLitMode=\"SH\" ClothMatching=\"1\"/>"
        "<Shader Name=\"A\" EnvLitMode=\"gi\"/><shader name=\"a\" envlitmode=\"foo\"/>"
        "</ShaderList></Root>";
    std::string wide;
    // The byte order mark FF FE announces little-endian UTF-16. Each character then becomes itself
    // and a zero byte, '<' giving 3C 00, which is correct only while the text above stays plain
    // ASCII.
    wide += "\xFF\xFE";
    for (char c : good) {
        wide += c;
        wide += '\0';
    }
    return {{"FlverShaderInfo.xml", text(good)},
            {"FlverShaderInfo-utf16.xml", text(wide)},
            {"long-names.xml", text("<Root><ShaderList><Shader Name=\"" + std::string(60, 'N') + "\" PS=\"" +
                                    std::string(300, 'p') + "\"/></ShaderList></Root>")},
            {"cut.xml", text(good.substr(0, good.size() / 2))},
            {"syntax-error.xml", text("<Root><ShaderList><!x></ShaderList></Root>")}};
}

ZKTest::CorpusFileList LodParamFiles() {
    const auto row = [](zk_uint32 id, zk_size_t bytes) {
        ZKTest::ParamTableRow r;
        r.id = id;
        // The contents depend on the id, so rows can be told apart: row 200 holds 200 to 213 and
        // row 211 holds 211 to 224. The cast wraps sums above 255.
        for (zk_size_t i = 0; i < bytes; ++i) r.data.push_back(static_cast<zk_uint8>(i + id));
        return r;
    };
    ZKTest::ParamTableDescription good;
    good.rows = {row(0, 14), row(200, 14), row(211, 14), row(221, 14)};
    ZKTest::ParamTableDescription shortLast;
    // The last row has 4 bytes where the others have 14, so reading it at full length would run 10
    // bytes past its data.
    shortLast.rows = {row(0, 14), row(211, 4)};
    ZKTest::ParamTableDescription compact = good;
    compact.namedRows = false;
    ZKTest::ParamTableDescription hugeCount = good;
    // Overrides the count for a table that still has four rows; the rows themselves are unchanged.
    hugeCount.rowCount = 0xFFFF;
    return {{"four-rows.param", ZKTest::WriteParamTable(good).bytes},
            {"short-last-row.param", ZKTest::WriteParamTable(shortLast).bytes},
            {"compact-index.param", ZKTest::WriteParamTable(compact).bytes},
            {"huge-count.param", ZKTest::WriteParamTable(hugeCount).bytes},
            {"empty.param", ZKTest::WriteParamTable({}).bytes}};
}

ZKTest::CorpusFileList AppearanceRowFiles() {
    // Phantom rows are 32 bytes, wet-aspect rows 20; the short last row ends inside its fields.
    const auto row = [](zk_uint32 id, zk_size_t bytes) {
        ZKTest::ParamTableRow r;
        r.id = id;
        // The step of 7 makes neighbouring bytes differ by more than one: row 1 starts 1, 8, 15
        // and ends with 218 at byte 31.
        for (zk_size_t i = 0; i < bytes; ++i) r.data.push_back(static_cast<zk_uint8>(i * 7 + id));
        return r;
    };
    ZKTest::ParamTableDescription phantom;
    phantom.rows = {row(1, 32), row(2, 32), row(9, 20)};
    ZKTest::ParamTableDescription shortLast;
    // 24 bytes cover a 20-byte wet-aspect row but stop 8 bytes short of a phantom row.
    shortLast.rows = {row(1, 32), row(3, 24)};
    ZKTest::ParamTableDescription hugeCount = phantom;
    hugeCount.rowCount = 0xFFFF;
    return {{"three-rows.param", ZKTest::WriteParamTable(phantom).bytes},
            {"short-last-row.param", ZKTest::WriteParamTable(shortLast).bytes},
            {"huge-count.param", ZKTest::WriteParamTable(hugeCount).bytes},
            {"empty.param", ZKTest::WriteParamTable({}).bytes}};
}

ZKTest::CorpusFileList ModelBinderFiles() {
    // One valid model image serves for both .flv entries, and its first half serves as the broken
    // one.
    const Bytes flver = ZKTest::WriteFlver(ZKTest::MakeSimpleFlver());
    ZKTest::AcbSpec spec;
    spec.entries.push_back({u"model/m.sib", 2, Bytes(40, 3)});
    Bytes link(30, 0);
    link[0] = 50;
    // The full binder has one entry for each name ending used here, all sharing the stem "m"; the
    // .hkx and .clm entries carry just one to three bytes.
    ZKTest::Binder4Writer full;
    full.AddEntry("N:\\model\\m.flv", flver);
    full.AddEntry("N:\\model\\m_s.flv", flver);
    full.AddEntry("N:\\model\\m_h.hkx", Bytes{1, 2, 3});
    full.AddEntry("N:\\model\\m_cloth.hkx", Bytes{4});
    full.AddEntry("N:\\model\\m_cloth.clm", Bytes{5});
    full.AddEntry("N:\\model\\m.acb", ZKTest::WriteAcbFile(spec));
    full.AddEntry("N:\\model\\m_m.mlb", ZKTest::WriteMlbFile({{u"m.sib", link}}));
    // Has the "_s" model but no "m.flv", so a lookup of the main model finds nothing although a
    // model is present.
    ZKTest::Binder4Writer noMain;
    noMain.AddEntry("m_s.flv", flver);
    ZKTest::Binder4Writer brokenMain;
    brokenMain.AddEntry("m.flv", Bytes(flver.begin(), flver.begin() + flver.size() / 2));
    return {{"full.bnd", full.Build().bytes}, {"no-main.bnd", noMain.Build().bytes},
            {"broken-main.bnd", brokenMain.Build().bytes}};
}

// Map object binders of the object "o1": two stems and a stem differing in case, the skeleton,
// physics and cloth roles, two asset configurations, textures alone, and a cut-off binder.
ZKTest::CorpusFileList MapObjectBinderFiles() {
    const Bytes flver = ZKTest::WriteFlver(ZKTest::MakeSimpleFlver());
    ZKTest::AcbSpec spec;
    spec.entries.push_back({u"obj/o1.sib", 2, Bytes(40, 3)});
    ZKTest::Binder4Writer full;
    full.AddEntry("N:\\obj\\o1\\o1.flv", flver);
    full.AddEntry("N:\\obj\\o1\\o1_S.flv", flver);
    // Differs from the first entry only in case, so a lookup that ignores case meets two matches.
    full.AddEntry("N:\\obj\\o1\\O1.FLV", flver);
    full.AddEntry("N:\\obj\\o1\\o1_1.flv", flver);
    full.AddEntry("N:\\obj\\o1\\o1_2_h.hkx", Bytes{1, 2, 3});
    full.AddEntry("N:\\obj\\o1\\skeleton.hkx", Bytes{4});
    full.AddEntry("N:\\obj\\o1\\o1_cloth.hkx", Bytes{5});
    full.AddEntry("N:\\obj\\o1\\o1_cloth.clm", Bytes{6});
    full.AddEntry("N:\\obj\\o1\\o1.acb", ZKTest::WriteAcbFile(spec));
    full.AddEntry("N:\\obj\\o1\\o1.tpf", Bytes{7, 8});
    full.AddEntry("N:\\obj\\o1\\second.acb", ZKTest::WriteAcbFile({}));
    ZKTest::Binder4Writer textures;
    textures.AddEntry("o1.tpf", Bytes{1, 2, 3, 4});
    // Built once and kept, because the cut copy below needs both of its iterators from the same
    // container.
    const Bytes whole = full.Build().bytes;
    return {{"full.bnd", whole},
            {"textures-only.bnd", textures.Build().bytes},
            {"cut.bnd", Bytes(whole.begin(), whole.begin() + whole.size() / 3)}};
}

}  // namespace MakeAppModelCorpus

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus-root>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    int status = 0;
    // Calls the shared folder writer as if it had its own command line of program name and folder.
    // The folder string is a local because the argument array needs a writable char pointer, which
    // must stay valid during the call.
    const auto write = [&](const char* target, const ZKTest::CorpusFileList& files) {
        std::string folder = root + "/" + target;
        char* args[] = {argv[0], folder.data()};
        // A failure is remembered but does not stop the run, so the remaining folders are still
        // attempted and the exit code is 1 at the end.
        if (ZKTest::WriteCorpusFolder(2, args, "MakeAppModelCorpus", files) != 0) status = 1;
    };
    // The first argument is the folder name under the root: with root "tests/Fuzz/corpus" these
    // files go to "tests/Fuzz/corpus/AssetConfigFuzz".
    write("AssetConfigFuzz", MakeAppModelCorpus::AssetConfigFiles());
    write("ShaderInfoFuzz", MakeAppModelCorpus::ShaderInfoFiles());
    write("AppFlverModelDataFuzz", MakeAppModelCorpus::ModelBinderFiles());
    write("MapObjbndFuzz", MakeAppModelCorpus::MapObjectBinderFiles());
    write("ModelLinkLodParamFuzz", MakeAppModelCorpus::LodParamFiles());
    write("ModelAppearanceRowsFuzz", MakeAppModelCorpus::AppearanceRowFiles());
    return status;
}
