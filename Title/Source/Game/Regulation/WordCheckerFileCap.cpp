/*
 * Opens the word filter's sealed file with a process-wide key and keeps the plaintext for
 * WordCheckerHolder to build from. The key has to be set before a file is read.
 */
#include "Title/Source/Game/Regulation/WordCheckerFileCap.h"

#include "Framework/Source/Resource/SealedFileKey.h"

namespace WordCheckerFileCapDetail {
SealedFileKey g_key;
}  // namespace WordCheckerFileCapDetail

void WordCheckerFileCap::SetWordFilterKey(const zk_uint8* key) { WordCheckerFileCapDetail::g_key.Set(key); }

WordCheckerFileCap::WordCheckerFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, nullptr, allocator) {}

bool WordCheckerFileCap::OnFileRead(void* data, zk_uint32 size) {
    // Cleared before the open, so a failed read leaves no definitions from an earlier one.
    m_plain.clear();
    ZKUT::PODVector<zk_uint8> plain;
    if (!WordCheckerFileCapDetail::g_key.Open(data, size, plain)) return false;
    m_plain.assign(plain.begin(), plain.end());
    return true;
}

void WordCheckerFileCap::DoUnload() {
    m_plain.clear();
    m_plain.shrink_to_fit();
    ReleaseReadOperation();
}
