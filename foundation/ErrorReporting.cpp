// The general reporter, the message-box variants and the error log. Texts are formatted into
// 512-byte buffers on the stack, so a report allocates nothing of its own and a long argument is
// cut at 511 characters rather than written past the buffer.
#include "foundation/ErrorReporting.h"

#include "foundation/EngineHooks.h"
#include "foundation/FoundationState.h"
#include "foundation/LowMemory.h"
#include "foundation/Messages.h"
#include "foundation/Settings.h"
#include "foundation/SystemHelpers.h"
#include "foundation/ZQCString.h"
#include "platform/core/layer/Log.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Resources.h"
#include "resources/ResourceIds.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kTextSize = 512;

constexpr const char* kMissingMessageText = "Unable to load error message.";

}

namespace zq {

struct ErrorReportingState {
    // Set by the process entry; reports made before are dropped.
    bool mainStarted { false };
    // The confirmation asked before an Abort may quit; message 1064 replaces it whenever it loads.
    char confirmText[kTextSize] = "Are you sure you want to quit?";
};

FoundationPart<ErrorReportingState> MakeErrorReportingState()
{
    return FoundationPart<ErrorReportingState>(new ErrorReportingState);
}

void FoundationStateDeleter::operator()(ErrorReportingState* state) const
{
    delete state;
}

}

namespace {

zq::ErrorReportingState& State()
{
    return *zq::Foundation().errorReporting;
}

// Copies the string-table entry into text; false when the entry is missing or empty.
bool LoadMessage(std::uint32_t id, char (&text)[kTextSize])
{
    return LoadStringA(nullptr, id, text, static_cast<int>(kTextSize)) > 0;
}

// "[id]: " (when asked for) and then the message filled with the caller's arguments, together at
// most 511 characters and always terminated.
void FormatReport(char (&text)[kTextSize], bool withPrefix, std::int32_t id, const char* format, std::va_list arguments)
{
    std::size_t used = 0;
    text[0] = '\0';
    if (withPrefix) {
        const int written = std::snprintf(text, kTextSize, "[%d]: ", id);
        used = written > 0 ? static_cast<std::size_t>(written) : 0;
    }
    std::vsnprintf(text + used, kTextSize - used, format, arguments);
}

// Copies text after the first used characters, cut to fit, always terminated.
void CopyText(char (&buffer)[kTextSize], std::size_t used, const char* text)
{
    const std::size_t room = used < kTextSize ? kTextSize - 1 - used : 0;
    const std::size_t length = std::min(std::strlen(text), room);
    std::memcpy(buffer + used, text, length);
    buffer[used + length] = '\0';
}

void FormatMissing(char (&text)[kTextSize], std::int32_t id)
{
    std::snprintf(text, kTextSize, "%s (id = %d)\n", kMissingMessageText, id);
}

UINT StyleOf(zq::BoxButtons buttons)
{
    switch (buttons) {
    case zq::BoxButtons::AbortRetryIgnore:
        return MB_ABORTRETRYIGNORE | MB_DEFBUTTON2;
    case zq::BoxButtons::YesNo:
        return MB_YESNO;
    case zq::BoxButtons::RetryCancel:
        return MB_RETRYCANCEL;
    case zq::BoxButtons::Ok:
        break;
    }
    return MB_OK;
}

// The shared body of the four box variants.
int ShowMessageBox(UINT style, std::int32_t id, std::va_list arguments)
{
    char text[kTextSize];
    char message[kTextSize];
    if (!LoadMessage(static_cast<std::uint32_t>(id), message)) {
        FormatMissing(text, id);
        return ShowErrorText(MB_OK, text);
    }
    FormatReport(text, true, id, message, arguments);
    return ShowErrorText(style, text);
}

}

int zq::ReportById(std::int32_t id, ...)
{
    if (!State().mainStarted)
        return 0;
    zq::RequestEngineRefresh();

    char text[kTextSize];
    char message[kTextSize];
    if (!LoadMessage(static_cast<std::uint32_t>(id), message)) {
        FormatMissing(text, id);
        return ShowTextOk(text);
    }

    std::va_list arguments;
    va_start(arguments, id);
    FormatReport(text, static_cast<bool>(IsDeveloperMode()), id, message, arguments);
    va_end(arguments);

    if (IsErrorLoggingOn()) {
        AppendToErrorLog(text);
        return 0;
    }
    if (id == zq::msg::kLowOnMemory.id)
        return ReportLowMemory();
    // With logging off every other report is dropped.
    return 0;
}

