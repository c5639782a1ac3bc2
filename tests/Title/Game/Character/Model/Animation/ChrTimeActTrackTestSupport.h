// What the TimeAct track tests share: parameter blocks written field by field, the event info of
// one window of one event, and a fixture over a test base (plain or with the game) that makes a
// character, the recording track services and the full handler, and makes and feeds tracks.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Game/Character/Model/Animation/ChrTimeActServicesRecorder.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeTimeActPlayer.h"

namespace ChrTimeActTrackTestSupport {

using Bytes = std::vector<zk_uint8>;

// A parameter block written field by field.
struct Block {
    Bytes bytes;
    explicit Block(zk_size_t size = 0) : bytes(size, 0) {}
    Block& I32(zk_size_t at, zk_int32 v) {
        Grow(at + 4);
        std::memcpy(bytes.data() + at, &v, 4);
        return *this;
    }
    Block& F32(zk_size_t at, zk_float32 v) {
        zk_int32 bits = 0;
        std::memcpy(&bits, &v, 4);
        return I32(at, bits);
    }
    Block& U16(zk_size_t at, zk_uint16 v) {
        Grow(at + 2);
        std::memcpy(bytes.data() + at, &v, 2);
        return *this;
    }
    Block& U8(zk_size_t at, zk_uint8 v) {
        Grow(at + 1);
        bytes[at] = v;
        return *this;
    }
    void Grow(zk_size_t n) {
        if (bytes.size() < n) bytes.resize(n, 0);
    }
};

// One event of a window.
struct Ev {
    zk_int32 type = 0;
    Bytes params;
    bool begins = false;
    bool ends = false;
    bool isNew = false;
    float from = 0.0f, to = 0.1f, start = 0.0f, end = 1.0f;
};

inline MorphemeTimeActEventInfo InfoOf(const Ev& e) {
    MorphemeTimeActEventInfo info;
    info.event = nullptr;
    info.type = e.type;
    info.parameters = e.params.empty() ? nullptr : e.params.data();
    info.parameterBytes = static_cast<zk_uint32>(e.params.size());
    info.from = e.from;
    info.to = e.to;
    info.start = e.start;
    info.end = e.end;
    info.entered = e.begins ? 1 : 0;
    info.left = e.ends ? 1 : 0;
    info.newEvent = e.isNew ? 1 : 0;
    return info;
}

template <class Base, class Character>
class TrackFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        SetChrTimeActServices(&services);
        character = std::make_unique<Character>();
        handler = std::make_unique<ChrMorphemeTimeActEventHandler>(ZKKR::GetDefaultHeap(), character.get());
    }
    void TearDown() override {
        handler.reset();
        character.reset();
        SetChrTimeActServices(nullptr);
        Base::TearDown();
    }
    // A track of the type made by the handler (or by another one).
    MorphemeTimeActTrack* Make(zk_int32 type, TimeActEventHandler* by = nullptr) {
        records.push_back(std::make_unique<TimeActTrackRecord>(TimeActTrackRecord{type, nullptr, 0, 0, nullptr}));
        TimeActEventHandler* h = by != nullptr ? by : handler.get();
        return dynamic_cast<MorphemeTimeActTrack*>(h->CreateTrack(nullptr, records.back().get()));
    }
    void Destroy(MorphemeTimeActTrack* track) { handler->DestroyTrack(track); }
    static void Send(MorphemeTimeActTrack* track, const Ev& e) { track->OnEvent(InfoOf(e)); }
    zk_int32 Counter(zk_int32 n) const { return character->status.requestCounters[n]; }

    RecordingChrTimeActServices services;
    std::unique_ptr<Character> character;
    std::unique_ptr<ChrMorphemeTimeActEventHandler> handler;
    std::vector<std::unique_ptr<TimeActTrackRecord>> records;
};

}  // namespace ChrTimeActTrackTestSupport
