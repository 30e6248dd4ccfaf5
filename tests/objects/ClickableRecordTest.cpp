// The stored records of the clickable kinds and the small display objects read to their last
// byte, and a record cut anywhere in a kind's own fields (or naming a text longer than a stored
// text may be) is refused without reading past its end.
#include "engine/KindRegistry.h"
#include "engine/ZQCAction.h"
#include "objects/ZQCButton.h"
#include "objects/ZQCDigitControl.h"
#include "objects/ZQCNormalHotspot.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

// The open action the open-page hotspot makes from its record; never run here.
class OpenAction : public ZQCAction {
public:
    ZQCBool Execute() override { return true; }
};

class ClickableRecords : public ObjectBench {
protected:
    void TearDown() override
    {
        // The registry is shared by all tests in the program, so the makers set by a test are
        // taken out before the next one runs.
        zq::Kinds().SetPageActionMakers(nullptr, nullptr);
        ObjectBench::TearDown();
    }
};

TEST_F(ClickableRecords, EachKindReadsItsOwnFieldsAndRefusesARecordCutInThem)
{
    using Fields = std::function<void(zq::writers::BigEndianBytes&)>;
    // make can be a plain function pointer because its lambdas capture nothing; fields is a
    // std::function because those from be16s carry a count.
    struct Case {
        const char* name;
        ZQCDisplayObject* (*make)();
        ZQCTypeId kind;
        Fields fields;
        bool bitmapRecord;
    };
    // Returns a writer of that many zero 16-bit fields, so be16s(5) adds ten bytes. The count is
    // captured by value because the writer is called after this function has returned.
    const auto be16s = [](int count) { return [count](zq::writers::BigEndianBytes& r) { for (int i = 0; i < count; ++i) r.Be16(0); }; };
    // Each row writes just the kind's own fields. The open-page hotspot's come to 2 + 2 + 4 + 2 =
    // 10 bytes, with 70000 too large for a 16-bit field; the name's come to 11, its third field
    // being the length of the five letters after it.
    const Case cases[] = {
        { "button", [] () -> ZQCDisplayObject* { return new ZQCButton; }, zq::obj::BUTTON, be16s(5), false },
        { "state button", [] () -> ZQCDisplayObject* { return new ZQCStateButton; }, zq::obj::StateButton, be16s(6), false },
        { "roll-over button", [] () -> ZQCDisplayObject* { return new ZQCRolloverButton; }, zq::obj::RolloverButton, be16s(6), false },
        { "small navigation button", [] () -> ZQCDisplayObject* { return new ZQCSmallNavButton; }, zq::obj::SmallNavButton, be16s(6),
            false },
        { "site icon", [] () -> ZQCDisplayObject* { return new ZQCSiteIcon; }, zq::obj::SiteIcon, be16s(5), false },
        { "normal hotspot", [] () -> ZQCDisplayObject* { return new ZQCNormalHotspot; }, zq::obj::NormalHotspot, be16s(2), false },
        { "repeating hotspot", [] () -> ZQCDisplayObject* { return new ZQCRepeatingHotspot; }, zq::obj::RepeatingHotspot, be16s(3),
            false },
        { "open-page hotspot", [] () -> ZQCDisplayObject* { return new ZQCOpenPageHotspot; }, zq::obj::OpenPageHotspot,
            [](zq::writers::BigEndianBytes& r) { r.Be16(0).Be16(0).Be32(70000).Be16(-2); }, false },
        { "name with a paragraph style", [] () -> ZQCDisplayObject* { return new ZQCNameDisplayControl; }, zq::obj::Name,
            [](zq::writers::BigEndianBytes& r) { r.Be16(1).Be16(3).Be16(5).Bytes({ 'G', 'l', 'a', 'd', 'e' }); }, false },
        { "toggle bitmap", [] () -> ZQCDisplayObject* { return new ZQCToggleBitmap; }, zq::obj::ToggleBitmap, be16s(2), true },
    };
    // Set before any record is read, because the open-page hotspot makes its action while reading.
    zq::Kinds().SetPageActionMakers(nullptr, [](std::int32_t, std::int32_t) -> std::unique_ptr<ZQCAction> { return std::make_unique<OpenAction>(); });
    for (const Case& c : cases) {
        zq::writers::BigEndianBytes head;
        AppendBaseRecord(head, { .rect = ZQCRect(20, 20, 40, 30) });
        // Toggle bitmap records have one more 16-bit field before the kind's own; it counts as
        // part of the head and is not cut.
        if (c.bitmapRecord)
            head.Be16(0);
        // Taken before the kind's fields are added, so it marks where they start and where the
        // cuts begin.
        const std::size_t headSize = head.Get().size();
        c.fields(head);
        const std::vector<std::uint8_t> bytes = head.Get();
        {
            std::unique_ptr<ZQCDisplayObject> whole(c.make());
            ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
            EXPECT_TRUE(whole->ReadFromStore(reader, PanelOf(1), c.kind)) << c.name;
            EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(bytes.size())) << c.name << ": every field is read";
        }
        // From none of the kind's own bytes up to all but the last: ten bytes of fields give ten
        // cuts, half of them in the middle of a 16-bit field.
        for (std::size_t cut = headSize; cut < bytes.size(); ++cut) {
            std::unique_ptr<ZQCDisplayObject> shorter(c.make());
            // The reader is told the cut length although the rest of the bytes still follow in the
            // vector, so the refusal has to come from the reader's limit and not from the memory
            // ending.
            ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(cut));
            EXPECT_FALSE(shorter->ReadFromStore(reader, PanelOf(1), c.kind)) << c.name << ", cut at " << cut;
        }
    }
}

TEST_F(ClickableRecords, ANameLongerThanAStoredTextMayBeIsRefused)
{
    struct Case {
        const char* name;
        int length;
        bool accepted;
    };
    // The limit itself is accepted and one more is refused. The length -4 is stored as 0xFFFC;
    // read without its sign it would be 65532 and be refused, so the row also shows that the field
    // is signed.
    const Case cases[] = {
        { "512 bytes", 512, true },
        { "513 bytes", 513, false },
        { "a negative length reads as no text", -4, true },
    };
    for (const Case& c : cases) {
        zq::writers::BigEndianBytes record;
        AppendBaseRecord(record, { .rect = ZQCRect(20, 20, 40, 30) });
        record.Be16(0).Be16(2).Be16(c.length);
        // All 513 bytes are really written for the refused row, so it is the length that is
        // refused and not a record that ends too soon. With a negative length the record ends at
        // the length field.
        if (c.length > 0)
            record.Bytes(std::vector<std::uint8_t>(static_cast<std::size_t>(c.length), 'a'));
        const std::vector<std::uint8_t> bytes = record.Get();
        ZQCNameDisplayControl name;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        EXPECT_EQ(static_cast<bool>(name.ReadFromStore(reader, PanelOf(1), zq::obj::Name)), c.accepted) << c.name;
        // The text's length is checked for refused records too: nothing of the name may be kept.
        EXPECT_EQ(name.GetText().GetLength(), c.accepted && c.length > 0 ? c.length : 0) << c.name;
    }
}

}
}
