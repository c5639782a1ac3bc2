/*
 * Wraps the CWC routines in an object whose context exists only while it is keyed. The context
 * pointer doubles as the keyed flag, which HasContext tests before each message step. A routine's
 * result of 0 becomes true; other results are logged with their number and become false.
 */
#include "Belko/common/src/Security/CWCObject.h"

#include <openssl/crypto.h>

#include <cstring>

#include "Belko/common/src/Security/ClientRuntime.h"
#include "Belko/common/src/Security/CwcCore.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Security {

namespace CWCObjectDetail {

ZKLG::ZKCategoryHandle g_securityLog = {u"Belko.Security", nullptr, 0, 0};

}  // namespace CWCObjectDetail

CWCObject::~CWCObject() {
    ReleaseContext();
}

// The allocator is looked up from the object's own address, so this is only for objects made on
// such a heap, not on the stack.
void CWCObject::DeleteSelf() {
    ZKKR::DeleteObject(this, ZKKR::GetAllocatorOf(this));
}

void CWCObject::ReleaseContext() {
    if (m_context == nullptr) return;
    // Wiped while the block is still owned; after the free the key schedule could linger in heap
    // memory.
    OPENSSL_cleanse(m_context, sizeof(*m_context));
    ZKKR::HeapDelete(m_context, ZKKR::GetAllocatorOf(m_context));
    // Null marks the object unkeyed and makes a second release, such as the destructor's after
    // ClearKey, do nothing.
    m_context = nullptr;
}

bool CWCObject::HasContext() {
    if (m_context != nullptr) return true;
    ZKLG::LogError(CWCObjectDetail::g_securityLog, u"初期化されていません");
    return false;
}

bool CWCObject::SetKey(const zk_uint8* key, zk_uint32 length) {
    // Changing the key takes a ClearKey first.
    if (m_context != nullptr) return false;
    void* block = ZKKR::HeapNew(sizeof(Cypher::CwcContext), 8, System::GetClientAllocator());
    if (block == nullptr) {
        ZKLG::LogError(CWCObjectDetail::g_securityLog, u"CWCコンテキスト領域のアロケートに失敗しました");
        return false;
    }
    m_context = static_cast<Cypher::CwcContext*>(block);
    // HeapNew gives raw memory and no constructor runs, so the context is zeroed before the key is
    // set.
    std::memset(m_context, 0, sizeof(*m_context));
    const int result = Cypher::CwcSetKey(m_context, key, length);
    if (result != 0) {
        ZKLG::LogError(CWCObjectDetail::g_securityLog, u"CWCモードの初期化に失敗しました ret=%d", result);
        // Without this the object would count as keyed, and a later SetKey would be refused.
        ReleaseContext();
        return false;
    }
    return true;
}

bool CWCObject::ClearKey() {
    if (!HasContext()) return false;
    ReleaseContext();
    return true;
}

bool CWCObject::StartMessage(const zk_uint8* nonce) {
    if (!HasContext()) return false;
    const int result = Cypher::CwcStartMessage(m_context, nonce);
    if (result == 0) return true;
    ZKLG::LogError(CWCObjectDetail::g_securityLog, u"CWC暗号化メッセージの初期化に失敗しました ret=%d", result);
    return false;
}

bool CWCObject::AddHeader(const zk_uint8* data, zk_uint32 length) {
    if (!HasContext()) return false;
    const int result = Cypher::CwcAuthenticateHeader(m_context, data, length);
    if (result == 0) return true;
    ZKLG::LogError(CWCObjectDetail::g_securityLog, u"ヘッダの署名に失敗しました ret=%d", result);
    return false;
}

bool CWCObject::CopyAndCipher(zk_uint32 length, zk_uint8* output, const zk_uint8* input, bool encrypt) {
    if (!HasContext()) return false;
    // This value is what gets logged when a pointer is missing for a non-zero length and no
    // routine has run.
    int result = -1;
    // An empty body may come with null pointers; the routine is still called, so the message
    // passes through its cipher step.
    if (length == 0 || (input != nullptr && output != nullptr)) {
        if (length != 0 && output != input) std::memmove(output, input, length);
        result = encrypt ? Cypher::CwcEncrypt(m_context, output, length) : Cypher::CwcDecrypt(m_context, output, length);
    }
    if (result == 0) return true;
    ZKLG::LogError(CWCObjectDetail::g_securityLog,
                   encrypt ? u"データの暗号化に失敗しました ret=%d" : u"データの複合化に失敗しました ret=%d", result);
    return false;
}

bool CWCObject::Encrypt(zk_uint32 length, zk_uint8* output, const zk_uint8* input) {
    return CopyAndCipher(length, output, input, true);
}

bool CWCObject::Decrypt(zk_uint32 length, zk_uint8* output, const zk_uint8* input) {
    return CopyAndCipher(length, output, input, false);
}

bool CWCObject::ComputeTag(zk_uint8* output) {
    if (!HasContext()) return false;
    const int result = Cypher::CwcComputeTag(m_context, output, Cypher::kCwcTagSize);
    if (result == 0) return true;
    ZKLG::LogError(CWCObjectDetail::g_securityLog, u"署名検証結果の取得に失敗しました ret=%d", result);
    return false;
}

}  // namespace Security
}  // namespace Belko
