/*
 * Keeps the game values of each loaded settings file as entries beside the file block and turns
 * them into levels through the file's curves. A load adds a generation; look-ups and value changes
 * go to the newest one, while older ones stay in memory for parameters that point into them.
 * SetValue marks an entry changed, RPC parameters then evaluate their curve again, and
 * ClearChanged ends the round, so it has to come after the parameters' updates.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYRpcTable.h"

#include <cstring>
#include <new>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/FMOD/LYFmodDataDefine.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYParameter.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ZKLY {

namespace LYRpcTableDetail {

// The block goes back to the allocator it came from. Null is accepted because a generation without
// settings has no entry array.
void FreeBlock(void* block) {
    if (block != nullptr) ZKKR::GetAllocatorOf(block)->Free(block);
}

}  // namespace LYRpcTableDetail

LYRPCParameter::LYRPCParameter(const zk_uint8* curve, const LYRpcEntry* entry) : curve(curve), entry(entry) {
    // Evaluated at once, so the level is right even before the first Update.
    value = LYRpcTable::Evaluate(curve, entry->value);
}

bool LYRPCParameter::Update(zk_float32) {
    // The flag is only read here, not reset, because several parameters may follow the same entry
    // and each must see the change.
    if (entry->changed == 0) return false;
    value = LYRpcTable::Evaluate(curve, entry->value);
    return true;
}

LYRpcTable::LYRpcTable() {}

LYRpcTable::~LYRpcTable() {
    for (Generation& generation : generations) {
        LYRpcTableDetail::FreeBlock(generation.entries);
        LYRpcTableDetail::FreeBlock(generation.block);
    }
}

zk_uint32 LYRpcTable::Load(void* block) {
    using namespace LYFmodDataDefine;
    if (block == nullptr) return 0;
    zk_uint8* file = static_cast<zk_uint8*>(block);
    zk_uint32 size = ZKKR::GetAllocatorOf(block)->GetBlockSize(block);
    mutex.Lock(-1);
    if (!RebaseRpcSettings(file, size)) {
        mutex.Unlock();
        LYRpcTableDetail::FreeBlock(block);
        return 0;
    }
    // Only the first list of the setting section makes entries.
    zk_uint32 count = 0;
    const zk_uint8* settings = nullptr;
    // An offset of 0 means that the section is absent; the file then loads with no entries.
    if (ReadU32(file + 8) != 0) {
        settings = file + ReadU32(file + 8);
        count = ReadU32(settings);
    }
    LYRpcEntry* entries = nullptr;
    if (count > 0) {
        void* memory = ZKKR::GetAllocatorOf(block)->Allocate(sizeof(LYRpcEntry) * count);
        if (memory == nullptr) {
            mutex.Unlock();
            LYRpcTableDetail::FreeBlock(block);
            return 0;
        }
        entries = static_cast<LYRpcEntry*>(memory);
        for (zk_uint32 i = 0; i < count; ++i) {
            const zk_uint8* record = Element(settings, ReadU32(settings + 8), count, i, 20, kLineSettings);
            // The value starts at the record's default, and the changed flag starts at 1 so that
            // the first update round evaluates every curve that follows the entry.
            new (&entries[i]) LYRpcEntry{record, static_cast<zk_int16>(i), ReadF32(record + 4), 1};
        }
    }
    generations.push_back(Generation{block, entries, count});
    // Curve look-ups switch to the new file as a whole. Curve pointers handed out earlier stay
    // valid, since their block still belongs to an older generation.
    curves.clear();
    if (ReadU32(file + 12) != 0) {
        const zk_uint8* section = file + ReadU32(file + 12);
        zk_uint32 groupCount = ReadU32(section);
        for (zk_uint32 g = 0; g < groupCount; ++g) {
            const zk_uint8* group = Element(section, ReadU32(section + 4), groupCount, g, 8, kLineCurveGroups);
            zk_uint32 curveCount = ReadU32(group);
            // A group without curves still takes a place, so that positions in the list remain the
            // file's group numbers.
            curves.push_back(curveCount > 0 ? Element(group, ReadU32(group + 4), curveCount, 0, 12, kLineCurves)
                                            : nullptr);
        }
    }
    mutex.Unlock();
    return count;
}

// The pointer may be used after the mutex is released, because entry arrays are freed only by the
// destructor and never move.
LYRpcEntry* LYRpcTable::FindEntry(zk_uint16 id) {
    mutex.Lock(-1);
    LYRpcEntry* found = nullptr;
    if (!generations.empty()) {
        Generation& current = generations.back();
        for (zk_uint32 i = 0; i < current.count && found == nullptr; ++i) {
            if (static_cast<zk_uint16>(current.entries[i].id) == id) found = &current.entries[i];
        }
    }
    mutex.Unlock();
    return found;
}

zk_uint32 LYRpcTable::GetEntryCount() {
    mutex.Lock(-1);
    zk_uint32 count = generations.empty() ? 0 : generations.back().count;
    mutex.Unlock();
    return count;
}

void LYRpcTable::SetValue(zk_uint16 id, zk_float32 value) {
    if (id == kAbsent) return;
    mutex.Lock(-1);
    if (!generations.empty()) {
        Generation& current = generations.back();
        for (zk_uint32 i = 0; i < current.count; ++i) {
            LYRpcEntry& entry = current.entries[i];
            if (static_cast<zk_uint16>(entry.id) != id || entry.value == value) continue;
            zk_float32 minimum = LYFmodDataDefine::ReadF32(entry.record + 8);
            zk_float32 maximum = LYFmodDataDefine::ReadF32(entry.record + 12);
            // Limited to the record's own range: with a range of 0 to 1, a value of 1.5 is stored
            // as 1.
            zk_float32 limited = value < minimum ? minimum : (value > maximum ? maximum : value);
            entry.value = limited;
            entry.changed = 1;
        }
    }
    mutex.Unlock();
}

// Compares names exactly, case included; if two settings share a name, the first one wins.
zk_uint16 LYRpcTable::FindId(const char* name) {
    if (name == nullptr) return kAbsent;
    mutex.Lock(-1);
    zk_uint16 found = kAbsent;
    if (!generations.empty()) {
        Generation& current = generations.back();
        for (zk_uint32 i = 0; i < current.count; ++i) {
            const LYRpcEntry& entry = current.entries[i];
            const char* own = LYFmodDataDefine::Name(entry.record, LYFmodDataDefine::ReadU32(entry.record + 16));
            if (own != nullptr && std::strcmp(own, name) == 0) {
                found = static_cast<zk_uint16>(entry.id);
                break;
            }
        }
    }
    mutex.Unlock();
    return found;
}

void LYRpcTable::ClearChanged() {
    mutex.Lock(-1);
    // Older generations are cleared as well, since parameters built from them still read their
    // flags.
    for (Generation& generation : generations) {
        for (zk_uint32 i = 0; i < generation.count; ++i) generation.entries[i].changed = 0;
    }
    mutex.Unlock();
}

const zk_uint8* LYRpcTable::GetCurve(zk_uint32 group) {
    mutex.Lock(-1);
    const zk_uint8* curve = group < curves.size() ? curves[group] : nullptr;
    mutex.Unlock();
    return curve;
}

zk_uint32 LYRpcTable::GetCurveGroupCount() {
    mutex.Lock(-1);
    zk_uint32 count = static_cast<zk_uint32>(curves.size());
    mutex.Unlock();
    return count;
}

zk_float32 LYRpcTable::Evaluate(const zk_uint8* curve, zk_float32 x) {
    using namespace LYFmodDataDefine;
    zk_uint32 count = ReadU32(curve + 4);
    if (count == 0) return 1.0f;
    zk_uint32 offset = ReadU32(curve + 8);
    // Takes the first segment whose end is at or past x, so the points must be in ascending x.
    // With points (0, 0) and (10, 1), x = 2.5 gives t = 0.25 and the level 0.25, while x = -5
    // gives t = -0.5 and the level -0.5.
    for (zk_uint32 i = 0; i + 1 < count; ++i) {
        const zk_uint8* a = Element(curve, offset, count, i, 8, kLinePoints);
        const zk_uint8* b = Element(curve, offset, count, i + 1, 8, kLinePoints);
        zk_float32 x1 = ReadF32(b);
        if (x <= x1) {
            zk_float32 x0 = ReadF32(a);
            zk_float32 t = (x - x0) / (x1 - x0);
            return (1.0f - t) * ReadF32(a + 4) + t * ReadF32(b + 4);
        }
    }
    // Reached when x is past the last point, and also for a curve of a single point, which has no
    // segment and so is constant.
    return ReadF32(Element(curve, offset, count, count - 1, 8, kLinePoints) + 4);
}

}  // namespace ZKLY
