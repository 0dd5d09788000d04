// Shared pieces of the Windows tests.
#include "win_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "args.h"
#include "platform/platform.h"

namespace wintest {

namespace fs = std::filesystem;

// Gives tests their own folders, files, argument lists and registry values. A ScratchDir path
// joins the test's name, the process id and a counter, and is emptied before use. File helpers
// work in binary mode, so line ends are seen as stored. Registry values stay until
// DeleteMachineKey is called, and a failed registry step is a gtest assertion that leaves only the
// helper, not the calling test.
ScratchDir::ScratchDir(const std::string& name_part) {
  static int counter = 0;
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = "quince-win-" + std::string(test != nullptr ? test->name() : "x") +
                           name_part + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(++counter);
  path_ = fs::path(PLATFORM_SystemTempDirectory()) / name;
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code form keeps a file that is still open from throwing out of the destructor.
  fs::remove_all(path_, ignored);
}

void SetArgList(const std::vector<std::string>& words) {
  std::vector<const char*> list;
  for (const std::string& word : words) {
    list.push_back(word.c_str());
  }
  ARG_SetList(std::move(list));
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void WriteMachineValue(const std::string& subkey,
                       const std::string& name,
                       unsigned long type,
                       const std::string& data) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS)
      << subkey;
  const LONG result =
      RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                     static_cast<DWORD>(data.size()));
  // Closed before the result is checked, since a failing ASSERT returns at once.
  RegCloseKey(key);
  ASSERT_EQ(result, ERROR_SUCCESS) << subkey << " " << name;
}

void WriteMachineString(const std::string& subkey,
                        const std::string& name,
                        const std::string& value) {
  // The extra byte is the terminator behind c_str(): "ab" is stored as three bytes.
  WriteMachineValue(subkey, name, REG_SZ, std::string(value.c_str(), value.size() + 1));
}

void DeleteMachineKey(const std::string& subkey) {
  const LONG result = RegDeleteTreeA(HKEY_LOCAL_MACHINE, subkey.c_str());
  ASSERT_TRUE(result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND) << subkey << " " << result;
}

}  // namespace wintest
