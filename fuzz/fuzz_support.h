// Shared pieces of the fuzz targets: a scratch directory, files made from fuzz input, and the
// check that turns a broken property into a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A directory of this process's own, made on first use (in memory when /dev/shm exists, so
// that writing files for every input stays cheap) and removed at exit.
const std::string& FUZZ_ScratchDir();
// FUZZ_ScratchDir() joined with `name`.
std::string FUZZ_ScratchPath(std::string_view name);
// Creates or truncates `path` with exactly these bytes; aborts when it cannot.
void FUZZ_WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);
void FUZZ_WriteFile(const std::string& path, std::string_view bytes);
// The whole content of `path`, or "" when it cannot be read.
std::string FUZZ_ReadFile(const std::string& path);

// A property of the code under test that failed: prints what and where, then aborts, which
// libFuzzer records as a finding together with the input.
[[noreturn]] void FUZZ_Fail(const char* file, int line, const char* what);
#define FUZZ_CHECK(condition)                    \
  do {                                           \
    if (!(condition)) {                          \
      FUZZ_Fail(__FILE__, __LINE__, #condition); \
    }                                            \
  } while (false)

// Splits fuzz input into pieces at every byte equal to `separator` (empty pieces kept).
std::vector<std::string> FUZZ_Split(const std::uint8_t* data, std::size_t size, char separator);

// Reads a little-endian number of `bytes` bytes from the front of the input, moving past it;
// 0 for missing bytes.
std::uint32_t FUZZ_TakeNumber(const std::uint8_t*& data, std::size_t& size, int bytes);
