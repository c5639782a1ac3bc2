/*
 * Supplies the reference counting, interface queries and pin lookup that a video renderer
 * inherits, along with the single input pin it owns. Filter and pin share one count, kept in the
 * filter, so a reference to either keeps both alive. The pin also records its peer and media type,
 * which the two internal functions at the end set and test through GetPin(0).
 */
#include "Platform/DShow/DShowInternal.h"

// The renderer's one input pin "In": its references are the filter's; it keeps a copy of the
// connection's media type with its own format bytes.
class CBaseVideoRendererPin final : public IPin {
public:
    explicit CBaseVideoRendererPin(CBaseVideoRenderer* owner) : m_owner(owner) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IPin) {
            AddRef();
            *object = static_cast<IPin*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_owner->AddRef(); }
    // Dropping the last reference through the pin deletes the filter, whose destructor deletes
    // this pin, so the pin must not be touched afterwards.
    ULONG Release() override { return m_owner->Release(); }

    HRESULT QueryPinInfo(PIN_INFO* info) override {
        if (info == nullptr) return E_POINTER;
        m_owner->AddRef();
        info->pFilter = m_owner;
        info->dir = PINDIR_INPUT;
        plat::dshow::internal::CopyName(info->achName, u"In");
        return S_OK;
    }
    HRESULT QueryDirection(PIN_DIRECTION* direction) override {
        if (direction == nullptr) return E_POINTER;
        *direction = PINDIR_INPUT;
        return S_OK;
    }
    HRESULT QueryId(WCHAR* id, UINT capacity) override {
        if (id == nullptr) return E_POINTER;
        // Room for "I", "n" and the terminator; a smaller buffer is refused before anything is
        // written.
        if (capacity < 3) return E_INVALIDARG;
        id[0] = u'I';
        id[1] = u'n';
        id[2] = 0;
        return S_OK;
    }
    HRESULT ConnectedTo(IPin** pin) override {
        if (pin == nullptr) return E_POINTER;
        *pin = m_peer;
        // The caller's pointer has already been set to null at this point, so a failed call leaves
        // no stale pin behind.
        if (m_peer == nullptr) return VFW_E_NOT_CONNECTED;
        m_peer->AddRef();
        return S_OK;
    }
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override {
        if (type == nullptr) return E_POINTER;
        if (m_peer == nullptr) return VFW_E_NOT_CONNECTED;
        *type = m_type;
        return S_OK;
    }

    // Takes no reference on the peer. A null peer disconnects, and a null type leaves a default
    // media type with no format bytes.
    void Connect(IPin* peer, const CMediaType* type) {
        m_peer = peer;
        m_format.clear();
        m_type = CMediaType();
        if (type == nullptr) return;
        m_type = *type;
        if (type->pbFormat != nullptr) m_format.assign(type->pbFormat, type->pbFormat + type->cbFormat);
        // Points the copied type at the pin's own bytes, so it does not depend on the caller's
        // buffer. Pointers given out by ConnectionMediaType lead here as well and do not outlast
        // the next Connect.
        m_type.pbFormat = m_format.empty() ? nullptr : m_format.data();
        m_type.cbFormat = static_cast<ULONG>(m_format.size());
    }
    bool IsConnected() const { return m_peer != nullptr; }

private:
    CBaseVideoRenderer* m_owner;
    IPin* m_peer = nullptr;  // the graph keeps both ends alive while connected
    CMediaType m_type;
    std::vector<BYTE> m_format;
};

CBaseVideoRenderer::CBaseVideoRenderer(REFCLSID clsid, LPCWSTR, IUnknown*, HRESULT* result)
    : m_clsid(clsid), m_pin(new CBaseVideoRendererPin(this)) {
    plat::com::NoteObjectCreated();
    if (result != nullptr) *result = S_OK;
}

CBaseVideoRenderer::~CBaseVideoRenderer() {
    // Deleted directly, because the pin has no count of its own.
    delete m_pin;
    plat::com::NoteObjectDestroyed();
}

HRESULT CBaseVideoRenderer::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IBaseFilter) {
        AddRef();
        *object = static_cast<IBaseFilter*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CBaseVideoRenderer::AddRef() { return static_cast<ULONG>(__atomic_add_fetch(&m_references, 1, __ATOMIC_ACQ_REL)); }

ULONG CBaseVideoRenderer::Release() {
    // Atomic, since different threads may hold references; acquire-release ordering lets the
    // deleting thread see what the others wrote before they let go.
    const int32_t left = __atomic_sub_fetch(&m_references, 1, __ATOMIC_ACQ_REL);
    if (left == 0) delete this;
    // Clamped because a count of -1 would turn into a huge unsigned value.
    return static_cast<ULONG>(left < 0 ? 0 : left);
}

HRESULT CBaseVideoRenderer::EnumPins(IEnumPins** pins) {
    if (pins == nullptr) return E_POINTER;
    m_pin->AddRef();
    *pins = new plat::dshow::internal::PinEnumerator({m_pin});
    return S_OK;
}

HRESULT CBaseVideoRenderer::FindPin(LPCWSTR id, IPin** pin) {
    if (id == nullptr || pin == nullptr) return E_POINTER;
    *pin = nullptr;
    if (plat::dshow::internal::ToU16(id) != u"In") return VFW_E_NOT_FOUND;
    m_pin->AddRef();
    *pin = m_pin;
    return S_OK;
}

// Accepts any type by default; refusing one is the job of CheckMediaType, which a derived renderer
// must supply.
HRESULT CBaseVideoRenderer::SetMediaType(const CMediaType*) { return S_OK; }

IPin* CBaseVideoRenderer::GetPin(int index) { return index == 0 ? m_pin : nullptr; }

namespace plat::dshow::internal {

void ConnectRendererPin(CBaseVideoRenderer* renderer, SourcePin* source, const CMediaType* type) {
    // The cast holds because index 0 yields the pin made in the constructor, which is never
    // replaced.
    static_cast<CBaseVideoRendererPin*>(renderer->GetPin(0))->Connect(source, type);
}

bool RendererPinConnected(CBaseVideoRenderer* renderer) {
    return static_cast<CBaseVideoRendererPin*>(renderer->GetPin(0))->IsConnected();
}

}  // namespace plat::dshow::internal
