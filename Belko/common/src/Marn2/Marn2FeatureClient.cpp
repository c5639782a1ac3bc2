/*
 * Joins the feature clients' typed messages to the request manager. Outgoing messages pass through
 * Send or SendNoResult, which turn the manager's yes or no into 0 or 1. Answers come back through
 * ReadResponse, and CopyBytes and CopyText move their fields into the caller's containers under
 * the allocation guard. Push bodies enter through ParsePush or ParsePushPartial. Apart from the
 * log category nothing is kept between calls, and a null manager counts as a failure instead of
 * being used.
 */
#include "Belko/common/src/Marn2/Marn2FeatureClient.h"

#include <climits>
#include <string>

#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Belko/common/src/Protobuf/MessageLite.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2ClientLib {

namespace FeatureClient {

namespace FeatureClientDetail {

ZKLG::ZKCategoryHandle g_featureLog = {u"Marn2ClientLib", nullptr, 0, 0};

// Gives BytesOf an address to return for an empty vector, whose data() may be null. It goes with a
// length of 0, so its value carries no meaning.
const zk_uint8 kNoBytes[1] = {0};

}  // namespace FeatureClientDetail

ZKLG::ZKCategoryHandle& Log() {
    return FeatureClientDetail::g_featureLog;
}

void LogError(const zk_wchar* text) {
    ZKLG::LogError(Log(), u"%s", text);
}

zk_int32 Send(RequestManager* manager, zk_uint32 requestId, const Message& message, Status** handle,
              const zk_wchar* failureText) {
    // A null manager and a refused send share the path below, so both log failureText and answer
    // 1.
    if (manager != nullptr && manager->SendRequest(requestId, message, handle)) return kSent;
    if (failureText != nullptr) LogError(failureText);
    return kFailed;
}

zk_int32 SendNoResult(RequestManager* manager, zk_uint32 requestId, const Message& message, Status** handle,
                      const zk_wchar* failureText) {
    if (manager != nullptr && manager->SendRequestNoResult(requestId, message, handle)) return kSent;
    if (failureText != nullptr) LogError(failureText);
    return kFailed;
}

zk_int32 ReadResponse(RequestManager* manager, Status* handle, zk_uint32 requestId, Message& response) {
    // Tested before GetResponse, so an early poll leaves response untouched and can be repeated.
    // Each such poll writes an error line.
    if (handle != nullptr && handle->GetState() != Status::kDone) {
        LogError(u"指定された非同期リクエストはまだ完了していません");
        return kNotFinished;
    }
    if (manager == nullptr || !manager->GetResponse(handle, requestId, response)) return kFailed;
    return kSent;
}

const void* BytesOf(const Marn2Vector<zk_uint8>& bytes) {
    return bytes.empty() ? static_cast<const void*>(FeatureClientDetail::kNoBytes)
                         : static_cast<const void*>(bytes.data());
}

bool CopyBytes(const ZKTX::ZKString& from, Marn2Vector<zk_uint8>* to) {
    // Reserving comes before clear, so a failed allocation leaves the old bytes in place. A field
    // of 16 bytes asks for room for 17.
    if (!AllocationGuard::Run([&] { to->reserve(from.size() + 1); })) return false;
    to->clear();
    const zk_uint8* begin = reinterpret_cast<const zk_uint8*>(from.data());
    // The room is there: the insert allocates nothing.
    to->insert(to->end(), begin, begin + from.size());
    return true;
}

bool CopyText(const ZKTX::ZKString& from, ZKTX::ZKString* to) {
    return AllocationGuard::Run([&] { to->assignFrom(from); });
}

bool ParsePush(Message& push, const void* body, zk_uint32 size) {
    // ParseFromArray takes an int, so a size of 0x80000000 would turn negative in the cast. A null
    // body passes only with size 0 and is then parsed as an empty message.
    if (size > static_cast<zk_uint32>(INT_MAX) || (body == nullptr && size != 0)) return false;
    return push.ParseFromArray(body, static_cast<int>(size));
}

bool ParsePushPartial(Message& push, const void* body, zk_uint32 size) {
    if (size > static_cast<zk_uint32>(INT_MAX) || (body == nullptr && size != 0)) return false;
    return push.ParsePartialFromArray(body, static_cast<int>(size));
}

bool CheckMatchingParameter(const Marn2Sv::MatchingParameter& parameter, bool withPlaythrough) {
    if (parameter.affiliation >= 10) {
        LogError(u"マッチングパラメータの盟約が値域外です");
        return false;
    }
    if (parameter.region >= 5) {
        LogError(u"マッチングパラメータのリージョンが値域外です");
        return false;
    }
    if (parameter.natType >= 4) {
        LogError(u"マッチングパラメータのNATタイプが値域外です");
        return false;
    }
    if (parameter.level >= 1000) {
        ZKLG::LogError(Log(), u"マッチングパラメータのレベルが制限値(%d)以上です. level=%u", 999, parameter.level);
        return false;
    }
    // Callers that pass false, such as the mirror knight sign client, let a cycleCount of 0
    // through.
    if (withPlaythrough && parameter.cycleCount == 0) {
        LogError(u"周回数は1が下限値です.");
        return false;
    }
    return true;
}

zk_uint32 OwnPlayerId(RequestManager* manager) {
    if (manager == nullptr || manager->GetRPCSystem() == nullptr) return 0;
    return manager->GetRPCSystem()->GetPlayerId();
}

void LogArrival(const zk_wchar* format, const ZKTX::ZKString& textForm) {
    ZKLG::LogDebug(Log(), format, textForm.c_str());
}

}  // namespace FeatureClient

}  // namespace Marn2ClientLib
