// The layer's one log line: what failed and why, written to standard error; and the debug traces,
// written there only when the run asks for them.
#pragma once

namespace plat {

// Writes one line prefixed with "platform: ", the text's line breaks folded into spaces.
// printf-style; never allocates more than one line.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes one line as Log does, only while debug traces are on (DebugTracesOn): what the program
// tells its debugger and what the layer notes of its own work, which a plain run keeps quiet.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Folds the text's line breaks into single spaces and drops those at its end, in place, so that
// it makes one line.
void FoldLineBreaks(char* text);

// Logs the line and answers false, so a failing call can report and return in one statement.
[[nodiscard]] bool Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

}
