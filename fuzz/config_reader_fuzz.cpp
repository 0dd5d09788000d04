// Fuzzes the configuration file reader: the input is read as both the main and the extra file
// with every variable of both tables bound, so every type is parsed. Property: saving what was
// read and reading that back saves the very same bytes again (a save never writes a line that
// reads as something else).
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "config.h"
#include "config_seam.h"
#include "fuzz_support.h"
#include "state_reset.h"

namespace {

// Storage for every variable, kept at a stable address while the tables point at it.
struct Storage {
  std::deque<std::int32_t> integers;
  std::deque<float> floats;
  std::deque<std::optional<std::string>> texts;
};

void BindTable(const ConfigFile& file, Storage& storage) {
  for (const ConfigVariable& variable : file.table) {
    switch (variable.type) {
      case CVT_INT:
      case CVT_INT_HEX:
      case CVT_KEY:
        CFG_BindInt(variable.name, &storage.integers.emplace_back(0));
        break;
      case CVT_FLOAT:
        CFG_BindFloat(variable.name, &storage.floats.emplace_back(0.0f));
        break;
      case CVT_STRING:
        // Half the texts start absent, half empty: both are written as "".
        CFG_BindString(variable.name, storage.texts.size() % 2 == 0
                                          ? &storage.texts.emplace_back(std::nullopt)
                                          : &storage.texts.emplace_back(std::string()));
        break;
    }
  }
}

// A fresh store with everything bound, reading main.cfg and extra.cfg from the scratch
// directory.
void Load(Storage& storage) {
  STATE_ResetAll();
  CFG_SetConfigDirForTests(FUZZ_ScratchDir() + "/");
  CFG_SetFileNames("main.cfg", "extra.cfg");
  BindTable(CFG_MainFile(), storage);
  BindTable(CFG_ExtraFile(), storage);
  CFG_Load();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string main_path = FUZZ_ScratchPath("main.cfg");
  const std::string extra_path = FUZZ_ScratchPath("extra.cfg");
  FUZZ_WriteFile(main_path, data, size);
  FUZZ_WriteFile(extra_path, data, size);

  Storage first;
  Load(first);
  CFG_Save();
  const std::string saved_main = FUZZ_ReadFile(main_path);
  const std::string saved_extra = FUZZ_ReadFile(extra_path);

  Storage second;
  Load(second);
  CFG_Save();
  FUZZ_CHECK(FUZZ_ReadFile(main_path) == saved_main);
  FUZZ_CHECK(FUZZ_ReadFile(extra_path) == saved_extra);
  STATE_ResetAll();
  return 0;
}
