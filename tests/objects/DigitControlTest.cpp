// The digit control's record and digits (four places, negative values shown as 0000), a missing
// digit picture reported once per load, the toggle bitmap's two message values and the position
// bitmap that is never under the mouse.
#include "objects/ZQCDigitControl.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/LayerHooks.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/SpriteScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

namespace zqtest {
namespace {

std::vector<std::uint8_t> DigitRecord(int value, int pictureName = 0)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .rect = ZQCRect(0, 0, 40, 10) });
    for (int digit = 0; digit < 10; ++digit)
        record.Be16(pictureName);
    for (int place = 0; place < 4; ++place)
        record.Be16(30 - 10 * place).Be16(0).Be16(40 - 10 * place).Be16(10);
    record.Be16(value);
    return record.Get();
}

using DigitControls = ObjectBench;

TEST_F(DigitControls, FourPlacesShowTheLastFourDigitsAndNegativeValuesShowZeros)
{
    struct Case {
        const char* name;
        std::int32_t value;
        std::array<int, 4> units;
    };
    const Case cases[] = {
        { "one digit", 7, { 7, 0, 0, 0 } },
        { "four digits", 1234, { 4, 3, 2, 1 } },
        { "five digits keep the last four", 12345, { 5, 4, 3, 2 } },
        { "a negative value", -7, { 0, 0, 0, 0 } },
        { "the most negative value", INT32_MIN, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        ZQCDigitControl control;
        const std::vector<std::uint8_t> bytes = DigitRecord(0);
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        ASSERT_TRUE(control.ReadFromStore(reader, nullptr, zq::obj::DigitControl));
        EXPECT_EQ(control.SetIntProperty(28, c.value), PropertyResult::Done) << c.name;
        std::int32_t stored = 0;
        control.GetIntProperty(28, stored);
        EXPECT_EQ(stored, c.value) << c.name << ": the property keeps the value as it is";
        int digits[4];
        control.GetDigits(digits);
        for (int place = 0; place < 4; ++place)
            EXPECT_EQ(digits[place], c.units[static_cast<std::size_t>(place)]) << c.name << ", place " << place;
    }
    const std::vector<std::uint8_t> bytes = DigitRecord(-3);
    for (std::size_t cut = bytes.size() - 1; cut > bytes.size() - 10; --cut) {
        ZQCDigitControl shorter;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(cut));
        EXPECT_FALSE(shorter.ReadFromStore(reader, nullptr, zq::obj::DigitControl)) << "cut at " << cut;
    }
}

// A page whose second panel, after the counter's panel, lies over the counter's two left places;
// the store's name 4 is the digits' picture.
class CoveredDigitControls : public ObjectBench {
protected:
    std::vector<std::string> StoreNames() const override { return { "page", "missing", "absent", "digit" }; }
    std::vector<zq::writers::PanelDefinitionSpec> LaterPanels() const override
    {
        return { { .kind = zq::panel::Display.Get(), .id = 2, .colour = { 0xFF, 0xFF, 0xFF }, .width = 20, .height = 20, .x = 0, .y = 0 } };
    }
};

// A new value repaints the counter alone; the later panel stays over its places.
TEST_F(CoveredDigitControls, ANewValueUnderALaterPanelStaysBeneathIt)
{
    auto* control = new ZQCDigitControl;
    const std::vector<std::uint8_t> bytes = DigitRecord(5, 4);
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(control->ReadFromStore(reader, PanelOf(1), zq::obj::DigitControl));
    Place(control, zq::obj::DigitControl);
    m_Folder.WriteOnDriveC(std::string(control->ResolveImageFileName(ZQCStringRef("digit"), false).GetText()) + ".dib", SolidBmp(10, 10, 60));
    ASSERT_TRUE(control->Open()) << Log();
    InvalidateRect(m_Frame, nullptr, FALSE);
    ASSERT_TRUE(Page(0)->Paint(nullptr));
    const ZQCPoint covered(5, 5);
    const BYTE cover = ShownAt(covered);
    ASSERT_NE(cover, 60);
    EXPECT_EQ(control->SetIntProperty(28, 1234), PropertyResult::Done);
    EXPECT_EQ(ShownAt(ZQCPoint(35, 5)), 60) << "the uncovered places show their digit";
    EXPECT_EQ(ShownAt(covered), cover);
}

