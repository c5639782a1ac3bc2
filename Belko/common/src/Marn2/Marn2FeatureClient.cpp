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
    if (size > static_cast<zk_uint32>(INT_MAX) || (body == nullptr && size != 0)) return false;
    return push.ParseFromArray(body, static_cast<int>(size));
}

void LogArrival(const zk_wchar* format, const ZKTX::ZKString& textForm) {
    ZKLG::LogDebug(Log(), format, textForm.c_str());
}

}  // namespace FeatureClient

}  // namespace Marn2ClientLib
