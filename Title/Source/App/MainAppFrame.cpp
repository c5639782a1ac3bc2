// The frame: the idle step of the message loop, one frame's measure, update and draw, and the
// finish of the frame in flight.
#include "Title/Source/App/MainApp.h"

#include "Framework/Source/Resource/FileLoadingService.h"
#include "Platform/Steam/SteamApi.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/App/GUITimeGraph.h"
#include "Title/Source/Graphics/Draw/DebugManager.h"

// Runs one frame per idle step: Frame measures the time, Update advances the subsystems, and Draw
// records the picture. A deferred frame is submitted at the end of Draw and presented by
// FinishFrame at the start of the next Draw, while an immediate frame is presented before Draw
// returns. The m_frameDrawn flag links the two halves, so calling FinishFrame with nothing in
// flight does nothing. While a modal loop keeps Idle from running, WM_TIMER calls Frame instead,
// and the next Idle kills that timer.
void MainApp::Idle() {
    if (m_modalTimerRunning) {
        KillTimer(m_window, 1);
        m_modalTimerRunning = false;
    }
    Frame();
    if (m_closeRequested && CanClose()) DestroyWindow(m_window);
}

void MainApp::Frame() {
    // A modal loop entered from inside a frame delivers WM_TIMER into it; that must not nest.
    if (m_insideFrame) return;
    m_insideFrame = true;
    // An inactive or minimised window is limited even when m_frameLimiter is off.
    const bool limiter = !m_active || (m_window != nullptr && IsIconic(m_window)) ? true : m_frameLimiter;
    zk_float32 frameTime = m_timer.Measure(limiter);
    // Measure has already run, so a fixed step changes the time passed on but not the pacing.
    if (m_fixedStep) frameTime = FixedStepFrameTime(m_frameRateMode, frameTime);
    m_skipDrawing = m_timer.IsSkipDrawing();
    m_lastFrameTime = frameTime;
    Update(frameTime);
    Draw();
    m_insideFrame = false;
}

void MainApp::Update(zk_float32 frameTime) {
    AppSubsystems* subsystems = GetAppSubsystems();
    SteamAPI_RunCallbacks();
    if (subsystems->HasInput())
        subsystems->UpdateInput(frameTime, -subsystems->GetViewportOffsetX(), -subsystems->GetViewportOffsetY());
    if (m_fileLoadingService != nullptr) m_fileLoadingService->Update();
    if (m_soundManagerUp) subsystems->UpdateSoundManager(frameTime);
    if (m_debugManager != nullptr) {
        subsystems->Note("DebugManager.Update");
        m_debugManager->Update();
    }
    UpdateFramework(frameTime);
    FeedFrameTimeGraph(frameTime);
    if (m_filterManagerUp) subsystems->UpdateFilterManager(frameTime);
    if (subsystems->HasGui()) subsystems->UpdateGui(frameTime);
    // Without input capture, records last only until here, so readers must pop them earlier in the
    // update.
    if (!m_inputCaptured) m_keyRecords.Clear();
    if (subsystems->HasDrawSystem()) subsystems->UpdateErrorTexture(frameTime);
    if (m_drawCommandsUp) subsystems->UpdateLoadLevel(frameTime);
    if (m_pendingRestore && subsystems->HasDrawSystem() && subsystems->IsWindowed()) {
        const GraphicsConfig& settings = subsystems->GetDisplaySettings();
        ChangeDisplayMode(settings.windowWidth, settings.windowHeight, false);
        OnDisplayModeChanged(1);
        // ChangeDisplayMode keeps the window's position, so this moves it to the screen's top left
        // corner.
        SetWindowPos(m_window, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    }
    // Cleared even when the conditions above fail: the request is dropped, not retried.
    m_pendingRestore = false;
}

void MainApp::FeedFrameTimeGraph(zk_float32 frameTime) {
    if (!m_frameTimeGraph.IsValid()) return;
    m_frameTimeGraph->AdvanceTime(frameTime);
    if (m_frameTimeGraphLine.IsValid()) m_frameTimeGraphLine->AddSample(m_timer.GetFramesPerSecond());
}

void MainApp::SetFrameTimeGraph(GUITimeGraph* graph, GUITimeGraphLine* line) {
    m_frameTimeGraph = graph;
    m_frameTimeGraphLine = line;
}

void MainApp::Draw() {
    AppSubsystems* subsystems = GetAppSubsystems();
    m_insideDraw = true;
    // Comes before the skip test, so a skipped frame still presents the one in flight.
    FinishFrame();
    if (m_skipDrawing || !subsystems->HasDrawSystem()) {
        m_insideDraw = false;
        return;
    }
    // Kept in a member because the next FinishFrame reads it to decide whether to wait for the
    // list.
    m_deferredFrame = subsystems->SupportsDeferredDrawing() && UseDeferredDrawing();
    subsystems->LockDrawSystem();
    subsystems->BeginScene();
    PreDrawFramework(nullptr);
    if (m_deferredFrame) {
        subsystems->BeginDeferredContext();
        subsystems->UnlockDrawSystem();
        DrawFramework(subsystems->GetFrameContext());
        if (subsystems->HasGui()) subsystems->DrawGui();
        m_submittedList = subsystems->SubmitDeferredContext();
        m_frameDrawn = true;
        ++m_framesDrawn;
    } else {
        subsystems->BeginImmediateContext();
        DrawFramework(subsystems->GetFrameContext());
        if (subsystems->HasGui()) subsystems->DrawGui();
        subsystems->EndImmediateContext();
        m_frameDrawn = true;
        ++m_framesDrawn;
        // Takes the draw system lock again while this thread holds it, so that lock has to allow
        // nesting.
        FinishFrame();
        subsystems->UnlockDrawSystem();
    }
    m_insideDraw = false;
    m_frameEndResult = subsystems->GetFrameEndResult();
}

void MainApp::FinishFrame() {
    // This mutex is not recursive: nothing called below may come back into FinishFrame.
    std::lock_guard<std::mutex> hold(m_applicationLock);
    if (!m_frameDrawn) return;
    AppSubsystems* subsystems = GetAppSubsystems();
    // Waits before locking, so the draw system is not held during the wait.
    if (m_deferredFrame) subsystems->WaitForList(m_submittedList);
    subsystems->LockDrawSystem();
    subsystems->DrawTextQueue();
    subsystems->EndScene();
    subsystems->Present();
    subsystems->UnlockDrawSystem();
    m_frameDrawn = false;
}

void MainApp::SetFrameRateMode(zk_int32 mode) {
    m_frameRateMode = mode;
    m_presentationInterval = static_cast<zk_int32>(
        PresentIntervalForFrameRateMode(mode, static_cast<zk_uint32>(m_presentationInterval)));
    AppSubsystems* subsystems = GetAppSubsystems();
    if (subsystems->HasDrawSystem()) subsystems->SetPresentationInterval(m_presentationInterval);
}
