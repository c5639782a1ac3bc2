// Hands arbitrary bytes to the bank pack's duck-table reader (as a block whose size the first
// word must give), to the stream-marker reader, and to our event-system layer's project (".fev")
// and sample-bank (".fsb") readers. None reads outside the bytes; a refused duck block leaves the
// table empty, a refused marker block adds no marker, a refused project loads nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYDuckTable.h"
#include "Platform/Fmod/FmodEvent.h"
#include "Platform/Fmod/FmodTesting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0x100000) return 0;
    // An exact-size copy, so that a read past the end is a read past the allocation.
    std::vector<std::uint8_t> block(data, data + size);
    ZKLY::LYDuckTable table;
    const zk_uint32 n = static_cast<zk_uint32>(size);
    if (!table.Load(block.empty() ? nullptr : block.data(), n) && table.GetCount() != 0) std::abort();
    for (zk_uint16 i = 0; i < table.GetCount(); ++i) {
        if (table.GetRecords()[i].channel > ZKLY::LYDuckTable::kLastChannel) std::abort();
    }
    std::vector<ZKLY::LYStreamMarker> markers;
    if (!ZKLY::LYReadStreamMarkers(block.empty() ? nullptr : block.data(), n, markers) && !markers.empty()) {
        std::abort();
    }
    FMOD::testing::Reset();
    FMOD::testing::RecordCalls(false);
    FMOD::EventSystem* system = nullptr;
    if (FMOD::EventSystem_Create(&system) != FMOD::kResultOk || system->init(8, 0, nullptr) != FMOD::kResultOk) {
        std::abort();
    }
    if (!block.empty()) {
        FMOD::EventProject* project = nullptr;
        const FMOD::FMOD_RESULT loaded = system->load(block.data(), n, &project);
        int projects = 0;
        system->getNumProjects(&projects);
        if (loaded != FMOD::kResultOk && projects != 0) std::abort();
        for (int i = 0; i < projects; ++i) {
            system->getProjectByIndex(i, &project);
            int events = 0;
            project->getNumEvents(&events);
            for (int k = 0; k < events; ++k) {
                FMOD::Event* event = nullptr;
                if (project->getEventByProjectID(k, FMOD::kEventModeInfoOnly, &event) != FMOD::kResultOk) continue;
                FMOD::EVENT_WAVEBANKINFO banks[FMOD::kMaxWaveBanks];
                FMOD::EVENT_INFO info{};
                info.maxwavebanks = FMOD::kMaxWaveBanks;
                info.wavebankinfo = banks;
                char* name = nullptr;
                event->getInfo(nullptr, &name, &info);
            }
        }
        FMOD::System* low = nullptr;
        system->getSystemObject(&low);
        FMOD::CREATESOUNDEXINFO exinfo{136, n, FMOD::kSoundTypeFsb};
        FMOD::Sound* sound = nullptr;
        if (low->createSound(reinterpret_cast<const char*>(block.data()), FMOD::kModeOpenMemory, &exinfo, &sound) ==
            FMOD::kResultOk) {
            sound->release();
        }
    }
    system->release();
    return 0;
}
