// Stand-in for: online client — the client interface's request manager (push dispatch)
// The least of the request manager that the server's pushes need: the handler the client
// registers under message id 800, which reads the push id of each body and hands the server's
// text (905) to the registered text-message receiver and any other id to the handler registered
// for it. The regulation (907) and upload-settings (908) pushes stay with their owners.
#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "Belko/common/src/Marn2/ManagementTextPush.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2ClientLib {

class RequestManager {
public:
    static constexpr zk_uint32 kTextPush = 905;
    typedef std::function<void(zk_uint32 pushId, const zk_uint8* body, zk_uint32 size)> PushHandler;

    bool RegisterPushHandler(zk_uint32 pushId, PushHandler handler) {
        std::lock_guard<std::recursive_mutex> guard(m_pushLock);
        return m_handlers.emplace(pushId, std::move(handler)).second;
    }
    void SetTextMessageReceiver(ManagementTextMessageReceiver* receiver) {
        std::lock_guard<std::recursive_mutex> guard(m_pushLock);
        m_textReceiver = receiver;
    }
    // The handler of message id 800.
    void DispatchPush(const zk_uint8* body, zk_uint32 size) {
        std::lock_guard<std::recursive_mutex> guard(m_pushLock);
        Marn2RequestMessage::PushRequestHeader header(Belko::System::GetMessageAllocator());
        if ((body == nullptr && size != 0) || !header.ParsePartialFromArray(body, static_cast<int>(size))) {
            ZKLG::LogError(Log(), u"サーバーからのプッシュメッセージのパースに失敗しました");
            return;
        }
        const zk_uint32 pushId = header.request_id();
        if (pushId == kTextPush) {
            ReadManagementTextPush(body, static_cast<int>(size), Belko::System::GetMessageAllocator(), m_textReceiver);
            return;
        }
        auto found = m_handlers.find(pushId);
        if (found == m_handlers.end()) {
            ZKLG::LogWarn(Log(), u"サーバーから知らないプッシュメッセージが送られてきました. req_id=%d",
                          static_cast<zk_int32>(pushId));
            return;
        }
        found->second(pushId, body, size);
    }

private:
    static ZKLG::ZKCategoryHandle& Log() {
        static ZKLG::ZKCategoryHandle handle = {u"Marn2ClientLib", nullptr, 0, 0};
        return handle;
    }

    std::recursive_mutex m_pushLock;
    std::map<zk_uint32, PushHandler> m_handlers;
    ManagementTextMessageReceiver* m_textReceiver = nullptr;
};

}  // namespace Marn2ClientLib
