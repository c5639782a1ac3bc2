// Start-up registration: how reflection data gets into the registry.
//
// Reflection is registered, never discovered. Each module that reflects classes has one
// registration function, `void Register<Module>Module()`, that names its classes, links their
// bases and registers their constructors and methods with the helpers below. Nothing registers
// from a static initialiser: the program calls the functions itself, on the start-up thread,
// before ZKSY::InitializeRuntime and before any other thread exists. Each function runs its work
// once; a second call does nothing. A test calls only the functions of the modules it needs.
//
// The order of the calls:
//   1. ZKRF::RegisterReflectionModule() (this module): wakes up the thread-local-storage mutex,
//      defines the 29 primitive types ("void" first, "<function>" last), then wakes up the
//      singleton (longevity) list mutex and the static-initialisation mutex.
//   2. The class library's reflecting modules, in this order: logging, the state-machine script
//      loader, the debug GUI, the sound layer, the effect library. Their other start-up statics
//      (the resource transfer lock, the TCP socket group's null listener, the encrypted reader's
//      parameter records, the sound layer's statics) are built by the same functions.
//   3. The other modules, each after every module whose classes it derives from or whose
//      overload sets it joins: resources, the application shell and input, graphics, models,
//      rendering, the game world, characters, controllers, AI, appearance, maps, map objects,
//      events, cut-scenes, sound resources, the effect framework, the network core, online
//      features, sessions, the front-end, menus, the debug GUI's own classes.
//
// Within a function the order matters in three ways:
//   - a class must be named before its constructors are registered (they copy its names) and
//     before anything looks it up by name; a lookup by name before the naming answers null even
//     though the accessor already answers the object;
//   - a derived class's base link must come before its method registrations when a method is to
//     join the overload set of the same name in a base (otherwise it gets an entry of its own);
//   - among constructors with the same signature, the one registered first is the one called.
// Base links and method registrations need only the runtime-class objects, which the accessors
// build on demand, so a base may be named after a derived class has been linked to it.
//
// Invokers and constructor objects are function-local statics of the registration functions: they
// are built when the function runs and destroyed at exit in reverse order.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"

namespace ZKKR {
class ZKSyncObject;
}

namespace ZKRF {

// ---- Record kinds ----------------------------------------------------------------------------

// Class naming: stores both names in the class and enters it into the registry. The two names
// must have the same number of characters (wide lookups use the narrow length); ZKRF_NAMES
// gives both from one literal.
void NameClass(ZKRuntimeClass* cls, const char* name, const zk_wchar* wideName);
template <class T>
void NameClass(const char* name, const zk_wchar* wideName) {
    NameClass(GetRuntimeClassOf<T>(), name, wideName);
}

// Base link: the base's runtime class is fetched first, then the derived class is linked to it.
template <class Derived, class Base>
void LinkBaseClass() {
    ZKRuntimeClass* base = GetRuntimeClassOf<Base>();
    GetRuntimeClassOf<Derived>()->SetBaseClass(base);
}

// Method registration: the invoker is a static of the caller, e.g.
//     static const auto setValue = ZKRF::MakeMethodInvoker(&Foo::SetValue);
//     ZKRF::RegisterMethodOf<Foo>(&setValue, ZKRF_NAMES("SetValue"));
// Constructor registration is the construction of a static ZKConcreteConstructor.
template <class T>
void RegisterMethodOf(const MethodInvoker* invoker, const char* name, const zk_wchar* wideName) {
    GetRuntimeClassOf<T>()->RegisterMethod(invoker, name, wideName);
}

// Names a signal of the debug GUI: its name text and a number the GUI interprets.
struct SignalDescriptor {
    const char* name;
    zk_uint32 number;
};
void SetSignalDescriptor(SignalDescriptor& descriptor, const char* name, zk_uint32 number);

// Sync-object wake-up: the caller passes what a process-wide mutex getter answers (the getter
// builds and creates the mutex on its first call). A mutex that is not created, or none at all,
// panics "Failed to create a SyncObject.".
void WakeUpSyncObject(ZKKR::ZKSyncObject* object);

// ---- This module -----------------------------------------------------------------------------

// Step 1 of the start-up order above. The primitive runtime classes it defines are destroyed at
// exit, in reverse order.
void RegisterReflectionModule();

}  // namespace ZKRF
