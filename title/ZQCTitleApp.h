// The title application object: what the engine calls of the title at start-up, the title's shared
// state that the page actions, the lists and the globe use (the Back history, the link table, the
// page positions, the options, the find sites and the list ids, the shared site icons), the user
// table that keeps each user's progress between runs, and the 3D module the title owns.
#pragma once

#include "engine/ZQCKeyedPointTable.h"
#include "engine/ZQCOptionSet.h"
#include "engine/ZQCPageHistory.h"
#include "engine/ZQCPageLocation.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCColour.h"
#include "foundation/ZQCDbfRecord.h"
#include "foundation/ZQCDbfTable.h"
#include "foundation/ZQCString.h"
#include "graphics/ZQCStyle.h"
#include "title/ZQC3DModule.h"
#include "title/TitleListHandlers.h"
#include "title/ZQCFindSite.h"
#include "title/ZQCAmbientSound.h"

#include <array>
#include <memory>
#include <vector>

class ZQCBinding;
class ZQCBitmap;
class ZQCVariable;

// The history's host: the title answers it from the engine's open pages.
class ZQCTitleApp : public ZQCTitleAppBase, private ZQCPageHistoryHost {
public:
    // Makes the sprite collection the title data block fills and applies the character tables of
    // the language chosen at start-up (SelectLanguage runs before the title is made).
    ZQCTitleApp();
    // Writes the options' states to section "Toggles" and the current user's record, then removes
    // the subscriptions and gives back the site icons still held.
    ~ZQCTitleApp() override;

    // Reads the "fadesound" setting, subscribes the history to the end of every page change
    // (after OPENPAGE, CHANGEPAGE, Link and AppendPage, and after on_close) and opens the user
    // table, creating it when it is missing. Always true: a user table that cannot be had leaves
    // its status non-zero.
    ZQCBool Initialise() override;
    // Reads the title data block: the two part offsets, the option list (whose states then come
    // from the settings file, and whose options 15 to 17 choose the palette), the style table, the
    // find sites, the link table at its offset, and at the second part the page positions, the
    // ambient sound table, the sprite collection, the two list ids and the progress variable ids.
    // False when the block does not read whole: its offsets, the option list, the style table
    // (which is then dropped, as when it cannot be made), or a second part that does not read or
    // lies past what the reader can address. A find-site list that does not read keeps the sites
    // read before it, and a link table that does not read is left empty.
    ZQCBool LoadFromStore(ZQCBinaryReader& reader) override;
    ZQCStyleTable* GetStyleTable() override { return m_StyleTable.get(); }
    // The start page becomes the history's first location, so that Back returns to it.
    void FirstPageShown() override;
    // A page change ended: the history records it.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;

    using ZQCTitleAppBase::CaptureLocation;
    ZQCPageHistory* GetHistory() override { return &m_History; }
    // Null when the block held no readable link table.
    ZQCLinkTargetTable* LoadTitleList() override { return m_LinkTable.IsLoaded() ? &m_LinkTable : nullptr; }
    const ZQCKeyedPointTable* GetPositionTable() override { return &m_PagePositions; }
    ZQCOptionSet* GetOptions() override { return &m_Options; }
    void SetCurrentSiteName(const ZQCStringRef& name) override { m_CurrentSiteName = name; }
    const ZQCString& GetCurrentSiteName() const { return m_CurrentSiteName; }

    // The program's title, string 1200, read afresh into the title's own text on every call;
    // empty when the string table lacks it.
    const ZQCString& GetProgramTitle();

    ZQC3DModule& Get3DModule() { return m_3DModule; }
    ZQCBool IsFadeSoundOn() const { return m_FadeSound; }

