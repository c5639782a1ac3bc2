/*
 * Enters the primitive types into the class registry and checks that three process-wide mutexes
 * have been created. RegisterReflectionModule drives this once, expanding the type table into one
 * definition per row, each of which names a class through NameClass and queues its destruction for
 * exit.
 */
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTLS.h"

namespace ZKRF {

namespace {

// The primitive types in the order of their definition; narrow and wide names are one text.
#define ZKRF_PRIMITIVE_TYPES(X)     \
    X(void, "void")                 \
    X(zk_int8, "zk_int8")           \
    X(zk_int16, "zk_int16")         \
    X(zk_int32, "zk_int32")         \
    X(zk_int64, "zk_int64")         \
    X(zk_uint8, "zk_uint8")         \
    X(zk_uint16, "zk_uint16")       \
    X(zk_uint32, "zk_uint32")       \
    X(zk_uint64, "zk_uint64")       \
    X(char, "zk_char")              \
    X(zk_float32, "zk_float32")     \
    X(zk_float64, "zk_float64")     \
    X(zk_int8**, "zk_int8 **")      \
    X(zk_int16**, "zk_int16 **")    \
    X(zk_int32**, "zk_int32 **")    \
    X(zk_int64**, "zk_int64 **")    \
    X(zk_uint8**, "zk_uint8 **")    \
    X(zk_uint16**, "zk_uint16 **")  \
    X(zk_uint32**, "zk_uint32 **")  \
    X(zk_uint64**, "zk_uint64 **")  \
    X(char**, "zk_char **")         \
    X(zk_float32**, "zk_float32 **") \
    X(zk_float64**, "zk_float64 **") \
    X(void**, "void**")             \
    X(bool, "bool")                 \
    X(bool**, "bool **")            \
    X(zk_wchar, "zk_wchar")         \
    X(zk_wchar**, "zk_wchar **")    \
    X(FunctionType, "<function>")

template <class T>
void DefinePrimitiveType(const char* name, const zk_wchar* wideName) {
    NameClass<T>(name, wideName);
    // Exit handlers run in reverse order, so "<function>" is destroyed first and "void" last.
    std::atexit(&ZKRuntimeClassStorage<T>::Destroy);
}

void DefinePrimitiveTypes() {
// The row X(bool, "bool") becomes DefinePrimitiveType<bool>(ZKRF_NAMES("bool")), where one literal
// supplies both name arguments.
#define ZKRF_DEFINE_PRIMITIVE(type, name) DefinePrimitiveType<type>(ZKRF_NAMES(name));
    ZKRF_PRIMITIVE_TYPES(ZKRF_DEFINE_PRIMITIVE)
#undef ZKRF_DEFINE_PRIMITIVE
}

}  // namespace

void NameClass(ZKRuntimeClass* cls, const char* name, const zk_wchar* wideName) {
    if (cls == nullptr) ZK_PANIC("Programming Error. Given runtime class is NULL.");
    // Both names must be set before the registration below, which files the class under the names
    // it has at that moment.
    cls->SetName(name);
    cls->SetWideName(wideName);
    RegisterRuntimeClass(cls);
}

// Stores only the pointer, so the text must outlive the descriptor.
void SetSignalDescriptor(SignalDescriptor& descriptor, const char* name, zk_uint32 number) {
    descriptor.name = name;
    descriptor.number = number;
}

// Creates nothing itself: the getter in the caller's argument has already run, and this checks its
// result.
void WakeUpSyncObject(ZKKR::ZKSyncObject* object) {
    if (object == nullptr || !object->IsCreated()) ZK_PANIC("Failed to create a SyncObject.");
}

void RegisterReflectionModule() {
    static bool registered = false;
    if (registered) return;
    // Set before the work and without a lock, relying on start-up registration running on one
    // thread.
    registered = true;
    WakeUpSyncObject(ZKKR::TLS::GetMutex());
    DefinePrimitiveTypes();
    WakeUpSyncObject(ZKKR::GetLongevityListMutex());
    WakeUpSyncObject(ZKKR::GetStaticInitMutex());
}

}  // namespace ZKRF
