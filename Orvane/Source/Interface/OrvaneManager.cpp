#include "Orvane/Source/Interface/OrvaneManager.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKForwardingInputStream.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "ClassLibrary/Serialize/Light/ZKSerializeLightLoader.h"
#include "Orvane/Source/Interface/OrvaneRecords.h"
#include "Orvane/Source/Interface/OrvaneScriptHandle.h"
#include "Orvane/Source/Interface/OrvaneScriptValidator.h"

namespace Orvane {
namespace detail {

namespace OrvaneManagerImplDetail {

// Each record type is known to the loader by the address of a byte of its own.
inline zk_uint8 g_projectKey;
inline zk_uint8 g_mapKey;
inline zk_uint8 g_stateKey;
inline zk_uint8 g_conditionKey;
inline zk_uint8 g_eventKey;
inline zk_uint8 g_evaluatorKey;

inline ZKLG::ZKCategoryHandle g_log = {u"Orvane", nullptr, 0, 0};

// Member flags: bit 0, the elements are records of the target type; bit 1, the loader relocates
// the slot on its own (its inline-array flag).
constexpr zk_uint32 kRecords = 1;
constexpr zk_uint32 kRelocated = ZKSL::kFieldInlinePointerArray;

inline void Value(ZKSL::ZKSerializeLightTypeDescriptor* type, zk_int32 offset, zk_int32 width, zk_int32 count) {
    ZKSL::AppendFieldRecord(type->primitives, {offset, width, count, -1, nullptr, 0});
}
inline void OwnedArray(ZKSL::ZKSerializeLightTypeDescriptor* type, zk_int32 offset, zk_int32 size, zk_int32 countOffset,
                       const void* key) {
    ZKSL::AppendFieldRecord(type->pointers, {offset, size, -1, countOffset, key, kRecords});
}
inline void Reference(ZKSL::ZKSerializeLightTypeDescriptor* type, zk_int32 offset, zk_int32 size, const void* key) {
    ZKSL::AppendFieldRecord(type->pointers, {offset, size, 1, -1, key, kRecords | kRelocated});
}
inline void ReferenceArray(ZKSL::ZKSerializeLightTypeDescriptor* type, zk_int32 offset, zk_int32 size,
                           zk_int32 countOffset, const void* key) {
    ZKSL::AppendFieldRecord(type->pointers, {offset, size, -1, countOffset, key, kRecords | kRelocated});
}
inline void RawBlock(ZKSL::ZKSerializeLightTypeDescriptor* type, zk_int32 offset, zk_int32 width, zk_int32 countOffset) {
    ZKSL::AppendFieldRecord(type->pointers, {offset, width, -1, countOffset, nullptr, 0});
}
inline void RuntimeWord(ZKSL::ZKSerializeLightTypeDescriptor* type, zk_int32 offset) {
    ZKSL::AppendFieldRecord(type->pointers, {offset, 1, 1, -1, nullptr, kRelocated});
}

// Passes the stream through to the loader and keeps the header and the first type records, so that
// the record runs can be found in the block the loader returns.
//
// It also empties the project record's two run-time words (to the null offset) on their way to the
// loader. The loader would check them as pointers and refuse a file that left something else there,
// yet their contents never matter: the manager overwrites both once the block is loaded.
class HeaderCapture : public ZKIO::ZKForwardingInputStream {
public:
    // The basic header, the type count and six types' (size, count) pairs.
    static constexpr zk_uint32 kCaptureSize = ZKSL::kBasicHeaderSize + 4 + 8 * OrvaneScriptLayout::kTypeCount;
    // The run-time words: bytes 36 to 43 of the project record, which starts the data block.
    static constexpr zk_uint32 kRuntimeWordsStart = 36;
    static constexpr zk_uint32 kRuntimeWordsEnd = 44;

    explicit HeaderCapture(ZKIO::ZKInputStream* source) : ZKIO::ZKForwardingInputStream(source) {}

