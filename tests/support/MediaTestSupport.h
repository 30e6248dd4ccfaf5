// The sound test bench of the media floor and the floors above it: the engine bench with an open
// page whose window takes the wave devices' notices, a scratch drive Q: for sound files and the
// store's name table, an owner object whose folder is that drive, an owner action that records
// what its resource tells it, and a pump that hands each MM_WOM_DONE to the engine's modal object
// as the frame window does.
#pragma once

#include "engine/ZQCAction.h"
#include "media/ZQCMedia.h"
#include "media/ZQCMediaTargetBinding.h"
#include "platform/core/kernel/Clock.h"
#include "platform/win32/Files.h"
#include "platform/win32/Wave.h"
#include "tests/support/EnginePageStubs.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/ScratchDrive.h"
#include "tools/writers/WaveWriter.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {

// An event object whose files lie in the scratch drive's root.
class FolderObject : public ZQCEventObject {
public:
    void GetDirectory(ZQCString& directory) override { directory = "Q:\\"; }
    ZQCBool OnMediaEnd() override
    {
        ++m_MediaEnds;
        return true;
    }
    int m_MediaEnds { 0 };
};

// An owner of a media resource that counts what the resource tells it and runs the test's hooks.
// Play gives it a media target binding, as a media action's Execute does.
class ProbeOwner : public ZQCAction {
public:
    ZQCBool Execute() override { return true; }
    ZQCMedia* GetMedia() override { return m_Media; }
    ZQCBool Play()
    {
        m_TargetBinding.reset();
        auto made = std::make_unique<ZQCMediaTargetBinding>();
        ZQCMediaTargetBinding* binding = made.get();
        m_TargetBinding = std::move(made);
        return binding->AttachAndPlay(this);
    }
    ZQCBool OnMediaEnd() override
    {
        ++m_Ends;
        if (m_OnEnd)
            m_OnEnd(*this);
        return true;
    }
    ZQCBool OnMediaDone() override
    {
        ++m_Dones;
        if (m_OnDone)
            m_OnDone(*this);
        return true;
    }
    ZQCMedia* m_Media { nullptr };
    int m_Ends { 0 };
    int m_Dones { 0 };
    std::function<void(ProbeOwner&)> m_OnEnd;
    std::function<void(ProbeOwner&)> m_OnDone;
};

// A page window whose window is the test's frame.
class FramePage : public StubPage {
public:
    explicit FramePage(HWND window) : m_Window(window) { }
    HWND GetHwnd() const override { return m_Window; }

private:
    HWND m_Window;
};

class SoundTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        plat::SetClockSpinStep(0);
        ASSERT_TRUE(m_Engine->AddOpenPage(std::make_unique<FramePage>(m_Frame)));
    }

    // An 8-bit mono 11,025 Hz sound of count bytes, each byte its index times 3.
    static std::vector<std::uint8_t> Samples(std::size_t count)
    {
        std::vector<std::uint8_t> samples(count);
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = static_cast<std::uint8_t>(i * 3);
        return samples;
    }
    void WriteSound(const std::string& name, std::size_t count) const
    {
        m_Drive.WriteFile(name + ".wav", zq::writers::PcmWave(1, 11025, 8, Samples(count)));
    }

    // Gives the engine the store's name table: the names are numbered from 1 in the order given.
    void ReadNameTable(std::initializer_list<std::string> names)
    {
        std::vector<std::uint8_t> table { 0, static_cast<std::uint8_t>(names.size()) };
        for (const std::string& name : names) {
            table.push_back(0);
            table.push_back(static_cast<std::uint8_t>(name.size()));
            table.insert(table.end(), name.begin(), name.end());
        }
        m_Drive.WriteFile("names", table);
        OFSTRUCT of {};
        const HFILE file = OpenFile("Q:\\names", &of, OF_READ);
        ASSERT_TRUE(m_Engine->ReadNameTable(file, static_cast<std::int32_t>(table.size())));
        _lclose(file);
    }

    // Runs the message loop as the program's would, a step of the clock at a time, until done()
    // holds or the budget of clock time is spent: each MM_WOM_DONE goes to the engine's modal
    // object, everything else is dispatched. Answers whether done() came true.
    bool Pump(const std::function<bool()>& done, std::uint32_t budgetMs = 60000)
    {
        for (std::uint32_t spent = 0; spent <= budgetMs;) {
            if (done())
                return true;
            MSG message;
            if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == MM_WOM_DONE)
                    m_Engine->ForwardToModalObject(ZQCMessageInfo(static_cast<std::uint16_t>(message.wParam), message.lParam));
                else
                    DispatchMessageA(&message);
                continue;
            }
            plat::AdvanceClock(10);
            spent += 10;
        }
        return done();
    }

    // The device record of the sound played last.
    static plat::WaveDeviceRecord LastDevice()
    {
        const std::vector<plat::WaveDeviceRecord> records = plat::WaveDeviceRecords();
        return records.empty() ? plat::WaveDeviceRecord {} : records.back();
    }

    static std::uint64_t Hash(const std::vector<std::uint8_t>& bytes, int times = 1)
    {
        std::uint64_t hash = 0xCBF29CE484222325ull;
        for (int i = 0; i < times; ++i)
            for (std::uint8_t byte : bytes)
                hash = (hash ^ byte) * 0x100000001B3ull;
        return hash;
    }

    zq::test::ScratchDrive m_Drive { 'Q' };
    FolderObject m_Folder;
};

}
