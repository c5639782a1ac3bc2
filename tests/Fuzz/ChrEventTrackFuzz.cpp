// Offers arbitrary sequences of animation events to the character's event-track actions through
// the network's event-track control: any track user id, event id, track id and values (NaN and
// infinities included), frames in any order and the network going away at any point. Nothing may
// crash or read outside the records, and once every event has ended each held counter must be
// back at 0.
//
// Input: four set-up bytes (hand byte, weapon kind, grip side, upper-body request of both hands),
// then records: an op byte o (o & 3: 0 ends the frame, 1 adds a duration event, 2 adds an instant
// event, 3 clears the network); events carry a track byte (below 24 an index into the known track
// ids, else a 32-bit id follows), an event byte (bit 7 clear: a 16-bit id follows, set: a 32-bit
// id), a track-id byte and two value bytes (below 200: byte / 100 - 0.5, else a 32-bit float
// follows).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrEventTrackTestCharacter.h"
#include "Fixtures/TimeActWriter.h"
#include "Platform/Morpheme/MRAttribData.h"
#include "Title/Source/Game/Character/Model/Animation/ChrEventTrackHandler.h"
#include "Title/Game/Character/Model/Animation/ChrEventTrackServicesRecorder.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeEventTrackCtrl.h"

namespace ChrEventTrackFuzzDetail {

constexpr std::uint32_t kTracks[24] = {5,    80,   100,  200,  400,  410,  500,  600,  800,  900, 1000, 3200,
                                       3300, 3400, 9100, 9300, 9400, 9500, 9600, 9700, 9800, 0,   1,    9999};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint32_t Word(std::size_t bytes) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < bytes; ++i) v |= std::uint32_t{Byte()} << (8 * i);
        return v;
    }
    float Value() {
        const std::uint8_t b = Byte();
        if (b < 200) return b / 100.0f - 0.5f;
        const std::uint32_t bits = Word(4);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    bool AtEnd() const { return m_at >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

class FuzzServices : public RecordingChrEventTrackServices {
public:
    bool HasEquipAssembly(const CharacterCtrl*) const override { return true; }
};

TimeActData* SharedTimeAct() {
    static TimeActData* data = [] {
        static const ZKTest::Bytes file =
            ZKTest::WriteTimeAct(ZKTest::MakeTimeActSample(10, 3, {{0.5f, 1.0f}}));
        TimeActData* d = new TimeActData(ZKKR::GetDefaultHeap());
        if (!d->Load(file.data(), static_cast<zk_uint32>(file.size()))) std::abort();
        return d;
    }();
    return data;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace ChrEventTrackFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace D = ChrEventTrackFuzzDetail;
    D::Reader in(data, size);
    D::FuzzServices services;
    services.timeActData[0] = D::SharedTimeAct();
    SetChrEventTrackServices(&services);
    {
        ZKTest::ChrEventTrackTestCharacter character;
        character.status.handByte = in.Byte();
        character.status.weaponKind = in.Byte();
        character.status.gripSideWord = in.Byte() % 5;
        const std::uint8_t request = in.Byte();
        character.status.upperBodyRequests[0] = request & 15;
        character.status.upperBodyRequests[1] = request >> 4;

        ChrEventTrackHandler handler(&character);
        MorphemeEventTrackCtrl control(ZKKR::GetDefaultHeap());
        control.SetHandler(&handler, false);
        std::vector<MR::SampledDurationEvent> durations;
        std::vector<MR::TriggeredDiscreteEvent> discretes;
        auto flush = [&] {
            MR::AttribDataSampledEvents events;
            events.m_numDurationEvents = static_cast<uint32_t>(durations.size());
            events.m_durationEvents = durations.data();
            events.m_numDiscreteEvents = static_cast<uint32_t>(discretes.size());
            events.m_discreteEvents = discretes.data();
            control.ProcessEvents(events);
            durations.clear();
            discretes.clear();
        };
        int records = 0;
        while (!in.AtEnd() && records++ < 4096) {
            const std::uint8_t op = in.Byte();
            switch (op & 3) {
                case 0:
                    flush();
                    break;
                case 3:
                    control.Clear();
                    control.SetHandler(&handler, false);
                    break;
                default: {
                    const std::uint8_t t = in.Byte();
                    const std::uint32_t track = t < 24 ? D::kTracks[t] : in.Word(4);
                    const std::uint8_t e = in.Byte();
                    const std::uint32_t event = (e & 0x80) == 0 ? in.Word(2) : in.Word(4);
                    const std::uint32_t id = in.Byte();
                    const float value1 = in.Value();
                    const float value0 = in.Value();
                    if ((op & 3) == 1 && durations.size() < 64) {
                        MR::SampledDurationEvent d;
                        d.m_sourceTrackUserData = track;
                        d.m_userData = event;
                        d.m_sourceTrackRuntimeID = id;
                        d.m_a = value1;
                        d.m_b = value0;
                        durations.push_back(d);
                    } else if ((op & 3) == 2 && discretes.size() < 64) {
                        MR::TriggeredDiscreteEvent d;
                        d.m_sourceTrackUserData = track;
                        d.m_userData = event;
                        d.m_sourceTrackRuntimeID = id;
                        d.m_blendWeight = value0;
                        discretes.push_back(d);
                    }
                    break;
                }
            }
        }
        // Every event ends: whatever was held is given back.
        durations.clear();
        discretes.clear();
        flush();
        control.Clear();
        for (zk_int32 n : character.status.requestCounters) D::Check(n == 0);
        const ChrMotionStateRecord& m = character.motionState;
        D::Check(m.attackActiveWord == 0);
        for (zk_int32 w : m.wordsA) D::Check(w == 0);
        for (zk_int32 w : m.wordsB) D::Check(w == 0);
        for (zk_int32 w : m.wordsC) D::Check(w == 0);
        for (zk_int32 w : m.swingSpeedSourceWords) D::Check(w == 0);
        for (zk_int32 w : m.extraMotionWords) D::Check(w == 0);
        D::Check(m.handStaggerWord == 0 && m.hipsStaggerWord == 0 && m.handTiltWord == 0);
        D::Check(character.physics.gravityOffCount == 0 && character.physics.hitOffCount == 0);
    }
    SetChrEventTrackServices(nullptr);
    return 0;
}
