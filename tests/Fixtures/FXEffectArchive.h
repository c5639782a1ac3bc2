// Effect file archives for the tests, the fuzz target and its seeds: a record tree written in the
// form the effect file reader loads (the runtime records' own save leaves out what only the source
// form holds), saved through the binary serializer, and read back through FXSerializer::Load.
#pragma once

#include <cstdint>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXResourceSet.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXObjectTypeCollection.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableStateMap.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEffect.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializer.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "tests/Fixtures/BinaryArchiveIO.h"

namespace ZKTest {

struct FXEffectArchiveRecord {
    zk_int32 kind = FFX::FXSerializableEffect::kKindNone;
    zk_uint32 version = FFX::FXSerializableEffect::kVersion;
    // Written under this class instead of the record's own (null: the record's).
    ZKRF::ZKRuntimeClass* writtenClass = nullptr;
    zk_int32 first = 0;
    zk_int32 second = 0;
    // Bit 0 travels as a 4-byte integer.
    zk_int32 flag0 = 0;
    bool flag4 = false;
    std::vector<zk_int32> arrays[2];
    // Entries by kind identifier (1, 2, 3, 4 and 6 travel).
    std::vector<zk_uint32> entries[7];
    ZKUT::PODVector<FXEffectArchiveRecord*> records{ZKKR::GetCachedDefaultHeap()};
    // The parameter table, local templates and states, written by their own wrappers from this
    // runtime object type; without one, two empty lists and one empty state.
    FFX::FXObjectType* parts = nullptr;

    static ZKRF::ZKRuntimeClass* GetRuntimeClass() { return FFX::FXSerializableEffect::GetRuntimeClass(); }
    ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const {
        return writtenClass != nullptr ? writtenClass : GetRuntimeClass();
    }
    zk_uint32 GetClassVersion() const { return version; }

    void _Serialize(ZKSZ::ZKIArchive&, const zk_uint32) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 written) {
        if (written <= 4) return;
        ZKSZ::SerializeValue(archive, kind);
        ZKSZ::ZKArchiveSaver* saver = archive.GetSaver();
        if (kind == FFX::FXSerializableEffect::kKindType) {
            ZKSZ::SerializeValue(archive, first);
            ZKSZ::SerializeValue(archive, flag0);
            ZKSZ::SerializeValue(archive, second);
            for (const std::vector<zk_int32>& items : arrays) {
                saver->BeginSized(u"ZKVector", static_cast<zk_uint32>(items.size()));
                for (std::size_t i = 0; i < items.size(); ++i) {
                    if (i != 0) saver->SkipNextName();
                    saver->Save(&items[i]);
                }
                saver->End(u"ZKVector");
            }
            SaveParts(archive);
            FFX::FXResourceSet set(ZKKR::GetCachedDefaultHeap());
            for (zk_int32 k : {1, 2, 3, 4, 6})
                for (zk_uint32 v : entries[k]) set.GetArray(*FFX::FXTypeBase::GetConstant(k))->push_back(v);
            const zk_wchar* name = FFX::FXResourceSet::GetRuntimeClassStatic()->GetWideName();
            saver->BeginObject(name, 0);
            set._Serialize(archive, 0);
            saver->EndObject(name, 0);
            ZKSZ::SerializeValue(archive, flag4);
        } else if (kind == FFX::FXSerializableEffect::kKindCollection) {
            ZKSZ::SerializeValue(archive, first);
            ZKSZ::SerializeValue(archive, second);
            ZKSZ::SerializePointerVector(archive, records);
        }
    }

private:
    void SaveParts(ZKSZ::ZKOArchive& archive) const {
        FFX::FXObjectType empty(0);
        FFX::FXObjectType* from = parts;
        if (from == nullptr) {
            from = &empty;
            empty.states.Create(nullptr, 1);
            empty.states.states[0].Create(nullptr, 0, 0);
        }
        FFX::FXSerializableParamList table;
        FFX::FXSerializableParamList templates;
        FFX::FXSerializableStateMap states;
        table.Attach(from, &from->paramTable);
        templates.Attach(from, &from->localTemplates);
        states.Attach(from, &from->states);
        ZKSZ::SaveObject(archive, table);
        ZKSZ::SaveObject(archive, templates);
        ZKSZ::SaveObject(archive, states);
    }
};

inline std::vector<std::uint8_t> SaveEffectArchive(FXEffectArchiveRecord& root) {
    SavedArchive saved = SaveBinary(root, ZKKR::GetDefaultHeap());
    return saved.code == 0 ? saved.bytes : std::vector<std::uint8_t>();
}

// An effect definition under its id: the object type's parts (null: two empty lists and one empty
// state); empty when the save fails.
inline std::vector<std::uint8_t> SaveEffectDefinition(zk_int32 id, FFX::FXObjectType* parts = nullptr) {
    FXEffectArchiveRecord record;
    record.kind = FFX::FXSerializableEffect::kKindType;
    record.first = id;
    record.parts = parts;
    return SaveEffectArchive(record);
}

// A reader that notes whether it was closed.
class ClosingReader : public ZKIO::ZKEndianInputStreamReader {
public:
    explicit ClosingReader(ZKIO::ZKInputStream* stream) : ZKEndianInputStreamReader(stream, ZKIO::kLittleEndian) {}
    void Close() override {
        ++closes;
        ZKEndianInputStreamReader::Close();
    }
    int closes = 0;
};

struct LoadedEffect {
    bool ok = false;
    FFX::FXCreatableEffect* root = nullptr;
    int closes = 0;
};

inline LoadedEffect LoadEffectArchive(const void* bytes, std::size_t size, bool keepBuffer,
                                      ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap()) {
    ZKIO::ZKMemoryInputStream stream(bytes, static_cast<zk_uint32>(size));
    ClosingReader reader(&stream);
    LoadedEffect loaded;
    loaded.ok = FFX::FXSerializer::Load(&loaded.root, &reader, heap, keepBuffer);
    loaded.closes = reader.closes;
    return loaded;
}

}  // namespace ZKTest
