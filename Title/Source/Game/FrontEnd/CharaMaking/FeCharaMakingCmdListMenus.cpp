// The character-making menus: the four tab menus of the top page, the fourteen face sub-menus,
// the property lists and the page jobs their commands open. Menus are built anew each time their
// command or tab is decided; their commands hold creators, so the pages and lists are made only
// when a command runs.
#include <iterator>

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingCmdList.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingLayoutSources.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPropertyList.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingEquipDisplay.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingHorizontalGauge.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingMontage.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingPalette.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FeCharaMakingCmdListMenusDetail {

typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;
typedef ZKUT::ZKReferencePointer<FeJobCreator> CreatorPointer;
// A pointer to a method that takes nothing and returns a job. This signature lets the lists, the
// sub-menus, reset, finish and the montage page be bound through one helper, MakerCreator.
typedef JobPointer (FeCharaMakingCmdList::*JobMaker)();

// The text category used for the ids in this file: titles, labels, help and gauge texts alike.
constexpr zk_int32 kTextCategory = 3;
constexpr zk_int32 kHelpOffset = 10000;
constexpr zk_int32 kDefaultTitle = 12030120;
// The layout kind passed for the tab menus and face sub-menus here. BeginCommandDialog treats it,
// like 2, as a list.
constexpr zk_int32 kListKind = 6;
// Used by the base menu alone, which sets it over the kRunModeStay that BeginCommandDialog gives
// list layouts.
constexpr zk_int32 kRunModeClose = FrontendEx::FexCommandSelectSettings::kDecideClose;
constexpr zk_int32 kRunModeStay = FrontendEx::FexCommandSelectSettings::kDecideFlash;
constexpr zk_int32 kIconHelpKey = 21;  // the key of button 0x4000

// What one menu command runs.
enum class CommandKind : zk_uint8 {
    kParamGauge,   // the gauge of FG_CTRL_PARAM_ID n
    kCtrlGauge,    // the gauge of FG_CTRL_ID n
    kTattooGauge,  // the gauge of TatooParamEnum n
    kColour,       // the colour page of FG_CTRL_ID n
    // From here on the kind alone names the job to make, and the command's argument is not read.
    kHairList,
    kEyebrowList,
    kWhiskerList,
    kTattooList,
    kRacePresetList,
    kMontage,
};

// One row of a menu table. The label does double duty: it is the row's text id and, for the gauge
// kinds, also the first of the three text ids of the gauge page, so label + 1 and label + 2 are
// taken as well. The labels in the tables are therefore at least 10 apart.
struct MenuCommand {
    zk_int32 label;
    CommandKind kind;
    // A number in the id space the kind selects, not an edit index. It becomes one only through
    // FeCharaMakingEditIndex::Of when the page job is made.
    zk_int32 argument;
    // Non-zero: AddTable hides the row unless the sex is 0.
    zk_uint8 sexZeroOnly;
};

// Twelve rows in display order. A colour row names the first of three consecutive controls, so 83
// covers 83-85, 86 covers 86-88 and 89 covers 89-91, right up to the gauge on 92. The two rows
// flagged 1 are the whisker list and its colour, so with another sex ten rows stay visible.
constexpr MenuCommand kAppearanceMenu[] = {
    {13010100, CommandKind::kRacePresetList, 0, 0}, {13010110, CommandKind::kHairList, 0, 0},
    {13010120, CommandKind::kColour, 86, 0},         {13010130, CommandKind::kEyebrowList, 0, 0},
    {13010140, CommandKind::kColour, 24, 0},         {13010150, CommandKind::kColour, 31, 0},
    {13010160, CommandKind::kWhiskerList, 0, 1},     {13010170, CommandKind::kColour, 83, 1},
    {13010180, CommandKind::kTattooList, 0, 0},      {13010190, CommandKind::kColour, 89, 0},
    {24010120, CommandKind::kCtrlGauge, 92, 0},      {13010210, CommandKind::kMontage, 0, 0},
};

// Sizes the sub-menu table and the maker table and bounds the loop of the face menu. A new
// sub-menu needs an entry in both tables, its own MakeFaceSubMenuJob method and a label at the
// next step of 10.
constexpr zk_int32 kFaceSubMenuCount = 14;
// The length of the longest sub-menu, the first. A table entry with more rows than this does not
// compile.
constexpr zk_int32 kFaceSubMenuCapacity = 9;

// A fixed-size row array with the number of rows in use. Unused rows are zero-filled, which reads
// as a kParamGauge row with label 0, so count has to match the rows written: too high shows such
// rows, too low drops the last ones.
struct FaceSubMenu {
    zk_int32 count;
    MenuCommand commands[kFaceSubMenuCapacity];
};

// These five helpers keep the table below short. They all set sexZeroOnly to 0, so no row inside a
// face sub-menu is hidden by sex.
constexpr MenuCommand Gauge(zk_int32 label, zk_int32 control) { return {label, CommandKind::kCtrlGauge, control, 0}; }
constexpr MenuCommand Param(zk_int32 label, zk_int32 id) { return {label, CommandKind::kParamGauge, id, 0}; }
constexpr MenuCommand Tattoo(zk_int32 label, zk_int32 id) { return {label, CommandKind::kTattooGauge, id, 0}; }
constexpr MenuCommand Colour(zk_int32 label, zk_int32 control) { return {label, CommandKind::kColour, control, 0}; }
constexpr MenuCommand List(zk_int32 label, CommandKind kind) { return {label, kind, 0, 0}; }

// Sub-menu n is entry n - 1, and the order must match kFaceSubMenuMakers and the labels of the
// face menu. For example sub-menu 7 is entry 6, with six gauges on controls 34 to 39. Some
// controls and lists are also reachable from the appearance menu, such as the hair list and colour
// 86, and both places open the same page.
constexpr FaceSubMenu kFaceSubMenus[kFaceSubMenuCount] = {
    {9, {Param(15010100, 0), Param(15010110, 1), Param(15010120, 2), Param(15010130, 3), Gauge(15010140, 7),
         Gauge(15010150, 8), Gauge(15010160, 9), Gauge(15010170, 10), Gauge(15010180, 11)}},
    {4, {Gauge(15010190, 13), Gauge(15010200, 56), List(15010210, CommandKind::kHairList), Colour(15010220, 86)}},
    {8, {Gauge(16010100, 0), Gauge(16010110, 1), Gauge(16010120, 2), Gauge(16010130, 3), Gauge(16010140, 4),
         Gauge(16010150, 5), Gauge(16010160, 6), Gauge(16010170, 14)}},
    {8, {Gauge(16010180, 51), Gauge(16010190, 52), Gauge(16010200, 53), Gauge(16010210, 54), Gauge(16010220, 55),
         Gauge(16010230, 75), Gauge(16010240, 80), Gauge(16010250, 81)}},
    {7, {List(17010100, CommandKind::kEyebrowList), Gauge(17010110, 17), Gauge(17010140, 20), Gauge(17010150, 21),
         Gauge(17010160, 22), Gauge(17010170, 23), Colour(17010180, 24)}},
    {7, {Gauge(17010120, 15), Gauge(17010130, 16), Gauge(18010100, 27), Gauge(18010110, 28), Gauge(18010120, 29),
         Gauge(18010130, 30), Colour(18010140, 31)}},
    {6, {Gauge(18010150, 34), Gauge(18010160, 35), Gauge(18010170, 36), Gauge(18010180, 37), Gauge(18010190, 38),
         Gauge(18010200, 39)}},
    {7, {Gauge(19010100, 12), Gauge(19010110, 18), Gauge(19010120, 19), Gauge(19010130, 40), Gauge(19010140, 41),
         Gauge(19010150, 45), Gauge(19010160, 44)}},
    {5, {Gauge(19010170, 42), Gauge(19010180, 43), Gauge(19010190, 47), Gauge(19010200, 48), Gauge(19010210, 49)}},
    {8, {Gauge(20010100, 57), Gauge(20010110, 61), Gauge(20010120, 65), Gauge(20010130, 59), Gauge(20010140, 60),
         Gauge(20010150, 62), Gauge(20010160, 70), Gauge(20010170, 71)}},
    {6, {Gauge(21010100, 58), Gauge(21010110, 64), Gauge(21010120, 63), Gauge(21010130, 66), Gauge(21010140, 67),
         Gauge(21010150, 68)}},
    {7, {Gauge(22010100, 72), Gauge(22010110, 73), Gauge(22010120, 74), Gauge(22010130, 76), Gauge(22010140, 77),
         Gauge(22010150, 78), Gauge(22010160, 82)}},
    {2, {List(13010160, CommandKind::kWhiskerList), Colour(13010170, 83)}},
    {7, {List(24010100, CommandKind::kTattooList), Colour(24010110, 89), Gauge(24010120, 92), Tattoo(24010130, 0),
         Tattoo(24010140, 1), Tattoo(24010150, 2), Tattoo(24010160, 3)}},
};

// Entry i opens sub-menu i + 1. The creators take a method without arguments, which is why there
// is a method for each number instead of one method with a parameter.
constexpr JobMaker kFaceSubMenuMakers[kFaceSubMenuCount] = {
    &FeCharaMakingCmdList::MakeFaceSubMenuJob1,  &FeCharaMakingCmdList::MakeFaceSubMenuJob2,
    &FeCharaMakingCmdList::MakeFaceSubMenuJob3,  &FeCharaMakingCmdList::MakeFaceSubMenuJob4,
    &FeCharaMakingCmdList::MakeFaceSubMenuJob5,  &FeCharaMakingCmdList::MakeFaceSubMenuJob6,
    &FeCharaMakingCmdList::MakeFaceSubMenuJob7,  &FeCharaMakingCmdList::MakeFaceSubMenuJob8,
    &FeCharaMakingCmdList::MakeFaceSubMenuJob9,  &FeCharaMakingCmdList::MakeFaceSubMenuJob10,
    &FeCharaMakingCmdList::MakeFaceSubMenuJob11, &FeCharaMakingCmdList::MakeFaceSubMenuJob12,
    &FeCharaMakingCmdList::MakeFaceSubMenuJob13, &FeCharaMakingCmdList::MakeFaceSubMenuJob14,
};
// Sub-menu 13 (whiskers) is offered only while the sex is 0.
constexpr zk_int32 kSexZeroSubMenu = 13;

// The method is called when the creator runs, not here. The creator keeps the plain pointer to the
// list, so the list must outlive each menu built from it.
CreatorPointer MakerCreator(FeCharaMakingCmdList* list, JobMaker maker) {
    return MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG0<FeCharaMakingCmdList, JobPointer>{maker, list});
}

