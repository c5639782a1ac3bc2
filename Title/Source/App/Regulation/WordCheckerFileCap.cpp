/*
 * Opens sealed definition files for the word filter and keeps the plain bytes in the object until
 * the next read or unload. One process-wide key serves every instance, so SetWordFilterKey has to
 * run before OnFileRead, which otherwise fails.
 */
#include "Title/Source/App/Regulation/WordCheckerFileCap.h"

#include <cstring>

#include "Belko/common/src/Security/AesCypher.h"

namespace WordCheckerFileCapDetail {
bool g_hasKey = false;
zk_uint8 g_key[WordCheckerFileCap::kKeySize];
}  // namespace WordCheckerFileCapDetail

void WordCheckerFileCap::SetWordFilterKey(const zk_uint8* key) {
    using namespace WordCheckerFileCapDetail;
    // Null withdraws the key; the volatile pointer keeps the compiler from dropping the zeroing as
    // dead writes.
    if (key == nullptr) {
        volatile zk_uint8* p = g_key;
        for (zk_uint32 i = 0; i < kKeySize; ++i) p[i] = 0;
        g_hasKey = false;
        return;
    }
    std::memcpy(g_key, key, kKeySize);
    g_hasKey = true;
}

WordCheckerFileCap::WordCheckerFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, nullptr, allocator) {}

bool WordCheckerFileCap::OnFileRead(void* data, zk_uint32 size) {
    // Emptied before any check, so a failed read never leaves the previous file's text behind.
    m_plain.clear();
    if (data == nullptr || !WordCheckerFileCapDetail::g_hasKey || size < Cypher::AesCypher::kSealedHeaderSize) return false;
    // Opens, checks the tag in constant time and wipes the cipher state in every case.
    ZKUT::PODVector<zk_uint8> plain;
    if (!Cypher::AesCypher::OpenSealedBlock(WordCheckerFileCapDetail::g_key, static_cast<const zk_uint8*>(data), size,
                                            plain)) {
        return false;
    }
    m_plain.assign(plain.begin(), plain.end());
    return true;
}

void WordCheckerFileCap::DoUnload() {
    m_plain.clear();
    m_plain.shrink_to_fit();
    ReleaseReadOperation();
}
