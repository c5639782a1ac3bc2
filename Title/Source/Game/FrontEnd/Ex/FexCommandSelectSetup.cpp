/*
 * Collects a popup's title, commands and options in one settings object and turns them into a job.
 * The adding calls each get a caption, make a command and end in Append, where the command
 * receives its creator and joins the list. Setters for a single command find it through Last, so
 * their place in the chain decides which command they change. Build filters a copy of the
 * settings, but the copied list still refers to the same command objects.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"

#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"

namespace FrontendEx {

namespace FexCommandSelectSetupDetail {
// Static storage keeps the pointer that TextById hands out valid after it returns.
const zk_wchar kEmptyText[] = {0};
}  // namespace FexCommandSelectSetupDetail

FexCommandSelectSetup::FexCommandSelectSetup(FexMenuWindow* host, const FexMenuMode& mode) : m_host(host) {
    m_mode.mode = mode.mode;
    m_mode.active = mode.active;
    // The host is asked once, here, so a null host leaves furtherCommands null for good unless a
    // menu sets it through GetSettings.
    m_settings.furtherCommands = host != nullptr ? host->GetCommandList() : nullptr;
}

// Returns a borrowed pointer; the list keeps the reference. The zero test comes first because
// count is unsigned and count - 1 would wrap to a huge index.
FexCommandSelectCommand* FexCommandSelectSetup::Last() const {
    const zk_uint32 count = m_settings.commands.size();
    return count > 0 ? m_settings.commands[count - 1].Get() : nullptr;
}

const zk_wchar* FexCommandSelectSetup::TextById(zk_int32 id) const {
    const FeTextId text{m_textCategory, id};
    return text.IsBlank() ? FexCommandSelectSetupDetail::kEmptyText : text.GetText();
}

FexCommandSelectSetup& FexCommandSelectSetup::SetTitle(const zk_wchar* text) {
    m_settings.title = text;
    return *this;
}

FexCommandSelectSetup& FexCommandSelectSetup::SetTitleId(const FeTextId& id) { return SetTitle(id.GetText()); }

FexCommandSelectSetup& FexCommandSelectSetup::SetTitleById(zk_int32 id) { return SetTitle(TextById(id)); }

FexCommandSelectSetup& FexCommandSelectSetup::NoTitleLabel() {
    m_settings.titleLabelMode = 0;
    return *this;
}

FexCommandSelectSetup& FexCommandSelectSetup::SetResourceProxy(
    const ZKUT::ZKReferencePointer<FexCommandSelectResourceProxy>& proxy) {
    m_settings.resource = proxy;
    return *this;
}

FexCommandSelectSetup& FexCommandSelectSetup::Append(const ZKUT::ZKReferencePointer<FexCommandSelectCommand>& command,
                                                     const Creator& creator) {
    // FeNewDynamic can give an empty pointer; the list then stays as it was and the chain goes on.
    if (!command) return *this;
    command->creator = creator;
    // Copies the pair as it stands now. With SetHelp(A, B) called before two adds, both commands
    // start with A and B.
    command->help[0] = m_help[0];
    command->help[1] = m_help[1];
    m_settings.commands.push_back(command);
    return *this;
}

FexCommandSelectSetup& FexCommandSelectSetup::AddCommand(const zk_wchar* caption, const Creator& creator) {
    ZKUT::ZKReferencePointer<FexCommandSelectCommand> command = FeNewDynamic<FexCommandSelectCommand>();
    if (command) command->caption = caption;
    return Append(command, creator);
}

FexCommandSelectSetup& FexCommandSelectSetup::AddCommandId(const FeTextId& caption, const Creator& creator) {
    return AddCommand(caption.GetText(), creator);
}

FexCommandSelectSetup& FexCommandSelectSetup::AddCommandById(zk_int32 id, const Creator& creator) {
    return AddCommand(TextById(id), creator);
}

FexCommandSelectSetup& FexCommandSelectSetup::AddStyledCommand(const FexStyledCommandCaption& caption,
                                                               const Creator& creator) {
    ZKUT::ZKReferencePointer<FexCommandSelectCommand> command = FeNewDynamic<FexCommandSelectCommand>();
    if (command) {
        // With null text the caption stays as the new command had it; the style label and child
        // are still taken over.
        if (caption.text != nullptr) command->styledCaption.assign(caption.text);
        command->styleLabel = caption.styleLabel;
        command->styleChild = caption.styleChild;
    }
    return Append(command, creator);
}

FexCommandSelectSetup& FexCommandSelectSetup::SetHelp(const FeTextId& left, const FeTextId& right) {
    SetHelpLeft(left);
    return SetHelpRight(right);
}

// Writes both the pair for later commands and the last command's own help. After SetHelp(A, B) and
// two adds, SetHelpLeft(C) gives the second command C and B, leaves the first at A and B, and
// makes a third start with C and B.
FexCommandSelectSetup& FexCommandSelectSetup::SetHelpLeft(const FeTextId& id) {
    m_help[0] = id;
    if (FexCommandSelectCommand* last = Last()) last->help[0] = id;
    return *this;
}

FexCommandSelectSetup& FexCommandSelectSetup::SetHelpRight(const FeTextId& id) {
    m_help[1] = id;
    if (FexCommandSelectCommand* last = Last()) last->help[1] = id;
    return *this;
}

FexCommandSelectSetup& FexCommandSelectSetup::SetHelpRightById(zk_int32 id) {
    return SetHelpRight(FeTextId{m_textCategory, id});
}

// Only stores the flag. A command set to 0 stays in the list until Build, so it is still the last
// command for the setters that follow.
FexCommandSelectSetup& FexCommandSelectSetup::SetVisible(zk_uint8 visible) {
    if (FexCommandSelectCommand* last = Last()) last->visible = visible;
    return *this;
}

FexCommandSelectSetup& FexCommandSelectSetup::SetEnabled(zk_uint8 enabled) {
    if (FexCommandSelectCommand* last = Last()) last->enabled = enabled;
    return *this;
}

FexCommandSelectSetup& FexCommandSelectSetup::SetIcon(zk_int32 first, zk_int32 second) {
    if (FexCommandSelectCommand* last = Last()) {
        last->icon[0] = first;
        last->icon[1] = second;
    }
    return *this;
}

FexCommandSelectSetup& FexCommandSelectSetup::SetSecondText(const zk_wchar* text) {
    if (FexCommandSelectCommand* last = Last()) {
        // Null empties the second text instead of reaching assign.
        if (text != nullptr)
            last->secondText.assign(text);
        else
            last->secondText.clear();
    }
    return *this;
}

// Entries are added behind those already there, so repeated calls accumulate.
FexCommandSelectSetup& FexCommandSelectSetup::AddKeyGuideEntries(const FexCommandList& list) {
    for (zk_int32 i = 0; i < list.GetCount(); ++i) m_settings.entries.Add(list.GetEntry(i));
    return *this;
}

ZKUT::ZKReferencePointer<FexCommandSelectJob> FexCommandSelectSetup::Build() const {
    FexCommandSelectSettings settings = m_settings;
    // The copy brings every other setting along; its list is then refilled in the same order with
    // the visible commands. Of three commands with the second hidden, the job gets the first and
    // third. Disabled commands are kept.
    settings.commands.clear();
    for (const ZKUT::ZKReferencePointer<FexCommandSelectCommand>& command : m_settings.commands)
        if (command->visible != 0) settings.commands.push_back(command);
    // Only the filtered list is looked at, so help on a hidden command does not prevent the
    // default below.
    bool anyHelp = false;
    for (const ZKUT::ZKReferencePointer<FexCommandSelectCommand>& command : settings.commands)
        anyHelp = anyHelp || !command->HasBlankHelp();
    if (!anyHelp) {
        for (const ZKUT::ZKReferencePointer<FexCommandSelectCommand>& command : settings.commands) {
            // Written through the shared pointers, so the commands held by this setup carry the
            // default pair afterwards too.
            command->help[0] = FeTextId{0, 19999};
            command->help[1] = FeTextId{0, 0};
        }
    }
    return FeNewDynamic<FexCommandSelectJob>(m_host, settings, m_mode.mode);
}

}  // namespace FrontendEx
