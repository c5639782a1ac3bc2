// A generated face that keeps the appearance block it is given, byte for byte, and gives it back:
// the record block of a player's save without a face controller. A test makes it refuse to give
// (failWrite) or take (failRead) its look, and marks its models bound (SetBound).
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelFace.h"

class ChrAsmTestFace : public ChrAsmModelFace {
public:
    ChrAsmTestFace() : ChrAsmModelFace(ZKKR::GetDefaultHeap()) {}
    bool GetParams(ChrAsmAppearanceBlock& out) const override {
        if (failWrite) return false;
        std::memcpy(out.bytes, block, sizeof block);
        return true;
    }
    bool SetParams(const ChrAsmAppearanceBlock& in) override {
        if (failRead) return false;
        std::memcpy(block, in.bytes, sizeof block);
        return true;
    }
    void SetBound(bool bound) {
        m_flags = static_cast<zk_uint8>(bound ? (m_flags | kFlagBound) : (m_flags & ~kFlagBound));
    }
    zk_uint8 block[ChrAsmAppearanceBlock::kSize] = {};
    bool failWrite = false;
    bool failRead = false;
};
