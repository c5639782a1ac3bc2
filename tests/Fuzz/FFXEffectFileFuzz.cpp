// Loads effect files through FXSerializer::Load on a capped heap: the input's first byte picks
// arbitrary bytes (the rest of the input as the file) or one of three well-formed archives (a
// definition, a set naming one definition twice, a set of a definition, an old record and a
// foreign class) mutated by the rest of the input (pairs of position and xor mask, or a cut).
// A load answers a root exactly when it succeeds; the root is destroyed afterwards. A crash, a
// panic or a read outside the input is a finding.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FXEffectArchive.h"

namespace FFXEffectFileFuzzDetail {

using ZKTest::FXEffectArchiveRecord;

FXEffectArchiveRecord Definition(zk_int32 key) {
    FXEffectArchiveRecord record;
    record.kind = FFX::FXSerializableEffect::kKindType;
    record.first = key;
    record.second = 2;
    record.flag0 = 1;
    record.arrays[0] = {1, 2, 3};
    record.arrays[1] = {4};
    record.entries[1] = {10};
    record.entries[6] = {60, 61};
    record.entries[3] = {30};
    return record;
}

std::vector<std::vector<std::uint8_t>> BuildArchives() {
    std::vector<std::vector<std::uint8_t>> archives;
    FXEffectArchiveRecord a = Definition(1);
    archives.push_back(ZKTest::SaveEffectArchive(a));
    FXEffectArchiveRecord twice;
    twice.kind = FFX::FXSerializableEffect::kKindCollection;
    twice.records.push_back(&a);
    twice.records.push_back(&a);
    archives.push_back(ZKTest::SaveEffectArchive(twice));
    FXEffectArchiveRecord old = Definition(2);
    old.version = 4;
    FXEffectArchiveRecord foreign;
    foreign.writtenClass = FFX::FXResourceSet::GetRuntimeClassStatic();
    FXEffectArchiveRecord mixed;
    mixed.kind = FFX::FXSerializableEffect::kKindCollection;
    for (FXEffectArchiveRecord* r : {&a, &old, &foreign}) mixed.records.push_back(r);
    archives.push_back(ZKTest::SaveEffectArchive(mixed));
    return archives;
}

}  // namespace FFXEffectFileFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FFXEffectFileFuzzDetail;
    static const bool ready = [] {
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        return true;
    }();
    (void)ready;
    static const std::vector<std::vector<std::uint8_t>> archives = BuildArchives();
    if (size == 0 || size > (1u << 20)) return 0;
    const std::uint8_t mode = data[0] % 4;
    std::vector<std::uint8_t> bytes;
    if (mode == 0) {
        bytes.assign(data + 1, data + size);
    } else {
        bytes = archives[mode - 1];
        for (std::size_t i = 1; i + 2 < size && !bytes.empty(); i += 3) {
            const std::size_t at = (static_cast<std::size_t>(data[i]) | static_cast<std::size_t>(data[i + 1]) << 8) %
                                   bytes.size();
            if (data[i + 2] == 0)
                bytes.resize(at);
            else
                bytes[at] ^= data[i + 2];
        }
    }
    static ZKTest::CappedAllocator heap;
    const ZKTest::LoadedEffect loaded = ZKTest::LoadEffectArchive(bytes.data(), bytes.size(), (data[0] & 4) != 0, &heap);
    if (loaded.ok != (loaded.root != nullptr) || loaded.closes != 1) std::abort();
    ZKSZ::DestroyOwned(loaded.root);
    return 0;
}