    zk_int32 Read(void* buffer, zk_uint32 size) override {
        const zk_int32 count = ZKIO::ZKForwardingInputStream::Read(buffer, size);
        if (count <= 0) return count;
        if (m_captured < kCaptureSize) {
            const zk_uint32 room = kCaptureSize - m_captured;
            const zk_uint32 take = static_cast<zk_uint32>(count) < room ? static_cast<zk_uint32>(count) : room;
            std::memcpy(m_bytes + m_captured, buffer, take);
            m_captured += take;
        }
        EmptyRuntimeWords(static_cast<zk_uint8*>(buffer), static_cast<zk_uint32>(count));
        m_position += static_cast<zk_uint32>(count);
        return count;
    }
    // Skipped and exactly read bytes pass through Read, so nothing escapes the capture.
    zk_uint64 Skip(zk_uint64 count) override { return ZKIO::SkipByReading(*this, count); }
    bool ReadExact(void* buffer, zk_uint32 size) override {
        zk_uint8* out = static_cast<zk_uint8*>(buffer);
        zk_uint32 done = 0;
        while (done < size) {
            const zk_int32 count = Read(out + done, size - done);
            if (count <= 0) return false;
            done += static_cast<zk_uint32>(count);
        }
        return true;
    }

    bool IsBigEndian() const { return m_bytes[0] == 'K'; }
    zk_uint32 Word(zk_uint32 offset) const {
        if (offset + 4 > m_captured) return 0;
        return IsBigEndian() ? ZKUT::LoadBigEndian32(m_bytes + offset) : ZKUT::LoadLittleEndian32(m_bytes + offset);
    }

private:
    // Sets to 0xFF the bytes of this read (at stream position m_position) that hold the run-time
    // words. The null offset reads the same in either byte order, and the loader converts and
    // checks a null slot as what it is. Nothing is changed unless the header has been seen and the
    // file's first record (the project) is whole in the block with both words inside it.
    void EmptyRuntimeWords(zk_uint8* bytes, zk_uint32 count) const {
        if (m_captured < ZKSL::kBasicHeaderSize + 12) return;
        const zk_uint32 dataSize = Word(20);
        if (Word(24) == 0 || Word(32) == 0 || Word(28) < kRuntimeWordsEnd || dataSize < kRuntimeWordsEnd) return;
        const zk_uint64 dataStart = static_cast<zk_uint64>(ZKSL::kBasicHeaderSize) + Word(16);
        const zk_uint64 first = dataStart + kRuntimeWordsStart;
        const zk_uint64 end = dataStart + kRuntimeWordsEnd;
        const zk_uint64 readEnd = m_position + count;
        for (zk_uint64 at = first > m_position ? first : m_position; at < end && at < readEnd; ++at) {
            bytes[at - m_position] = 0xFF;
        }
    }

