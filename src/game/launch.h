// Launching the game: the response file and starting the game that sits beside the tool.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Name of the response file in the temporary directory; the game reads its arguments from it.
inline constexpr const char* SETUP_RESPONSE_FILE_NAME = "porcelai.rsp";
// Names of the controls test's temporary configuration files in the temporary directory.
inline constexpr const char* SETUP_TEST_CONFIG_FILE_NAME = "tmp.cfg";
inline constexpr const char* SETUP_TEST_EXTRA_CONFIG_FILE_NAME = "extratmp.cfg";

// One launch in preparation. Only one exists at a time.
struct LaunchContext {
  std::string response_file;    // path of the response file
  std::FILE* stream = nullptr;  // the open response file (text mode, writing)
};

// Allocates a context and creates the response file for writing (exclusively, so that a file or
// link planted under its name cannot redirect the write). When the file cannot be created,
// writes "Error opening response file\n" to standard error and exits with status -1.
LaunchContext* SETUP_NewLaunch();

// Formats one line with printf formatting into the response file and ends the line.
void SETUP_AddLaunchArg(LaunchContext* context, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Writes the tool's own arguments from index 1 on, one per line; an argument holding white
// space is written inside double quotes.
void SETUP_PassCommandLine(LaunchContext* context);

// Closes the response file, starts the game beside the tool with "@" and the response-file path
// as its only argument, waits for it, deletes the response file (also when the game could not be
// started) and releases the context. Returns the game's exit status, or -1 when it could not be
// started or its status could not be read.
int SETUP_RunLaunch(LaunchContext* context);

// How a launch went: whether the game ran and its status; otherwise the file that stood in the
// way (the game, or the response file when that could not be written whole) and the reason.
struct LaunchResult {
  bool started = false;
  int status = -1;
  std::string path;
  std::string reason;
};

// SETUP_RunLaunch that says why the game could not be started (a response file that could not be
// written whole counts as such), and calls `on_started` once the game runs, before the wait.
LaunchResult SETUP_RunLaunchReporting(LaunchContext* context,
                                      const std::function<void()>& on_started);

// Closes and deletes the response file of a launch that is given up, and releases the context.
void SETUP_AbandonLaunch(LaunchContext* context);

// Asks the desktop to open a file, directory or web address with its default handler, without a
// shell. 1 when the handler was started, else 0.
int I_OpenWithShell(const char* path);
