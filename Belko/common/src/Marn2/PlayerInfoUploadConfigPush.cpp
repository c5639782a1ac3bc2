/*
 * Parses one settings push, copies its item ids into a temporary array, raises low intervals and
 * calls the listener once with the result.
 */
#include "Belko/common/src/Marn2/PlayerInfoUploadConfigPush.h"

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/PlayerStatusSyncManagerStandIn.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace Marn2ClientLib {

UploadConfigPushResult ReadPlayerInfoUploadConfigPush(const void* body, int size, ZKKR::ZKAllocator* allocator,
                                                      PlayerStatusUploadSettingsListener* listener) {
    // A null body is accepted only with size 0; whether an empty body is valid is then left to the
    // parser.
    if (size < 0 || (body == nullptr && size != 0)) return UploadConfigPushResult::Unparsable;
    Marn2RequestMessage::PlayerInfoUploadConfigPushMessage push(allocator);
    if (!push.ParseFromArray(body, size)) return UploadConfigPushResult::Unparsable;

    const Marn2RequestMessage::PlayerStatusUploadConfig& config = push.upload_config();
    const zk_uint32 count = static_cast<zk_uint32>(config.status_item_ids_size());
    zk_uint32* ids = nullptr;
    // Without ids nothing is allocated, and the listener receives a null pointer with a count of
    // 0.
    if (count != 0) {
        ids = static_cast<zk_uint32*>(allocator->AllocateAligned(sizeof(zk_uint32) * count, alignof(zk_uint32)));
        if (ids == nullptr) return UploadConfigPushResult::OutOfMemory;
        for (zk_uint32 i = 0; i < count; ++i) ids[i] = config.status_item_ids(static_cast<int>(i));
    }
    // Only values below the floor change: a status interval of 2 becomes 5, while 30 stays 30. The
    // other two intervals follow the same pattern with their own floors.
    const zk_uint32 statusInterval =
        config.status_interval() < kMinimumStatusUploadInterval ? kMinimumStatusUploadInterval : config.status_interval();
    const zk_uint32 characterInterval = push.character_interval() < kMinimumCharacterUploadInterval
                                            ? kMinimumCharacterUploadInterval
                                            : push.character_interval();
    const zk_uint32 thirdInterval =
        push.third_interval() < kMinimumThirdUploadInterval ? kMinimumThirdUploadInterval : push.third_interval();

    UploadConfigPushResult result = UploadConfigPushResult::NoListener;
    if (listener != nullptr) {
        listener->OnUploadSettings(ids, count, statusInterval, characterInterval, thirdInterval);
        result = UploadConfigPushResult::Delivered;
    }
    // The array lives only until here, so a listener that needs the ids later must copy them
    // during the call.
    if (ids != nullptr) allocator->Free(ids);
    return result;
}

}  // namespace Marn2ClientLib
