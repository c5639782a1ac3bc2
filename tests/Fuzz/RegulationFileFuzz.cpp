// Regulation files through every path that takes them from outside: the sealed shipped file, a
// downloaded DCX file, the save slot and a server diff over an installed regulation. The first
// byte picks the path (see RegulationFileSeedImages).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/EncryptedRegulationWriter.h"
#include "Framework/Source/Resource/MessageResourceObject_ForRegulation.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"
#include "Framework/Source/Resource/RegulationManager.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"

namespace RegulationFileFuzz {
// The lookup lambda captures nothing and reads the message from here. Set only while the server
// diff case runs, null otherwise.
MessageResourceObject_ForRegulation* g_message = nullptr;
}  // namespace RegulationFileFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // At least one byte is needed for the mode; the 2 MiB cap also keeps size - 1 well within 32
    // bits.
    if (size < 1 || size > (2u << 20)) return 0;
    // The remainder makes every first byte valid: 7 gives 3, which lands in the default case.
    const zk_uint8 mode = data[0] % 4;
    const zk_uint8* body = data + 1;
    const zk_uint32 length = static_cast<zk_uint32>(size - 1);
    RegulationResourceObject::SetRegulationKey(ZKTest::kRegulationFuzzKey);
    RegulationManager::InitRegulation();
    auto* regulation = new (ZKKR::GetFallbackHeap()) RegulationResourceObject(u"title:/enc_regulation.bnd.dcx",
                                                                             ZKKR::GetFallbackHeap());
    // Held across the whole switch, and balanced by the Release after it.
    regulation->AddReference();
    switch (mode) {
        case 0: regulation->Decode(body, length, true, true); break;
        case 1: regulation->Decode(body, length, true, false); break;
        case 2: {
            ZKIO::ZKMemoryInputStream stream(body, length);
            regulation->ReadFromSave(stream);
            break;
        }
        default: {
            // The installed regulation is well formed and built at version 10, so in this case the
            // input's bytes reach only the diff.
            const ZKTest::Bytes image = ZKTest::WriteDcx(ZKTest::WriteVersionedRegulation(
                {{"A.param", ZKTest::MakeRegulationParamTable(4, 1)}, {"B.bin", ZKTest::Bytes(64, 1)}}, 10)).bytes;
            regulation->Decode(image.data(), static_cast<zk_uint32>(image.size()), true, false);
            auto* message = new (ZKKR::GetFallbackHeap())
                MessageResourceObject_ForRegulation(u"msg:/t.fmg", u"t.fmg", ZKKR::GetFallbackHeap());
            message->AddReference();
            ZKTest::Bytes first(32, 0);
            message->OnFileRead(first.data(), 32);
            RegulationFileFuzz::g_message = message;
            RegulationManager::SetMessageLookup([](const zk_wchar*) { return RegulationFileFuzz::g_message; });
            static const char* const kNames[] = {"A.param", "t.fmg", "B.bin", "foo.FMG"};
            RegulationDiffData diff;
            // The base matches the version 10 written into the image above, and the target is one
            // step up.
            diff.targetVersion = 11;
            diff.baseVersion = 10;
            // The first body byte picks the name, so 5 gives 5 % 4 = 1, "t.fmg". A.param and B.bin
            // are entries of the image, the other two are not. An empty body falls back to
            // A.param.
            diff.fileName = length > 0 ? kNames[body[0] % 4] : "A.param";
            // The diff's content starts after the name byte; a body of one byte or none leaves it
            // empty.
            if (length > 1) diff.bytes.assign(body + 1, body + length);
            RegulationManager::Get()->PostDiffs({diff});
            {
                // The lock covers only the apply and is dropped at the end of this inner block.
                std::lock_guard<std::mutex> guard(RegulationManager::Get()->GetLock());
                RegulationManager::Get()->ApplyPendingDiffs(regulation);
            }
            (void)message->GetRelocatedTarget();
            // The lookup and the global are cleared before the Release, so neither can hand out a
            // message this case no longer holds.
            RegulationManager::SetMessageLookup(nullptr);
            RegulationFileFuzz::g_message = nullptr;
            message->Release();
            break;
        }
    }
    regulation->Release();
    // The manager, binder hook and key outlive a single call, so they are reset here to keep one
    // input from affecting the next.
    RegulationManager::Destroy();
    RegulationBinderHooks::SetRegulationBinder(nullptr);
    RegulationResourceObject::SetRegulationKey(nullptr);
    return 0;
}