    zk_uint8 m_bytes[kCaptureSize] = {};
    zk_uint32 m_captured = 0;
    zk_uint64 m_position = 0;
};

inline zk_uint32 Align4(zk_uint64 position) { return static_cast<zk_uint32>((position + 3) & ~3ull); }

// The loader lays the record runs out as the file does (same layout version) or at the registered
// sizes (converted), leaving the tail (pointer region and raw data) after them. The reference-array
// slots of states and conditions are its inline arrays of no fixed count, which it neither swaps
// nor moves: that is done here, so that every slot reads in this machine's order and the block.
inline bool PlaceRuns(const HeaderCapture& header, zk_uint8* block, OrvaneScriptLayout& layout) {
    const zk_uint32* sizes = OrvaneScriptLayout::kRecordSizes;
    const zk_uint32 dataSize = header.Word(20);
    const bool converted = header.Word(8) != OrvaneManagerImpl::kLayoutVersion;
    const zk_uint32 typeCount = header.Word(24);
    const zk_uint32 compared = typeCount < OrvaneScriptLayout::kTypeCount ? typeCount : OrvaneScriptLayout::kTypeCount;
    zk_uint64 filePosition = 0;
    zk_uint64 newPosition = 0;
    for (zk_uint32 k = 0; k < compared; ++k) {
        const zk_uint32 fileSize = header.Word(28 + 8 * k);
        const zk_uint32 count = header.Word(32 + 8 * k);
        filePosition = Align4(filePosition);
        newPosition = Align4(newPosition);
        layout.runStart[k] = static_cast<zk_uint32>(converted ? newPosition : filePosition);
        layout.runCount[k] = count;
        filePosition += static_cast<zk_uint64>(fileSize) * count;
        newPosition += static_cast<zk_uint64>(sizes[k]) * count;
        if (filePosition > dataSize) return false;
    }
    for (zk_uint32 k = compared; k < OrvaneScriptLayout::kTypeCount; ++k) layout.runStart[k] = 0, layout.runCount[k] = 0;
    if (!converted) {
        layout.blockSize = dataSize;
    } else {
        const zk_uint64 size = newPosition + (dataSize - filePosition);
        if (size > 0xFFFFFFF0u) return false;
        layout.blockSize = static_cast<zk_uint32>(size);
    }
    // The slots at +4 of each state and +12 of each condition.
    const zk_uint32 slotTypes[2][2] = {{2, 4}, {3, 12}};
    for (const auto& slotType : slotTypes) {
        const zk_uint32 type = slotType[0];
        const zk_uint64 end = static_cast<zk_uint64>(layout.runStart[type]) +
                              static_cast<zk_uint64>(layout.runCount[type]) * sizes[type];
        if (end > layout.blockSize) return false;
        for (zk_uint32 i = 0; i < layout.runCount[type]; ++i) {
            zk_uint8* slot = block + layout.runStart[type] + i * sizes[type] + slotType[1];
            zk_uint32 value;
            std::memcpy(&value, slot, 4);
            if (header.IsBigEndian()) value = ZKUT::LoadBigEndian32(slot);
            if (converted && value != ZKSL::kNullOffset) {
                // Reference arrays live in the pointer region, which follows the runs.
                if (value < filePosition || value >= dataSize) return false;
                value = static_cast<zk_uint32>(value - filePosition + newPosition);
            }
            std::memcpy(slot, &value, 4);
        }
    }
    return true;
}

}  // namespace OrvaneManagerImplDetail

OrvaneManagerImpl::OrvaneManagerImpl()
    : m_allocator(nullptr), m_loaded(nullptr), m_codeGenerated(nullptr), m_loader(nullptr) {}

OrvaneManagerImpl::~OrvaneManagerImpl() {
    {
        ZKKR::ScopedLock lock(m_lock);
        // The scripts themselves stay with their owners, which release them.
        if (m_loaded != nullptr) {
            m_loaded->~PODVector();
            m_allocator->Free(m_loaded);
            m_loaded = nullptr;
        }
        if (m_codeGenerated != nullptr) {
            m_codeGenerated->~PODVector();
            m_allocator->Free(m_codeGenerated);
            m_codeGenerated = nullptr;
        }
    }
    if (m_loader != nullptr) {
        m_loader->~ZKSerializeLightLoader();
        m_allocator->Free(m_loader);
        m_loader = nullptr;
    }
}

void OrvaneManagerImpl::RegisterScriptLayouts(ZKSL::ZKSerializeLightArchiver& loader) {
    using namespace OrvaneManagerImplDetail;
    ZKSL::ZKSerializeLightTypeDescriptor* project = loader.RegisterType(44, 4, &g_projectKey);
    Value(project, 0, 4, 1);
    Value(project, 4, 1, 16);
    OwnedArray(project, 20, 16, 24, &g_mapKey);
    RawBlock(project, 28, 2, 32);
    RuntimeWord(project, 36);
    RuntimeWord(project, 40);

    ZKSL::ZKSerializeLightTypeDescriptor* map = loader.RegisterType(16, 4, &g_mapKey);
    Value(map, 0, 4, 1);
    OwnedArray(map, 4, 36, 8, &g_stateKey);
    Reference(map, 12, 36, &g_stateKey);

    ZKSL::ZKSerializeLightTypeDescriptor* state = loader.RegisterType(36, 4, &g_stateKey);
    Value(state, 0, 4, 1);
    ReferenceArray(state, 4, 28, 8, &g_conditionKey);
    OwnedArray(state, 12, 16, 16, &g_eventKey);
    OwnedArray(state, 20, 16, 24, &g_eventKey);
    OwnedArray(state, 28, 16, 32, &g_eventKey);

    ZKSL::ZKSerializeLightTypeDescriptor* condition = loader.RegisterType(28, 4, &g_conditionKey);
    Reference(condition, 0, 36, &g_stateKey);
    OwnedArray(condition, 4, 16, 8, &g_eventKey);
    ReferenceArray(condition, 12, 28, 16, &g_conditionKey);
    ZKSL::AppendFieldRecord(condition->nested, {20, 8, 1, -1, &g_evaluatorKey, 0});

    ZKSL::ZKSerializeLightTypeDescriptor* event = loader.RegisterType(16, 4, &g_eventKey);
    Value(event, 0, 4, 1);
    Value(event, 4, 4, 1);
    OwnedArray(event, 8, 8, 12, &g_evaluatorKey);

    ZKSL::ZKSerializeLightTypeDescriptor* evaluator = loader.RegisterType(8, 4, &g_evaluatorKey);
    RawBlock(evaluator, 0, 1, 4);
}

bool OrvaneManagerImpl::PrepareLoader() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_loader != nullptr) return true;
    if (m_allocator == nullptr) m_allocator = GetSystemHeapAllocator();
    void* lists = m_allocator->AllocateAligned(sizeof(ZKUT::PODVector<LoadedScript>), alignof(ZKUT::PODVector<LoadedScript>));
    void* loader = m_allocator->AllocateAligned(sizeof(ZKSL::ZKSerializeLightLoader), alignof(ZKSL::ZKSerializeLightLoader));
    if (lists == nullptr || loader == nullptr) {
        if (lists != nullptr) m_allocator->Free(lists);
        if (loader != nullptr) m_allocator->Free(loader);
        return false;
    }
    m_loaded = new (lists) ZKUT::PODVector<LoadedScript>(m_allocator);
    m_loader = new (loader) ZKSL::ZKSerializeLightLoader(m_allocator, kLayoutVersion, kLayoutVersion, 0);
    RegisterScriptLayouts(*m_loader);
    return true;
}

