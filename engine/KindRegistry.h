// The five registries of kinds the engine makes by id (actions, display objects, panels, pages
// and media resources), and the few answers the higher floors install for the engine's own use.
// The engine knows only the family bases: each floor registers the kinds it builds at start-up,
// and an id nobody registered makes nothing.
#pragma once

#include "engine/TypeRegistry.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

class ZQCAction;
class ZQCDisplayObject;
class ZQCEventObject;
class ZQCMedia;
class ZQCPoint;
class ZQCStringRef;

namespace zq {

class PageContentsBase;
class PageWindowBase;
class PanelBase;

// How one action kind is made: fresh, and as a copy of an action of the same kind. Either may
// answer null when memory runs out.
struct ActionKind {
    std::unique_ptr<ZQCAction> (*create)() { nullptr };
    std::unique_ptr<ZQCAction> (*copy)(const ZQCAction& source) { nullptr };
};

// The makers of the other families; each answers a new object owned by the caller, or null when
// memory runs out.
using DisplayObjectMaker = std::unique_ptr<ZQCDisplayObject> (*)();
using PanelMaker = std::unique_ptr<PanelBase> (*)();
using PageMaker = std::unique_ptr<PageWindowBase> (*)();
using PageContentsMaker = std::unique_ptr<PageContentsBase> (*)();
using MediaMaker = std::unique_ptr<ZQCMedia> (*)();

// The actions that carry out the engine's own requests: the page-change and page-open actions
// that go to a page (the quit page) and the option action that applies an option: its command,
// carried out with the option's state.
using PageActionMaker = std::unique_ptr<ZQCAction> (*)(std::int32_t pageId, std::int32_t value);
using OptionActionMaker = std::unique_ptr<ZQCAction> (*)(std::int32_t command, bool on);
// The pop-up windows' opening and closing effects (sound, outline, lift animation): the opener
// plays the effect of the index and makes the window, writing the point the window grows from;
// the closer destroys the window and plays the closing effect back to that point.
using PopupWindowOpener = HWND (*)(const ZQCStringRef& windowName, int x, int y, int width, int height, HWND parent,
    std::int32_t effect, ZQCPoint& point, DWORD style);
using PopupWindowCloser = bool (*)(HWND window, std::int32_t effect, const ZQCPoint& point);
// The action that sends an object's message with a value, as a click on a hotspot does.
using MessageActionMaker = std::unique_ptr<ZQCAction> (*)(std::int32_t messageId, std::int32_t value);
// A wave action of a sound made in code, with its play range, creation value, play count, spare
// flag and owner (none: the template library's folder); the caller owns it. Null when memory runs
// out.
using WaveActionMaker = std::unique_ptr<ZQCAction> (*)(const ZQCStringRef& name, std::int32_t from, std::int32_t to, std::int32_t creationValue,
    std::int32_t playCount, ZQCBool spareFlag, ZQCEventObject* owner);
// Whether a display object keeps the mouse capture while a page opens (its OwnCapture style).
using CaptureOwnershipTest = ZQCBool (*)(const ZQCDisplayObject& object);
// Where a video covers a display object of an open page: the client point of the page window at the
// object's top-left corner (the panel's position plus the object's, below the page's caption).
// False when the page has no panel of that definition id holding an object of that id.
using VideoObjectLocator = ZQCBool (*)(PageWindowBase& page, std::int32_t panelId, std::int32_t objectId, std::int32_t& x,
    std::int32_t& y);
// A panel's page window and the panel's position in it; false when the panel has no window.
using PanelLocator = ZQCBool (*)(PanelBase& panel, HWND& pageWindow, std::int32_t& x, std::int32_t& y);
// Shapes a child window of an open page laid over the panel of that definition id (a video's
// playback window) so that it shows, and takes the mouse, only where none of the page's panels
// after that one lies; nothing when the page has no such panel.
using LaterPanelCutter = void (*)(PageWindowBase& page, std::int32_t panelId, HWND child);
// Makes an empty script procedure (the script language's).
class ProcedureBase;
using ProcedureMaker = std::unique_ptr<ProcedureBase> (*)();
// Reads the template library's script lists: the variables of global scopes 0 and 1, the
// functions of scope 1 and the built-in function table; false when one of them fails.
using LibraryScriptReader = ZQCBool (*)(ZQCBinaryReader& reader);

// One kind of a floor's registration list: the id and what serves it.
template <typename Serves>
struct KindEntry {
    ZQCTypeId id;
    Serves kind;
};

class KindRegistry {
public:
    // Each makes the maker serve the id. False, with nothing changed, for an id outside the
    // family's kinds (1 up to, not including, its last id), a null maker or an id already served:
    // every kind is registered once.
    [[nodiscard]] bool RegisterAction(ZQCTypeId id, ActionKind kind);
    [[nodiscard]] bool RegisterDisplayObject(ZQCTypeId id, DisplayObjectMaker make);
    [[nodiscard]] bool RegisterPanel(ZQCTypeId id, PanelMaker make);
    [[nodiscard]] bool RegisterPage(ZQCTypeId id, PageMaker make);
    [[nodiscard]] bool RegisterMedia(ZQCTypeId id, MediaMaker make);

    // Registers every kind of a floor's list. A kind the registry refuses is a fault of the
    // registering floor and stops the run: every kind of the keyword tables is served once.
    void RegisterActions(std::initializer_list<KindEntry<ActionKind>> kinds);
    void RegisterDisplayObjects(std::initializer_list<KindEntry<DisplayObjectMaker>> kinds);
    void RegisterPanels(std::initializer_list<KindEntry<PanelMaker>> kinds);
    void RegisterPages(std::initializer_list<KindEntry<PageMaker>> kinds);
    void RegisterMedia(std::initializer_list<KindEntry<MediaMaker>> kinds);

