// How the logging system builds its objects by class name and gives them back to their heaps.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"

namespace ZKLG {

// Destroys the object and frees it to the heap that owns its address. Null: nothing.
template <class T>
void DeleteLoggingObject(T* object) {
    if (object != nullptr) ZKKR::DeleteObject(object, ZKKR::GetAllocatorOf(dynamic_cast<void*>(object)));
}

// An instance of the registered class of that narrow name, built on the heap through its
// argument-less constructor; null when the name is null or unknown, the class is not Base or
// derived from it, or no constructor applies.
template <class Base>
Base* ConstructLoggingObject(const char* className, ZKKR::ZKAllocator* heap) {
    if (className == nullptr) return nullptr;
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(className);
    if (cls == nullptr || !ZKRF::IsInChain(cls, ZKRF::GetRuntimeClassOf<Base>())) return nullptr;
    ZKRF::ZKRuntimeConstructionContext context(heap);
    return static_cast<Base*>(cls->CreateInstance(&context).object);
}

}  // namespace ZKLG
