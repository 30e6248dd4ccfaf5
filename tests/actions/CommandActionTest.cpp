// The Command action's last step: after a procedure that answers true, the plain sprite panels of
// the open pages repaint the sprite areas it left pending; after one that fails, nothing repaints.
#include "actions/ZQCCommandAction.h"
#include "engine/KindRegistry.h"
#include "tests/support/SpriteScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace zqtest {
namespace {

// A procedure that answers what its kind says and does nothing else.
template <bool Answer>
class FixedProcedure : public zq::ProcedureBase {
public:
    ZQCBool Read(ZQCBinaryReader&, ZQCEventObject*) override { return true; }
    ZQCBool Run(ZQCEventObject*) override { return Answer; }
    void CopyFrom(const zq::ProcedureBase&) override { }
    ZQCBool HasCode() const override { return true; }

    static std::unique_ptr<zq::ProcedureBase> Make() { return std::make_unique<FixedProcedure>(); }
};

using CommandRepaint = SpriteScene;

TEST_F(CommandRepaint, OnlyAProcedureThatSucceedsRepaintsThePendingSpriteAreas)
{
    ASSERT_TRUE(BringScene({}));
    struct Case {
        const char* name;
        zq::ProcedureMaker make;
        bool answer;
        std::size_t pendingAfter;
    };
    const Case cases[] = {
        { "a procedure that answers true", FixedProcedure<true>::Make, true, 0 },
        { "a procedure that fails", FixedProcedure<false>::Make, false, 1 },
    };
    const zq::ProcedureMaker previous = zq::Kinds().GetProcedureMaker();
    for (const Case& c : cases) {
        zq::Kinds().SetProcedureMaker(c.make);
        ZQCCommandAction command;
        command.SetOwner(Scene());
        Scene()->AddUpdateRect(ZQCRect(10, 10, 30, 30));
        ASSERT_EQ(Scene()->GetUpdateRects().size(), 1u) << c.name;
        EXPECT_EQ(bool(command.Execute()), c.answer) << c.name;
        EXPECT_EQ(Scene()->GetUpdateRects().size(), c.pendingAfter) << c.name;
        (void)Scene()->PaintSprites();
    }
    zq::Kinds().SetProcedureMaker(previous);
}

}
}
