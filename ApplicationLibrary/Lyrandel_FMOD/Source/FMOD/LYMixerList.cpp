/*
 * Builds a routing graph of FMOD events from a data file and keeps its connection levels up to
 * date. Load checks the file, releases the old mixers, builds a mixer for each name that has a
 * record, and only then connects them, because an output may target a mixer built later. Update
 * then re-evaluates the mixers with curve-driven levels and resends their matrices. Mixers and
 * level lists keep pointers into the file block, so the block has to outlive them.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMixerList.h"

#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/FMOD/LYFmodDataDefine.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYParameter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYRpcTable.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Fmod/FmodEvent.h"

namespace ZKLY {

// Appends to the list without clearing it. Byte 2 of an entry chooses the kind: 0 takes the float
// at offset 4 as a fixed level, anything else takes byte 3 as a curve index.
void LYLevelList::Build(const zk_uint8* output, LYRpcTable* rpcTable) {
    using namespace LYFmodDataDefine;
    const zk_uint32 count = output[2];
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint8* entry = Element(output, ReadU32(output + 4), count, i, 8, kLineLevels);
        LYParameter* parameter = nullptr;
        if (entry[2] == 0) {
            parameter = new LYFixedParameter(ReadF32(entry + 4));
        } else if (rpcTable != nullptr) {
            const zk_uint8* curve = rpcTable->GetCurve(entry[3]);
            LYRpcEntry* rpcEntry = curve != nullptr ? rpcTable->FindEntry(ReadU16(curve)) : nullptr;
            if (rpcEntry != nullptr) {
                parameter = new LYRPCParameter(curve, rpcEntry);
                dynamic = true;
            }
        }
        // Skipping both pushes together keeps entries and parameters parallel, which Fill relies
        // on when it pairs them by index.
        if (parameter == nullptr) continue;
        entries.push_back(entry);
        parameters.push_back(parameter);
    }
}

void LYLevelList::Clear() {
    using namespace LYFmodDataDefine;
    for (LYParameter* parameter : parameters) delete parameter;
    parameters.clear();
    entries.clear();
    dynamic = false;
}

bool LYLevelList::Update() {
    using namespace LYFmodDataDefine;
    bool changed = false;
    // The call stands left of the || so that every parameter is updated; the other way round, the
    // first change would stop the rest from advancing.
    for (LYParameter* parameter : parameters) changed = parameter->Update(0.0f) || changed;
    return changed;
}

// Cells that no entry names stay 0. An entry with input 1, speaker 0 and value 0.5 sets
// matrix[0][1] to 0.5, and a later entry for the same cell overwrites it.
void LYLevelList::Fill(zk_float32 matrix[8][8]) const {
    using namespace LYFmodDataDefine;
    std::memset(matrix, 0, sizeof(zk_float32) * 64);
    for (size_t i = 0; i < parameters.size(); ++i) {
        const zk_uint8 input = entries[i][0];
        const zk_uint8 speaker = entries[i][1];
        // A channel past the matrix is the file's fault, not a reason to write past it.
        if (input < 8 && speaker < 8) matrix[speaker][input] = parameters[i]->GetValue();
    }
}

LYMixer::~LYMixer() {
    DropOutputs();
    if (event != nullptr) event->release();
}

zk_uint16 LYMixer::GetId() const { return LYFmodDataDefine::ReadU16(record); }

void LYMixer::DropOutputs() {
    using namespace LYFmodDataDefine;
    // The level list holds raw pointers and has no destructor, so clearing the vector alone would
    // leak the parameters.
    for (Output& output : outputs) output.levels.Clear();
    outputs.clear();
}

void LYMixer::Build(LYRpcTable* rpcTable, FMOD::EventSystem* eventSystem) {
    using namespace LYFmodDataDefine;
    DropOutputs();
    OpenEvent(eventSystem);
    const zk_uint32 count = record[2];
    outputs.resize(count);
    for (zk_uint32 i = 0; i < count; ++i) {
        outputs[i].record = Element(record, ReadU32(record + 4), count, i, 8, kLineOutputs);
        outputs[i].levels.Build(outputs[i].record, rpcTable);
    }
}

// On an early return head or input may stay null. A null head makes ConnectOutputs skip this
// mixer's outputs, and a null input makes FindDsp return null to those who want to connect into
// it.
void LYMixer::OpenEvent(FMOD::EventSystem* eventSystem) {
    using namespace LYFmodDataDefine;
    if (nameEntry[3] == 0 || eventSystem == nullptr) return;
    const char* name = Name(nameEntry, ReadU32(nameEntry + 4));
    if (name == nullptr || eventSystem->getEvent(name, FMOD::kEventModeUserDsp, &event) != FMOD::kResultOk) {
        event = nullptr;
        return;
    }
    event->start();
    if (event->getChannelGroup(&group) != FMOD::kResultOk || group == nullptr) return;
    group->getDSPHead(&head);
    if (head == nullptr) return;
    int subGroups = 0;
    group->getNumGroups(&subGroups);
    // Keeps the inputs and drops the outputs, so the event is no longer heard through its default
    // parent and reaches only the targets that ConnectOutputs adds.
    head->disconnectAll(false, true);
    if (subGroups == 0) {
        input = head;
        return;
    }
    // The sub-group's own head, along the first inputs.
    FMOD::DSP* dsp = head;
    // The walk starts at head itself and follows input 0 for at most 64 units; if none has the
    // wanted name, input stays null.
    for (int depth = 0; dsp != nullptr && depth < 64; ++depth) {
        char name[32] = {};
        dsp->getInfo(name, nullptr, nullptr, nullptr, nullptr);
        if (std::strcmp(name, "ChannelGroup") == 0) {
            input = dsp;
            return;
        }
        int inputs = 0;
        dsp->getNumInputs(&inputs);
        FMOD::DSP* next = nullptr;
        if (inputs > 0) dsp->getInput(0, &next, nullptr);
        dsp = next;
    }
}

// Needs every mixer of the list to be built already, since FindDsp searches them by id.
void LYMixer::ConnectOutputs(LYMixerList& list) {
    using namespace LYFmodDataDefine;
    for (Output& output : outputs) {
        FMOD::DSP* target = list.FindDsp(ReadU16(output.record));
        if (target == nullptr || head == nullptr) continue;
        if (target->addInput(head, &output.connection) != FMOD::kResultOk) {
            // A null connection marks the output as unconnected, and SetLevels passes over it.
            output.connection = nullptr;
            continue;
        }
        SetLevels(output);
        if (output.levels.dynamic) dynamic = true;
    }
}

void LYMixer::SetLevels(Output& output) {
    using namespace LYFmodDataDefine;
    if (output.connection == nullptr) return;
    zk_float32 matrix[8][8];
    output.levels.Fill(matrix);
    // One call per speaker row, each carrying the levels of the 8 inputs.
    for (int r = 0; r < 8; ++r) output.connection->setLevels(r, matrix[r], 8);
}

void LYMixer::Recompute() {
    using namespace LYFmodDataDefine;
    bool changed = false;
    // Every output is updated before the test, and one change resends the levels of all of them.
    for (Output& output : outputs) changed = output.levels.Update() || changed;
    if (!changed) return;
    for (Output& output : outputs) SetLevels(output);
}

bool LYMixer::Release() {
    using namespace LYFmodDataDefine;
    // Tested before anything is touched, so a refused release leaves the mixer fully working.
    if (useCount != 0) return false;
    DropOutputs();
    if (event != nullptr) {
        event->stop(true);
        event->release();
    }
    // The destructor releases a non-null event, so clearing it here prevents a second release when
    // the list deletes the mixer.
    event = nullptr;
    group = nullptr;
    head = nullptr;
    input = nullptr;
    return true;
}

LYMixerList::~LYMixerList() {
    // Use counts are not consulted here, unlike in Release. The mixers go before the block their
    // records lie in.
    for (LYMixer* mixer : mixers) delete mixer;
    mixers.clear();
    if (block != nullptr) ZKKR::GetAllocatorOf(block)->Free(block);
}

// To be called before Load: the table is handed to the mixers while they are built, so a later
// change does not reach those already loaded.
void LYMixerList::SetContext(LYRpcTable* table, LYMessageRingBuffer* messages) {
    using namespace LYFmodDataDefine;
    rpc = table;
    ring = messages;
}

bool LYMixerList::Load(void* file) {
    using namespace LYFmodDataDefine;
    if (file == nullptr) return false;
    zk_uint8* bytes = static_cast<zk_uint8*>(file);
    const zk_uint32 size = ZKKR::GetAllocatorOf(file)->GetBlockSize(file);
    if (!RebaseMixerData(bytes, size, false)) {
        ZKKR::GetAllocatorOf(file)->Free(file);
        return false;
    }
    // A failed release may still have removed some mixers: with A, B, C loaded and B in use, C is
    // gone while A and B stay with the old block.
    if (!Release()) {
        // Left as it came: the retry checks it again.
        LYMessageBuffer<16> retry(kLYClassManager, 11, 16);
        retry.Put(8, static_cast<void*>(file));
        // Once posted, the message carries the only pointer to the file, so it must not be freed
        // here.
        if (ring != nullptr && ring->Post(retry.Data())) return true;
        ZKKR::GetAllocatorOf(file)->Free(file);
        return false;
    }
    RebaseMixerData(bytes, size, true);
    block = file;
    const zk_uint32 nameCount = ReadU32(bytes + 8);
    const zk_uint32 recordCount = ReadU32(bytes + 16);
    // Names set the order and the first record with the same id wins. Names 3, 5 against records
    // 5, 7, 3 give mixers 3 and 5; record 7 gets none.
    for (zk_uint32 i = 0; i < nameCount; ++i) {
        const zk_uint8* name = Element(bytes, ReadU32(bytes + 20), nameCount, i, 8, kLineMixerNames);
        for (zk_uint32 j = 0; j < recordCount; ++j) {
            const zk_uint8* record = Element(bytes, ReadU32(bytes + 24), recordCount, j, 8, kLineMixerRecords);
            if (ReadU16(record) != ReadU16(name)) continue;
            LYMixer* mixer = new LYMixer(name, record);
            mixer->Build(rpc, eventSystem);
            mixers.push_back(mixer);
            break;
        }
    }
    for (LYMixer* mixer : mixers) mixer->ConnectOutputs(*this);
    return true;
}

bool LYMixerList::Release() {
    using namespace LYFmodDataDefine;
    while (!mixers.empty()) {
        if (!mixers.back()->Release()) return false;
        delete mixers.back();
        mixers.pop_back();
    }
    // Reached only with no mixers left, so nothing points into the block any more. An empty list
    // succeeds too, which lets the first Load through.
    if (block != nullptr) ZKKR::GetAllocatorOf(block)->Free(block);
    block = nullptr;
    return true;
}

void LYMixerList::Update(zk_float32) {
    using namespace LYFmodDataDefine;
    for (LYMixer* mixer : mixers) {
        if (mixer->IsDynamic()) mixer->Recompute();
    }
}

void LYMixerList::SetEventParameter(const char* name, zk_float32 value) {
    using namespace LYFmodDataDefine;
    if (name == nullptr) return;
    for (LYMixer* mixer : mixers) {
        FMOD::EventParameter* parameter = nullptr;
        if (mixer->GetEvent() != nullptr && mixer->GetEvent()->getParameter(name, &parameter) == FMOD::kResultOk &&
            parameter != nullptr) {
            parameter->setValue(value);
        }
    }
}

FMOD::DSP* LYMixerList::FindDsp(zk_uint16 id) {
    using namespace LYFmodDataDefine;
    // Id 0 is reserved for the master group, so a mixer with that id could not be reached as a
    // target.
    if (id == 0) {
        FMOD::System* system = nullptr;
        FMOD::ChannelGroup* master = nullptr;
        FMOD::DSP* head = nullptr;
        if (eventSystem != nullptr && eventSystem->getSystemObject(&system) == FMOD::kResultOk &&
            system->getMasterChannelGroup(&master) == FMOD::kResultOk) {
            master->getDSPHead(&head);
        }
        return head;
    }
    LYMixer* mixer = Find(id);
    return mixer != nullptr ? mixer->GetInputDsp() : nullptr;
}

LYMixer* LYMixerList::Find(zk_uint16 id) {
    using namespace LYFmodDataDefine;
    for (LYMixer* mixer : mixers) {
        if (mixer->GetId() == id) return mixer;
    }
    return nullptr;
}

}  // namespace ZKLY
