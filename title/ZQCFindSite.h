// The find sites of the title data block: where fossils of the title's animals were found, each
// with the texts the lists and the globe show, the page it opens, the link list it follows and the
// globe sites that mark it.
#pragma once

#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZQCBinaryReader;

class ZQCFindSite : public ZQCObject {
public:
    ZQCFindSite() = default;
    ~ZQCFindSite() override = default;

    // Name, display name, page id, link list id, caption, then a BE16 count and that many BE16
    // globe site numbers. False when a field does not read; a negative count reads no numbers.
    ZQCBool Read(ZQCBinaryReader& reader);

    ZQCString m_DisplayName;
    ZQCString m_Caption;
    std::int32_t m_PageId { 0 };
    std::int32_t m_LinkListId { 0 };
    ZQCString m_Name;
    std::vector<std::int32_t> m_GlobeSites;
};

// The title's find sites in stored order; owns them.
class ZQCFindSiteList : public ZQCObject {
public:
    ZQCFindSiteList() = default;
    ~ZQCFindSiteList() override = default;

    // Replaces the list by the stored one: a BE16 count, then that many sites. False at the first
    // site that does not read (message 1002 when memory runs out); the sites read before stay. A
    // count of 0 or below reads none and is true.
    ZQCBool Read(ZQCBinaryReader& reader);
    // The first site whose name equals the text without regard to letter case; null when none.
    ZQCFindSite* FindByName(const ZQCStringRef& name) const;
    // The name of site n; a number outside the list, negative ones included, names the first
    // site, and an empty list gives the empty name.
    const ZQCString& GetName(std::int32_t n) const;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_Sites.size()); }
    // Null for a number outside the list.
    ZQCFindSite* GetAt(std::int32_t n) const;

private:
    std::vector<std::unique_ptr<ZQCFindSite>> m_Sites;
    ZQCString m_NoName;
};
