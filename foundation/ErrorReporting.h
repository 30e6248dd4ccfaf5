// The system's one road for reporting failures: the general reporter, the four message-box
// variants, the box that asks before an Abort may quit, the error log, and the tables that turn
// file and sound errors into message ids. Message ids are string-table entries whose texts are
// printf formats; every formatted text is cut to 511 characters.
#pragma once

#include "foundation/MessageId.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

namespace zq {

// The buttons of a message box variant.
enum class BoxButtons {
    AbortRetryIgnore,
    YesNo,
    Ok,
    RetryCancel,
};

// The reports below with the arguments already checked against the text; code calls those.
int ReportById(std::int32_t id, ...);
int ShowMessageBoxById(BoxButtons buttons, std::int32_t id, ...);

}

// Reports a message. Silent (0) until the process entry has started. With LogErrors on the text
// only goes to the log (0). Otherwise 1002 shows the low-memory box and answers it, a message id
// without a string shows "Unable to load error message." with the id in an OK box, and every
// other message is dropped (0). In developer mode the text is prefixed "[id]: ". The arguments
// must be those the message's text reads, or the call does not compile.
template <zq::msg::Id MessageId, typename... Given>
int OhNoItsAnError(MessageId id, const Given&... arguments)
{
    zq::msg::CheckArguments<MessageId, Given...>();
    return zq::ReportById(id.Value(), zq::msg::Pass(arguments)...);
}

// Show the message prefixed "[id]: " in a box with the variant's buttons and return the answer;
// an id without a string shows the fallback text in an OK box. An Abort answer quits the program
// once the user has confirmed it. The arguments are checked as OhNoItsAnError's are.
template <zq::msg::Id MessageId, typename... Given>
int ErrorBoxAbortRetryIgnore(MessageId id, const Given&... arguments)
{
    zq::msg::CheckArguments<MessageId, Given...>();
    return zq::ShowMessageBoxById(zq::BoxButtons::AbortRetryIgnore, id.Value(), zq::msg::Pass(arguments)...);
}

template <zq::msg::Id MessageId, typename... Given>
int ErrorBoxYesNo(MessageId id, const Given&... arguments)
{
    zq::msg::CheckArguments<MessageId, Given...>();
    return zq::ShowMessageBoxById(zq::BoxButtons::YesNo, id.Value(), zq::msg::Pass(arguments)...);
}

template <zq::msg::Id MessageId, typename... Given>
int ErrorBoxOk(MessageId id, const Given&... arguments)
{
    zq::msg::CheckArguments<MessageId, Given...>();
    return zq::ShowMessageBoxById(zq::BoxButtons::Ok, id.Value(), zq::msg::Pass(arguments)...);
}

template <zq::msg::Id MessageId, typename... Given>
int ErrorBoxRetryCancel(MessageId id, const Given&... arguments)
{
    zq::msg::CheckArguments<MessageId, Given...>();
    return zq::ShowMessageBoxById(zq::BoxButtons::RetryCancel, id.Value(), zq::msg::Pass(arguments)...);
}

// Logs the text when LogErrors is on, shows it with the style's buttons and answers; a confirmed
// Abort calls QuitApplication before the answer (3) is returned.
int ShowErrorText(UINT style, const char* text);

// Shows a task-modal box with the exclamation icon and the program title as caption, no owner.
// An Abort answer is returned only after the user confirms quitting; when the user declines the
// box is shown again.
int ErrorMessageBox(const char* text, UINT style);

// ErrorMessageBox with MB_OK.
int ShowTextOk(const char* text);

// Appends the text and a newline to the error log when LogErrors is on; a log that cannot be
// opened loses the text silently.
void AppendToErrorLog(const char* text);

// True once the process entry has started; reports before that are dropped.
ZQCBool IsMainStarted();
// Called by the process entry as its very first step.
void SetMainStarted();

// The message for an error code met while opening files or querying volumes, or none (id 0). The
// messages take the file or drive name, which some of them leave out.
zq::msg::Choice<zq::msg::Arg::Text> CdErrorMessageId(std::int32_t code);

// Shows a sound failure: 1087 with Abort/Retry/Ignore, 1058, 1088 and 1089 with OK, any other id
// as 1090 with OK. Returns the answer.
int ReportSoundError(zq::msg::Choice<> id);
