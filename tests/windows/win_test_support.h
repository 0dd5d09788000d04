// Shared pieces of the Windows tests: a scratch directory, whole-file reads and writes, and
// values written into the registry that the code under test then reads.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wintest {

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name_part = "");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path as the program's own texts hold it (backslashes, system code page).
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Makes `words` the program's argument list; the words must outlive its use.
void SetArgList(const std::vector<std::string>& words);

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Writes a value of the given type (REG_SZ, REG_EXPAND_SZ, ...) under HKEY_LOCAL_MACHINE,
// creating the key. `data` is stored as given: a REG_SZ written without its terminator tests
// that readers terminate it themselves.
void WriteMachineValue(const std::string& subkey,
                       const std::string& name,
                       unsigned long type,
                       const std::string& data);
// A string value with its terminator, as programs normally store it.
void WriteMachineString(const std::string& subkey,
                        const std::string& name,
                        const std::string& value);
// Removes a key of HKEY_LOCAL_MACHINE with everything under it (nothing when it is missing).
void DeleteMachineKey(const std::string& subkey);

}  // namespace wintest
