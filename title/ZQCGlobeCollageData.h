// The list data of the find sites: "GlobeData", whose items make a find site the globe's current
// one, and "FindSiteData", whose items open the find site's own page. Each item is a site's
// display name, wrapped over as many rows as its stored end row says.
#pragma once

#include "objects/ZQCCollageData.h"
#include "objects/HandlerRegistry.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZQCFindSite;
class ZQCFindSiteList;
class ZQCParagraphStyle;

class ZQCGlobeCollageData : public ZQCCollageData {
public:
    // Installs the callbacks: the display name as the item's text and drawing, the stored end
    // rows, a click that makes the site current.
    ZQCGlobeCollageData();
    ~ZQCGlobeCollageData() override = default;

    // BE16 paragraph style id, BE16 n, then n BE16 end rows (sign-extended); a negative n reads
    // none. False when a field does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCCollage* collage) override;
    // Finds the paragraph style in the title's styles once (message 1068 while it is missing),
    // takes the title's find sites as the items, measures a row in the style on the collage's DC
    // (the screen's without one) and sets the count. True.
    ZQCBool Character(ZQCCollage* collage) override;

    // The site of item n; null for no item.
    const ZQCFindSite* GetSite(std::int32_t n) const;
    // The height of a row as Character measured it; never 0 once measured.
    std::int32_t GetRowHeight() const { return m_RowHeight; }
    ZQCParagraphStyle* GetParagraphStyle() const { return m_Style; }

    // The callbacks.
    static ZQCString ItemText(ZQCCollageCursor& cursor);
    static ZQCBool DrawItem(ZQCCollageCursor& cursor, const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected);
    static ZQCBool SelectSite(ZQCCollageCursor& cursor, std::int32_t argument);
    // The stored end row of the item; a row the record lacks is the one before it + 1, and no
    // item ends at row 0.
    static std::int32_t ItemEndRow(ZQCCollageData* handler, std::int32_t item);

protected:
    static ZQCGlobeCollageData* OwnerOf(ZQCCollageCursor& cursor);

private:
    // The title's; not owned.
    const ZQCFindSiteList* m_Items { nullptr };
    std::vector<std::int32_t> m_EndRows;
    std::int32_t m_StyleId { 0 };
    // The title's style; not owned.
    ZQCParagraphStyle* m_Style { nullptr };
    std::int32_t m_RowHeight { 0 };
};

class ZQCFindSiteCollageData : public ZQCGlobeCollageData {
public:
    // A click opens the site's page instead.
    ZQCFindSiteCollageData();

    // A page change to the site's page, with no transition, fired and let go; false for no item
    // or when the change cannot be made.
    static ZQCBool OpenSitePage(ZQCCollageCursor& cursor, std::int32_t argument);
};