// The same for a method that returns nothing and is wanted for its effect alone, such as taking or
// restoring the snapshot.
CreatorPointer CallCreator(FeCharaMakingCmdList* list, void (FeCharaMakingCmdList::*member)()) {
    return MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG0<FeCharaMakingCmdList, void>{member, list});
}

// Makes a job rather than a creator, so the call can stand as a step in a sequence and happens
// when that step is run, not while the menu is being built.
JobPointer CallJob(FeCharaMakingCmdList* list, void (FeCharaMakingCmdList::*member)()) {
    return MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<FeCharaMakingCmdList, void>{member, list});
}

// Id is the enum type of the edited value, and it decides which MakeGaugeJob overload is bound.
// The id and text id are stored in the creator until the command runs.
template <class Id>
CreatorPointer GaugeCreator(FeCharaMakingCmdList* list, Id id, zk_int32 textId) {
    typedef JobPointer (FeCharaMakingCmdList::*Maker)(Id, zk_int32);
    // Naming the exact signature picks one of the three MakeGaugeJob overloads. Without it the
    // address of the name would be ambiguous.
    const Maker maker = &FeCharaMakingCmdList::MakeGaugeJob;
    return MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG2<FeCharaMakingCmdList, JobPointer, Id, zk_int32>{maker, list, id, textId});
}