    // The find sites and the lists that name them.
    const ZQCFindSiteList& GetFindSites() const { return m_FindSites; }
    // The find site m_CurrentSiteName names (letter case ignored); null when it is empty or names
    // none.
    ZQCFindSite* GetCurrentEntry() const;
    // An item of the site list makes find site n current (none when there is no site n) and the
    // entry number 0; an item of the entry list makes no site current and the entry number n; any
    // other list changes nothing.
    void SetEntryById(const std::int32_t& listId, std::int32_t n);
    std::int32_t GetCurrentEntryNumber() const { return m_CurrentEntry; }
    void SetCurrentEntryNumber(std::int32_t entry) { m_CurrentEntry = entry; }
    std::int32_t GetSiteListId() const { return m_SiteListId; }
    std::int32_t GetEntryListId() const { return m_EntryListId; }
    // The items last followed in an index list and chosen in a video list; -1 for none.
    std::int32_t GetLastIndexItem() const { return m_LastIndexItem; }
    void SetLastIndexItem(std::int32_t item) { m_LastIndexItem = item; }
    std::int32_t GetLastVideoItem() const { return m_LastVideoItem; }
    void SetLastVideoItem(std::int32_t item) { m_LastVideoItem = item; }
    // The selection a list of hotspots remembers across its pages; 0 at first.
    std::int32_t GetListSelection() const { return m_ListSelection; }
    void SetListSelection(std::int32_t selection) { m_ListSelection = selection; }
    void SetTourPanel(ZQCTourPanelBase* panel) { m_ActiveTourPanel = panel; }
    ZQCTourPanelBase* GetTourPanel() const { return m_ActiveTourPanel; }

    // The site icons' pictures, bitmaps 521 and 522, shared by every globe: the first Acquire
    // loads the picture, the last Release deletes it. Any other id gives a null bitmap and changes
    // nothing; a Release of a bitmap that is not the shared one changes nothing.
    ZQCDibBitmap AcquireBitmap(int id);
    void ReleaseBitmap(int id, const ZQCDibBitmap& bitmap);

    // The frame cache: pictures of sprite frames loaded ahead of their showing and kept until
    // uncached. Caching loads every frame of the sprite not cached yet; uncaching lets go the
    // frames of the sprite's own base name (frames of another sprite whose name merely begins
    // with it stay); ClearFrameCache lets all of them go.
    void CacheSpriteFrames(ZQCDisplayObject* sprite) override;
    void UncacheSpriteFrames(ZQCDisplayObject* sprite) override;
    void ClearFrameCache() override;
    std::int32_t GetCachedFrameCount() const { return static_cast<std::int32_t>(m_FrameCache.size()); }

    // The user table (the file "PitData" in the program's directory, one record per user, at most
    // 60) and the progress it keeps in eight global script variables.
    //
    // The Name field's width: the most characters of a user's name the table keeps.
    static constexpr std::int32_t kUserNameLength = 20;
    // Makes the name, cut to the Name field's 20 characters, the current user and loads that
    // user's record into the variables; a name without a record keeps the variables as they are.
    // An empty name does nothing.
    void LogIn(const ZQCStringRef& name);
    // Whether the table holds a record of the name, cut as LogIn cuts it.
    ZQCBool UserExists(const ZQCStringRef& name);
    // Writes the current user's record in place of the one kept: the new record is appended
    // first, and only then is the old one deleted, and the oldest record goes past 60. False, with
    // the old record kept, when there is no user or the append fails.
    ZQCBool SaveUser() override;
    // The status of opening the user table: 0 when it is usable.
    std::int16_t GetUserTableStatus() const { return m_UserTableStatus; }
    const ZQCString& GetUserName() const { return m_UserName; }
    ZQCDbfTable& GetUserTable() { return m_UserTable; }
    // The progress text of the first n elements of a number array ("1" for 1, "7" for 7, "2" for
    // any other value, and for elements the array lacks), ended by a zero byte after n characters;
    // text holds n + 1 bytes.
    static void EncodeProgress(char* text, const ZQCVariable* variable, std::int32_t n);
    // Elements 1 to n of the array from the first n characters of the text ("1" gives 1, "7" gives
    // 7, any other character 2); elements the array lacks are left out.
    static void DecodeProgress(const char* text, ZQCVariable* variable, std::int32_t n);
    // The name ids of the progress variables, in the order EDM, TRI, HET, HER, DIL, TYR, SET and
    // the completion array; -1 until the title data block names them.
    static constexpr int kProgressVariableCount = 8;
    const std::array<std::int32_t, kProgressVariableCount>& GetProgressVariableIds() const { return m_ProgressVariableIds; }
    // The ambient sound controller, whose page table the title data block holds.
    ZQCAmbientSound& GetAmbientSound() { return m_AmbientSound; }
    ZQCAmbientSoundControl* GetTitleAmbientController() override { return &m_AmbientSound; }

private:
    // The history's host.
    std::int32_t GetChildCloseDepth() override;
    ZQCBool IsHistorySuspended() override { return m_LinkInProgress; }
    ZQCEventObject* GetCurrentPage() override;
    ZQCBool IsPageOpen(ZQCEventObject* page) override;
    ZQCEventObject* GetFirstOpenPage() override;
    ZQCEventObject* GetLastOpenPage() override;
    ZQCTypeId GetPageKind(ZQCEventObject* page) override;
    std::int32_t GetTemplateId(ZQCEventObject* page) override;
    const ZQCPageLocation* CaptureLocation() override { return ZQCTitleAppBase::CaptureLocation(nullptr); }
    ZQCBool JumpTo(const ZQCPageLocation& target, std::int32_t index) override;
    // The first history button of the navigation palette's first panel hears on_enable_request or
    // on_disable_request.
    void NotifyBackButtons(ZQCBool on) override;

