// The texture job of one generated face: on the face generation thread it sums the EGT texture
// modes of the face's texture coefficients over the mean face image at the texture's size (the
// resident blend mask pulling towards the corner colour), uploads the picture, and after the
// tattoo bake (on the main thread, while a frame is recorded) compresses it into a DXT texture
// that the morph transfer copies into the face model's texture.
//
// States: 0 waiting for a request, 1 synthesised, 2 uploaded for the bake (tattoo only), 3 baked
// and counting down the frames the draw thread may still need, 5 compression pending, 6 finished;
// the morph transfer writes 7 while it copies the result and 0 once it has it.
//
// Contract: Step runs on the face generation thread under the manager's texture lock, Bake on the
// main thread under the same lock; 2 is set only by the thread and 3 only by the bake, so the
// state hands the textures from one to the other. The face's coefficients, colours and tattoo
// placement are read without a lock. Textures are made at construction (main thread). A
// synthesis costs O(modes x texels + 3 x width x height); the bake records two quads and a copy.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Title/Source/Game/FaceGen/FaceGenImage.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKVertexDeclaration;
}
class FaceGenManager;
class FaceGenParameter;
class FaceGenSam;
class FaceGenSamMeanImage;
class IDrawContext;
class Texture2D;

// What a controller hands over for one face texture.
struct FaceGenTextureSetup {
    FaceGenParameter* parameters = nullptr;
    const FaceGenSamMeanImage* meanImage = nullptr;
    // Its first EGT entry supplies the texture modes.
    const FaceGenSam* modelSet = nullptr;
    zk_uint32 width = 0;
    zk_uint32 height = 0;
};

class FaceGenTexture {
public:
    enum State : zk_int32 {
        kStateIdle = 0,
        kStateSynthesised = 1,
        kStateUploaded = 2,
        kStateBaked = 3,
        kStateCompressPending = 5,
        kStateFinished = 6,
        kStateCopying = 7,
    };
    // Texture service format codes: 32-bit colour, DXT1, and the 32-bit render-target format.
    static constexpr zk_int32 kFaceTextureFormat = 45;
    static constexpr zk_int32 kCompressedFormat = 0;
    static constexpr zk_int32 kBakeTargetFormat = 6;
    // Buffered destination, range fit.
    static constexpr zk_uint32 kCompressOptions = 10;
    // Frames the bake's commands may take to reach the device before the face texture is read.
    static constexpr zk_int32 kBakeCountdown = 4;
    // The width whose tattoos come from the full-detail binder; any other takes the "_L" one.
    static constexpr zk_uint32 kFullDetailWidth = 256;

    // Takes a reference on the parameters; the mean image and model set are not counted and must
    // outlive the job. With a mean image the picture (alpha 255), the bake declaration and the
    // four textures are made on the current draw device; without one, none. manager (may be
    // null) is woken for further steps and asked for the bake, the blend mask and the tattoos.
    FaceGenTexture(ZKKR::ZKAllocator* allocator, const FaceGenTextureSetup& setup, FaceGenManager* manager = nullptr);
    virtual ~FaceGenTexture();
    FaceGenTexture(const FaceGenTexture&) = delete;
    FaceGenTexture& operator=(const FaceGenTexture&) = delete;

    // Face generation thread: the step of the current state.
    void Step();
    // Main thread, while a frame is recorded: the tattoo bake, only in state 2.
    void Bake(IDrawContext* context);

    void Request() { m_requested.store(1, std::memory_order_release); }
    bool IsRequested() const { return m_requested.load(std::memory_order_acquire) != 0; }
    zk_int32 GetState() const { return m_state.load(std::memory_order_acquire); }
    // The morph transfer's hand-back (7 while it copies, 0 once it has the result).
    void SetState(zk_int32 state) { m_state.store(state, std::memory_order_release); }
    // True from construction until the first compression has finished.
    bool IsBusy() const { return m_busy.load(std::memory_order_acquire) != 0; }
    zk_int32 GetCountdown() const { return m_countdown.load(std::memory_order_acquire); }
    // The morph transfer counts the frames down while the state is 3.
    void DecreaseCountdown() { m_countdown.fetch_sub(1, std::memory_order_acq_rel); }
    zk_int32 GetTattooIndex() const { return m_tattooIndex; }
    // (red, green, blue, 0) of the last synthesis; read once the state reached 6.
    const float* GetColourOffset() const { return m_colourOffset; }
    // The result (DXT1, width x height, one level); read once the state reached 6. Null without
    // a mean image.
    Texture2D* GetCompressedTexture() const { return m_compressedTexture; }
    Texture2D* GetFaceTexture() const { return m_faceTexture; }
    Texture2D* GetBakeSource() const { return m_bakeSource; }
    Texture2D* GetBakeTarget() const { return m_bakeTarget; }
    const FaceGenImageARGB& GetImage() const { return m_image; }
    const FaceGenSamMeanImage* GetMeanImage() const { return m_meanImage; }
    const FaceGenSam* GetModelSet() const { return m_modelSet; }
    zk_uint32 GetWidth() const { return m_width; }
    zk_uint32 GetHeight() const { return m_height; }

    static constexpr zk_uint32 kTattooNameCapacity = 32;
    // "FG_60%02d_M" with index + 1 at the full-detail width, "FG_60%02d_M_L" at any other.
    static void MakeTattooName(zk_int32 index, zk_uint32 width, zk_wchar (&name)[kTattooNameCapacity]);
    // The resident binder the tattoos of a width come from: "FG_6001_M" or "FG_6001_M_L".
    static const zk_wchar* GetTattooBinderName(zk_uint32 width);

private:
    void Synthesise();
    void Upload();
    void Compress();
    bool IsReady() const;
    void Wake();

    ZKKR::ZKAllocator* m_allocator;
    FaceGenManager* m_manager;
    FaceGenParameter* m_parameters;
    const FaceGenSamMeanImage* m_meanImage;
    const FaceGenSam* m_modelSet;
    std::atomic<zk_uint8> m_busy;
    Texture2D* m_faceTexture = nullptr;
    Texture2D* m_compressedTexture = nullptr;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexDeclaration> m_bakeDeclaration;
    Texture2D* m_bakeTarget = nullptr;
    Texture2D* m_bakeSource = nullptr;
    FaceGenImageARGB m_image;
    std::atomic<zk_int32> m_state;
    zk_uint32 m_width;
    zk_uint32 m_height;
    std::atomic<zk_uint8> m_requested;
    zk_int32 m_tattooIndex;
    std::atomic<zk_int32> m_countdown;
    float m_colourOffset[4];
};