CreatorPointer ColourCreator(FeCharaMakingCmdList* list, zk_int32 control) {
    return MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG1<FeCharaMakingCmdList, JobPointer, FG_CTRL_ID>{
        &FeCharaMakingCmdList::MakeColorJob, list, static_cast<FG_CTRL_ID>(control)});
}

// Turns a table row into the creator its command holds. The cast to the right enum matters because
// the same number occurs in all three spaces: 0 is used by Param at 15010100, Gauge at 16010100
// and Tattoo at 24010130, and only the type tells FeCharaMakingEditIndex::Of which one is meant.
CreatorPointer CreatorOf(FeCharaMakingCmdList* list, const MenuCommand& command) {
    switch (command.kind) {
        case CommandKind::kParamGauge: return GaugeCreator(list, static_cast<FG_CTRL_PARAM_ID>(command.argument), command.label);
        case CommandKind::kCtrlGauge: return GaugeCreator(list, static_cast<FG_CTRL_ID>(command.argument), command.label);
        case CommandKind::kTattooGauge: return GaugeCreator(list, static_cast<TatooParamEnum>(command.argument), command.label);
        case CommandKind::kColour: return ColourCreator(list, command.argument);
        case CommandKind::kHairList: return MakerCreator(list, &FeCharaMakingCmdList::MakeHairListJob);
        case CommandKind::kEyebrowList: return MakerCreator(list, &FeCharaMakingCmdList::MakeEyebrowListJob);
        case CommandKind::kWhiskerList: return MakerCreator(list, &FeCharaMakingCmdList::MakeWhiskerListJob);
        case CommandKind::kTattooList: return MakerCreator(list, &FeCharaMakingCmdList::MakeTattooListJob);
        case CommandKind::kRacePresetList: return MakerCreator(list, &FeCharaMakingCmdList::MakeRacePresetListJob);
        case CommandKind::kMontage: return MakerCreator(list, &FeCharaMakingCmdList::MakeMontageJob);
    }
    // Reached only by a kind outside the enumerators. The switch has no default, so a compiler
    // that checks enum switches can report a new kind left without a case.
    return CreatorPointer();
}