    // The kind serving the id; null for a bound, an id outside the family or one nobody
    // registered.
    const ActionKind* FindAction(ZQCTypeId id) const;
    DisplayObjectMaker FindDisplayObject(int id) const;
    PanelMaker FindPanel(ZQCTypeId id) const;
    PageMaker FindPage(ZQCTypeId id) const;
    MediaMaker FindMedia(ZQCTypeId id) const;

    // Installed by the action kinds; null until then, and the engine's request does nothing.
    void SetPageActionMakers(PageActionMaker change, PageActionMaker open);
    PageActionMaker GetPageChangeMaker() const { return m_PageChange; }
    PageActionMaker GetPageOpenMaker() const { return m_PageOpen; }
    // The CLOSEPAGE action that closes a page (the value is kept with it), installed by the action
    // kinds; without it a dialog page closes nothing.
    void SetPageCloseMaker(PageActionMaker close) { m_PageClose = close; }
    PageActionMaker GetPageCloseMaker() const { return m_PageClose; }
    // Installed by the action kinds; without them a pop-up window opens and closes with no effect.
    void SetPopupEffects(PopupWindowOpener open, PopupWindowCloser close)
    {
        m_PopupOpen = open;
        m_PopupClose = close;
    }
    PopupWindowOpener GetPopupOpener() const { return m_PopupOpen; }
    PopupWindowCloser GetPopupCloser() const { return m_PopupClose; }
    void SetOptionActionMaker(OptionActionMaker maker) { m_Option = maker; }
    OptionActionMaker GetOptionActionMaker() const { return m_Option; }
    void SetMessageActionMaker(MessageActionMaker maker) { m_Message = maker; }
    MessageActionMaker GetMessageActionMaker() const { return m_Message; }
    void SetWaveActionMaker(WaveActionMaker maker) { m_Wave = maker; }
    WaveActionMaker GetWaveActionMaker() const { return m_Wave; }
    // Installed by the pages floor: makes the empty contents of a page. Without it no page reads.
    void SetPageContentsMaker(PageContentsMaker maker) { m_PageContents = maker; }
    PageContentsMaker GetPageContentsMaker() const { return m_PageContents; }
    // Installed by the display objects' floor; without it no object keeps the capture.
    void SetCaptureOwnershipTest(CaptureOwnershipTest test) { m_OwnsCapture = test; }
    CaptureOwnershipTest GetCaptureOwnershipTest() const { return m_OwnsCapture; }
    // Installed by the pages floor; without them no video finds the place it plays in.
    void SetVideoLocators(VideoObjectLocator object, PanelLocator panel)
    {
        m_VideoObject = object;
        m_PanelPlace = panel;
    }
    VideoObjectLocator GetVideoObjectLocator() const { return m_VideoObject; }
    PanelLocator GetPanelLocator() const { return m_PanelPlace; }
    // Installed by the pages floor; without it a video shows over the panels after its own.
    void SetLaterPanelCutter(LaterPanelCutter cut) { m_LaterPanelCutter = cut; }
    LaterPanelCutter GetLaterPanelCutter() const { return m_LaterPanelCutter; }
    // Installed by the script language. Without the procedure maker no stored procedure reads;
    // without the reader the template library's script lists must be empty.
    void SetProcedureMaker(ProcedureMaker maker) { m_Procedure = maker; }
    ProcedureMaker GetProcedureMaker() const { return m_Procedure; }
    void SetLibraryScriptReader(LibraryScriptReader reader) { m_LibraryScripts = reader; }
    LibraryScriptReader GetLibraryScriptReader() const { return m_LibraryScripts; }

private:
    // One slot per id below the family's last; slot 0 is the first bound and stays empty.
    std::array<ActionKind, act::LAST_ACT.Get()> m_Actions {};
    std::array<DisplayObjectMaker, obj::LAST_OBJ.Get()> m_Objects {};
    std::array<PanelMaker, panel::LAST_PANEL.Get()> m_Panels {};
    std::array<PageMaker, page::LAST_PAGE.Get()> m_Pages {};
    std::array<MediaMaker, LAST_RES.Get()> m_Media {};
    PageActionMaker m_PageChange { nullptr };
    PageActionMaker m_PageOpen { nullptr };
    PageActionMaker m_PageClose { nullptr };
    PopupWindowOpener m_PopupOpen { nullptr };
    PopupWindowCloser m_PopupClose { nullptr };
    OptionActionMaker m_Option { nullptr };
    MessageActionMaker m_Message { nullptr };
    WaveActionMaker m_Wave { nullptr };
    PageContentsMaker m_PageContents { nullptr };
    CaptureOwnershipTest m_OwnsCapture { nullptr };
    VideoObjectLocator m_VideoObject { nullptr };
    PanelLocator m_PanelPlace { nullptr };
    LaterPanelCutter m_LaterPanelCutter { nullptr };
    ProcedureMaker m_Procedure { nullptr };
    LibraryScriptReader m_LibraryScripts { nullptr };
};

// The running engine floor's registry.
KindRegistry& Kinds();

// The maker of a kind class built by its constructor without arguments; null when memory runs out.
template <class Base, class Kind>
std::unique_ptr<Base> MakeKind()
{
    return MakeNoThrow<Kind>();
}

}
