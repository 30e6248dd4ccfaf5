// Answers a test gives in place of the devices and libraries the layer stands in for: a busy or
// refusing wave device, an audio output of its own, a display library that is missing or fails,
// and the 3D module's start, reports and the calls it received. Only tests and the files that keep
// the scripts include this header.
#pragma once

#include "platform/core/mm/WaveOut.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/ModuleLayer.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace plat {

// The results the next waveOutOpen calls answer, one per call and in order, before any check: a
// busy device or a refused format. An empty list clears what is queued.
void ScriptWaveOutOpenResults(std::initializer_list<MMRESULT> results);
// The same for waveOutReset on a device that exists: a failure leaves the device playing what it
// holds.
void ScriptWaveOutResetResults(std::initializer_list<MMRESULT> results);

// waveOutOpen uses this opener instead of the back end's, on either clock, until the layer shuts
// down.
void ReplaceAudioOpener(AudioOpener opener);

// How the built-in display library answers the program's DirectDraw 7 test, for the rest of the
// layer's run: it loads and makes its object (the default), it does not load, or its function
// fails.
enum class DirectDrawProbe { Succeeds, NoLibrary, CreateFails };
void ScriptDirectDrawProbe(DirectDrawProbe probe);
// Display objects made and not released yet.
int DirectDrawObjectsHeld();

// The answer the 3D module's next start gives.
void Script3DModuleStart(int result);
// The reports the module gives from now on, one a call, in place of its environment's; once they
// have run out it reports the environment's end.
void Script3DModuleReports(std::vector<Module3DReport> reports);
// The calls the module noted since the last call, oldest first ("VEXA_LoadInfoScreen fern", ...).
std::vector<std::string> Take3DModuleCalls();

}