// The last command's help: the label's help text (label + 10000), or none for a blank id.
void SetLastHelp(FrontendEx::FexCommandSelectSetup& setup, const FeTextId& help) {
    FrontendEx::FexCommandSelectSettings& settings = setup.GetSettings();
    // With no command there is no last one, and the index below would be -1.
    if (settings.GetCommandCount() == 0) return;
    FrontendEx::FexCommandSelectCommand& command = *settings.commands[settings.GetCommandCount() - 1];
    command.help[0] = help;
    // The second help entry is reset too, so the first is the only help text set here.
    command.help[1] = FeTextId();
}

// Adds a command and its help in one step. Label 11010100 gets help text 11020100, so a new label
// needs its help text under the id 10000 higher. The help has to be set before another command is
// added, since SetLastHelp works on the last one.
void AddLabelled(FrontendEx::FexCommandSelectSetup& setup, zk_int32 label, const CreatorPointer& creator) {
    setup.AddCommandById(label, creator);
    SetLastHelp(setup, FeTextId{kTextCategory, label + kHelpOffset});
}

// Adds the first count rows of a table in order. sexZero is the caller's answer to whether the sex
// is 0 now; nothing is looked up again after the menu is built.
void AddTable(FrontendEx::FexCommandSelectSetup& setup, FeCharaMakingCmdList* list, const MenuCommand* commands,
              zk_int32 count, bool sexZero) {
    for (zk_int32 i = 0; i < count; ++i) {
        AddLabelled(setup, commands[i].label, CreatorOf(list, commands[i]));
        // SetVisible follows its own AddLabelled directly because it applies to the command just
        // added. The row is added and then hidden, not left out of the setup.
        if (commands[i].sexZeroOnly != 0 && !sexZero) setup.SetVisible(0);
    }
}