OrvaneScriptHandle* OrvaneManagerImpl::LoadScript(ZKKR::ZKAllocator* allocator, ZKIO::ZKInputStream* input,
                                                  bool remember) {
    using namespace OrvaneManagerImplDetail;
    if (allocator == nullptr || input == nullptr || !PrepareLoader()) return nullptr;
    void* handleMemory = allocator->AllocateAligned(sizeof(OrvaneScriptHandle), alignof(OrvaneScriptHandle));
    if (handleMemory == nullptr) return nullptr;

    HeaderCapture capture(input);
    zk_uint8* block = static_cast<zk_uint8*>(m_loader->Load(allocator, &g_projectKey, &capture));
    if (block == nullptr) {
        allocator->Free(handleMemory);
        return nullptr;
    }
    OrvaneScriptLayout layout;
    OrvaneScriptCheck check = OrvaneScriptCheck::kBadLayout;
    if (PlaceRuns(capture, block, layout)) {
        zk_uint32 order;
        std::memcpy(&order, block, 4);
        check = PrepareScript(block, layout, order != 1, m_allocator);
    }
    if (check != OrvaneScriptCheck::kOk) {
        ZKLG::LogWarn(g_log, "Script refused: %s", DescribeScriptCheck(check));
        allocator->Free(block);
        allocator->Free(handleMemory);
        return nullptr;
    }

    OrvaneProjectRecord* project = reinterpret_cast<OrvaneProjectRecord*>(block);
    project->ownerAllocatorWord = 0;
    project->runtimeWord = 0;
    OrvaneScriptHandle* handle = new (handleMemory) OrvaneScriptHandle();
    handle->allocator = allocator;
    handle->project = project;
    handle->projectAllocator = allocator;

    if (remember) {
        ZKKR::ScopedLock lock(m_lock);
        if (!m_loaded->TryPushBack(LoadedScript{allocator, handle})) {
            allocator->Free(block);
            allocator->Free(handleMemory);
            return nullptr;
        }
    }
    return handle;
}

