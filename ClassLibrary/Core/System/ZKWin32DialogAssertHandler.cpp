#include "ClassLibrary/Core/System/ZKWin32DialogAssertHandler.h"

#include <mutex>

#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKSY {

namespace {

// The text of the box: where the assertion failed, its message, and what each button does.
const zk_wchar kDialogTemplate[] =
    u"アサート式がfalseを返しました。\n\n位置:%s : %d行\nメッセージ:%s\n\n"
    u"デバッガを起動するには[中止]、\nこのまま続行するには[再試行]、\n"
    u"このまま続行し、以後このアサートを表示しないには[無視]を選択してください。";

std::mutex g_providerMutex;
ZKWin32DialogAssertHandler::AnswerProvider g_provider = nullptr;
void* g_providerContext = nullptr;

// The headless box: written to the trace output and answered at once, never blocking.
zk_int32 ShowMessageBox(const zk_wchar* text, const zk_wchar* caption) {
    const ZKTX::ZKString narrowCaption(caption, -1, ZKTX::CS_UTF8);
    const ZKTX::ZKString narrowText(text, -1, ZKTX::CS_UTF8);
    ZKKR::Trace("%s: %s\n", narrowCaption.c_str(), narrowText.c_str());
    ZKWin32DialogAssertHandler::AnswerProvider provider;
    void* context;
    {
        std::lock_guard<std::mutex> lock(g_providerMutex);
        provider = g_provider;
        context = g_providerContext;
    }
    if (provider == nullptr) return ZKWin32DialogAssertHandler::kButtonAbort;
    return provider(text, caption, context);
}

}  // namespace

ZKWin32DialogAssertHandler* ZKWin32DialogAssertHandler::GetInstance() {
    return ZKUT::ZKSingleton<ZKWin32DialogAssertHandler, ZKUT::ZKRecreateLifetime>::GetInstance();
}

void ZKWin32DialogAssertHandler::SetAnswerProvider(AnswerProvider provider, void* context) {
    std::lock_guard<std::mutex> lock(g_providerMutex);
    g_provider = provider;
    g_providerContext = context;
}

void ZKWin32DialogAssertHandler::HandleAssertEvent(const AssertEvent& event) {
    if (event.kind != kAssertEventRaised) return;
    zk_wchar text[kTextCapacity];
    ZKTX::FormatString(text, kTextCapacity, kDialogTemplate, event.sourceFile, event.line, event.message);
    switch (ShowMessageBox(text, kCaption)) {
        case kButtonAbort:
            m_answer = kAssertInputAbort;
            break;
        case kButtonIgnore:
            m_answer = kAssertInputIgnore;
            break;
        case kButtonRetry:
            m_answer = kAssertInputRetry;
            break;
        default:
            ZKKR::Panic("ZKWin32DialogAssertHandler", 77,
                        "ZKWin32DialogAssertHandler::HandleAssertEvent() can't reach here.");
    }
}

}  // namespace ZKSY
