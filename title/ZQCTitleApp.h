// The title application object: what the engine calls of the title at start-up, the title's shared
// state that the page actions use (the Back history, the link table, the page positions and the
// options), and the 3D module the title owns.
#pragma once

#include "engine/ZQCKeyedPointTable.h"
#include "engine/ZQCOptionSet.h"
#include "engine/ZQCPageHistory.h"
#include "engine/ZQCPageLocation.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCString.h"
#include "graphics/ZQCStyle.h"
#include "title/ZQC3DModule.h"
#include "title/ZQCAmbientSound.h"

#include <array>
#include <memory>

class ZQCBinding;

// The history's host: the title answers it from the engine's open pages.
class ZQCTitleApp : public ZQCTitleAppBase, private ZQCPageHistoryHost {
public:
    ZQCTitleApp();
    // Removes the subscriptions.
    ~ZQCTitleApp() override;

    // Reads the "fadesound" setting and subscribes the history to the end of every page change:
    // after OPENPAGE, CHANGEPAGE, Link and AppendPage, and after on_close. Always true.
    ZQCBool Initialise() override;
    // Reads the title data block: the two part offsets, the option list (whose states then come
    // from the settings file), the style table, the link table at its offset, and at the second
    // part the page positions and the ambient sound table. False only when the style table cannot
    // be made or read; the table is then dropped. A link, position or ambient sound table that
    // does not read is left empty.
    // FIXME: the find sites, the palette choice of options 15 to 17, the sprite collection, the
    // list ids and the progress variables come with the title's screens.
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

    ZQC3DModule m_3DModule;
    std::unique_ptr<ZQCStyleTable> m_StyleTable;
    ZQCString m_ProgramTitle;
    ZQCBool m_FadeSound { true };
    // Reads m_FadeSound at every fade, so it comes after it.
    ZQCAmbientSound m_AmbientSound { m_FadeSound };
    ZQCLinkTargetTable m_LinkTable;
    ZQCPageHistory m_History;
    ZQCOptionSet m_Options;
    ZQCKeyedPointTable m_PagePositions;
    ZQCString m_CurrentSiteName;
    std::array<ZQCBinding*, 5> m_Bindings {};
};
