/*
 * Builds one fuzz input by filling a resource set with predictable identifiers, saving it through
 * the XML or binary archive, and putting the mode byte in front of the saved bytes. Block transfer
 * is a library-wide switch, so it is set only around the save.
 */
#include "tests/Fixtures/FXResourceSetCorpus.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXBlockTransfer.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "tests/Fixtures/BinaryArchiveIO.h"
#include "tests/Fixtures/FXResourceSetHolder.h"
#include "tests/Fixtures/XmlArchiveIO.h"

namespace ZKTest {

std::vector<std::uint8_t> WriteFXResourceSetInput(std::uint8_t mode, std::uint32_t itemsPerKind) {
    ZKRF::RegisterReflectionModule();
    ZKSZ::RegisterSerializeModule();
    FFX::RegisterEffectLibraryModule();
    FXResourceSetHolder holder;
    for (zk_int32 k : {1, 2, 3, 4, 6}) {
        ZKUT::PODVector<zk_uint32>* items = holder.set.GetArray(FFX::FXTypeBase(k));
        // Each identifier carries its kind in the top byte and its index below: kind 3 with
        // itemsPerKind 2 gets six, 0x03000000 to 0x03000005.
        for (std::uint32_t i = 0; i < itemsPerKind * static_cast<std::uint32_t>(k); ++i)
            (void)items->TryPushBack(static_cast<zk_uint32>(k) << 24 | i);
    }
    // The previous setting is kept so that later archives are not affected by this mode.
    const bool blocks = FFX::FXIsBlockTransferEnabled();
    FFX::FXSetBlockTransferEnabled((mode & kFXResourceSetBlocks) != 0);
    const SavedArchive saved = (mode & kFXResourceSetXml) != 0 ? SaveXml(holder, ZKKR::GetDefaultHeap())
                                                                : SaveBinary(holder, ZKKR::GetDefaultHeap());
    FFX::FXSetBlockTransferEnabled(blocks);
    std::vector<std::uint8_t> input(1, mode);
    input.insert(input.end(), saved.bytes.begin(), saved.bytes.end());
    return input;
}

}  // namespace ZKTest
