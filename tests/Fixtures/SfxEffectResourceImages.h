// What the effect binder tests, fuzz seeds and benchmarks feed the Sfx resources: effect files of
// one empty state, a 2D DDS image for texture containers, the smallest vertex and pixel programs a
// device takes, effect binders made of such entries, and effects held by a test outside any binder
// (each enters the system's id table as a binder's would).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/FXEffectArchive.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "SfxFramework/Source/Resource/SfxEffectData.h"
#include "SfxFramework/Source/Resource/SfxResourceObject.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace ZKTest {

// An effect file whose definition has the key and one state without actions or transitions.
inline Bytes OneStateEffectFile(zk_int32 key) {
    FXEffectArchiveRecord record;
    record.kind = FFX::FXSerializableEffect::kKindType;
    record.first = key;
    record.second = 1;
    return SaveEffectArchive(record);
}

// "f0002000.ffx" and the like.
inline std::string EffectEntryName(zk_int32 id, const std::string& folder = "N:\\FX\\sfx\\effect\\") {
    char name[32];
    std::snprintf(name, sizeof(name), "f%07d.ffx", id);
    return folder + name;
}

inline Bytes SmallDdsImage() {
    DdsSpec layout;
    layout.width = 4;
    layout.height = 4;
    return WriteDds(layout);
}

// A container of one texture of the type named name.
inline Bytes TextureContainer(const std::string& name, zk_uint8 type = kTpfType2D) {
    TpfEntrySpec entry;
    entry.name = name;
    entry.type = type;
    if (type == kTpfTypeCube) {
        DdsSpec layout;
        layout.kind = DdsKind::kCube;
        entry.image = WriteDds(layout);
    } else {
        entry.image = SmallDdsImage();
    }
    return WriteTpf({entry});
}

// Version token, then the end token.
inline Bytes ProgramCode(bool pixel) {
    const zk_uint32 tokens[2] = {pixel ? 0xFFFF0300u : 0xFFFE0300u, 0x0000FFFFu};
    Bytes bytes;
    for (zk_uint32 token : tokens)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<zk_uint8>(token >> (8 * i)));
    return bytes;
}

inline Bytes EffectBinder(const std::vector<std::pair<std::string, Bytes>>& entries) {
    Binder4Writer writer;
    zk_uint32 id = 0;
    for (const auto& entry : entries) writer.AddEntry(entry.first, entry.second, kBinder4EntryPresent, id++);
    return writer.Build().bytes;
}

// Effects a test holds itself, each in the system's effect id table until Clear (which must run
// before the system finalises).
class SfxHeldEffects {
public:
    ~SfxHeldEffects() { Clear(); }
    bool Add(SfxSystem& system, zk_int32 id) {
        const Bytes file = OneStateEffectFile(id);
        ZKKR::ZKAllocator* heap = system.GetAllocator();
        SfxEffectData* data = new (heap) SfxEffectData(heap);
        data->AddRef();
        const bool loaded = data->Load(file.data(), static_cast<zk_uint32>(file.size()), 1);
        if (loaded) {
            char name[16];
            std::snprintf(name, sizeof(name), "f%07d", id);
            const std::u16string wide = Widen(name);
            auto hold = std::make_unique<ResourceObjectRef>();
            hold->Assign(new (heap) SfxEffectResourceObject(&system, wide.c_str(), data, heap));
            m_holds.push_back(std::move(hold));
        }
        data->Unref();
        return loaded;
    }
    void Clear() { m_holds.clear(); }

private:
    std::vector<std::unique_ptr<ResourceObjectRef>> m_holds;
};

}  // namespace ZKTest
