// Type keys and instance pairs: the two small values every part of reflection passes around.
//
// A type key names one form of one type (T, const T, T*, const T*, a reference...): it is the
// address of a one-byte static that exists exactly once per form in the process, so keys need no
// registration, are unique, and compare and sort as plain pointer-sized signed integers.
#pragma once

#include <cstdint>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKRF {

class ZKRuntimeClass;

typedef std::intptr_t ZKTypeKey;

// Marks an empty argument position in a signature.
constexpr ZKTypeKey kEmptyTypeKey = 0;
// Matches any type in a signature or an argument list.
constexpr ZKTypeKey kAnyTypeKey = -1;

namespace Detail {
// Not const: a writable object is never folded together with another one.
template <class Form>
struct TypeKeyTag {
    static inline char tag;
};
struct NumberTag {};
}  // namespace Detail

// The key of one type form; TypeKeyOf<const Foo*>() and TypeKeyOf<Foo*>() differ.
template <class Form>
inline ZKTypeKey TypeKeyOf() {
    return reinterpret_cast<ZKTypeKey>(&Detail::TypeKeyTag<Form>::tag);
}

// The key of no type: it stands for any arithmetic value in alternative signatures.
inline ZKTypeKey NumberTypeKey() {
    return TypeKeyOf<Detail::NumberTag>();
}

// The empty type behind the "<function>" primitive, the owner of reflected free functions.
struct FunctionType {};

// The result of a reflective construction: the built object's runtime class and its address.
// Both null: nothing was built.
struct ZKInstancePair {
    ZKRuntimeClass* runtimeClass;
    void* object;
};

}  // namespace ZKRF