// The equipment display's icon help on button 0x4000 (no display: no command).
FrontendEx::FexKeyGuideEntry IconHelpCommand(FeCharaMakingWarehouse* warehouse) {
    FrontendEx::FexKeyGuideEntry entry;
    // Without a warehouse or a display the entry goes back as constructed, and AddExtra then skips
    // it.
    FeGroupCharaMakingEquipDisplay* display = warehouse != nullptr ? warehouse->GetGroupBlock().equipDisplay : nullptr;
    if (display == nullptr) return entry;
    entry.action = MakeCommandExecFunctor(
        FeMemberFunctor<FeGroupCharaMakingEquipDisplay, void>{display, &FeGroupCharaMakingEquipDisplay::OpenIconHelp});
    // Bound as a predicate, so whether the help can be opened is asked of the display later and
    // not fixed while the menu is built.
    entry.enabled = MakeCommandPredicate(FeConstMemberFunctor<FeGroupCharaMakingEquipDisplay, bool>{
        display, &FeGroupCharaMakingEquipDisplay::CanOpenIconHelp});
    // The key is set last and only with an action in place, because a null key is the sign
    // AddExtra reads as no command.
    if (entry.action) entry.key = FrontendEx::FexKeyGuideKey::At(kIconHelpKey);
    return entry;
}

// Wraps the single entry in a list, the form AddKeyGuideEntries takes. An entry without a key adds
// nothing, so callers can pass the result of IconHelpCommand unchecked.
void AddExtra(FrontendEx::FexCommandSelectSetup& setup, const FrontendEx::FexKeyGuideEntry& entry) {
    if (entry.key == nullptr) return;
    FrontendEx::FexCommandList list;
    list.Add(entry);
    setup.AddKeyGuideEntries(list);
}

}  // namespace FeCharaMakingCmdListMenusDetail


// ---- Dialog builders

FrontendEx::FexCommandSelectSetup FeCharaMakingCmdList::BeginCommandDialog(zk_int32 layoutKind) {
    using namespace FeCharaMakingCmdListMenusDetail;
    // Without a warehouse both the host and the layout are null, and the setup is still made with
    // them.
    FrontendEx::FexMenuWindow* host = m_warehouse != nullptr ? m_warehouse->GetDialogHost() : nullptr;
    FrontendEx::FexLayoutResourceProxy* layout = m_warehouse != nullptr ? m_warehouse->GetLayoutProxy() : nullptr;
    FrontendEx::FexCommandSelectSetup setup(host, FrontendEx::FexMenuMode());
    // Kinds 2 and 6 share the list source, which is not told the kind, so they differ in nothing
    // here. Any other kind goes to the grid source, which receives it.
    const bool list = layoutKind == 2 || layoutKind == 6;
    ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectResourceProxy> source;
    if (list)
        source = FeNewDynamic<FeCharaMakingListLayoutSource>(layout);
    else
        source = FeNewDynamic<FeCharaMakingGridLayoutSource>(layout, layoutKind);
    setup.GetSettings().initialCursor = -1;
    setup.SetResourceProxy(source);
    setup.SetTextCategory(kTextCategory);
    // A default that callers may replace afterwards. The base menu does; the body, appearance and
    // face menus and the face sub-menus keep it.
    setup.SetTitleById(kDefaultTitle);
    // Set before the setup is returned, so a caller wanting another style has to assign it after
    // this call.
    if (list) setup.GetSettings().decideStyle = kRunModeStay;
    return setup;
}

// A command dialog that can be undone. Choices reach the preview as soon as they are set, so
// cancelling has to put the old values back: Snapshot is bound to opening and RestoreSnapshot to
// cancelling. Deciding gets no step here, which leaves the new values in place. The list has one
// set of saved fields, so property dialogs are not meant to be nested.
FrontendEx::FexCommandSelectSetup FeCharaMakingCmdList::BeginPropertyDialog(zk_int32 layoutKind) {
    using namespace FeCharaMakingCmdListMenusDetail;
    FrontendEx::FexCommandSelectSetup setup = BeginCommandDialog(layoutKind);
    setup.GetSettings().openCreator = CallCreator(this, &FeCharaMakingCmdList::Snapshot);
    setup.GetSettings().cancelCreator = CallCreator(this, &FeCharaMakingCmdList::RestoreSnapshot);
    return setup;
}

