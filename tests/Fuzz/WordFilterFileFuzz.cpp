// Word-filter definition files through the file capability and, when one opens, the holder's
// build and FilterText over the word-filter engine.
// The seed corpus is the sealed-block corpus (tools/MakeSealedBlockCorpus), made under the same key,
// and two sealed lexicons (tools/MakeWordFilterCorpus file).
#include <cstddef>
#include <cstdint>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/SealedBlockWriter.h"
#include "Title/Source/Game/Regulation/WordCheckerFileCap.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"

namespace WordFilterFileFuzz {
class FuzzFileCap : public WordCheckerFileCap {
public:
    using WordCheckerFileCap::WordCheckerFileCap;
    void Complete(const std::uint8_t* data, std::size_t size) {
        OnReadComplete(const_cast<std::uint8_t*>(data), size, nullptr);
    }
};
}  // namespace WordFilterFileFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    WordCheckerFileCap::SetWordFilterKey(ZKTest::kSealedBlockFuzzKey);
    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    auto* file = new (heap) WordFilterFileFuzz::FuzzFileCap(u"title:/NGWord/English/win32OnlyNgWord.bin", heap);
    file->AddReference();
    file->Complete(data, size);
    WordCheckerHolder* holder = WordCheckerHolder::Create(heap);
    if (holder != nullptr) {
        holder->SetFile(file);
        holder->Build();
        std::u16string out;
        FilterText(out, u"some text to filter");
    }
    WordCheckerHolder::Destroy(heap);
    file->Release();
    WordCheckerFileCap::SetWordFilterKey(nullptr);
    return 0;
}
