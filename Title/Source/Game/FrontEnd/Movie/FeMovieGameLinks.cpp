/*
 * Connects the movie player to the movie controllers, the draw command list and the front-end
 * manager. Commands the player submits wait in the host until the end of the player's update, then
 * go into the draw context as one callback that runs them in order. Those commands reach a
 * controller through its stream, while subtitle and language calls go straight to the manager, or
 * fall back to idle and language 0 without one.
 */
#include "Title/Source/Game/FrontEnd/Movie/FeMovieGameLinks.h"
#include "Title/Source/Game/FrontEnd/Movie/FeGameMovieLink.h"

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/System/MovieController.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Graphics/Draw/DebugManager.h"

FeMovieControllerStream::FeMovieControllerStream(ZKKR::ZKAllocator* allocator)
    : m_controller(new MovieController(allocator)) {}

FeMovieControllerStream::~FeMovieControllerStream() {
    delete m_controller;
}

void FeMovieControllerStream::Open(const zk_wchar* path, zk_uint8 flag) {
    m_controller->SetFile(path, flag);
}

void FeMovieControllerStream::SetControl(zk_uint32 word) {
    if (word == kControlRun) {
        m_controller->RequestPlay();
    } else if (word == kControlStop) {
        // The flag is set with the request, so IsEnded reports true from here on, even before the
        // controller itself has finished.
        m_controller->RequestStop();
        m_stopped = true;
    }
}

zk_float32 FeMovieControllerStream::GetTime() {
    return m_controller->GetStatus().position;
}

bool FeMovieControllerStream::IsEnded() {
    return m_stopped || m_failed || m_controller->GetStatus().finished != 0;
}

void FeMovieControllerStream::Step(zk_float32 seconds) {
    m_controller->UpdateAndPublish(seconds);
    // Failure is latched, because IsEnded reads this flag and not the controller's state.
    if (m_controller->GetState() == MovieController::kFailed) m_failed = true;
}

void FeMovieControllerStream::BindTexture(ZKGR::ZKDrawDevice* device, zk_int32 stage) {
    if (device != nullptr) device->SetTexture(stage, m_controller->GetFrameTexture());
}

FeMovieStream* FeMovieControllerService::Create(ZKKR::ZKAllocator* allocator) {
    return new FeMovieControllerStream(allocator);
}

void FeMovieControllerService::Destroy(FeMovieStream* stream, ZKKR::ZKAllocator* allocator) {
    (void)allocator;
    // Plain delete matches the plain new in Create; the allocator was only passed on to the
    // controller.
    delete stream;
}

namespace FeMovieGameLinksDetail {

// A batch of movie commands recorded as one callback; it frees itself after running.
void RunBatch(ZKGR::ZKDrawDevice* device, void* value) {
    (void)device;
    auto* batch = static_cast<std::vector<FeMovieCommand>*>(value);
    for (const FeMovieCommand& command : *batch) command.Run();
    delete batch;
}

}  // namespace FeMovieGameLinksDetail

// In FeGameMoviePlayer the player is declared after the host and the service before it. The
// player's destructor therefore submits its destroy command first, and the service still exists
// when that command runs here.
FeMovieGameHost::~FeMovieGameHost() {
    for (const FeMovieCommand& command : m_waiting) command.Run();
}

void FeMovieGameHost::Submit(FeMovieCommandBuffer& buffer) {
    // Appending keeps the order across several submits in one frame, such as a stop followed by a
    // close.
    for (FeMovieCommand& command : buffer.Take()) m_waiting.push_back(std::move(command));
}

void FeMovieGameHost::RecordSubmitted(IDrawContext& context) {
    if (m_waiting.empty()) return;
    auto* batch = new std::vector<FeMovieCommand>();
    // Swapping empties the waiting list, so no command is recorded twice. The batch lives on the
    // heap because the callback may run after this call returns; RunBatch then owns it.
    batch->swap(m_waiting);
    context.CallWithDevice(&FeMovieGameLinksDetail::RunBatch, batch);
}

const SimpleShaderSet* FeMovieGameHost::GetShaderSet() const {
    return DebugManager::GetCurrentShaderSet();
}

bool FeMovieManagerFrontEnd::IsIdle() const {
    return m_manager == nullptr || m_manager->IsDemoTalkIdle();
}

void FeMovieManagerFrontEnd::Show(zk_int32 textId, zk_float32 seconds) {
    if (m_manager != nullptr) m_manager->SetDemoTalk(textId, seconds, 1);
}

void FeMovieManagerFrontEnd::Close() {
    if (m_manager != nullptr) m_manager->CloseDemoTalk();
}

zk_int32 FeMovieManagerFrontEnd::GetLanguageIndex() const {
    const FeMessageRepository* messages = m_manager != nullptr ? m_manager->GetMessageRepository() : nullptr;
    return messages != nullptr ? messages->GetLanguage() : 0;
}

FeGameMoviePlayer::FeGameMoviePlayer(FeManager* manager)
    : m_frontEnd(manager), m_player(&m_service, &m_host, &m_frontEnd) {
    m_player.Initialize();
}

void FeGameMoviePlayer::SetMovieText(const void* data, zk_size_t size) {
    // With null data the player gets a null table pointer, so its update skips the subtitles
    // altogether.
    m_movieText = data != nullptr ? ParamTable(data, size) : ParamTable();
    m_player.SetMovieTextTable(data != nullptr ? &m_movieText : nullptr);
}

FeGameMoviePlayer* NewFeGameMoviePlayer(FeManager* manager) { return new FeGameMoviePlayer(manager); }

void DeleteFeGameMoviePlayer(FeGameMoviePlayer* player) { delete player; }

FeMoviePlayer& GetFeGameMoviePlayer(FeGameMoviePlayer& player) { return player.Get(); }

void SetFeGameMovieText(FeGameMoviePlayer& player, const void* data, zk_size_t size) { player.SetMovieText(data, size); }
