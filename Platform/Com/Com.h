// The component-object basics, headless: interface and class identifiers, the base interface with
// real reference counts, initialisation that is counted (never refused unless a test asks), and
// class creation through factories that the layers register (RegisterClassFactory). Game code
// calls the interface's own names; tests inspect and steer it through ComTesting.h.
#pragma once

#include <cstdint>

#include "Platform/Win32Ui/WinTypes.h"

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) return false;
    }
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }

inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

inline constexpr IID IID_IUnknown = {0x5A4B0000, 0x0000, 0x0000, {0x5A, 0x4B, 0x43, 0x4F, 0x4D, 0x00, 0x00, 0x01}};

// Every object starts with the reference its creator holds; Release of the last one destroys it.
// Objects that answer more than their own interface override QueryInterface; the others answer
// E_NOINTERFACE for everything but IID_IUnknown.
// Defined here, so layers whose objects only count references need no link to this one.
class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** object) {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown) {
            AddRef();
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// S_OK for the first initialisation (counted), S_FALSE for a further one (counted as well, so it
// must be balanced); RPC_E_CHANGED_MODE (not counted) when a test asked for it.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD mode);
// Balances one successful initialisation; an unbalanced call is counted as such and ignored.
void CoUninitialize();
// The registered factory of the class, asked for the interface. CO_E_NOTINITIALIZED while nothing
// is initialised, REGDB_E_CLASSNOTREG for a class nobody registered, CLASS_E_NOAGGREGATION with an
// outer object, E_POINTER without an out slot.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

namespace plat::com {

// Makes a new object of the class and queries it for iid (the object's own creation reference is
// dropped afterwards, so the caller holds the only one).
typedef HRESULT (*ClassFactory)(REFIID iid, void** object);
// A layer's explicit registration step; registering a class again replaces its factory.
void RegisterClassFactory(REFCLSID clsid, ClassFactory factory);

// Live-object bookkeeping of the layers' objects (ComTesting.h reads the count).
void NoteObjectCreated();
void NoteObjectDestroyed();

}  // namespace plat::com
