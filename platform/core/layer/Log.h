// The layer's one log line: what failed and why, written to standard error.
#pragma once

namespace plat {

// Writes one line prefixed with "platform: ". printf-style; never allocates more than one line.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Logs the line and answers false, so a failing call can report and return in one statement.
[[nodiscard]] bool Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

}
