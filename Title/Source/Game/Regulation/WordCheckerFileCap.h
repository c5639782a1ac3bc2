// The word filter's definition file as a resource: a sealed block (nonce material, tag,
// ciphertext) under the word-filter key, opened on read into a byte vector that holds the
// plaintext lexicon definitions. A file that is short or does not authenticate fails the load and
// leaves the vector empty.
//
// Contract: main thread only. One AES pass over the file.
#pragma once

#include <vector>

#include "Framework/Source/Resource/FileResourceObject.h"

class WordCheckerFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(WordCheckerFileCap)
    static constexpr zk_uint32 kKeySize = 16;

    // The word-filter key: a setting of the title folder, never built in. Null forgets it; without
    // a key every file fails.
    static void SetWordFilterKey(const zk_uint8* key);

    WordCheckerFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator);

    bool OnFileRead(void* data, zk_uint32 size) override;
    zk_uint32 GetMainMemorySize() const override { return static_cast<zk_uint32>(m_plain.size()); }
    void DoUnload() override;
    void ReleaseData() override { DoUnload(); }

    const std::vector<zk_uint8>& GetPlaintext() const { return m_plain; }

private:
    std::vector<zk_uint8> m_plain;
};