// ---- Tab menus

ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeCharaMakingCmdList::MakeBaseMenuDialog() {
    using namespace FeCharaMakingCmdListMenusDetail;
    FrontendEx::FexCommandSelectSetup setup = BeginCommandDialog(kListKind);
    setup.SetTitleById(11030100);
    // Has to come after BeginCommandDialog, which has just set the staying style for this list
    // layout.
    setup.GetSettings().decideStyle = kRunModeClose;
    AddLabelled(setup, 11010100, MakerCreator(this, &FeCharaMakingCmdList::MakeClassListJob));
    // A disabled row that shows the current class name under the class command. It is added by
    // text, not by id, and the text is what SetClassName last stored, empty before the first call.
    setup.AddCommand(m_className, MakerCreator(this, &FeCharaMakingCmdList::MakeClassListJob)).SetEnabled(0);
    // The name row has no label id to derive a help id from, so its help is set blank. The call
    // must stay directly behind the AddCommand it belongs to.
    SetLastHelp(setup, FeTextId());
    AddLabelled(setup, 11010110, MakerCreator(this, &FeCharaMakingCmdList::MakeGiftListJob));
    // The same arrangement for the gift: an active row above, and this disabled one showing its
    // name.
    setup.AddCommand(m_giftName, MakerCreator(this, &FeCharaMakingCmdList::MakeGiftListJob)).SetEnabled(0);
    SetLastHelp(setup, FeTextId());
    AddLabelled(setup, 11010120, MakerCreator(this, &FeCharaMakingCmdList::MakeResetJob));
    AddLabelled(setup, 11010130, MakerCreator(this, &FeCharaMakingCmdList::MakeFinishJob));
    AddExtra(setup, IconHelpCommand(m_warehouse));
    return setup.Build();
}

ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeBaseMenuJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    // The dialog pointer is of another type, so the job is taken through Get. The temporary
    // holding it lives to the end of the statement, by which time menu holds its own reference.
    const JobPointer menu(MakeBaseMenuDialog().Get());
    // Leaving here means no sequence is made, so the equipment display is not opened without a
    // menu to follow.
    if (!menu) return JobPointer();
    // The display opens when the sequence starts and closes in the step behind the menu. Both are
    // jobs, so building the menu does not touch the display.
    return JobPointer(FeJobSequence::Sequence(CallJob(this, &FeCharaMakingCmdList::OpenEquipDisplay), menu,
                                              CallJob(this, &FeCharaMakingCmdList::CloseEquipDisplay))
                          .Get());
}

