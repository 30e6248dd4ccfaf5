// The built-in display library of the DirectX 7 test: found only by its bare name, its one function
// makes a reference-counted object of the DirectDraw 7 interface alone, and a test's script makes
// the library missing or the function fail.
#include "platform/testing/DeviceScripts.h"
#include "platform/win32/DirectDraw.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Module.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectDrawModule, OnlyTheBareNameLoadsAndTheObjectCountsItsReferences)
{
    for (const char* refused : { "C:\\WINDOWS\\SYSTEM\\DDRAW.DLL", ".\\DDRAW.DLL", "DDRAW.DLL ", "DDRAW7.DLL" })
        EXPECT_EQ(LoadLibraryA(refused), nullptr) << refused;
    HMODULE library = LoadLibraryA("ddraw.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(LoadLibraryA("DDRAW"), library);
    EXPECT_EQ(GetProcAddress(library, "DirectDrawCreate"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    const auto create = reinterpret_cast<DirectDrawCreateExProc>(GetProcAddress(library, "DirectDrawCreateEx"));
    ASSERT_NE(create, nullptr);

    void* made = nullptr;
    ASSERT_EQ(create(nullptr, &made, IID_IDirectDraw7, nullptr), DD_OK);
    ASSERT_NE(made, nullptr);
    auto* display = static_cast<IDirectDraw7*>(made);
    void* again = nullptr;
    EXPECT_EQ(display->lpVtbl->QueryInterface(display, IID_IDirectDraw7, &again), DD_OK);
    EXPECT_EQ(plat::DirectDrawObjectsHeld(), 2);
    EXPECT_EQ(display->lpVtbl->Release(display), 1u);
    EXPECT_EQ(display->lpVtbl->Release(display), 0u);
    EXPECT_EQ(plat::DirectDrawObjectsHeld(), 0);

    // Only the interface of version 7 is made.
    GUID older = IID_IDirectDraw7;
    older.data1 ^= 1;
    made = reinterpret_cast<void*>(1);
    EXPECT_EQ(create(nullptr, &made, older, nullptr), E_NOINTERFACE);
    EXPECT_EQ(made, nullptr);

    plat::ScriptDirectDrawProbe(plat::DirectDrawProbe::CreateFails);
    EXPECT_TRUE(FAILED(create(nullptr, &made, IID_IDirectDraw7, nullptr)));
    EXPECT_EQ(made, nullptr);
    plat::ScriptDirectDrawProbe(plat::DirectDrawProbe::NoLibrary);
    EXPECT_EQ(LoadLibraryA("DDRAW.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(library));
}

}
