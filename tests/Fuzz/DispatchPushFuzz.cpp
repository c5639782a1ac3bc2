// Hands arbitrary bytes to the request manager's push dispatch, with a handler on every push id the
// feature clients register and receivers on the three pushes the manager reads itself. The
// findings sought are reads past the body, leaks, and settings that reach a receiver below their
// floors or with more ids than the body carried.
#include <cstdint>
#include <cstdlib>

#include "Belko/common/src/Marn2/Marn2ClientLibrary.h"
#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/RequestManager.h"

namespace DispatchPushFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Checks {
    std::size_t size = 0;
    int handled = 0;

    void OnPush(zk_uint32, const void* body, zk_uint32 length) {
        Check(length == size);
        // Every byte is read, so a body shorter than its length shows under the sanitizers.
        volatile zk_uint8 sum = 0;
        for (zk_uint32 i = 0; i < length; ++i) sum = sum + static_cast<const zk_uint8*>(body)[i];
        ++handled;
    }
    void OnSettings(const ZKUT::ZKVector<unsigned int>& ids, unsigned status, unsigned character, unsigned kill) {
        Check(ids.size() <= size);
        Check(status >= Marn2ClientLib::RequestManager::kMinimumStatusInterval);
        Check(character >= Marn2ClientLib::RequestManager::kMinimumCharacterInterval);
        Check(kill >= Marn2ClientLib::RequestManager::kMinimumKillCountInterval);
        ++handled;
    }
    void OnDiffs(const Marn2ClientLib::Marn2Vector<Marn2ClientLib::RegulationDiffData>& diffs) {
        std::size_t bytes = 0;
        for (const Marn2ClientLib::RegulationDiffData& diff : diffs) bytes += diff.data.size() + diff.name.size();
        Check(bytes <= size);
        ++handled;
    }
    void OnText(const ZKTX::ZKString& text, const ZKUT::ZKDateTime&, zk_uint32, zk_uint32) {
        Check(text.size() <= size);
        ++handled;
    }
};

zk_uint32 RegisteredIds(zk_uint32* ids) {
    zk_uint32 count = 0;
    for (zk_uint32 id : {923u, 924u, 925u, 933u, 934u, 935u, 938u, 1007u}) ids[count++] = id;
    for (const auto& kind : Marn2RequestMessage::kBreakInPushIds)
        for (zk_uint32 id : {kind.target, kind.reject, kind.remove, kind.allow}) ids[count++] = id;
    for (const auto& kind : Marn2RequestMessage::kVisitorPushIds)
        for (zk_uint32 id : {kind.visit, kind.reject, kind.remove}) ids[count++] = id;
    for (const auto& kind : Marn2RequestMessage::kQuickMatchPushIds)
        for (zk_uint32 id : {kind.join, kind.reject, kind.allow, kind.remove}) ids[count++] = id;
    return count;
}

}  // namespace DispatchPushFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace DispatchPushFuzz;
    using Marn2ClientLib::RequestManager;
    if (size > (1u << 20)) return 0;
    Marn2RequestMessage::EnsureDefaultInstances();
    Checks checks;
    checks.size = size;
    RequestManager manager(nullptr);
    zk_uint32 ids[64];
    const zk_uint32 count = RegisteredIds(ids);
    for (zk_uint32 i = 0; i < count; ++i)
        Check(manager.RegisterPushHandler(ids[i], RequestManager::PushHandler::FromMember(&checks, &Checks::OnPush)));
    manager.AddUploadSettingsReceiver(RequestManager::UploadSettingsReceiver::FromMember(&checks, &Checks::OnSettings));
    manager.SetRegulationDiffReceiver(RequestManager::RegulationDiffReceiver::FromMember(&checks, &Checks::OnDiffs));
    manager.SetTextMessageReceiver(RequestManager::TextMessageReceiver::FromMember(&checks, &Checks::OnText));
    manager.DispatchPush(size != 0 ? data : nullptr, static_cast<zk_uint32>(size));
    Check(checks.handled <= 1);
    return 0;
}
