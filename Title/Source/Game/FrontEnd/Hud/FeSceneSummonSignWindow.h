// The HUD's summon sign window (HUD slot 22): asks whether to use a summon sign, or to take back
// the player's own, with the sign's text and a portrait of its owner: the owner's icon when the
// sign manager knows one, else a picture rendered from a preview character. The window is open
// exactly while its confirmation job runs; a yes summons from the sign (or takes the own sign
// back) through the online services.
//
// Contract: main thread only. The sign manager and the portrait source are borrowed (null: the
// game world's sign manager, and no preview picture); the online services are the installed
// server manager (none: the answer does nothing). Every frame is O(1) plus the job's step.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class SignManager;
class Texture;

class FeSceneSummonSignWindow : public FrontendEx::FexScene {
public:
    static constexpr zk_int32 kIconKind = 18;
    static constexpr zk_int32 kQuestionBase = 900;
    static constexpr zk_int32 kOwnSignOffset = 10;
    static constexpr zk_int32 kHeaderText = 920;
    static constexpr zk_int32 kPortraitSize = 128;

    // What renders the sign owner's preview character into a picture.
    class Portrait {
    public:
        virtual ~Portrait() = default;
        // A preview character of the kind (7 or 8), width by height.
        virtual void Create(zk_int32 kind, zk_int32 width, zk_int32 height) = 0;
        // Its model is loaded and shown and its image source is valid.
        virtual bool IsReady() const = 0;
        // A texture of its rendered image (null: none yet); the source keeps it until Release.
        virtual Texture* MakeTexture() = 0;
        virtual void DeleteCharacter() = 0;
        virtual void ReleaseTexture() = 0;
    };

    explicit FeSceneSummonSignWindow(SignManager* signs = nullptr, Portrait* portrait = nullptr)
        : m_signs(signs), m_portrait(portrait) {}
    ~FeSceneSummonSignWindow() override;

    void Update(zk_float32 dt) override;

    // The question k of a sign type: 1 for 2, 2 for 7, 9 and 15, 3 for 13, else 0.
    static zk_int32 QuestionText(zk_int32 signType, bool ownSign);

    void AskSign(zk_int32 signHandle, const zk_wchar* text, zk_int32 signType);
    void AskOwnSign(const zk_wchar* text, zk_int32 signType);
    void CloseWindow();
    bool IsIdle() const { return GetModalJob() == nullptr; }

    zk_int32 GetOwnerIconId() const { return m_ownerIcon; }
    zk_int32 GetSignHandle() const { return m_signHandle; }
    bool IsOwnSign() const { return m_ownSign; }
    bool HasPreviewCharacter() const { return m_previewCreated; }
    bool IsPortraitShown() const { return m_portraitShown; }
    // The preview character's kind: 8 with the flag, else 7.
    void SetPreviewKindFlag(bool on) { m_previewKindFlag = on; }

protected:
    // The icon of the sign's owner: the sign manager's special character id of the sign (0 none).
    virtual zk_int32 GetSignOwnerIcon(zk_int32 signHandle) const;

private:
    void StartConfirmation(const zk_wchar* text, zk_int32 signType);
    void ShowPortrait(bool shown);
    void ReleasePortrait();
    void UpdatePortrait();
    void Answer();
    SignManager* Signs() const;

    SignManager* m_signs;
    Portrait* m_portrait;
    bool m_previewCreated = false;
    Texture* m_texture = nullptr;
    zk_int32 m_ownerIcon = 0;
    bool m_previewKindFlag = false;
    zk_int32 m_signHandle = 0;
    bool m_ownSign = false;
    bool m_portraitShown = false;
    bool m_portraitDone = false;
};
