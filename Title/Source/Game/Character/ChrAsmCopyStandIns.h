// Recording stand-ins for the equipment assembly that copies another character's assembly (menu
// previews and cut-scene characters wear what a player wears) and for the face copy between two
// characters. The copy keeps what it was told and copies the source's equipment slots, so a
// caller can see what was copied from where; the face copy logs "ChrFaceData.Copy". Delete each
// when the real appearance copy and face data land. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrlBase;

class ChrAsmCopyCtrl : public ChrAsmCtrl {
public:
    explicit ChrAsmCopyCtrl(ZKKR::ZKAllocator* allocator) : allocator(allocator) {}
    ~ChrAsmCopyCtrl() override;

    // Takes the source's equipment slots; false (nothing copied) without a source or when
    // "ChrAsmCopyCtrl" is listed as failing.
    using ChrAsmCtrl::Initialize;
    bool Initialize(CharacterCtrlBase* character, const ChrAsmCtrl* source, zk_int32 copyMode,
                    zk_int32 valueA, zk_int32 valueB, bool flagA, bool flagB);

    ZKKR::ZKAllocator* allocator;
    CharacterCtrlBase* copyCharacter = nullptr;
    const ChrAsmCtrl* source = nullptr;
    zk_int32 copyMode = 0;
    zk_int32 copyValueA = -1;
    zk_int32 copyValueB = -1;
    bool flagA = false;
    bool flagB = false;
};

// The first character's face data onto the second's; nothing when either is null.
void CopyChrFaceData(const CharacterCtrlBase* from, CharacterCtrlBase* to);
