// Reports compiled one at a time by CheckReports.cmake: ARGUMENTS_MATCH must compile, and each of
// the others must be refused by the compiler.
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"

int Report()
{
    const char* name = "x.pag";
    const int count = 3;
#if defined(ARGUMENTS_MATCH)
    // Two texts; a text and a number; a choice that passes the name to a text that leaves it out.
    const zq::msg::Choice<zq::msg::Arg::Text> cdError = zq::msg::kCdNotReady;
    return OhNoItsAnError(zq::msg::kPanelDefinitionMissing, name, "template")
        + ErrorBoxOk(zq::msg::kBitmapMemory, name, count) + ErrorBoxAbortRetryIgnore(cdError, name)
        + ErrorBoxOk(zq::msg::kLowOnMemory);
#elif defined(ONE_TOO_FEW)
    return OhNoItsAnError(zq::msg::kPanelDefinitionMissing, name);
#elif defined(ONE_TOO_MANY)
    return ErrorBoxRetryCancel(zq::msg::kLowOnMemory, name);
#elif defined(NUMBER_FOR_TEXT)
    return ErrorBoxYesNo(zq::msg::kDataPathInvalid, count);
#elif defined(TEXT_FOR_NUMBER)
    return OhNoItsAnError(zq::msg::kDisplayObjectMissing, name);
#elif defined(WIDER_THAN_INT)
    return OhNoItsAnError(zq::msg::kDisplayObjectMissing, 3L);
#elif defined(BARE_ID)
    return OhNoItsAnError(1066, name);
#elif defined(CHOICE_READING_MORE)
    // A choice that passes no arguments cannot hold a text that reads one.
    const zq::msg::Choice<> sound = zq::msg::kCannotFindFile;
    return ReportSoundError(sound);
#endif
}
