// The system's one road for reporting failures: the general reporter, the four message-box
// variants, the box that asks before an Abort may quit, the error log, and the tables that turn
// file and sound errors into message ids. Message ids are string-table entries whose texts are
// printf formats; every formatted text is cut to 511 characters.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

// Reports a message. Silent (0) until the process entry has started. With LogErrors on the text
// only goes to the log (0). Otherwise 1002 shows the low-memory box and answers it, a message id
// without a string shows "Unable to load error message." with the id in an OK box, and every
// other message is dropped (0). In developer mode the text is prefixed "[id]: ".
int OhNoItsAnError(std::int32_t id, ...);

// Show the message prefixed "[id]: " in a box with the variant's buttons and return the answer;
// an id without a string shows the fallback text in an OK box. An Abort answer quits the program
// once the user has confirmed it.
int ErrorBoxAbortRetryIgnore(std::int32_t id, ...);
int ErrorBoxYesNo(std::int32_t id, ...);
int ErrorBoxOk(std::int32_t id, ...);
int ErrorBoxRetryCancel(std::int32_t id, ...);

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

// The message id for an error code met while opening files or querying volumes, or 0.
std::int32_t CdErrorMessageId(std::int32_t code);

// Shows a sound failure: 1087 with Abort/Retry/Ignore, 1058, 1088 and 1089 with OK, any other id
// as 1090 with OK. Returns the answer.
int ReportSoundError(std::int32_t id);
