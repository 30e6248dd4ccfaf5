// The root value types: the truth value, type ids and the engine object's default answers.
#include "foundation/ZQCObject.h"

#include <gtest/gtest.h>

// Checks the small value types where a conversion loses or changes something: a truth value folds
// any non-zero integer to 1, and a type id keeps 16 bits and reads back signed. It also pins the
// answers of a plain engine object.
TEST(ZQCBool, AnyNonZeroIntegerReadsAsOne)
{
    struct Case { const char* name; long value; std::int32_t expected; };
    const Case cases[] = {
        { "five", 5, 1 }, { "minus one", -1, 1 }, { "zero", 0, 0 }, { "high bit only", 0x80000000L, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZQCBool(c.value).Get(), c.expected) << c.name;
    EXPECT_EQ(ZQCBool(true).Get(), 1);
    EXPECT_EQ(ZQCBool().Get(), 0);
}

TEST(ZQCTypeId, ReadsBackSignExtended)
{
    EXPECT_EQ(ZQCTypeId(-1).Get(), -1);
    ZQCTypeId id;
    id.Set(0xFFFF);
    EXPECT_EQ(id.Get(), -1) << "a stored 0xFFFF is the no-id value";
    id.Set(0x12345);
    EXPECT_EQ(id.Get(), 0x2345) << "only the low 16 bits are kept";
}

TEST(ZQCEngineObject, DefaultAnswers)
{
    ZQCEngineObject object;
    const ZQCMessageInfo timer;
    // These three return nothing to compare, so the test only shows that they accept such
    // arguments.
    object.PreNotify(nullptr, &object);
    object.PostNotify(nullptr, &object);
    object.OnTimer(timer);
    // The arguments 1 and 0 oppose the expected answers, so neither query merely echoes its input.
    EXPECT_FALSE(object.DefaultFalseQuery(1));
    EXPECT_TRUE(object.DefaultTrueQuery(0));
    EXPECT_FALSE(object.OnIdle(0)) << "no idle work by default";
    EXPECT_TRUE(object.OnMessage(42)) << "messages count as handled by default";
}
