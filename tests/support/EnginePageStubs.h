// Page-side kinds for the engine's own tests, which see only the engine's bases: a panel, a page
// contents and a page window that do nothing beyond what the bases ask, with the ids and the window
// a test sets and counts of the calls a test looks for.
#pragma once

#include "engine/PageBases.h"

namespace zqtest {

// The definition id is whatever the test writes to the field; neither reading from a store nor
// initialising from a definition changes it.
class StubPanel : public zq::PanelBase {
public:
    std::int32_t GetDefinitionId() const override { return m_DefinitionId; }
    // Reading always fails and leaves the reader where it was, so a test makes this panel directly
    // instead of from stored bytes.
    ZQCBool ReadFromStore(ZQCBinaryReader&, zq::PageContentsBase*) override { return false; }
    ZQCBool InitFromDefinition(std::int32_t, zq::PageContentsBase*) override { return true; }
    ZQCBool UpdatePageCloseIfClicked() override
    {
        // Counted so that a test can tell whether, and how often, the engine asked this panel.
        ++m_CloseFlagUpdates;
        return true;
    }
    ZQCDisplayObject* GetCaptureObject() const override { return nullptr; }

    std::int32_t m_DefinitionId { 0 };
    int m_CloseFlagUpdates { 0 };
};

// Loading accepts any page id and only remembers it, so no page store is needed; the template id
// is the test's to set.
class StubPageContents : public zq::PageContentsBase {
public:
    ZQCBool Load(const std::int32_t& pageId) override
    {
        m_PageId = pageId;
        return true;
    }
    std::int32_t GetPageId() const override { return m_PageId; }
    std::int32_t GetTemplateId() const override { return m_TemplateId; }
    ZQCTypeId GetPageKind() const override { return ZQCTypeId(); }
    void SetOpenEffect(std::int32_t) override { }
    std::int32_t GetOpenEffect() const override { return 0; }
    // Hands out the contents' own list, so panels a test adds through it are the ones later
    // callers see.
    ZQCList& GetPanels() override { return m_Panels; }

    std::int32_t m_PageId { 0 };
    std::int32_t m_TemplateId { 0 };
    ZQCList m_Panels;
};

// Opening, creating and attaching always succeed, and the page reports no owner even after one is
// set, so it stands alone in the engine's eyes.
class StubPage : public zq::PageWindowBase {
public:
    // The page owns its contents, whether attached or set through the field: they must come from
    // new, and a test must not delete them as well.
    ~StubPage() override { delete m_Contents; }
    HWND GetHwnd() const override { return m_Window; }
    zq::PageContentsBase* GetPageContents() const override { return m_Contents; }
    // Without contents the page answers -1, which keeps it apart from a page whose id is 0, the
    // stub contents' default.
    std::int32_t GetPageId() const override { return m_Contents != nullptr ? m_Contents->GetPageId() : -1; }
    ZQCBool Attach(zq::PageContentsBase* contents) override
    {
        m_Contents = contents;
        return true;
    }
    ZQCBool Create() override { return true; }
    ZQCBool Open() override { return true; }
    ZQCBool TakesFocus() override { return true; }
    ZQCBool FollowsNewPopups() override { return false; }
    ZQCBool IsIndependent() override { return false; }
    zq::PageWindowBase* GetOwner() const override { return nullptr; }
    void SetOwner(zq::PageWindowBase*) override { }
    void AddChildWindow(zq::PageWindowBase*) override { }
    zq::PanelBase* GetCapturePanel() const override { return nullptr; }
    // There is never a capture panel to let go, so the call is only counted.
    void ReleaseCapturePanel() override { ++m_CaptureReleases; }
    ZQCBool OnMouseMove(const ZQCPoint&) override { return true; }
    void LeaveOpenPages() override { }

    zq::PageContentsBase* m_Contents { nullptr };
    // Borrowed from the test, which must destroy the window itself; the destructor leaves it
    // alone.
    HWND m_Window { nullptr };
    int m_CaptureReleases { 0 };
};

}
