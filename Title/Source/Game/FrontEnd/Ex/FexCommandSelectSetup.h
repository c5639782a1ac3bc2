// How a menu describes a command popup: a value on the menu's stack whose calls chain
// (setup.SetTitleById(12).AddCommandById(1, creator).SetHelp(...).Build()). Commands added take the
// current help pair; the operations on "the last command" act on the most recently added one and
// do nothing before the first. Build copies the settings into the popup's job, leaving out the
// commands that are not visible, and gives every command the help (0, 19999) when none has any.
//
// Contract: main thread only; commands are made on the front end's dynamic heap (none while it does
// not exist). A 257th command panics "out of memory.". O(commands) for Build, O(1) otherwise.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSettings.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"

namespace FrontendEx {

class FexMenuWindow;
class FexCommandSelectJob;

// A caption with a look for AddStyledCommand.
struct FexStyledCommandCaption {
    const zk_wchar* text = nullptr;
    zk_uint8 encoding = 1;
    zk_int32 styleLabel = FexCommandSelectCommand::kDefaultStyleLabel;
    zk_uint32 styleChild = FexCommandSelectCommand::kDefaultStyleChild;
};

class FexCommandSelectSetup {
public:
    typedef ZKUT::ZKReferencePointer<FeJobCreator> Creator;

    FexCommandSelectSetup(FexMenuWindow* host, const FexMenuMode& mode);

    FexCommandSelectSetup& SetTitle(const zk_wchar* text);
    FexCommandSelectSetup& SetTitleId(const FeTextId& id);
    // The empty text when the text is missing or blank.
    FexCommandSelectSetup& SetTitleById(zk_int32 id);
    FexCommandSelectSetup& NoTitleLabel();
    FexCommandSelectSetup& SetResourceProxy(const ZKUT::ZKReferencePointer<FexCommandSelectResourceProxy>& proxy);
    FexCommandSelectSetup& AddCommand(const zk_wchar* caption, const Creator& creator);
    FexCommandSelectSetup& AddCommandId(const FeTextId& caption, const Creator& creator);
    FexCommandSelectSetup& AddCommandById(zk_int32 id, const Creator& creator);
    FexCommandSelectSetup& AddStyledCommand(const FexStyledCommandCaption& caption, const Creator& creator);
    FexCommandSelectSetup& SetHelp(const FeTextId& left, const FeTextId& right);
    FexCommandSelectSetup& SetHelpLeft(const FeTextId& id);
    FexCommandSelectSetup& SetHelpRight(const FeTextId& id);
    FexCommandSelectSetup& SetHelpRightById(zk_int32 id);
    FexCommandSelectSetup& SetVisible(zk_uint8 visible);
    FexCommandSelectSetup& SetEnabled(zk_uint8 enabled);
    FexCommandSelectSetup& SetIcon(zk_int32 first, zk_int32 second);
    FexCommandSelectSetup& SetSecondText(const zk_wchar* text);
    FexCommandSelectSetup& AddKeyGuideEntries(const FexCommandList& list);
    // The popup's job; empty while the dynamic heap does not exist.
    ZKUT::ZKReferencePointer<FexCommandSelectJob> Build() const;

    // What the calls left; menus set the remaining fields (preview, decide style, creators) here.
    FexCommandSelectSettings& GetSettings() { return m_settings; }
    const FexCommandSelectSettings& GetSettings() const { return m_settings; }
    void SetTextCategory(zk_int32 category) { m_textCategory = category; }

private:
    FexCommandSelectCommand* Last() const;
    FexCommandSelectSetup& Append(const ZKUT::ZKReferencePointer<FexCommandSelectCommand>& command,
                                  const Creator& creator);
    // The text of (text category, id); the empty text when missing or blank.
    const zk_wchar* TextById(zk_int32 id) const;

    zk_int32 m_textCategory = 0;
    FexMenuWindow* m_host;
    FexCommandSelectSettings m_settings;
    FexMenuMode m_mode;
    FeTextId m_help[2];
};

}  // namespace FrontendEx
