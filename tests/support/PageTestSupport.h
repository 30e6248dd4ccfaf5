// The bench of the page tests: a display object of the tests' own that records what reaches it
// (and can run a hook, a hostile one included), writers of panel and page records holding such
// objects, and an engine brought up on a generated page store with a visible main window.
#pragma once

#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCOptionSet.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCKeyMessage.h"
#include "graphics/ZQCSlate.h"
#include "pages/PageKinds.h"
#include "pages/PanelKinds.h"
#include "pages/ZQCPage.h"
#include "tests/support/StartableTitle.h"
#include "tools/writers/StoreWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zqtest {

// What reached the probe objects, in order: "<name> <event>".
inline std::vector<std::string> g_ObjectEvents;

// The stored form of a probe object (after its BE16 kind): BE16 id (a negative id fails the
// read), BE16 style, the rectangle as four BE16 edges, BE16 Z order.
struct ProbeSpec {
    int id { 0 };
    ZQCRect rect {};
    int style { 0 };
    int zOrder { 0 };
};

// A display object of the tests: it notes each call it gets as "o<id> <event>" and then runs the
// test's hook, which may close the page it lives on.
class ProbeObject : public ZQCDisplayObject {
public:
    static constexpr ZQCTypeId Kind = zq::obj::PlaceHolderControl;

    ProbeObject() = default;
    explicit ProbeObject(const ProbeSpec& spec) { Take(spec); }

    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override
    {
        Attach(owner, kind);
        ProbeSpec spec;
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        if (!reader.ReadField([&] {
                reader.ReadInt16(spec.id).ReadInt16(spec.style).ReadInt16(left).ReadInt16(top).ReadInt16(right).ReadInt16(bottom);
                reader.ReadInt16(spec.zOrder);
            }))
            return false;
        spec.rect = ZQCRect(left, top, right, bottom);
        Take(spec);
        return spec.id >= 0;
    }
    ZQCBool Open() override { return Note("load"); }
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override
    {
        m_PaintedOffscreen = slate != nullptr && !slate->IsWindowSlate();
        return Note("paint " + RectText(update));
    }
    ZQCBool OnMouseDown(const ZQCPoint& point) override { return Note("down " + PointText(point)); }
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool) override { return Note("up " + PointText(point)); }
    ZQCBool OnDoubleClick(const ZQCPoint& point) override { return Note("dblclk " + PointText(point)); }
    ZQCBool OnMouseMove(const ZQCPoint& point) override { return Note("move " + PointText(point)); }
    ZQCBool OnRollOn() override { return Note("rollon"); }
    ZQCBool OnRollOff() override { return Note("rolloff"); }
    ZQCBool OnPageOpened() override { return Note("opened"); }
    ZQCBool OnKey(const ZQCKeyMessage& key) override { return Note("key " + std::to_string(key.m_KeyCode)); }
    void LoseFocus() override { (void)Note("losefocus"); }

    static std::string PointText(const ZQCPoint& point) { return std::to_string(point.m_X) + "," + std::to_string(point.m_Y); }
    static std::string RectText(const ZQCRect& rect)
    {
        return std::to_string(rect.m_Left) + "," + std::to_string(rect.m_Top) + "," + std::to_string(rect.m_Right) + ","
            + std::to_string(rect.m_Bottom);
    }

    static std::unique_ptr<ZQCDisplayObject> Make() { return std::make_unique<ProbeObject>(); }

    // Runs after every noted call, with the event's text; set by a test, cleared by the bench.
    static inline std::function<void(ProbeObject&, const std::string&)> s_Hook;
    bool m_PaintedOffscreen { false };

private:
    void Take(const ProbeSpec& spec)
    {
        m_Id = spec.id;
        m_Style = static_cast<std::uint32_t>(spec.style);
        m_Rect = spec.rect;
        m_ZOrder = spec.zOrder;
    }
    ZQCBool Note(const std::string& event)
    {
        const std::string text = "o" + std::to_string(m_Id) + " " + event;
        g_ObjectEvents.push_back(text);
        if (s_Hook)
            s_Hook(*this, event);
        return true;
    }
};

// A probe of the kind given that closes a page when its press ends without a release, as an object
// whose end of press fires an event would.
template <class Probe>
class PressEndCloser : public Probe {
public:
    using Probe::Probe;
    void OnPressEnded(const ZQCPoint&) override
    {
        if (zq::PageWindowBase* target = GetEngine()->FindOpenPage(m_ClosePage)) {
            EXPECT_TRUE(GetEngine()->RemoveOpenPage(target));
        }
    }
    std::int32_t m_ClosePage { -1 };
};

// A panel record: BE16 definition id, the probe objects, no handlers, no script holder.
inline std::vector<std::uint8_t> PanelRecord(int definitionId, const std::vector<ProbeSpec>& objects)
{
    zq::writers::BigEndianBytes record;
    record.Be16(definitionId).Be16(static_cast<int>(objects.size()));
    for (const ProbeSpec& object : objects) {
        record.Be16(ProbeObject::Kind.Get()).Be16(object.id).Be16(object.style);
        record.Be16(object.rect.m_Left).Be16(object.rect.m_Top).Be16(object.rect.m_Right).Be16(object.rect.m_Bottom);
        record.Be16(object.zOrder);
    }
    record.Be16(0).Be16(0);
    return record.Get();
}

struct StoredPanel {
    int kind { zq::panel::Display.Get() };
    std::vector<std::uint8_t> record;
};

// A page record of the template with these panels, no script, no handlers and the copy text's
// place.
inline std::vector<std::uint8_t> PageRecord(int templateId, const std::vector<StoredPanel>& panels = {}, std::uint32_t copyOffset = 0,
    int copyLength = 0)
{
    zq::writers::BigEndianBytes record;
    record.Be16(zq::page::BASE_PAGE.Get()).Be16(templateId).Be16(0).Be16(0).Be16(0).Be16(0);
    record.Be16(static_cast<int>(panels.size()));
    for (const StoredPanel& panel : panels)
        record.Be16(panel.kind).Bytes(panel.record);
    record.Be16(0).Be32(copyOffset).Be16(copyLength);
    return record.Get();
}

class QuietTitle : public ZQCTitleAppBase {
public:
    ZQCBool Initialise() override { return true; }
    ZQCBool LoadFromStore(ZQCBinaryReader&) override { return true; }
};

// A title with the numbered options, each on or off, as its option list would give them.
class OptionTitle : public QuietTitle {
public:
    explicit OptionTitle(std::initializer_list<std::pair<int, bool>> options)
    {
        zq::writers::BigEndianBytes list;
        list.Be16(static_cast<int>(options.size()));
        for (const auto& [number, on] : options)
            list.Be16(number).Bool(on).Be16(0);
        const std::vector<std::uint8_t> bytes = list.Get();
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        EXPECT_TRUE(m_Options.Read(reader));
    }
    ZQCOptionSet* GetOptions() override { return &m_Options; }

    ZQCOptionSet m_Options;
};

}
