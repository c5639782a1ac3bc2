// The reflected constructor the effect file's serialisable records register: no arguments, on the
// construction context's heap (the default heap without a context or a heap), at least 4-byte
// aligned; a context that carries arguments gets an empty pair. One static instance per class, made where the class
// registers its runtime class.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"

namespace FFX {

template <class T>
class FXSerializableConstructor : public ZKRF::ZKConcreteConstructor<T> {
public:
    ZKRF::ZKInstancePair Invoke(ZKRF::ZKRuntimeConstructionContext* context) const override {
        ZKRF::ZKInstancePair made = {nullptr, nullptr};
        if (context != nullptr && context->GetArgumentCount() != 0) return made;
        ZKKR::ZKAllocator* heap = context != nullptr ? context->GetHeap() : nullptr;
        if (heap == nullptr) heap = ZKKR::GetCachedDefaultHeap();
        constexpr zk_size_t alignment = alignof(T) < 4 ? 4 : alignof(T);
        void* block = ZKKR::HeapNew(sizeof(T), alignment, heap);
        made.runtimeClass = ZKRF::GetRuntimeClassOf<T>();
        if (block == nullptr) return made;
        try {
            made.object = ::new (block) T();
        } catch (...) {
            ZKKR::HeapDelete(block, heap);
            throw;
        }
        return made;
    }
};

}  // namespace FFX
