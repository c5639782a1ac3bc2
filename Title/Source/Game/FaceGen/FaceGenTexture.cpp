#include "Title/Source/Game/FaceGen/FaceGenTexture.h"

#include "Title/Source/Game/FaceGen/FaceGenParameter.h"

FaceGenTexture::FaceGenTexture(ZKKR::ZKAllocator* allocator, const FaceGenTextureSetup& setup)
    : m_allocator(allocator), m_setup(setup), m_state(0), m_requested(0), m_steps(0) {
    if (m_setup.parameters != nullptr) m_setup.parameters->AddRef();
}

FaceGenTexture::~FaceGenTexture() {
    if (m_setup.parameters != nullptr) m_setup.parameters->Unref();
}

void FaceGenTexture::Step() {
    m_requested.store(0, std::memory_order_release);
    m_steps.fetch_add(1, std::memory_order_acq_rel);
}

void FaceGenTexture::Bake(IDrawContext* context) {
    (void)context;
}