void OrvaneManagerImpl::ReleaseScript(OrvaneScriptHandle* handle) {
    if (handle == nullptr) return;
    if (handle->project == nullptr) {
        ReleaseCallback callback = nullptr;
        void* word = nullptr;
        ZKKR::ScopedLock lock(m_lock);
        if (m_codeGenerated == nullptr) return;
        for (zk_size_t i = 0; i < m_codeGenerated->size(); ++i) {
            if ((*m_codeGenerated)[i].handle != handle) continue;
            callback = (*m_codeGenerated)[i].callback;
            word = (*m_codeGenerated)[i].word;
            m_codeGenerated->erase(m_codeGenerated->begin() + i);
            if (m_codeGenerated->empty()) m_codeGenerated->Deallocate();
            if (callback != nullptr) callback(word, handle);
            return;
        }
        return;
    }
    ZKKR::ZKAllocator* handleAllocator = nullptr;
    {
        ZKKR::ScopedLock lock(m_lock);
        if (m_loaded == nullptr) return;
        for (zk_size_t i = 0; i < m_loaded->size(); ++i) {
            if ((*m_loaded)[i].handle != handle) continue;
            handleAllocator = (*m_loaded)[i].allocator;
            m_loaded->erase(m_loaded->begin() + i);
            if (m_loaded->empty()) m_loaded->Deallocate();
            break;
        }
    }
    if (handleAllocator == nullptr) return;
    handle->allocator->Free(const_cast<OrvaneProjectRecord*>(handle->project));
    handle->~OrvaneScriptHandle();
    handleAllocator->Free(handle);
}

OrvaneScriptHandle* OrvaneManagerImpl::FindScriptWithMap(zk_int32 mapId) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_loaded == nullptr) return nullptr;
    for (const LoadedScript& script : *m_loaded) {
        if (script.handle->HasMap(mapId)) return script.handle;
    }
    return nullptr;
}

bool OrvaneManagerImpl::AddCodeGeneratedScript(void* word, OrvaneScriptHandle* handle, ReleaseCallback callback) {
    if (handle == nullptr || handle->project != nullptr) return false;
    ZKKR::ScopedLock lock(m_lock);
    if (m_allocator == nullptr) m_allocator = GetSystemHeapAllocator();
    if (m_codeGenerated == nullptr) {
        void* memory = m_allocator->AllocateAligned(sizeof(ZKUT::PODVector<CodeGeneratedScript>),
                                                    alignof(ZKUT::PODVector<CodeGeneratedScript>));
        if (memory == nullptr) return false;
        m_codeGenerated = new (memory) ZKUT::PODVector<CodeGeneratedScript>(m_allocator);
    }
    return m_codeGenerated->TryPushBack(CodeGeneratedScript{word, handle, callback});
}

zk_uint32 OrvaneManagerImpl::GetLoadedCount() {
    ZKKR::ScopedLock lock(m_lock);
    return m_loaded == nullptr ? 0 : static_cast<zk_uint32>(m_loaded->size());
}

}  // namespace detail

namespace OrvaneManagerDetail {

alignas(detail::OrvaneManagerImpl) inline unsigned char g_storage[sizeof(detail::OrvaneManagerImpl)];
inline detail::OrvaneManagerImpl* g_manager = nullptr;
// Set by ShutdownManager, cleared when a fresh manager is made.
inline bool g_shutDown = false;

}  // namespace OrvaneManagerDetail

detail::OrvaneManagerImpl* GetManager() {
    using namespace OrvaneManagerDetail;
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    if (g_manager == nullptr) {
        g_shutDown = false;
        g_manager = new (g_storage) detail::OrvaneManagerImpl();
    }
    return g_manager;
}

OrvaneScriptHandle* LoadScript(ZKKR::ZKAllocator* allocator, ZKIO::ZKInputStream* input) {
    return GetManager()->LoadScript(allocator, input, true);
}

void ReleaseScript(OrvaneScriptHandle* handle) {
    if (handle == nullptr) return;
    GetManager()->ReleaseScript(handle);
}

OrvaneScriptHandle* FindScriptWithMap(zk_int32 mapId) { return GetManager()->FindScriptWithMap(mapId); }

void ShutdownManager() {
    using namespace OrvaneManagerDetail;
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    g_shutDown = true;
    if (g_manager == nullptr) return;
    g_manager->~OrvaneManagerImpl();
    g_manager = nullptr;
}

bool IsManagerShutDown() {
    using namespace OrvaneManagerDetail;
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    return g_shutDown;
}

}  // namespace Orvane
