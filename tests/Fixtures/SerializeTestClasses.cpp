/*
 * Gives the test classes their save and load methods and registers them for reflection, so that an
 * archive can find them by name. Saving and loading visit the same fields in the same order, and
 * that order is the stored format. Registration must come before an archive handles these classes;
 * both set-up functions do their work on the first call only.
 */
#include "Fixtures/SerializeTestClasses.h"

#include <algorithm>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace ZKTest {

void Foo::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { ZKSZ::SerializeValue(archive, value); }
void Foo::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) { ZKSZ::SerializeValue(archive, value); }

void Bar::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { ZKSZ::SerializeValue(archive, value); }
void Bar::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) {
    // Kept so that a test can check which version the archive passed in; it is not part of the
    // stored data.
    loadedVersion = version;
    ZKSZ::SerializeValue(archive, value);
}

// One body serves both directions, with the archive type selecting the overload of each routine.
// Moving a line changes saving and loading together, but data stored earlier no longer matches.
template <class Archive>
void Holder::Transfer(Archive& archive) {
    ZKSZ::SerializeValue(archive, value);
    ZKSZ::SerializeWideString(archive, name);
    ZKSZ::SerializePointer(archive, first);
    ZKSZ::SerializePointer(archive, second);
    ZKSZ::SerializePointerVector(archive, children);
    ZKSZ::SerializeByteVector(archive, bytes);
}
void Holder::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { Transfer(archive); }
void Holder::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) { Transfer(archive); }

template <class T>
void Pair<T>::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    ZKSZ::SerializeValue(archive, left);
    ZKSZ::SerializeValue(archive, right);
}
template <class T>
void Pair<T>::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    ZKSZ::SerializeValue(archive, left);
    ZKSZ::SerializeValue(archive, right);
}
// The member definitions are in this source file, so other sources can link only against the
// instantiations named here. Another element type needs its own line.
template class Pair<int>;

template <class Archive>
void Primitives::Values(Archive& archive) {
    ZKSZ::SerializeValue(archive, flag);
    ZKSZ::SerializeValue(archive, unit);
    ZKSZ::SerializeValue(archive, wide);
    ZKSZ::SerializeValue(archive, narrowFloat);
    ZKSZ::SerializeValue(archive, letter);
    ZKSZ::SerializeValue(archive, u64);
    ZKSZ::SerializeValue(archive, u32);
    ZKSZ::SerializeValue(archive, u16);
    ZKSZ::SerializeValue(archive, u8);
    ZKSZ::SerializeValue(archive, i64);
    ZKSZ::SerializeValue(archive, i32);
    ZKSZ::SerializeValue(archive, i16);
    ZKSZ::SerializeValue(archive, i8);
}
void Primitives::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    Values(archive);
    // The narrow string goes straight to the saver, not through a SerializeValue overload. Begin
    // and End must pair up, and the name must match the one used when loading.
    archive.GetSaver()->BeginNarrowString(u"text", text.c_str());
    archive.GetSaver()->End(u"text");
}
void Primitives::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    Values(archive);
    archive.GetLoader()->BeginNarrowString(u"text", text);
    archive.GetLoader()->End(u"text");
}

// Collects the distinct children before deleting any, because several pointers may name the same
// Bar. If first, second and children[0] are all equal, one object is deleted once; null pointers
// are skipped.
void FreeLoadedChildren(Holder& holder, ZKKR::ZKAllocator* testHeap) {
    std::vector<Bar*> objects;
    auto add = [&](Bar* bar) {
        if (bar != nullptr && std::find(objects.begin(), objects.end(), bar) == objects.end()) objects.push_back(bar);
    };
    add(holder.first);
    add(holder.second);
    for (Bar* bar : holder.children) add(bar);
    (void)testHeap;
    // The heap is looked up from each object just before its deletion, while the object still
    // exists.
    for (Bar* bar : objects) ZKKR::DeleteObject(bar, ZKKR::GetAllocatorOf(bar));
    // Without this the holder would keep dangling pointers; with it, a second call finds nothing
    // to free.
    holder.first = holder.second = nullptr;
    holder.children.clear();
}

namespace SerializeTestClassesDetail {

template <class T>
void RegisterSerializable(const char* name, const zk_wchar* wideName) {
    // _Serialize is overloaded, so its address is ambiguous until a cast to one of these forms
    // picks the overload.
    typedef void (T::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (T::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<T>(name, wideName);
    static ZKRF::ZKConcreteConstructor<T, ZKUT::TypeList::MakeTypeList<ZKKR::ZKAllocator*>> constructor;
    // The registration receives the addresses of these invokers, so they are static and outlive
    // the call. Each T has its own set.
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&T::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&T::_Serialize));
    ZKRF::RegisterMethodOf<T>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<T>(&save, ZKRF_NAMES("_Serialize"));
}

}  // namespace SerializeTestClassesDetail

void RegisterSerializeTestClasses() {
    // The initialiser of a local static runs once, even when threads call this together. The
    // modules are registered ahead of the classes.
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        using SerializeTestClassesDetail::RegisterSerializable;
        RegisterSerializable<Foo>(ZKRF_NAMES("Foo"));
        RegisterSerializable<Bar>(ZKRF_NAMES("Bar"));
        RegisterSerializable<Holder>(ZKRF_NAMES("Holder"));
        RegisterSerializable<Pair<int>>(ZKRF_NAMES("Pair<int>"));
        RegisterSerializable<Primitives>(ZKRF_NAMES("Primitives"));
        return true;
    }();
    (void)registered;
}

void PrepareArchiveFuzzing() {
    static const bool ready = [] {
        // Set before registration, so that a panic during registration is handled in this mode
        // too.
        ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
        RegisterSerializeTestClasses();
        return true;
    }();
    (void)ready;
}

}  // namespace ZKTest
