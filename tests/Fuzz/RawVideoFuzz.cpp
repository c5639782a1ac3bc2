// Drives movie files through the movie layer's source filter: the bytes become a file that the
// graph opens by content, renders into a renderer that touches every sample, and plays to its end
// on a manual clock in a few steps. Whatever the bytes, the file is refused with a result code or
// played without reading outside it. The file is the process's scratch file (a memory file, see
// FuzzScratchFile.h).
#include <cstdint>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Fuzz/FuzzScratchFile.h"
#include "Platform/DShow/DShow.h"
#include "Platform/DShow/DShowTesting.h"
#include "Platform/DShow/RawVideoFormat.h"

namespace RawVideoFuzz {

class TouchingRenderer : public CBaseVideoRenderer {
public:
    TouchingRenderer() : CBaseVideoRenderer(kClsid, u"Touch", nullptr, nullptr) {}
    HRESULT CheckMediaType(const CMediaType* type) override {
        return *type->Type() == MEDIATYPE_Video && *type->Subtype() == MEDIASUBTYPE_RGB24 ? S_OK : E_FAIL;
    }
    HRESULT DoRenderSample(IMediaSample* sample) override {
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        const LONG length = sample->GetActualDataLength();
        if (bytes != nullptr && length > 0) {
            const volatile BYTE* touch = bytes;
            (void)touch[0];
            (void)touch[length - 1];
        }
        return S_OK;
    }

private:
    static constexpr CLSID kClsid = {0x7A7A0001, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}};
};

}  // namespace RawVideoFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    plat::dshow::RawVideoInfo info{};
    plat::dshow::ParseRawVideoHeader(data, size, size, &info);

    static FuzzScratchFile::File scratch("zkrawvideofuzz");
    if (!scratch.Write(data, size)) return 0;
    const std::string& path = scratch.Path();

    RegisterDShowClasses();
    CoInitialize(nullptr);
    IGraphBuilder* graph = nullptr;
    if (CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                         reinterpret_cast<void**>(&graph)) == S_OK) {
        const std::u16string widePath(path.begin(), path.end());
        IBaseFilter* source = nullptr;
        if (graph->AddSourceFilter(widePath.c_str(), u"SOURCE", &source) == S_OK) {
            auto* renderer = new RawVideoFuzz::TouchingRenderer();
            graph->AddFilter(renderer, u"TOUCH");
            IPin* pin = nullptr;
            if (source->FindPin(u"Output", &pin) == S_OK) {
                graph->Render(pin);
                pin->Release();
            }
            IMediaControl* control = nullptr;
            IMediaSeeking* seeking = nullptr;
            IMediaEvent* events = nullptr;
            graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
            graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking));
            graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events));
            LONGLONG duration = 0;
            seeking->GetDuration(&duration);
            control->Run();
            for (int step = 0; step <= 4; ++step) {
                plat::dshow::testing::WaitDelivered();
                clock.Advance(static_cast<zk_uint64>(duration / 4 + 1) * 100);  // 100-ns units to ns
            }
            plat::dshow::testing::WaitDelivered();
            LONG code = 0;
            LONG_PTR p1 = 0, p2 = 0;
            while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) events->FreeEventParams(code, p1, p2);
            control->Stop();
            events->Release();
            seeking->Release();
            control->Release();
            source->Release();
        }
        graph->Release();
    }
    CoUninitialize();
    ZKKR::SetClock(nullptr);
    return 0;
}
