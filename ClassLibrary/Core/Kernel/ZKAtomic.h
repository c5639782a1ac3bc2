// Interlocked operations on naturally aligned words. Every read-modify-write is one locked
// instruction (or a compare-and-exchange loop); each answers the value the word held before.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

inline zk_int32 AtomicExchange(volatile zk_int32* word, zk_int32 value) {
    return __atomic_exchange_n(word, value, __ATOMIC_SEQ_CST);
}

inline zk_int32 AtomicLoad(const volatile zk_int32* word) { return __atomic_load_n(word, __ATOMIC_RELAXED); }

inline zk_int64 AtomicLoad64(const volatile zk_int64* word) { return __atomic_load_n(word, __ATOMIC_SEQ_CST); }

// Stores newValue when the word equals expected; answers the previous value either way.
inline zk_int32 AtomicCompareExchange(volatile zk_int32* word, zk_int32 newValue, zk_int32 expected) {
    __atomic_compare_exchange_n(word, &expected, newValue, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}

inline zk_int64 AtomicCompareExchange64(volatile zk_int64* word, zk_int64 newValue, zk_int64 expected) {
    __atomic_compare_exchange_n(word, &expected, newValue, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}

template <class T>
inline T* AtomicCompareExchangePointer(T* volatile* word, T* newValue, T* expected) {
    __atomic_compare_exchange_n(word, &expected, newValue, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}

inline zk_int32 AtomicIncrement(volatile zk_int32* word) { return __atomic_fetch_add(word, 1, __ATOMIC_SEQ_CST); }

inline zk_int32 AtomicDecrement(volatile zk_int32* word) { return __atomic_fetch_sub(word, 1, __ATOMIC_SEQ_CST); }

inline zk_int32 AtomicAnd(volatile zk_int32* word, zk_int32 operand) {
    return __atomic_fetch_and(word, operand, __ATOMIC_SEQ_CST);
}

inline zk_int32 AtomicOr(volatile zk_int32* word, zk_int32 operand) {
    return __atomic_fetch_or(word, operand, __ATOMIC_SEQ_CST);
}

inline zk_int32 AtomicXor(volatile zk_int32* word, zk_int32 operand) {
    return __atomic_fetch_xor(word, operand, __ATOMIC_SEQ_CST);
}

// Full fence; answers its argument so it can stand inside an expression.
template <class T>
inline T MemoryBarrier(T value) {
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    return value;
}

}  // namespace ZKKR
