// Reads arbitrary bytes as the server's upload-settings push and hands them to a listener that
// checks what arrives. The findings sought are reads past the input, leaks of the id array, and
// settings that reach the listener below their lower bounds or with an id count that the push did
// not carry.
#include <cstdint>
#include <cstdlib>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/PlayerInfoUploadConfigPush.h"
#include "Belko/common/src/Marn2/PlayerStatusSyncManagerStandIn.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace PlayerInfoUploadConfigPushFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

class CheckingListener : public Marn2ClientLib::PlayerStatusUploadSettingsListener {
public:
    void OnUploadSettings(const zk_uint32* ids, zk_uint32 count, zk_uint32 statusInterval, zk_uint32 characterInterval,
                          zk_uint32 thirdInterval) override {
        Check((ids == nullptr) == (count == 0));
        // Every id is read, so that an array shorter than its count shows under the sanitizers.
        volatile zk_uint32 sum = 0;
        for (zk_uint32 i = 0; i < count; ++i) sum = sum + ids[i];
        Check(statusInterval >= Marn2ClientLib::kMinimumStatusUploadInterval);
        Check(characterInterval >= Marn2ClientLib::kMinimumCharacterUploadInterval);
        Check(thirdInterval >= Marn2ClientLib::kMinimumThirdUploadInterval);
        lastCount = count;
        ++calls;
    }
    zk_uint32 lastCount = 0;
    int calls = 0;
};

}  // namespace PlayerInfoUploadConfigPushFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace PlayerInfoUploadConfigPushFuzz;
    if (size > (1u << 20)) return 0;
    Marn2RequestMessage::EnsureDefaultInstances();
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    CheckingListener listener;
    const Marn2ClientLib::UploadConfigPushResult result =
        Marn2ClientLib::ReadPlayerInfoUploadConfigPush(data, static_cast<int>(size), heap, &listener);
    Check((result == Marn2ClientLib::UploadConfigPushResult::Delivered) == (listener.calls == 1));
    if (listener.calls == 1) {
        Marn2RequestMessage::PlayerInfoUploadConfigPushMessage push(heap);
        Check(push.ParseFromArray(data, static_cast<int>(size)));
        Check(listener.lastCount == static_cast<zk_uint32>(push.upload_config().status_item_ids_size()));
    }
    return 0;
}
