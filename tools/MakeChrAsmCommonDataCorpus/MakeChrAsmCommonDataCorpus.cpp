// Writes the seed corpus of the ChrAsmCommonDataFuzz target: "MakeChrAsmCommonDataCorpus <folder>".
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/HavokPackfileWriter.h"

int main(int argc, char** argv) {
    const ZKTest::Bytes cloth = ZKTest::MakeClothPackfile();
    ZKTest::CorpusFileList files;
    {
        // Two good cloth files, a lower-case prefix, a letter among the digits and a texture.
        ZKTest::Binder4Writer writer;
        writer.AddEntry("N:\\parts\\WPx1234.hkx", cloth);
        writer.AddEntry("BD_0040.HKX", cloth);
        writer.AddEntry("N:\\parts\\hd_0001.hkx", cloth);
        writer.AddEntry("N:\\parts\\AM_00x0.hkx", cloth);
        writer.AddEntry("N:\\parts\\LG_0100.tpf", ZKTest::Bytes{1, 2, 3, 4});
        files.emplace_back("cloth-names", writer.Build().bytes);
    }
    {
        // Short names that end inside the digits, and cloth bytes that do not load.
        ZKTest::Binder4Writer writer;
        writer.AddEntry("WP.hkx", cloth);
        writer.AddEntry("WPx12.hkx", cloth);
        writer.AddEntry("LG_0050.hkx", ZKTest::Bytes{1, 2, 3});
        files.emplace_back("short-names", writer.Build().bytes);
    }
    files.emplace_back("empty-binder", ZKTest::Binder4Writer().Build().bytes);
    files.emplace_back("not-a-binder", ZKTest::Bytes{'B', 'N', 'D', '4', 0, 0, 0, 0});
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeChrAsmCommonDataCorpus", files);
}
