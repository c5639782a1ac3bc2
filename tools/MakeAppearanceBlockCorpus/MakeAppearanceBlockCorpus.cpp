// Writes the seed corpus of the AppearanceBlockFuzz target: "MakeAppearanceBlockCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmAppearanceBlock.h"

namespace MakeAppearanceBlockCorpusDetail {

// Takes exactly kSize bytes from the block's raw array, so each seed is the plain image with no
// header.
ZKTest::Bytes BytesOf(const ChrAsmAppearanceBlock& block) {
    return ZKTest::Bytes(block.bytes, block.bytes + ChrAsmAppearanceBlock::kSize);
}

}  // namespace MakeAppearanceBlockCorpusDetail

int main(int argc, char** argv) {
    using MakeAppearanceBlockCorpusDetail::BytesOf;
    ZKTest::CorpusFileList files;
    ChrAsmAppearanceBlock male;
    male.SetDefaults(0, 0);
    files.emplace_back("default-male", BytesOf(male));
    ChrAsmAppearanceBlock female;
    female.SetDefaults(1, 2);
    female.SetFirstSelection(3);
    female.SetThirdSelection(-2);
    // Sets the bit with OR, so the other bits of that byte keep what the calls above left there.
    female.bytes[ChrAsmAppearanceBlock::kLookAt] |= ChrAsmAppearanceBlock::kNoFacePresetBit;
    female.SetFixed(ChrAsmAppearanceBlock::kTattooXAt, 1.23f);
    female.SetFixed(ChrAsmAppearanceBlock::kTattooRotationAt, -45.5f);
    files.emplace_back("female-own-block", BytesOf(female));
    ChrAsmAppearanceBlock extreme;
    // Goes by reference to overwrite the block itself, giving every field its all-bits-set pattern
    // whatever its type.
    for (zk_uint8& byte : extreme.bytes) byte = 0xFF;
    files.emplace_back("all-ones", BytesOf(extreme));
    const ZKTest::Bytes whole = BytesOf(male);
    // This and the next seed sit one byte either side of the exact size, kSize - 1 and kSize + 1,
    // to exercise a length check at its boundary.
    files.emplace_back("one-byte-short", ZKTest::Bytes(whole.begin(), whole.end() - 1));
    ZKTest::Bytes longer = whole;
    longer.push_back(0x5A);
    files.emplace_back("one-byte-long", longer);
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeAppearanceBlockCorpus", files);
}