// A control of the panel whose ten digits name one picture the folder does not hold; null when
// it is not read or placed.
ZQCDigitControl* PlaceMissingDigits(ZQCPanel* panel)
{
    auto control = std::make_unique<ZQCDigitControl>();
    const std::vector<std::uint8_t> bytes = DigitRecord(5, 2);
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ZQCDigitControl* placed = control.get();
    if (!control->ReadFromStore(reader, panel, zq::obj::DigitControl) || !panel->GetObjects().InsertByLayer(std::move(control)))
        return nullptr;
    return placed;
}

TEST_F(DigitControls, AMissingDigitPictureIsReportedOncePerLoad)
{
    ZQCDigitControl* control = PlaceMissingDigits(PanelOf(1));
    ASSERT_NE(control, nullptr);
    // The file is reported by the open alone, and the control opens without the digit once the
    // user goes on (the box nobody answers takes Ignore).
    EXPECT_TRUE(control->Open());
    const std::string first = Log();
    EXPECT_NE(first.find("[1001]: Cannot find file"), std::string::npos) << first;
    EXPECT_EQ(first.find("[1094]"), std::string::npos) << first;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
    EXPECT_EQ(Log(), first);
}

// A paint that comes while the load's box is up (the window's repaint, say) waits for the load:
// no box opens inside another, and the load keeps what it has loaded.
TEST_F(DigitControls, APaintWhileTheLoadAsksForAPictureDoesNotLoadAgain)
{
    ZQCDigitControl* control = PlaceMissingDigits(PanelOf(1));
    ASSERT_NE(control, nullptr);
    plat::TakeShownMessageBoxes();
    int showing = 0;
    int deepest = 0;
    plat::SetDialogShownHook([&](HWND) {
        ++showing;
        deepest = std::max(deepest, showing);
        if (showing == 1)
            (void)control->Paint(nullptr, control->GetRect());
        --showing;
    });
    EXPECT_TRUE(control->Open());
    plat::SetDialogShownHook(nullptr);
    EXPECT_EQ(deepest, 1) << "no box opened inside another";
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 10u) << "each digit's load asked once";
}

TEST_F(DigitControls, AToggleBitmapHidesOnItsFirstValueAndShowsOnItsSecond)
{
    struct Case {
        const char* name;
        int hide, show, message;
        bool answer, visible;
    };
    const Case cases[] = {
        { "the hide value", 3, 4, 3, true, false },
        { "the show value", 3, 4, 4, true, true },
        { "another value", 3, 4, 5, false, true },
        { "equal values only hide", 3, 3, 3, true, false },
    };
    for (const Case& c : cases) {
        zq::writers::BigEndianBytes record;
        AppendBaseRecord(record, { .rect = ZQCRect(0, 0, 4, 4) });
        record.Be16(0).Be16(c.hide).Be16(c.show);
        const std::vector<std::uint8_t> bytes = record.Get();
        ZQCToggleBitmap bitmap;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        ASSERT_TRUE(bitmap.ReadFromStore(reader, nullptr, zq::obj::ToggleBitmap)) << c.name;
        EXPECT_EQ(static_cast<bool>(bitmap.OnMessage(c.message)), c.answer) << c.name;
        EXPECT_EQ(static_cast<bool>(bitmap.IsVisible()), c.visible) << c.name;
    }
}

TEST_F(DigitControls, ThePositionBitmapLetsTheMousePassToTheObjectBelow)
{
    auto* below = new ProbeObject(ProbeSpec { .id = 1, .rect = ZQCRect(0, 0, 50, 50) });
    Place(below, ProbeObject::Kind);
    auto* marker = new ZQCNavPositionBitmap;
    marker->GetRect() = ZQCRect(0, 0, 50, 50);
    Place(marker, zq::obj::NavPositionBitmap);
    EXPECT_EQ(PanelOf(1)->ObjectAtPoint(ZQCPoint(10, 10)), below);
}

}
}
