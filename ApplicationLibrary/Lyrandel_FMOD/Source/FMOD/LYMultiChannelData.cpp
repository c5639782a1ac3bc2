/*
 * Loads sets of speaker levels from a data file and applies them to the channels of a channel
 * group. Load checks the file, unloads the old sets and builds the new ones, whose records point
 * into the block it keeps. Update then refreshes the curve-driven levels and notes whether they
 * changed, and Apply pushes a set to FMOD when it changed or when forced.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMultiChannelData.h"

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/FMOD/LYFmodDataDefine.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYParameter.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Fmod/FmodEvent.h"

namespace ZKLY {

zk_uint16 LYMultiChannelSet::GetId() const { return LYFmodDataDefine::ReadU16(record); }

void LYMultiChannelSet::Build(LYRpcTable* rpcTable) {
    using namespace LYFmodDataDefine;
    const zk_uint32 count = record[2];
    for (zk_uint32 i = 0; i < count; ++i) {
        // Each call appends, so the levels of all outputs end up in one list; Apply compares its
        // length with the first output's count.
        levels.Build(Element(record, ReadU32(record + 4), count, i, 8, kLineOutputs), rpcTable);
    }
}

void LYMultiChannelSet::Update() {
    // The flag describes the latest Update only, so an unforced Apply has to run before the next
    // one or it misses the change.
    if (levels.dynamic) changed = levels.Update();
}

void LYMultiChannelSet::Apply(const void* connection, FMOD::ChannelGroup* group, bool force, FMOD::System* system) {
    using namespace LYFmodDataDefine;
    // The connection serves only as a condition here; the levels go to the group's channels.
    if (connection == nullptr || (!force && !changed)) return;
    // The levels come from the first output; a file's set without one is not applied rather
    // than stopping the game over a data file.
    if (record[2] == 0) return;
    const zk_uint8* first = Element(record, ReadU32(record + 4), record[2], 0, 8, kLineOutputs);
    // With 4 entries in the first output and 2 in a second, the list holds 6 and the set is not
    // applied. An entry that made no parameter can cause the same mismatch.
    if (levels.parameters.size() != first[2]) return;
    zk_float32 matrix[8][8];
    levels.Fill(matrix);
    if (group == nullptr || system == nullptr) return;
    int channels = 0;
    group->getNumChannels(&channels);
    for (int c = 0; c < channels; ++c) {
        FMOD::Channel* channel = nullptr;
        if (group->getChannel(c, &channel) != FMOD::kResultOk || channel == nullptr) continue;
        zk_float32 speakerLevels[8][8];
        FMOD::System::KW_convertMultiChannelLevelToSpeakerLevel(&speakerLevels[0][0], &matrix[0][0], 8);
        // Starts at the maximum so that a query that writes nothing still leaves a usable count; a
        // larger answer is cut back to it below.
        int count = FMOD::System::KW_SPEAKER_LEVEL_NUM_MAX;
        system->getSoftwareFormat(nullptr, nullptr, nullptr, &count, nullptr, nullptr);
        if (count > FMOD::System::KW_SPEAKER_LEVEL_NUM_MAX) count = FMOD::System::KW_SPEAKER_LEVEL_NUM_MAX;
        for (int r = 0; r < 8; ++r) channel->KW_setSpeakerLevels(r, speakerLevels[r], count);
    }
}

LYMultiChannelData::~LYMultiChannelData() {
    for (LYMultiChannelSet* set : sets) delete set;
    if (block != nullptr) ZKKR::GetAllocatorOf(block)->Free(block);
}

void LYMultiChannelData::SetContext(LYRpcTable* table, LYMessageRingBuffer* messages) {
    rpc = table;
    ring = messages;
}

bool LYMultiChannelData::Load(void* file) {
    using namespace LYFmodDataDefine;
    if (file == nullptr) return false;
    zk_uint8* bytes = static_cast<zk_uint8*>(file);
    const zk_uint32 size = ZKKR::GetAllocatorOf(file)->GetBlockSize(file);
    if (!RebaseMultiChannelData(bytes, size, false)) {
        ZKKR::GetAllocatorOf(file)->Free(file);
        return false;
    }
    // The file has not been rebased yet, so the posted retry can check the same bytes again. If
    // posting fails, the file is freed here because nobody else holds it.
    if (!Unload()) {
        LYMessageBuffer<16> retry(kLYClassManager, 21, 16);
        retry.Put(8, static_cast<void*>(file));
        if (ring != nullptr && ring->Post(retry.Data())) return true;
        ZKKR::GetAllocatorOf(file)->Free(file);
        return false;
    }
    RebaseMultiChannelData(bytes, size, true);
    block = file;
    const zk_uint32 count = ReadU32(bytes + 8);
    for (zk_uint32 i = 0; i < count; ++i) {
        LYMultiChannelSet* set = new LYMultiChannelSet(Element(bytes, ReadU32(bytes + 12), count, i, 8, kLineLevelSets));
        set->Build(rpc);
        sets.push_back(set);
    }
    return true;
}

bool LYMultiChannelData::Unload() {
    // Counts are checked in a pass of their own, so one used set keeps all the sets and the block;
    // nothing is removed halfway.
    for (LYMultiChannelSet* set : sets) {
        if (set->GetUseCount() != 0) return false;
    }
    for (LYMultiChannelSet* set : sets) delete set;
    sets.clear();
    if (block != nullptr) ZKKR::GetAllocatorOf(block)->Free(block);
    block = nullptr;
    return true;
}

void LYMultiChannelData::Update(zk_float32) {
    for (LYMultiChannelSet* set : sets) set->Update();
}

// The first set with the id wins, and null means there is none.
LYMultiChannelSet* LYMultiChannelData::Find(zk_uint16 id) {
    for (LYMultiChannelSet* set : sets) {
        if (set->GetId() == id) return set;
    }
    return nullptr;
}

}  // namespace ZKLY
