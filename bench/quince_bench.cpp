// The benchmark runner: one benchmark per call, its figures on standard output as "name value".
// usage: quince-bench startup TOOL FLOOR [PAIRS] | idle TOOL [SECONDS] | loop | search |
//        browser [ROUNDS] | config DIR | intake | listcpu | arrival | lanping | flood (each with
//        optional sizes)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config_bench.h"
#include "loop_bench.h"
#include "net_bench.h"
#include "process_bench.h"

namespace bench {
// Prints browser_* figures: keys that order or filter 10,000 listed servers, to their frames.
void BrowserBench(int rounds);
}  // namespace bench

namespace {

int Usage() {
  std::fputs(
      "usage: quince-bench startup TOOL FLOOR [PAIRS] | idle TOOL [SECONDS] | loop | search | "
      "browser [ROUNDS] | config DIR | intake [ENTRIES RUNS] | listcpu [ENTRIES RUNS] | "
      "arrival [ENTRIES RUNS] | lanping [SERVERS RUNS] | lanbridge [NAMESPACES SERVERS RUNS] | "
      "flood [PER_SECOND SECONDS] | keys TOOL [BLOCKS KEYS]\n",
      stderr);
  return 2;
}

int Optional(int argc, char* argv[], int index, int fallback) {
  return argc > index ? std::atoi(argv[index]) : fallback;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    return Usage();
  }
  const std::string which = argv[1];
  if (which == "startup" && argc >= 4) {
    bench::StartupAndMemoryBench(argv[2], argv[3], Optional(argc, argv, 4, 21));
  } else if (which == "idle" && argc >= 3) {
    bench::IdleBench(argv[2], Optional(argc, argv, 3, 10));
  } else if (which == "loop") {
    bench::LoopBench(15, 200);
  } else if (which == "search") {
    bench::SearchBench();
  } else if (which == "browser") {
    bench::BrowserBench(Optional(argc, argv, 2, 25));
  } else if (which == "keys" && argc >= 3) {
    bench::KeysBench(argv[2], Optional(argc, argv, 3, 5), Optional(argc, argv, 4, 20));
  } else if (which == "intake") {
    bench::IntakeBench(Optional(argc, argv, 2, 100000), Optional(argc, argv, 3, 3));
  } else if (which == "listcpu") {
    bench::ListCpuBench(Optional(argc, argv, 2, 30000), Optional(argc, argv, 3, 3));
  } else if (which == "arrival") {
    bench::ArrivalBench(Optional(argc, argv, 2, 10000), Optional(argc, argv, 3, 5));
  } else if (which == "lanping") {
    bench::LanPingBench(Optional(argc, argv, 2, 250), Optional(argc, argv, 3, 3));
  } else if (which == "lanbridge") {
    bench::LanBridgeBench(Optional(argc, argv, 2, 5), Optional(argc, argv, 3, 50),
                          Optional(argc, argv, 4, 3));
  } else if (which == "flood") {
    bench::FloodBench(Optional(argc, argv, 2, 10000), 20, Optional(argc, argv, 3, 4));
  } else if (which == "config" && argc >= 3) {
    bench::ConfigBench(argv[2], 21);
  } else {
    return Usage();
  }
  return 0;
}
