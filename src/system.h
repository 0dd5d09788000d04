// System services: the fatal-error exit, checked reallocation, the clock and the few SDL calls
// the core makes (message box, ticks, preference directory, hints, shut-down).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The program's version text: printed by the version query, the title of the error box.
extern const char* const I_VERSION_TEXT;

// Reports a fatal error (standard error, and an SDL message box unless "-nogui" is given), shuts
// SDL down and exits with status -1. An error raised while reporting one only warns and exits.
[[noreturn]] void I_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// std::realloc; fatal "I_Realloc: failed on reallocation of %llu bytes" when a non-zero size
// cannot be had.
void* I_Realloc(void* block, std::size_t size);

// Milliseconds since the first call (which returns 0). Any thread may call it.
std::uint32_t I_ElapsedMilliseconds();

// SDL's per-user writable directory for `org`/`app`, ending in a separator; none on failure.
std::optional<std::string> I_PreferenceDirectory(const char* org, const char* app);

// Sets an SDL hint.
void I_SetHint(const char* name, const char* value);
