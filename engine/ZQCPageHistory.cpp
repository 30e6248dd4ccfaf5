// Recording page changes into the history and going back through it.
#include "engine/ZQCPageHistory.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"

#include <memory>
#include <new>

namespace {

// Whether the page's template keeps its pages out of the history.
bool TemplateKeepsOutOfHistory(std::int32_t templateId)
{
    ZQCEngine* engine = GetEngine();
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    const ZQCTemplateDefinition* definition = library != nullptr ? library->FindTemplate(templateId) : nullptr;
    return definition != nullptr && definition->HasWindowFlag(TemplateWindowFlag::OptionA);
}

}

void ZQCPageHistoryList::RemoveOldest()
{
    if (ZQCPageLocation* oldest = Last())
        (void)Remove(oldest);
}

ZQCBool ZQCPageHistoryList::FirstEquals(const ZQCPageLocation& location)
{
    return m_Head != nullptr && GetAt(0)->SamePages(location);
}

ZQCPageHistory::~ZQCPageHistory() = default;

ZQCBool ZQCPageHistory::Record()
{
    bool result = false;
    if (m_Pending != nullptr) {
        if (m_Entries.GetCount() >= kMaxEntries)
            m_Entries.RemoveOldest();
        std::unique_ptr<ZQCPageLocation> leaving = std::move(m_Pending);
        m_AfterBack = m_GoingBack;
        if (!m_Entries.Prepend(std::move(leaving)))
            return false;
        if (!m_GoingBack)
            result = true;
    }
    // A page left during a link jump enters the list while the history is suspended; the back
    // buttons hear of it when the jump's own recording comes.
    if (result)
        m_EnableOwed = true;
    if (m_Host == nullptr || m_Host->GetChildCloseDepth() >= 2 || m_Host->IsHistorySuspended())
        return false;

    if (m_GoingBack) {
        m_GoingBack = false;
    } else if (m_AfterBack) {
        m_AfterBack = false;
        if (!m_Entries.IsEmpty())
            EnableBackButtons(true);
    }

    ZQCEventObject* page = m_Host->GetCurrentPage();
    if (page == nullptr || !m_Host->IsPageOpen(page))
        return false;
    if (m_Host->GetPageKind(page) == zq::page::NAVPALETTE_PAGE) {
        page = m_Host->GetLastOpenPage();
        if (page != nullptr && m_Host->GetPageKind(page) == zq::page::NAVPALETTE_PAGE)
            page = m_Host->GetFirstOpenPage();
        if (page == nullptr)
            return false;
    }
    if (TemplateKeepsOutOfHistory(m_Host->GetTemplateId(page)))
        return false;

    // The button notice and a box about a missing template run handlers and messages, which may
    // change the page at once; the recording made for that change already stands for the pages
    // now shown.
    if (m_Pending != nullptr)
        return false;
    const ZQCPageLocation* capture = m_Host->CaptureLocation();
    if (capture == nullptr)
        return false;
    m_Pending = zq::MakeNoThrow<ZQCPageLocation>();
    if (m_Pending == nullptr) {
        OhNoItsAnError(zq::msg::kLowOnMemory);
        return false;
    }
    // A copy that could not be made is reported there and leaves an empty location, as an empty
    // capture does; the answer is also false for an empty capture, so it is not a failure here.
    (void)m_Pending->SetFromObject(*capture);

    if (m_Entries.FirstEquals(*m_Pending)) {
        (void)m_Entries.Remove(m_Entries.First());
        if (m_Entries.IsEmpty()) {
            m_EnableOwed = false;
            EnableBackButtons(false);
        }
        return false;
    }
    if (m_EnableOwed) {
        m_EnableOwed = false;
        EnableBackButtons(true);
    }
    return true;
}

ZQCBool ZQCPageHistory::GoBack()
{
    std::unique_ptr<ZQCPageLocation> entry = m_Entries.RemoveFirst();
    if (entry == nullptr) {
        EnableBackButtons(false);
        return false;
    }
    if (m_AfterBack) {
        // The most recent entry is the page the previous Back left.
        entry = m_Entries.RemoveFirst();
        m_AfterBack = false;
        if (entry == nullptr) {
            EnableBackButtons(false);
            return false;
        }
    }
    if (m_Entries.IsEmpty())
        EnableBackButtons(false);

    ZQCPageLocation target;
    const bool targetSet = static_cast<bool>(target.SetFromObject(*entry));
    entry.reset();
    if (!targetSet || m_Host == nullptr)
        return false;
    m_GoingBack = true;
    return m_Host->JumpTo(target, 0);
}

void ZQCPageHistory::EnableBackButtons(ZQCBool on)
{
    if (m_Host != nullptr)
        m_Host->NotifyBackButtons(on);
}
