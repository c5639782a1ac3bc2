/*
 * Turns raw message bodies from the server into values the client can use. A text push is parsed,
 * its date converted, and the result handed to the receiver before it is logged; a measurement
 * answer is reduced to the time elapsed since the stamp it carries. The functions keep no state
 * between calls: allocator, receiver and current time come from the caller.
 */
#include "Belko/common/src/Marn2/ManagementTextPush.h"

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2ClientLib {

namespace ManagementTextPushDetail {

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};

// A file time counts steps of 100 nanoseconds, so 10,000 of them make one millisecond.
constexpr zk_uint64 kFileTimeUnitsPerMillisecond = 10000;

}  // namespace ManagementTextPushDetail

ManagementTextPushResult ReadManagementTextPush(const void* body, int size, ZKKR::ZKAllocator* allocator,
                                                ManagementTextMessageReceiver* receiver) {
    using namespace ManagementTextPushDetail;
    Marn2RequestMessage::ManagementTextMessage message(allocator);
    // A null body passes only with size 0, and a negative size is refused before the parser sees
    // it.
    if ((body == nullptr && size != 0) || size < 0 || !message.ParseFromArray(body, size)) {
        ZKLG::LogError(g_log, u"サーバーからテキストメッセージが到着しましたがパースに失敗しました");
        return ManagementTextPushResult::Unparsable;
    }
    const Marn2RequestMessage::DateTime& time = message.time();
    ZKUT::ZKDateTime dateTime;
    // An impossible date stays the all-zero value.
    dateTime.SetFromFields(static_cast<zk_int32>(time.year()), static_cast<zk_int32>(time.month()),
                           static_cast<zk_int32>(time.day()), static_cast<zk_int32>(time.hour()),
                           static_cast<zk_int32>(time.minute()), static_cast<zk_int32>(time.second()),
                           static_cast<zk_int32>(time.millisecond()), false);
    const ZKTX::ZKString& text = message.text();
    // The copy guarantees a terminating zero for c_str(). It is local, so a receiver that wants to
    // keep the text must copy it during the call.
    const std::string narrow(text.data(), text.size());
    if (receiver != nullptr) receiver->OnManagementTextMessage(narrow.c_str(), dateTime, message.language(), message.value_5());
    const ZKTX::ZKWString wide(text);
    ZKLG::LogInfo(g_log, u"サーバーからメッセージが到着しました : %s (%04d-%02d-%02d %02d:%02d:%02d)", wide.c_str(),
                  dateTime.GetYear(), dateTime.GetMonth(), dateTime.GetDay(), dateTime.GetHour(), dateTime.GetMinute(),
                  dateTime.GetSecond());
    // Without a receiver the message is still parsed and logged; only the result differs.
    return receiver != nullptr ? ManagementTextPushResult::Delivered : ManagementTextPushResult::NoReceiver;
}

zk_uint64 LocalTimeMilliseconds() {
    ZKUT::ZKDateTime now;
    now.SetCurrentLocalTime();
    // Integer division drops the remainder: 25,000 units give 2 milliseconds.
    return now.GetFileTime() / ManagementTextPushDetail::kFileTimeUnitsPerMillisecond;
}

bool ReadMeasurementAnswer(zk_uint32 messageId, const void* body, int size, zk_uint64 nowMilliseconds,
                           ZKKR::ZKAllocator* allocator, zk_int32& elapsedMilliseconds) {
    if ((body == nullptr && size != 0) || size < 0) return false;
    zk_uint64 stamp = 0;
    // Each id has its own message type, though only the time field is used. On every false return
    // elapsedMilliseconds keeps its old value.
    if (messageId == 909) {
        Marn2RequestMessage::ServerPing answer(allocator);
        if (!answer.ParseFromArray(body, size)) return false;
        stamp = answer.time();
    } else if (messageId == 910) {
        Marn2RequestMessage::RequestMeasureUploadBandwidthResponse answer(allocator);
        if (!answer.ParseFromArray(body, size)) return false;
        stamp = answer.time();
    } else if (messageId == 911) {
        // The data that comes back is not looked at, whatever its length.
        Marn2RequestMessage::RequestMeasureDownloadBandwidthResponse answer(allocator);
        if (!answer.ParseFromArray(body, size)) return false;
        stamp = answer.time();
    } else {
        return false;
    }
    // The current time must come from the same clock as the stamp. With now 5000 and stamp 4880
    // the result is 120; with stamp 5010 the unsigned difference wraps and reads as -10. Only the
    // low 32 bits survive, so differences above 2,147,483,647 ms (about 24.8 days) are not
    // represented.
    elapsedMilliseconds = static_cast<zk_int32>(static_cast<zk_uint32>(nowMilliseconds - stamp));
    return true;
}

}  // namespace Marn2ClientLib