// Needs no opening or closing step, unlike the other three tab menus. The one list that changes
// the view, the body variants, hides the equipment itself.
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeBodyMenuJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    FrontendEx::FexCommandSelectSetup setup = BeginCommandDialog(kListKind);
    AddLabelled(setup, 12010100, MakerCreator(this, &FeCharaMakingCmdList::MakeSexListJob));
    AddLabelled(setup, 12010110, MakerCreator(this, &FeCharaMakingCmdList::MakeBodyScaleListJob));
    AddLabelled(setup, 12010120, MakerCreator(this, &FeCharaMakingCmdList::MakeBodyVariantListJob));
    return JobPointer(setup.Build().Get());
}

ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeCharaMakingCmdList::MakeAppearanceMenuDialog() {
    using namespace FeCharaMakingCmdListMenusDetail;
    FrontendEx::FexCommandSelectSetup setup = BeginCommandDialog(kListKind);
    // Without a preview the sex counts as 0, so the whisker rows are shown. The sex is read once
    // per build, so a change shows in the next menu built, not in one already open.
    const bool sexZero = m_preview == nullptr || m_preview->GetSex() == 0;
    AddTable(setup, this, kAppearanceMenu, static_cast<zk_int32>(std::size(kAppearanceMenu)), sexZero);
    return setup.Build();
}

ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeAppearanceMenuJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    const JobPointer menu(MakeAppearanceMenuDialog().Get());
    if (!menu) return JobPointer();
    // Entering and leaving face editing frame the menu. Returning above when there is no menu
    // keeps the entering step from being run on its own.
    return JobPointer(FeJobSequence::Sequence(MakeEnterFaceEditJob(), menu, MakeLeaveFaceEditJob()).Get());
}

ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeCharaMakingCmdList::MakeFaceMenuDialog() {
    using namespace FeCharaMakingCmdListMenusDetail;
    FrontendEx::FexCommandSelectSetup setup = BeginCommandDialog(kListKind);
    const bool sexZero = m_preview == nullptr || m_preview->GetSex() == 0;
    for (zk_int32 i = 0; i < kFaceSubMenuCount; ++i) {
        // Labels rise by 10 from 14010100: i = 0 gives sub-menu 1, and i = 12 gives 14010220 for
        // sub-menu 13, with help text 14020220.
        AddLabelled(setup, 14010100 + 10 * i, MakerCreator(this, kFaceSubMenuMakers[i]));
        // i counts from 0 while kSexZeroSubMenu counts from 1, hence the + 1. Hiding this one row
        // removes the whole whisker sub-menu, as its own rows carry no sex flag.
        if (i + 1 == kSexZeroSubMenu && !sexZero) setup.SetVisible(0);
    }
    return setup.Build();
}

ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceMenuJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    const JobPointer menu(MakeFaceMenuDialog().Get());
    if (!menu) return JobPointer();
    // The same frame as the appearance menu. A sub-menu opened from here has no such steps of its
    // own and relies on the ones around this menu.
    return JobPointer(FeJobSequence::Sequence(MakeEnterFaceEditJob(), menu, MakeLeaveFaceEditJob()).Get());
}

// ---- Face sub-menus

namespace FeCharaMakingCmdListMenusDetail {
// Builds one sub-menu from its table entry. The number runs from 1 to 14 and is used as an index
// without a check; the fourteen methods below pass it as a constant.
JobPointer MakeFaceSubMenu(FeCharaMakingCmdList* list, zk_int32 number) {
    FrontendEx::FexCommandSelectSetup setup = list->BeginCommandDialog(kListKind);
    const FaceSubMenu& menu = kFaceSubMenus[number - 1];
    // Passing true is enough whatever the sex, since none of these rows is flagged. The choice by
    // sex was already made in the face menu.
    AddTable(setup, list, menu.commands, menu.count, true);
    return JobPointer(setup.Build().Get());
}
}  // namespace FeCharaMakingCmdListMenusDetail

// This and the next thirteen methods exist to give kFaceSubMenuMakers an argument-free entry for
// each sub-menu. The number passed must agree with the method's place in that table.
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob1() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 1);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob2() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 2);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob3() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 3);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob4() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 4);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob5() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 5);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob6() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 6);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob7() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 7);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob8() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 8);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob9() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 9);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob10() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 10);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob11() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 11);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob12() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 12);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob13() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 13);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFaceSubMenuJob14() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeFaceSubMenu(this, 14);
}

// ---- Property lists

