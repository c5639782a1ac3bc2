// The process-wide registry of runtime classes and reflected free functions.
//
// Three tables on the reflection heap, each built on first use and never emptied: the class-name
// table and the function table (ordered by narrow name length, equal lengths in registration
// order) and the type-key table (ordered by key). A class is found by name through a hash index
// kept beside the class-name table (one hash and one comparison of the text, no copies), which
// answers what a search of the table would; functions by a bisection on the length and a short
// byte comparison; a key by one bisection. Registering a class inserts its keys in place, so the
// key table is sorted after every registration. Writes happen during start-up registration on one
// thread; lookups from any thread afterwards take no lock. Nothing is ever removed.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKRF {

struct ZKClassNameEntry {
    ZKRuntimeClass* runtimeClass;
    const char* name;
    const zk_wchar* wideName;
    zk_uint32 length;  // of the narrow name
};

struct ZKTypeKeyEntry {
    ZKTypeKey key;
    ZKRuntimeClass* runtimeClass;
};

struct ZKFunctionEntry {
    MethodOverloadSet* functions;
    const char* name;
    const zk_wchar* wideName;
    zk_uint32 length;  // of the narrow name
};

// Enters the class under its current names and its four type keys. Registering a class twice
// makes duplicate entries (a name lookup then finds the first). Null panics.
void RegisterRuntimeClass(ZKRuntimeClass* runtimeClass);

// The class registered under the key, or null.
ZKRuntimeClass* FindRuntimeClass(ZKTypeKey key);
// Exact, case-sensitive. A length of 0 measures the text; otherwise only names of exactly that
// many characters are candidates. Null text: null. The wide form compares against the wide names
// using the narrow length, so a class's two names must have as many characters.
ZKRuntimeClass* FindRuntimeClassByName(const char* name, zk_uint32 length = 0);
ZKRuntimeClass* FindRuntimeClassByName(const zk_wchar* wideName, zk_uint32 length = 0);

// The names of the class registered under the key, or null. Serialisation writes these.
const char* GetNameOfType(ZKTypeKey key);
const zk_wchar* GetWideNameOfType(ZKTypeKey key);

// Adds a free-function invoker under the name; the set is owned by the "<function>" class.
void RegisterFunction(const MethodInvoker* invoker, const char* name, const zk_wchar* wideName);
MethodOverloadSet* FindFunction(const char* name);
MethodOverloadSet* FindFunction(const zk_wchar* wideName);

// The tables in their order, for iteration.
const ZKClassNameEntry* BeginRuntimeClasses();
const ZKClassNameEntry* EndRuntimeClasses();
const ZKFunctionEntry* BeginFunctions();
const ZKFunctionEntry* EndFunctions();

// object as a Target when Target has a registered runtime class that is on cls's chain (the
// object is of that class or derives from it); null otherwise or for a null object.
template <class Target>
Target* RuntimeCast(const ZKRuntimeClass* cls, void* object) {
    if (object == nullptr) return nullptr;
    const ZKRuntimeClass* target = FindRuntimeClass(TypeKeyOf<Target>());
    if (target == nullptr || !IsInChain(cls, target)) return nullptr;
    return static_cast<Target*>(object);
}

}  // namespace ZKRF
