// Loads one effect parameter record through FXSerializableParam on a capped heap: the input's
// first byte picks arbitrary bytes (the rest of the input as the archive) or one of the
// well-formed records below (values, arrays, ids, references, cubic sequences, random ranges,
// random variations and runtime sequences with nested records, chains of nested records up to
// and one beyond the depth limit, effect, action and callback records with argument lists of
// versions 1 to 3), in either byte order, mutated by the rest of the input (pairs of
// position and xor mask, or a cut). Whatever the load made in the slot is destroyed afterwards; a
// crash, a panic or a read outside the input is a finding, as is a load that succeeds without a
// parameter in the slot.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXActionParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXIntArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosDirArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamList.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FXParamListRecords.h"

namespace FFXParamRecordFuzzDetail {

std::vector<std::uint8_t> Record(FFX::FXParam* param, bool bigEndian) {
    FFX::FXSerializableParam record;
    record.Attach(nullptr, &param);
    std::vector<std::uint8_t> bytes = ZKTest::SaveBinary(record, ZKKR::GetDefaultHeap(), 0, bigEndian).bytes;
    FFX::DestroyParamObject(param, nullptr);
    return bytes;
}

// A chain of runtime records written by hand, each the multiplier of the one before, levels
// records below the outermost (the writer refuses a chain deeper than the reader takes).
struct Chain {
    int levels;
    static ZKRF::ZKRuntimeClass* GetRuntimeClass() { return FFX::FXSerializableParam::GetRuntimeClass(); }
    zk_uint32 GetClassVersion() const { return FFX::FXSerializableParam::kVersion; }
    void _Serialize(ZKSZ::ZKIArchive&, const zk_uint32) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
        zk_uint32 code = 91;
        zk_int32 keys = 0;
        zk_uint32 variable = 1;
        bool more = levels > 0;
        ZKSZ::SerializeValue(archive, code);
        ZKSZ::SerializeValue(archive, keys);
        ZKSZ::SerializeValue(archive, variable);
        ZKSZ::SerializeValue(archive, more);
        if (!more) return;
        Chain inner{levels - 1};
        ZKSZ::SaveObject(archive, inner);
    }
};

// Nested records, after the others so that the corpus's first bytes keep picking what they did.
void AddNestedArchives(std::vector<std::vector<std::uint8_t>>& archives) {
    for (const bool big : {false, true}) {
        auto* cubic = new FFX::FXFloatCubicSequenceParamReal();
        cubic->SetKeyCount(2, nullptr);
        cubic->SetKey(1, 1.0f, 2.0f);
        auto* floats = new FFX::FXFloatSequenceParamRandomSequenceBase();
        floats->Set(cubic, 0.5f);
        archives.push_back(Record(floats, big));
        auto* colourKeys = new FFX::FXRGBASequenceParamReal();
        colourKeys->SetKeyCount(2);
        auto* colours = new FFX::FXRGBASequenceParamRandomSequenceBase();
        colours->Set(colourKeys, Vector4{0.1f, 0.2f, 0.3f, 0.4f});
        archives.push_back(Record(colours, big));
        // An inner of another family.
        auto* ints = new FFX::FXIntSequenceParamRandomSequenceBase();
        ints->Set(new FFX::FXFloatParamReal(3.0f), 0.25f);
        archives.push_back(Record(ints, big));
        auto* runtime = new FFX::FXFloatLinearSequenceParamRuntime();
        runtime->SetKeyCount(2, nullptr);
        runtime->SetRuntimeKey(7);
        archives.push_back(Record(runtime, big));
        auto* scaled = new FFX::FXRGBASequenceParamRuntime();
        scaled->SetKeyCount(1);
        auto* ticks = new FFX::FXTickSequenceParamRandomSequenceBase();
        auto* tickKeys = new FFX::FXTickLinearSequenceParamRuntime();
        tickKeys->SetKeyCount(1, nullptr);
        ticks->Set(tickKeys, 0.5f);
        scaled->SetScale(ticks);
        archives.push_back(Record(scaled, big));
        for (const int levels : {16, 17}) {
            Chain chain{levels};
            archives.push_back(ZKTest::SaveBinary(chain, ZKKR::GetDefaultHeap(), 0, big).bytes);
        }
    }
}

