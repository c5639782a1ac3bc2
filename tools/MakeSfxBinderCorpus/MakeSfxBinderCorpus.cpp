// Writes the seed corpus of the effect binder's fuzz target: binders of every entry kind the
// binder knows (resident and kept effects, 2D and cube texture containers, programs, models,
// parameter tables, ignored kinds), 8-bit and UTF-16 names, names in folders and without, and a
// few malformed payloads and binders. Run it when the writers change, then check the files in.
//
// Usage: MakeSfxBinderCorpus <folder>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/SfxEffectResourceImages.h"

namespace MakeSfxBinderCorpus {

using ZKTest::Bytes;

Bytes Binder(const std::vector<std::pair<std::string, Bytes>>& entries, bool unicode = false,
             ZKTest::Binder4Fault fault = ZKTest::Binder4Fault::kNone) {
    ZKTest::Binder4Options options;
    options.unicode = unicode;
    ZKTest::Binder4Writer writer(options);
    zk_uint32 id = 0;
    for (const auto& entry : entries) writer.AddEntry(entry.first, entry.second, ZKTest::kBinder4EntryPresent, id++);
    return writer.Build(fault).bytes;
}

ZKTest::CorpusFileList Files() {
    const std::vector<std::pair<std::string, Bytes>> every = {
        {ZKTest::EffectEntryName(2000), ZKTest::OneStateEffectFile(2000)},
        {ZKTest::EffectEntryName(2200), ZKTest::OneStateEffectFile(2200)},
        {ZKTest::EffectEntryName(400), ZKTest::OneStateEffectFile(400)},
        {"N:\\FX\\tex\\s900019.tpf", ZKTest::TextureContainer("a")},
        {"N:\\FX\\tex\\s123456_n.tpf", ZKTest::TextureContainer("b")},
        {"N:\\FX\\tex\\s000100.tpf", ZKTest::TextureContainer("c", ZKTest::kTpfTypeCube)},
        {"N:\\FX\\shader\\SfxLine.vpo", ZKTest::ProgramCode(false)},
        {"N:\\FX\\shader\\SfxLine.fpo", ZKTest::ProgramCode(true)},
        {"N:\\FX\\model\\m0000042.flv", ZKTest::WriteFlver(ZKTest::MakeSimpleFlver())},
        {"N:\\FX\\param\\sfx.sfxparam", Bytes{'s', 'f', 'x', 'p', 5, 0, 0, 0}},
        {"N:\\FX\\anim\\a.ani", Bytes{1}},
        {"N:\\FX\\script\\s.lua", Bytes{'-', '-'}},
        {"N:\\FX\\misc\\d.dmy", Bytes{1}},
    };
    ZKTest::CorpusFileList files;
    files.emplace_back("every-kind.bin", Binder(every));
    files.emplace_back("every-kind-wide.bin", Binder(every, true));
    files.emplace_back("effects-bare-names.bin",
                       Binder({{"f0002001.ffx", ZKTest::OneStateEffectFile(2001)}, {"F0000401.FFX", ZKTest::OneStateEffectFile(401)}}));
    files.emplace_back("broken-payloads.bin", Binder({{ZKTest::EffectEntryName(2000), Bytes{1, 2, 3}},
                                                      {"N:\\FX\\tex\\s000001.tpf", Bytes{'T', 'P', 'F', 0}},
                                                      {"N:\\FX\\shader\\x.vpo", Bytes{0xFE, 0xFF}},
                                                      {"N:\\FX\\model\\m1.flv", Bytes{'F', 'L', 'V', 'E', 'R'}}}));
    files.emplace_back("odd-names.bin", Binder({{"", Bytes{1}}, {".ffx", ZKTest::OneStateEffectFile(1)},
                                                {"dir\\", Bytes{2}}, {"f-0000001.ffx", Bytes{3}}}));
    files.emplace_back("count-past-block.bin", Binder(every, false, ZKTest::Binder4Fault::kCountPastBlock));
    files.emplace_back("not-a-binder.bin", Bytes{'B', 'N', 'D', '3', 0, 0, 0, 0});
    files.emplace_back("empty.bin", Bytes{});
    return files;
}

}  // namespace MakeSfxBinderCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeSfxBinderCorpus", MakeSfxBinderCorpus::Files());
}
