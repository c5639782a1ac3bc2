// Parameter-list and argument records written by hand, for the effect library's tests and fuzz
// corpora: any list version (1 to 3), counts that need not match the parameters given, and the
// effect, action or callback record (code, id, argument list) around such a list. Saved through
// the binary archive like the real wrappers (SaveBinary of BinaryArchiveIO.h); their loading
// halves do nothing.
#pragma once

#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamList.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"
#include "Fixtures/FXParamRecordFixture.h"

namespace ZKTest {

// The counts, the parameters (each a record of the real parameter class) and, from version 3, the
// stored block's length and bytes.
struct FXRawParamList {
    zk_uint32 version = 2;
    zk_int32 count = 0;
    zk_int32 first = 0;
    std::vector<FFX::FXParam*> params;
    std::vector<unsigned char> block;

    static ZKRF::ZKRuntimeClass* GetRuntimeClass() { return FFX::FXSerializableParamList::GetRuntimeClass(); }
    zk_uint32 GetClassVersion() const { return version; }
    void _Serialize(ZKSZ::ZKIArchive&, const zk_uint32) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
        ZKSZ::SerializeValue(archive, count);
        if (version > 1) ZKSZ::SerializeValue(archive, first);
        for (FFX::FXParam*& p : params) {
            FFX::FXSerializableParam record;
            record.Attach(nullptr, &p);
            ZKSZ::SaveObject(archive, record);
        }
        if (version < 3) return;
        zk_uint32 length = static_cast<zk_uint32>(block.size());
        ZKSZ::SerializeValue(archive, length);
        if (length != 0) archive.GetSaver()->SaveBuffer(block.data(), length);
    }
};

// An effect (37), action (38) or callback (39) record: the code, the id, the argument list.
struct FXRawCallRecord {
    zk_uint32 code = 38;
    zk_uint32 id = 0;
    FXRawParamList list;

    static ZKRF::ZKRuntimeClass* GetRuntimeClass() { return FFX::FXSerializableParam::GetRuntimeClass(); }
    zk_uint32 GetClassVersion() const { return FFX::FXSerializableParam::kVersion; }
    void _Serialize(ZKSZ::ZKIArchive&, const zk_uint32) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
        ZKSZ::SerializeValue(archive, code);
        ZKSZ::SerializeValue(archive, id);
        ZKSZ::SaveObject(archive, list);
    }
};

// A stored block of a part type no registry knows: the header and one constant runtime record
// (type 24, value 2.5).
inline std::vector<unsigned char> FXUnknownStoredBlock() {
    FXStoredBlockBuilder builder(9999, FFX::FXParamBlock::kHeaderSize, 1);
    builder.Runtime(0, 77, 24, {2.5f});
    return builder.Bytes();
}

}  // namespace ZKTest