std::vector<std::uint8_t> CallRecord(zk_uint32 code, zk_uint32 id, zk_uint32 listVersion, zk_int32 first,
                                     std::vector<FFX::FXParam*> params, std::vector<unsigned char> block, bool big) {
    ZKTest::FXRawCallRecord call;
    call.code = code;
    call.id = id;
    call.list.version = listVersion;
    call.list.count = static_cast<zk_int32>(params.size());
    call.list.first = first;
    call.list.params = params;
    call.list.block = block;
    std::vector<std::uint8_t> bytes = ZKTest::SaveBinary(call, ZKKR::GetDefaultHeap(), 0, big).bytes;
    for (FFX::FXParam* p : params) FFX::DestroyParamObject(p, nullptr);
    return bytes;
}

std::vector<std::vector<std::uint8_t>> BuildArchives() {
    std::vector<std::vector<std::uint8_t>> archives;
    for (const bool big : {false, true}) {
        archives.push_back(Record(new FFX::FXIntParamReal(5), big));
        auto* ints = new FFX::FXIntArrayParamReal();
        ints->Allocate(3, nullptr);
        archives.push_back(Record(ints, big));
        archives.push_back(Record(new FFX::FXFloatParamReal(0.5f), big));
        auto* colours = new FFX::FXRGBAArrayParamReal();
        colours->Allocate(2, nullptr);
        archives.push_back(Record(colours, big));
        archives.push_back(Record(new FFX::FXPosParamReal(Vector4{1.0f, 2.0f, 3.0f, 1.0f}), big));
        auto* placements = new FFX::FXPosDirArrayParamReal();
        placements->Allocate(2, nullptr);
        archives.push_back(Record(placements, big));
        archives.push_back(Record(new FFX::FXSoundParamReal(-1), big));
        archives.push_back(Record(new FFX::FXIntParamRef(2, 7), big));
        auto* parent = new FFX::FXFloatParamParentRef();
        parent->Set(1, 3, 0xFFFFFFFFu);
        archives.push_back(Record(parent, big));
        auto* cubic = new FFX::FXFloatCubicSequenceParamReal();
        cubic->SetKeyCount(2, nullptr);
        cubic->SetKey(1, 1.0f, 2.0f);
        cubic->SetAngles(0, 0.5f, 0.25f);
        archives.push_back(Record(cubic, big));
        auto* cubicColours = new FFX::FXRGBACubicSequenceParamReal();
        cubicColours->SetKeyCount(2, nullptr);
        archives.push_back(Record(cubicColours, big));
        archives.push_back(Record(new FFX::FXRGBASequenceParamRandomSingleBase(Vector4{}, Vector4{1.0f, 1.0f, 1.0f, 1.0f}), big));
    }
    AddNestedArchives(archives);
    // Argument records, after the nested ones for the same reason.
    for (const bool big : {false, true}) {
        archives.push_back(
            CallRecord(38, 7, 2, 1, {new FFX::FXIntParamReal(1), new FFX::FXFloatParamReal(2.0f)}, {}, big));
        archives.push_back(CallRecord(37, 5, 1, 0, {new FFX::FXEffectParamReal(6, nullptr)}, {}, big));
        archives.push_back(CallRecord(39, 9, 3, 0, {new FFX::FXIntParamReal(3)}, ZKTest::FXUnknownStoredBlock(), big));
        archives.push_back(CallRecord(38, 3, 3, 1, {new FFX::FXFloatParamReal(0.5f)}, {}, big));
    }
    return archives;
}

}  // namespace FFXParamRecordFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FFXParamRecordFuzzDetail;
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
    const std::size_t mode = data[0] % (archives.size() + 1);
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
    FFX::FXParam* slot = nullptr;
    FFX::FXSerializableParam record;
    record.Attach(nullptr, &slot);
    const zk_int32 status = ZKTest::LoadBinary(bytes, record, &heap);
    record.Detach();
    if (status == ZKSZ::kSerializeOk && slot == nullptr) std::abort();
    FFX::DestroyParamObject(slot, nullptr);
    return 0;
}
