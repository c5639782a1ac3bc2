// Reflected classes for the serialisation tests, the fuzz targets and the benchmarks, shared by
// every archive format:
//   Foo     version 1: one signed 32-bit value
//   Bar     version 2: one signed 32-bit value (the child class)
//   Holder  version 1: a value, a name (ZKString), two Bar pointers (often the same child), a
//           vector of Bar pointers and a vector of bytes
//   Pair<int> version 1: two signed 32-bit values, a class name with characters XML names lack
//   Primitives version 0: one of every primitive type, then a narrow string "text"
// Objects are built on the heap given to their constructor, and their containers use it too.
// Pointed objects are not owned: a Holder never frees its children (two pointers may share one).
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace ZKTest {

class Foo {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Foo)
    static constexpr zk_uint32 kClassVersion = 1;

    Foo() = default;
    explicit Foo(ZKKR::ZKAllocator*) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

    zk_int32 value = 0;
};

class Bar {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Bar)
    static constexpr zk_uint32 kClassVersion = 2;

    Bar() = default;
    explicit Bar(ZKKR::ZKAllocator*) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

    zk_int32 value = 0;
    zk_uint32 loadedVersion = 0;  // the version the last load was given
};

class Holder {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Holder)
    static constexpr zk_uint32 kClassVersion = 1;

    explicit Holder(ZKKR::ZKAllocator* heap) : name(heap), children(heap), bytes(heap) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);
    // Both directions: the routines are overloaded on the archive.
    template <class Archive>
    void Transfer(Archive& archive);

    zk_int32 value = 0;
    ZKTX::ZKWString name;
    Bar* first = nullptr;
    Bar* second = nullptr;
    ZKUT::PODVector<Bar*> children;
    ZKUT::PODVector<zk_uint8> bytes;
};

template <class T>
class Pair {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Pair)
    static constexpr zk_uint32 kClassVersion = 1;

    Pair() = default;
    explicit Pair(ZKKR::ZKAllocator*) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

    T left = 0;
    T right = 0;
};

class Primitives {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Primitives)

    Primitives() = default;
    explicit Primitives(ZKKR::ZKAllocator*) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);
    template <class Archive>
    void Values(Archive& archive);

    bool flag = false;
    zk_wchar unit = 0;
    zk_float64 wide = 0;
    zk_float32 narrowFloat = 0;
    char letter = 0;
    zk_uint64 u64 = 0;
    zk_uint32 u32 = 0;
    zk_uint16 u16 = 0;
    zk_uint8 u8 = 0;
    zk_int64 i64 = 0;
    zk_int32 i32 = 0;
    zk_int16 i16 = 0;
    zk_int8 i8 = 0;
    ZKTX::ZKString text;
};

// Frees the Bars a load made for the holder (each once, through the heap that owns it) and clears
// its pointers. A linear object heap (kind 2) goes with the last of them.
void FreeLoadedChildren(Holder& holder, ZKKR::ZKAllocator* testHeap);

// Registers the reflection and serialisation modules and the classes above (names "Foo", "Bar",
// "Holder", "Pair<int>", "Primitives"), each with a heap constructor and its two "_Serialize" methods, loading
// form first. Runs once.
void RegisterSerializeTestClasses();

// For the archive fuzz targets: a panic stops the process (it is a finding), and the classes above
// are registered. Runs once.
void PrepareArchiveFuzzing();

}  // namespace ZKTest
