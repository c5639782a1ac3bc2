// The factory table of the action list: the 39 (bank, index) pairs of instructions that become
// actions, in scan order, each with the display name the table carries, the size of the argument
// block its maker reads and its maker.
//
// A maker receives the list's allocator and the handler arguments of the instruction and answers
// a new action holding one counted reference (SpEffectActionFactory::New), or null when it
// declines (a part it needs is missing). Argument blocks come from the effect files and carry no
// length: the factory declines on behalf of a row whose block would pass the file's end, so a
// maker may read every offset below the row's size. A row without a maker declines.
//
// Contract: main thread only; Find is a scan of the 39 rows.
#pragma once

#include <utility>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class SpEffectActionInterface;
struct SpEffectHandlerArgs;

typedef SpEffectActionInterface* (*SpEffectActionMaker)(ZKKR::ZKAllocator* allocator,
                                                        const SpEffectHandlerArgs& args);

class SpEffectActionFactory {
public:
    static constexpr zk_int32 kRowCount = 39;

    struct Row {
        zk_int32 bank;
        zk_int32 index;
        const zk_wchar* displayName;
        // The bytes of the argument block the maker reads (0: it reads none).
        zk_uint32 argumentBytes;
        SpEffectActionMaker maker;
    };

    // The rows in scan order.
    static const Row* GetRows();
    // The first row of the pair; null when the pair is not in the table.
    static const Row* Find(zk_int32 bank, zk_int32 index);
    // The row's action for the instruction: null when the row has no maker, the instruction's
    // argument block is shorter than the row's size, or the maker declines.
    static SpEffectActionInterface* Make(const Row& row, ZKKR::ZKAllocator* allocator,
                                         const SpEffectHandlerArgs& args);

    // A new action of class T on the allocator holding the maker's counted reference; null
    // without memory.
    template <class T, class... Args>
    static T* New(ZKKR::ZKAllocator* allocator, Args&&... args) {
        T* action = new (allocator) T(std::forward<Args>(args)...);
        if (action != nullptr) action->AddRef();
        return action;
    }
};
