// Offers arbitrary bytes as the 162-byte appearance block a save or a peer carries: a block
// shorter than the record must be refused, and a block taken must decode into a face setup whose
// sex, selections and display variant are in their ranges, start a face-generation controller,
// reach the assembled model and a live face's parameters, reading nothing past the input.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmAppearanceBlock.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelFace.h"
#include "Title/Source/Game/FaceGen/AppFgCtrl.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameCallLog::SetEnabled(false);
    // An exact copy, so a read past the input is a read past the block.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size > 0 ? size : 1]);
    for (std::size_t i = 0; i < size; ++i) copy[i] = data[i];
    ChrAsmAppearanceBlock block;
    const ChrAsmAppearanceBlock::ReadResult read = block.Read(copy.get(), size);
    if ((read == ChrAsmAppearanceBlock::ReadResult::kOk) != (size >= ChrAsmAppearanceBlock::kSize))
        std::abort();
    if (read != ChrAsmAppearanceBlock::ReadResult::kOk) return 0;
    for (zk_int32 variant : {0, 1}) {
        AppFgFaceSetup setup;
        ChrAsmModelFace::MakeFaceSetup(block, variant, setup);
        if (setup.switchValue > 1 || setup.firstSelection < -1 || setup.firstSelection > 30) std::abort();
        if (setup.thirdSelection < -8 || setup.thirdSelection > 7) std::abort();
        if (setup.tattooScale < 0.0f || setup.tattooScale > 655.35f) std::abort();
        AppFgCtrl face(ZKKR::GetDefaultHeap());
        face.Init(setup);
        face.Update(0.0f);
        face.ApplyColors(true);
        face.Release();
    }
    ChrAsmModel model;
    zk_uint8 record[ChrAsmAppearanceBlock::kSize];
    block.CopyTo(record);
    model.SetAppearance(&record);
    if (model.GetSkinVariant() < -4 || model.GetSkinVariant() > 3) std::abort();
    zk_uint8 back[ChrAsmAppearanceBlock::kSize];
    model.GetAppearance(back);
    // The block as a peer's edit of a live face, and the face's parameters written back.
    ChrAsmModelFace face(ZKKR::GetDefaultHeap());
    ChrAsmModelFace::SetupRecord setupRecord;
    setupRecord.owner = &model;
    if (!face.Setup(setupRecord) || !face.SetParams(block)) std::abort();
    ChrAsmAppearanceBlock written;
    if (!face.GetParams(written)) std::abort();
    if (written.GetFirstSelection() < -1 || written.GetFirstSelection() > 30) std::abort();
    if (written.bytes[ChrAsmAppearanceBlock::kSexAt] > 1) std::abort();
    return 0;
}