    // The palette options 15, 16 and 17 choose at start: 15 and 16 both on toggle all three and
    // choose none.
    void ChoosePaletteByOptions();
    // The second part of the block, read in order; false at the first field that does not read.
    ZQCBool ReadSecondPart(ZQCBinaryReader& reader);
    // The user table's steps.
    void OpenUserTable();
    // Makes the user's record the table's current one and m_UserRecord's contents; false when
    // there is none or the table cannot be searched.
    ZQCBool FindUser(const ZQCString& name);
    // The global script variable of progress variable k (0 to 7); null when there is none.
    ZQCVariable* ProgressVariable(int k) const;

    ZQC3DModule m_3DModule;
    std::unique_ptr<ZQCStyleTable> m_StyleTable;
    ZQCString m_ProgramTitle;
    ZQCBool m_FadeSound { true };
    std::int32_t m_LinkTableOffset { 0 };
    std::int32_t m_SecondPartOffset { 0 };
    // Reads m_FadeSound at every fade, so it comes after it.
    ZQCAmbientSound m_AmbientSound { m_FadeSound };
    ZQCLinkTargetTable m_LinkTable;
    ZQCPageHistory m_History;
    ZQCOptionSet m_Options;
    ZQCKeyedPointTable m_PagePositions;
    ZQCString m_CurrentSiteName;
    std::array<ZQCBinding*, 5> m_Bindings {};

    // The find sites and the lists.
    ZQCFindSiteList m_FindSites;
    std::int32_t m_LastIndexItem { -1 };
    std::int32_t m_LastVideoItem { -1 };
    std::int32_t m_ListSelection { 0 };
    std::int32_t m_CurrentEntry { 0 };
    std::int32_t m_SiteListId { -1 };
    std::int32_t m_EntryListId { -1 };

    // The shared site icons.
    struct SharedBitmap {
        ZQCDibBitmap bitmap;
        std::int32_t references { 0 };
    };
    SharedBitmap* FindSharedBitmap(int id);
    SharedBitmap m_SiteIconOn;
    SharedBitmap m_SiteIconOff;

    // The user table.
    ZQCDbfTable m_UserTable;
    ZQCDbfRecord m_UserRecord;
    std::int16_t m_UserTableStatus { 0 };
    std::array<std::int32_t, kProgressVariableCount> m_ProgressVariableIds { -1, -1, -1, -1, -1, -1, -1, -1 };
    ZQCString m_UserName;

    // The frame cache; goes before the user table closes, as the members go in reverse.
    std::vector<std::unique_ptr<ZQCBitmap>> m_FrameCache;

    // The list handlers' names, offered to collage records while the title lives.
    zq::TitleListHandlers m_ListHandlers;
};

namespace zq {

// The running engine's title object when it is the title's own; null otherwise.
ZQCTitleApp* RunningTitleApp();

}