namespace FeCharaMakingCmdListMenusDetail {
// Builds the property's list exactly as Describe gives it. The class and gift lists go through
// MakeClassOrGiftList instead, because they change the description first.
JobPointer MakeList(FeCharaMakingCmdList* cmdList, FeCharaMakingCmdList::PROPERTY_ID property) {
    return FeCharaMakingPropertyList::Describe(cmdList, property).Build();
}

// The class and gift lists: the list open flag while they are shown, the icon help beside them.
JobPointer MakeClassOrGiftList(FeCharaMakingCmdList* cmdList, FeCharaMakingCmdList::PROPERTY_ID property) {
    FeCharaMakingPropertyList list = FeCharaMakingPropertyList::Describe(cmdList, property);
    // Has to be set before Build, which works from this description. Without an equipment display
    // the entry has no key.
    list.extraCommand = IconHelpCommand(cmdList->GetWarehouse());
    // Called directly, not queued, so the flag is already up while Build runs. Taking it down is
    // queued behind the list.
    cmdList->BeginClassOrGiftList();
    const JobPointer job = list.Build();
    if (!job) return JobPointer();
    return JobPointer(FeJobSequence::Sequence(job, CallJob(cmdList, &FeCharaMakingCmdList::EndClassOrGiftList)).Get());
}
}  // namespace FeCharaMakingCmdListMenusDetail

ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeClassListJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeClassOrGiftList(this, kClass);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeGiftListJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeClassOrGiftList(this, kGift);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeSexListJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeList(this, kSex);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeBodyScaleListJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeList(this, kBodyScale);
}

// The equipment is hidden as the first step of the sequence, ahead of the list, so that the body
// is in view while variants are chosen. If there is no list, nothing is hidden.
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeBodyVariantListJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    const JobPointer list = MakeList(this, kBodyVariant);
    if (!list) return JobPointer();
    return JobPointer(FeJobSequence::Sequence(CallJob(this, &FeCharaMakingCmdList::HideEquipment), list).Get());
}

ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeRacePresetListJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeList(this, kRacePreset);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeHairListJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeList(this, kHairStyle);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeEyebrowListJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeList(this, kEyebrowStyle);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeWhiskerListJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeList(this, kWhiskerStyle);
}
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeTattooListJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    return MakeList(this, kTattoo);
}

// ---- Page jobs

ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeGaugeJobAt(zk_int32 editIndex, zk_int32 textId) {
    using namespace FeCharaMakingCmdListMenusDetail;
    if (m_warehouse == nullptr) return JobPointer();
    FeGroupCharaMakingHorizontalGauge* gauge = m_warehouse->GetGroupBlock().gauge;
    if (gauge == nullptr) return JobPointer();
    // Three consecutive texts and the value to edit. The row labelled 15010140 passes texts
    // 15010140, 15010141 and 15010142 with the edit index of control 7.
    gauge->SetUp(FeTextId{kTextCategory, textId}.GetText(), FeTextId{kTextCategory, textId + 1}.GetText(),
                 FeTextId{kTextCategory, textId + 2}.GetText(), editIndex);
    return JobPointer(FeNewDynamic<FrontendEx::FexGroupExecJob>(m_warehouse->GetDialogHost(), gauge).Get());
}

// Works like the gauge job, on the shared palette group, so the same rule holds: call it when the
// page is about to open, not ahead of time.
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeColorJob(FG_CTRL_ID id) {
    using namespace FeCharaMakingCmdListMenusDetail;
    if (m_warehouse == nullptr) return JobPointer();
    FeGroupCharaMakingPalette* palette = m_warehouse->GetGroupBlock().palette;
    if (palette == nullptr) return JobPointer();
    // The id is converted once and the neighbours are counted in edit indices. This relies on the
    // three controls of a colour lying next to each other there, so an id passed in must be the
    // first of its three.
    const zk_int32 first = FeCharaMakingEditIndex::Of(id);
    palette->SetUp(u"", first, first + 1, first + 2);
    return JobPointer(FeNewDynamic<FrontendEx::FexGroupExecJob>(m_warehouse->GetDialogHost(), palette).Get());
}

// The montage group is run as it stands, with nothing to set up first. As with the gauge and
// palette, no warehouse or no group gives an empty job.
ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeMontageJob() {
    using namespace FeCharaMakingCmdListMenusDetail;
    if (m_warehouse == nullptr) return JobPointer();
    FeGroupCharaMakingMontage* montage = m_warehouse->GetGroupBlock().montage;
    if (montage == nullptr) return JobPointer();
    return JobPointer(FeNewDynamic<FrontendEx::FexGroupExecJob>(m_warehouse->GetDialogHost(), montage).Get());
}
