/*
 * Asks whether to summon from a sign or withdraw the player's own, and carries out the answer
 * through the server. AskSign and AskOwnSign record what is asked about, then StartConfirmation
 * opens the window and sets a modal job made of the question followed by Answer. While that job
 * exists, Update also brings in the portrait step by step. Once the job is gone, Update closes the
 * window and the portrait's resources are released.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneSummonSignWindow.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexConfirmJobMakers.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace FeSceneSummonSignWindowDetail {
using FrontendEx::ComponentPath;
const ComponentPath kText{1210008, 1210009, 99990002};
const ComponentPath kHeader{1210008, 1210007, 99990002};
const ComponentPath kPortrait{1210008, 1210013, 1210012};
const ComponentPath kPortraitCovers[] = {{1210008, 1210013, 1210010}, {1210008, 1210013, 1210011}};
}  // namespace FeSceneSummonSignWindowDetail

FeSceneSummonSignWindow::~FeSceneSummonSignWindow() {
    // The job holds a pointer to this window, so it goes before anything else is torn down.
    ClearModalJob();
    ReleasePortrait();
}

SignManager* FeSceneSummonSignWindow::Signs() const {
    if (m_signs != nullptr) return m_signs;
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetSignManager() : nullptr;
}

zk_int32 FeSceneSummonSignWindow::GetSignOwnerIcon(zk_int32 signHandle) const {
    const SignManager* signs = Signs();
    return signs != nullptr ? signs->GetSpecialCharacterIdOfSign(static_cast<zk_uint32>(signHandle)) : 0;
}

// Picks one of four questions by sign type, with types not named here using the first; own signs
// use a parallel set. Type 9 on an own sign gives kQuestionBase + 2 + kOwnSignOffset.
zk_int32 FeSceneSummonSignWindow::QuestionText(zk_int32 signType, bool ownSign) {
    zk_int32 k = 0;
    if (signType == 2) k = 1;
    else if (signType == 7 || signType == 9 || signType == 15) k = 2;
    else if (signType == 13) k = 3;
    return kQuestionBase + k + (ownSign ? kOwnSignOffset : 0);
}

void FeSceneSummonSignWindow::AskSign(zk_int32 signHandle, const zk_wchar* text, zk_int32 signType) {
    m_ownSign = false;
    m_signHandle = signHandle;
    m_ownerIcon = GetSignOwnerIcon(signHandle);
    FrontendEx::SceneObjProxy(this, FeSceneSummonSignWindowDetail::kText).Text.SetText(text);
    StartConfirmation(text, signType);
}

void FeSceneSummonSignWindow::AskOwnSign(const zk_wchar* text, zk_int32 signType) {
    m_ownSign = true;
    // Withdrawing needs no handle, and an owner icon of 0 sends UpdatePortrait to the rendered
    // character instead.
    m_signHandle = 0;
    m_ownerIcon = 0;
    FrontendEx::SceneObjProxy(this, FeSceneSummonSignWindowDetail::kText).Text.SetText(text);
    StartConfirmation(text, signType);
}

void FeSceneSummonSignWindow::StartConfirmation(const zk_wchar* text, zk_int32 signType) {
    (void)text;
    // Another common window pending would take the question's place: none is asked.
    const FeManager* manager = GetFrontEndManager();
    if (manager != nullptr && !manager->IsCommonSelectWindowClosed(0)) return;
    // Opening: the window appears with its header, without the last sign's portrait.
    PlayAnimation(kLabelAppear, 0);
    FrontendEx::SceneObjProxy(this, FeSceneSummonSignWindowDetail::kHeader).Text.SetTextId(FeTextId{0, kHeaderText});
    // The element is hidden before its texture is released, and m_portraitDone is cleared last so
    // that UpdatePortrait starts again for this sign.
    ShowPortrait(false);
    ReleasePortrait();
    m_portraitDone = false;
    typedef JOB_MEMBER_FUNCTOR_ARG0<FeSceneSummonSignWindow> Step;
    SetModalJob(FeJobSequence::Sequence(
        FrontendEx::MakeConfirmJobStyle0(this, FeTextId{0, QuestionText(signType, m_ownSign)}),
        MakeFunctorJob(Step{&FeSceneSummonSignWindow::Answer, this})));
}

// Reads m_ownSign and m_signHandle when the job gets here, not when the question was asked, so
// both must stay as they are while the question is open. Without a server nothing is sent.
void FeSceneSummonSignWindow::Answer() {
    NetSvrManager* server = NetGetSvrManager();
    if (server == nullptr) return;
    if (m_ownSign) server->WithdrawOwnSign();
    else server->SummonFromSign(m_signHandle);
}

// The portrait and its covers are always opposites: the covers fill the place until a picture is
// there.
void FeSceneSummonSignWindow::ShowPortrait(bool shown) {
    using namespace FeSceneSummonSignWindowDetail;
    m_portraitShown = shown;
    FrontendEx::SceneObjProxy(this, kPortrait).Visible.SetVisible(shown);
    for (const ComponentPath& cover : kPortraitCovers) FrontendEx::SceneObjProxy(this, cover).Visible.SetVisible(!shown);
}

void FeSceneSummonSignWindow::ReleasePortrait() {
    if (m_portrait == nullptr) return;
    if (m_texture != nullptr) {
        // The element lets go of the image first; otherwise it would still refer to a texture that
        // has been released.
        FrontendEx::SceneObjProxy(this, FeSceneSummonSignWindowDetail::kPortrait).Image.SetImage(nullptr, 0, 0);
        m_portrait->ReleaseTexture();
        m_texture = nullptr;
    }
    if (m_previewCreated) {
        m_portrait->DeleteCharacter();
        m_previewCreated = false;
    }
}

// Advances by at most one stage a call: create the character, wait until it is ready, then take
// its texture. The owner icon needs only one call. m_portraitDone ends the work; without it the
// cleared m_previewCreated would create the character again.
void FeSceneSummonSignWindow::UpdatePortrait() {
    if (m_portraitDone) return;
    const FrontendEx::SceneObjProxy portrait(this, FeSceneSummonSignWindowDetail::kPortrait);
    if (m_ownerIcon != 0) {
        // The owner's icon stands for the owner: no character is rendered.
        portrait.Image.SetIcon(FeIconKey{kIconKind, m_ownerIcon}, 0, 0);
        ShowPortrait(true);
        m_portraitDone = true;
        return;
    }
    if (m_portrait == nullptr) return;
    if (!m_previewCreated) {
        m_portrait->Create(m_previewKindFlag ? 8 : 7, kPortraitSize, kPortraitSize);
        m_previewCreated = true;
        return;
    }
    if (!m_portrait->IsReady()) return;
    m_texture = m_portrait->MakeTexture();
    // No texture yet: the character is kept and the next update tries again.
    if (m_texture == nullptr) return;
    portrait.Image.SetImage(m_texture, 0, 0);
    ShowPortrait(true);
    // The picture is all the window needs of the character.
    m_portrait->DeleteCharacter();
    // Cleared so that ReleasePortrait does not delete the character a second time; the texture
    // stays held until then.
    m_previewCreated = false;
    m_portraitDone = true;
}

void FeSceneSummonSignWindow::Update(zk_float32 dt) {
    // The job is tested again after the base update, so one that ends during that update closes
    // the window in the same frame.
    if (GetModalJob() != nullptr) UpdatePortrait();
    FexScene::Update(dt);
    // A window whose job ended (answered either way) leaves; one at rest or leaving already is left.
    if (GetModalJob() == nullptr && IsAttached() && !IsAtLabel(kLabelRest) && !IsAtLabel(kLabelDisappear))
        CloseWindow();
}

// Usable with or without a running job: clearing it here drops a question that is still
// unanswered, and ReleasePortrait frees whichever stage the portrait had reached.
void FeSceneSummonSignWindow::CloseWindow() {
    PlayAnimation(kLabelDisappear, 0);
    m_ownerIcon = 0;
    ShowPortrait(false);
    ClearModalJob();
    ReleasePortrait();
}
