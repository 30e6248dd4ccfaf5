// The key-facts panel: an ambient scene that hosts the key-facts screens. It tells its scripts when
// its index pages or its map page close and when the map page opens, enables its index and map
// buttons once the user changes to a page that is not an index page, and closes an open map page
// when it is clicked.
#pragma once

#include "objects/ZQCAmbientPanel.h"

#include <array>
#include <cstdint>

class ZQCBinding;

class ZQCKeyFactsPanel : public ZQCAmbientPanel {
public:
    static constexpr std::size_t kIndexPageCount = 3;

    ZQCKeyFactsPanel() { m_IndexPages.fill(-1); }
    // Its three subscriptions go.
    ~ZQCKeyFactsPanel() override;
    void OnRetire() override;

    // The ambient panel's record, then the index and map buttons' object ids (BE16 each, -1 for
    // none), a BE16 flag and, when it is 1, three BE32 index page ids, and the BE32 map page id.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // The sprite panel's Open; then the panel hears the end of every CHANGEPAGE and CLOSEPAGE and
    // the start of every FSOPENPAGE. False, with no subscription left, when the sprite panel does
    // not open or a subscription cannot be made. The next CHANGEPAGE is not looked at.
    ZQCBool Open() override;
    // An FSOPENPAGE of the map page is starting: on_map_open with the KeyFactsPanel kind.
    void PreNotify(ZQCBinding* binding, ZQCObject* source) override;
    // A CHANGEPAGE to a page that is not an index page enables both buttons (not the first after
    // Open); a CLOSEPAGE of an index page fires on_index_close, of the map page on_map_close.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;
    // While the map page is open a release anywhere on the panel closes it and goes no further:
    // the object holding the capture lets it go first, as at a release off it, so no click runs.
    // Otherwise the ambient panel's release.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;

    const std::array<std::int32_t, kIndexPageCount>& GetIndexPages() const { return m_IndexPages; }
    std::int32_t GetMapPage() const { return m_MapPage; }
    ZQCBool HasIndexPages() const { return m_HasIndexPages; }
    ZQCBool IsListening() const { return m_ChangeBinding != nullptr; }

private:
    bool IsIndexPage(std::int32_t pageId) const;
    // Whether a window among the engine's open pages shows the map page.
    bool IsMapPageOpen() const;
    // Clears Disabled on the button of the id, when the panel has one, and repaints it.
    void EnableButton(std::int32_t objectId);
    void RemoveBindings();

    std::int32_t m_IndexButton { -1 };
    std::int32_t m_MapButton { -1 };
    ZQCBool m_FirstChange { true };
    std::array<std::int32_t, kIndexPageCount> m_IndexPages {};
    std::int32_t m_MapPage { -1 };
    ZQCBinding* m_ChangeBinding { nullptr };
    ZQCBinding* m_CloseBinding { nullptr };
    ZQCBinding* m_MapOpenBinding { nullptr };
    ZQCBool m_HasIndexPages;
};
