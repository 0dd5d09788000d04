// The program's argument list set from words a test owns: the list points into its strings,
// so they are kept here for as long as the list is in use.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "args.h"

class ArgWords {
 public:
  // Replaces the argument list with `words`, entry 0 being the program path.
  void Set(std::vector<std::string> words) {
    words_ = std::move(words);
    std::vector<const char*> list;
    for (const std::string& word : words_) {
      list.push_back(word.c_str());
    }
    ARG_SetList(std::move(list));
  }

  const std::vector<std::string>& words() const { return words_; }

 private:
  std::vector<std::string> words_;
};
