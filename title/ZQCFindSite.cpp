// The find sites' stored form and lookups.
#include "title/ZQCFindSite.h"

#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCBinaryStream.h"

// Loads find sites from a binary stream and answers lookups on them. The list reads a count and
// lets each site read its own fields in stored order, so both readers must keep to the record's
// layout. A site joins the list only once it has read whole. The lookups hand out pointers and
// references into the list, which a later list read makes invalid by clearing it first.
ZQCBool ZQCFindSite::Read(ZQCBinaryReader& reader)
{
    std::int32_t count = 0;
    if (!reader.ReadField([&] {
            reader.ReadString(m_Name).ReadString(m_DisplayName).ReadLong(m_PageId).ReadLong(m_LinkListId);
            reader.ReadString(m_Caption).ReadInt16(count);
        }))
        return false;
    m_GlobeSites.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t site = 0;
        if (!reader.ReadField([&] { reader.ReadInt16(site); }))
            return false;
        m_GlobeSites.push_back(site);
    }
    return true;
}

ZQCBool ZQCFindSiteList::Read(ZQCBinaryReader& reader)
{
    m_Sites.clear();
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<ZQCFindSite> site = zq::MakeNoThrow<ZQCFindSite>();
        if (site == nullptr) {
            OhNoItsAnError(zq::msg::kLowOnMemory);
            return false;
        }
        if (!site->Read(reader))
            return false;
        m_Sites.push_back(std::move(site));
    }
    return true;
}

ZQCFindSite* ZQCFindSiteList::FindByName(const ZQCStringRef& name) const
{
    for (const std::unique_ptr<ZQCFindSite>& site : m_Sites)
        if (zq::CompareNoCase(site->m_Name.GetText(), name.GetText()) == 0)
            return site.get();
    return nullptr;
}

ZQCFindSite* ZQCFindSiteList::GetAt(std::int32_t n) const
{
    return n >= 0 && n < GetCount() ? m_Sites[static_cast<std::size_t>(n)].get() : nullptr;
}

// Any number outside the list becomes 0: with three sites, 5 and -1 both name site 0. In an empty
// list GetAt(0) is null too, so m_NoName gives the returned reference something to refer to.
const ZQCString& ZQCFindSiteList::GetName(std::int32_t n) const
{
    const ZQCFindSite* site = GetAt(n >= 0 && n < GetCount() ? n : 0);
    return site != nullptr ? site->m_Name : m_NoName;
}
