// Delay, sendmessage, Quit and SaveUser.
#include "actions/MessageActions.h"

#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCBinaryStream.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <string>

namespace {

// In milliseconds, about 49.7 days: m_Remaining is 32 bits wide, so waits of 4294968 seconds or
// more are cut to this.
constexpr std::uint64_t kLongestWait = 0xFFFFFFFFu;

}

ZQCDelayAction::~ZQCDelayAction()
{
    // Called here because a virtual call made from a base destructor would no longer reach this
    // class's OnRetire.
    Retire();
}

void ZQCDelayAction::OnRetire()
{
    ZQCKeywordAction::OnRetire();
    // A wait that ran out has already cleared the flag in OnTimer, so it is not marked done a
    // second time.
    if (!m_TimerActive)
        return;
    StopTimer();
    SetDone(true);
}

void ZQCDelayAction::StopTimer()
{
    // Execute does not keep the slot number it was given, so the timer is named by this action,
    // with -1 for the slot.
    if (ZQCEngine* engine = GetEngine())
        (void)engine->KillTimerOf(this, -1);
    m_TimerActive = false;
}

ZQCBool ZQCDelayAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    return reader.ReadField([&] { reader.ReadLong(m_Seconds); });
}

void ZQCDelayAction::WriteToStore(ZQCBinaryWriter& writer)
{
    writer.WriteActionId(m_Id).WriteLong(m_Seconds);
}

ZQCBool ZQCDelayAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    std::int32_t slot = -1;
    // Failing here leaves m_TimerActive unset, so IsRunning stays false and OnRetire has nothing
    // to stop.
    if (engine == nullptr || !engine->AddTimer(this, &slot, 0))
        return false;
    m_TimerActive = true;
    m_LastTick = GetTickCount();
    // A length from a store or a tour file may be negative or huge: it waits from 0 to the
    // longest wait the tick counter can measure.
    const std::uint64_t seconds = static_cast<std::uint64_t>(std::max<std::int32_t>(m_Seconds, 0));
    // The product is formed in 64 bits before it is capped: 5000000 seconds make 5000000000 ms,
    // which would wrap in 32 bits, and become 4294967295.
    m_Remaining = static_cast<std::uint32_t>(std::min(seconds * 1000u, kLongestWait));
    return true;
}

void ZQCDelayAction::OnTimer(const ZQCMessageInfo&)
{
    if (!m_TimerActive)
        return;
    const std::uint32_t now = GetTickCount();
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x00000054 gives
    // 0x64, 100 ms.
    const std::uint32_t elapsed = now - m_LastTick;
    m_LastTick = now;
    // With 250 ms left and ticks 100 ms apart, 150 and then 50 remain, and the third tick ends the
    // wait.
    if (elapsed < m_Remaining) {
        m_Remaining -= elapsed;
        return;
    }
    // Stopped before SetDone, so that a retirement set off by SetDone finds no active timer and
    // does not mark the action done again.
    StopTimer();
    m_Remaining = 0;
    // Hearing the end may delete this action: nothing follows.
    SetDone(true);
}

int ZQCDelayAction::GetParameterText(ZQCString& text)
{
    // Joined as the program's string: GCC 12 at -O3 warns, wrongly, of an overlapping copy in
    // " " + std::string.
    text = ZQCString(" ") + std::to_string(m_Seconds).c_str();
    return 0;
}

ZQCBool ZQCSendMessageAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    return reader.ReadField([&] { reader.ReadInt16(m_MessageId).ReadInt16(m_Value); });
}

void ZQCObjectMessageAction::WriteToStore(ZQCBinaryWriter& writer)
{
    writer.WriteActionId(zq::act::sendmessage).WriteShort(m_MessageId).WriteShort(m_Value);
}

ZQCBool ZQCSendMessageAction::SetParameters(std::int32_t messageId, std::int32_t value, ZQCEventObject* owner)
{
    m_MessageId = messageId;
    m_Value = value;
    SetOwner(owner);
    return true;
}

ZQCBool ZQCSendMessageAction::Execute()
{
    ZQCDisplayObject* receiver = nullptr;
    if (m_Owner != nullptr) {
        ZQCEventObject* host = m_Owner->GetDrawingHost();
        // The owner may be an object drawn in a panel or the panel itself. If neither it nor its
        // host is a panel there is no receiver, and the open pages are not searched instead.
        auto* panel = dynamic_cast<ZQCPanel*>(host != nullptr ? host : m_Owner);
        if (panel != nullptr)
            receiver = panel->FindObjectBySecondId(m_MessageId);
    } else if (ZQCEngine* engine = GetEngine()) {
        ZQCPageList& pages = engine->GetOpenPages();
        for (zq::PageWindowBase* page = pages.First(); page != nullptr && receiver == nullptr; page = pages.Next(page)) {
            ZQCPageContents* contents = zq::AsPage(page)->GetPageContents();
            if (contents == nullptr)
                continue;
            ZQCPanelList& panels = contents->GetPanels();
            for (ZQCPanel* panel = panels.First(); panel != nullptr && receiver == nullptr; panel = panels.Next(panel))
                receiver = panel->FindObjectBySecondId(m_MessageId);
        }
    }
    return receiver != nullptr ? receiver->OnMessage(m_Value) : ZQCBool(true);
}

ZQCBool ZQCSendMessageAction::Fire()
{
    // Without an owner, the copy's Execute takes the branch that searches the open pages, even
    // when this action has an owner.
    auto copy = zq::MakeNoThrow<ZQCSendMessageAction>();
    if (copy == nullptr || !copy->SetParameters(m_MessageId, m_Value, nullptr))
        return false;
    return ScheduleMade(std::move(copy));
}

int ZQCSendMessageAction::GetParameterText(ZQCString& text)
{
    text = "m_Objectname";
    return 0;
}

ZQCBool ZQCQuitAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    HWND main = engine != nullptr ? engine->GetMainWindow() : nullptr;
    // Posting returns before the window handles the message, so true means only that WM_CLOSE was
    // queued.
    return main != nullptr && PostMessageA(main, WM_CLOSE, 0, 0);
}

ZQCBool ZQCSaveUserAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->GetTitleObject() == nullptr)
        return true;
    return engine->GetTitleObject()->SaveUser();
}
