// Turns a command line made only of dropped files into "-iwad", "-merge" and "-deh" options.
#pragma once

// Whether a file name (without directory) is one of the known game data files.
using ArgKnownDataFileTest = bool (*)(const char* file_name);

// Rearranges the argument list when every argument after the program path is an absolute path
// of at least 3 characters not beginning with "-" or "@"; otherwise leaves it untouched. The
// first argument whose file name passes `is_known_data_file` goes behind "-iwad", further ".wad"
// and ".lmp" files behind "-merge", patch files behind "-deh"; other files stay first, in order.
// The data-file table belongs to a higher layer, so the entry passes its test in.
void ARG_ArrangeLooseFiles(ArgKnownDataFileTest is_known_data_file);
