// An assembly controller that also logs the frame steps the character hands it
// ("ChrAsmCtrl.<Step> <value>" in the shared call log) before running them, so that a test of
// the character's own frame order sees where the assembly runs.
#pragma once

#include "Fixtures/ChrAsmTestCtrl.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

class ChrAsmLoggingCtrl : public ChrAsmTestCtrl {
public:
    void Update(zk_float32 frameTime) override {
        GameCallLog::Add("ChrAsmCtrl", "Update", frameTime);
        ChrAsmTestCtrl::Update(frameTime);
    }
    void UpdatePose(zk_float32 frameTime) override {
        GameCallLog::Add("ChrAsmCtrl", "UpdatePose", frameTime);
        ChrAsmTestCtrl::UpdatePose(frameTime);
    }
    void UpdateEffectSlots(zk_float32 value) override {
        GameCallLog::Add("ChrAsmCtrl", "UpdateEffectSlots", value);
        ChrAsmTestCtrl::UpdateEffectSlots(value);
    }
    void PrepareDraw(zk_float32 frameTime) override {
        GameCallLog::Add("ChrAsmCtrl", "PrepareDraw", frameTime);
        ChrAsmTestCtrl::PrepareDraw(frameTime);
    }
    void DrawPreview(IDrawContext* context) override {
        GameCallLog::Add("ChrAsmCtrl", "DrawPreview");
        ChrAsmTestCtrl::DrawPreview(context);
    }
    void ReleaseDrawing() override {
        GameCallLog::Add("ChrAsmCtrl", "ReleaseDrawing");
        ChrAsmTestCtrl::ReleaseDrawing();
    }
    void Finalize() override {
        GameCallLog::Add("ChrAsmCtrl", "Finalize");
        ChrAsmTestCtrl::Finalize();
    }
};
