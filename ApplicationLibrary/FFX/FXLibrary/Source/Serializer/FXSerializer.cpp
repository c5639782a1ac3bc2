/*
 * Loads an effect from a stream: it builds a serializer over the reader, reads into a holder and
 * passes the resulting root object to the caller. Whatever the outcome once the system check has
 * passed, the reader is closed and the output pointer is set, to null on failure.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializer.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEffect.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

bool FXSerializer::Load(FXCreatableEffect** rootOut, ZKIO::ZKEndianInputStreamReader* reader,
                        ZKKR::ZKAllocator* allocator, bool keepBuffer) {
    // The system must be started before any load; otherwise the process panics before the reader
    // is touched.
    if (!IsSystemStarted())
        ::ZKKR::Panic("Source/Serializer/FXSerializer", 50,
                      "FXSerializerを使う前にFXSystemStartup()を呼んでください。FFX::FXSystemStartup(), "
                      "FFX::FXSystemShutdown()によってFFXの環境のライフサイクルを管理します。FXSystemStartup()"
                      "のタイミングで小規模オブジェクトアロケータを初期化します");
    FXSerializableEffect holder;
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(0, reader, allocator);
    if (serializer == nullptr) {
        // Closed here too: the caller hands the reader over for this one read.
        reader->Close();
        *rootOut = nullptr;
        return false;
    }
    bool ok = Serialize(serializer, holder) == ZKSZ::kSerializeOk;
    // Taken out even when the read failed, so a partly read effect can be destroyed here.
    FXCreatableEffect* root = holder.TakeObject();
    if (root != nullptr) {
        if (!keepBuffer) root->ReleaseCache();
        if (!ok) {
            ZKSZ::DestroyOwned(root);
            root = nullptr;
        }
    } else {
        // A successful status without an object still counts as a failed load.
        ok = false;
    }
    // The serializer was created over the reader, so it goes before the reader is closed.
    ZKSZ::DestroySerializer(serializer);
    reader->Close();
    *rootOut = root;
    return ok;
}

zk_int32 FXSerializer::Serialize(ZKSZ::ZKSerializer* serializer, FXSerializableEffect& holder) {
    return serializer->Serialize(holder);
}

}  // namespace FFX
