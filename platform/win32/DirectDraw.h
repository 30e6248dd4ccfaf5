// The DirectDraw 7 start-up test. "DDRAW.DLL" is a module built into the layer: its one function
// makes a display object that does nothing but count its references, so that the program's test
// for DirectX 7 passes, unless a test scripts otherwise.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>

using HRESULT = LONG;

constexpr HRESULT DD_OK = 0;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);

inline bool FAILED(HRESULT result) { return result < 0; }
inline bool SUCCEEDED(HRESULT result) { return result >= 0; }

struct GUID {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};
using REFIID = const GUID&;

inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.data4[i] != b.data4[i])
            return false;
    return true;
}

inline constexpr GUID IID_IDirectDraw7 { 0x15e65ec0, 0x3b9c, 0x11d2, { 0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b } };

struct IDirectDraw7;
// Only the reference counting of the display object is offered; the test makes one and releases it.
struct IDirectDraw7Vtbl {
    HRESULT (*QueryInterface)(IDirectDraw7* self, REFIID iid, void** object);
    ULONG (*AddRef)(IDirectDraw7* self);
    ULONG (*Release)(IDirectDraw7* self);
};
struct IDirectDraw7 {
    const IDirectDraw7Vtbl* lpVtbl;
};

// DirectDrawCreateEx(device GUID or null, out object, interface, outer object or null).
using DirectDrawCreateExProc = HRESULT (*)(const GUID* device, void** object, REFIID iid, void* outer);
