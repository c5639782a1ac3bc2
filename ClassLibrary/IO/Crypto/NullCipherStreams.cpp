#include "ClassLibrary/IO/Crypto/NullCipherStreams.h"

namespace ZKCR {
namespace Null {

NullEncryptionStream::~NullEncryptionStream() {
    Close();
}

bool NullEncryptionStream::Open(ZKIO::ZKOutputStream* target) {
    if (m_target != nullptr || target == nullptr || !target->IsOpen()) return false;
    m_target = target;
    m_processed = 0;
    return true;
}

zk_uint32 NullEncryptionStream::Write(const void* buffer, zk_uint32 size) {
    if (buffer == nullptr || size == 0 || !IsOpen()) return 0;
    m_processed += size;
    return m_target->Write(buffer, size);
}

void NullEncryptionStream::Close() {
    if (m_target == nullptr) return;
    m_target->Flush();
    m_target = nullptr;
}

void NullEncryptionStream::Flush() {
    if (IsOpen()) m_target->Flush();
}

bool NullDecryptionStream::Open(ZKIO::ZKInputStream* source) {
    if (m_source != nullptr || source == nullptr || !source->IsOpen()) return false;
    m_source = source;
    return true;
}

zk_int32 NullDecryptionStream::Read(void* buffer, zk_uint32 size) {
    if (m_source == nullptr) return -1;
    if (buffer == nullptr || size == 0) return 0;
    return m_source->Read(buffer, size);
}

bool NullSeekableDecryptionStream::Open(ZKIO::ZKSeekableInputStream* source) {
    if (m_source != nullptr || source == nullptr || !source->IsOpen()) return false;
    m_source = source;
    return true;
}

}  // namespace Null
}  // namespace ZKCR
