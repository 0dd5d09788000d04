// A stand-in for the desktop's handler of "open this": an xdg-open script in a bin/ folder of
// the test's own, which writes what it was asked to open to a record file.
#pragma once

#include <filesystem>
#include <string>

class StandInHandler {
 public:
  // Makes `dir`/bin, empty until Install(); the record is `dir`/opened.txt. PATH is saved here
  // and put back when the handler goes, whatever the test set it to.
  explicit StandInHandler(const std::filesystem::path& dir);
  ~StandInHandler();
  StandInHandler(const StandInHandler&) = delete;
  StandInHandler& operator=(const StandInHandler&) = delete;

  // Writes bin/xdg-open: `print` is the shell command whose output becomes the record. The
  // record is written under another name and moved into place, so that it appears whole.
  void Install(const std::string& print) const;
  // bin/ first on PATH, then the system's own folders.
  void PutFirstOnPath() const;

  // The handler runs on its own: waits (a few seconds at most) for its record and returns it,
  // or "" when none appeared.
  std::string WaitForRecord() const;

  const std::filesystem::path& bin() const { return bin_; }
  const std::filesystem::path& record() const { return record_; }

 private:
  std::filesystem::path bin_;
  std::filesystem::path record_;
  std::string saved_path_;
};