int zq::ShowMessageBoxById(BoxButtons buttons, std::int32_t id, ...)
{
    std::va_list arguments;
    va_start(arguments, id);
    const int answer = ShowMessageBox(StyleOf(buttons), id, arguments);
    va_end(arguments);
    return answer;
}

int ShowErrorText(UINT style, const char* text)
{
    if (!text)
        text = "";
    if (IsErrorLoggingOn())
        AppendToErrorLog(text);
    const int answer = ErrorMessageBox(text, style);
    if (answer == IDABORT)
        QuitApplication();
    return answer;
}

int ErrorMessageBox(const char* text, UINT style)
{
    zq::RequestEngineRefresh();

    char caption[kTextSize];
    if (!LoadMessage(zq::ids::ProgramTitle, caption))
        caption[0] = '\0';

    for (;;) {
        const int answer = MessageBoxA(nullptr, text, caption, style | MB_ICONEXCLAMATION | MB_TASKMODAL);
        if (answer != IDABORT)
            return answer;

        char confirm[kTextSize];
        char message[kTextSize];
        if (LoadMessage(zq::msg::kConfirmQuit.id, message)) {
            CopyText(State().confirmText, 0, message);
            const int used = std::snprintf(confirm, kTextSize, "[%d]: ", zq::msg::kConfirmQuit.id);
            CopyText(confirm, used > 0 ? static_cast<std::size_t>(used) : 0, message);
        } else {
            CopyText(confirm, 0, State().confirmText);
        }
        // Only a No sends the user back to the error box; Abort is confirmed otherwise.
        if (MessageBoxA(nullptr, confirm, caption, MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL) != IDNO)
            return answer;
    }
}

int ShowTextOk(const char* text)
{
    return ErrorMessageBox(text ? text : "", MB_OK);
}

void AppendToErrorLog(const char* text)
{
    if (!IsErrorLoggingOn())
        return;
    const ZQCString& name = GetErrorLogFileName();
    if (!name.GetText())
        return;
    // The log is opened through the layer's handle calls like every other file, and created
    // when it is not there yet.
    OFSTRUCT record {};
    HFILE log = OpenFile(name.GetText(), &record, OF_WRITE);
    if (log == HFILE_ERROR && record.nErrCode == ERROR_FILE_NOT_FOUND)
        log = OpenFile(name.GetText(), &record, OF_CREATE | OF_WRITE);
    if (log == HFILE_ERROR)
        return;
    // One line for each message, its line breaks folded as standard error's notices fold them.
    std::string line = text ? text : "";
    plat::FoldLineBreaks(line.data());
    line.resize(std::strlen(line.c_str()));
    line += '\n';
    if (_llseek(log, 0, FILE_END) != HFILE_ERROR)
        (void)_lwrite(log, line.data(), static_cast<UINT>(line.size()));
    _lclose(log);
}

ZQCBool IsMainStarted()
{
    return State().mainStarted;
}

void SetMainStarted()
{
    State().mainStarted = true;
}

zq::msg::Choice<zq::msg::Arg::Text> CdErrorMessageId(std::int32_t code)
{
    switch (code) {
    case 2:
    case 3:
        return zq::msg::kCannotFindFileDeveloper;
    case 101:
        return zq::msg::kCdNotReady;
    case 102:
        return zq::msg::kCdExpandedMemoryError;
    case 103:
        return zq::msg::kCdNotIsoFormat;
    case 104:
        return zq::msg::kCdDoorOpen;
    default:
        return {};
    }
}

int ReportSoundError(zq::msg::Choice<> id)
{
    switch (id.Value()) {
    case zq::msg::kSoundDeviceBusy.id:
        return ErrorBoxAbortRetryIgnore(zq::msg::kSoundDeviceBusy);
    case zq::msg::kSoundDecompressorMissing.id:
    case zq::msg::kSoundDriverMissing.id:
    case zq::msg::kSoundHardwareFailed.id:
        return ErrorBoxOk(id);
    default:
        return ErrorBoxOk(zq::msg::kSoundDriverProblem);
    }
}
