// The server search at Internet scale: list intake, CPU per list datagram, arrival-to-row time,
// pings on a crowded LAN and a flood at the query socket.
#pragma once

namespace bench {

// intake_*: a list of `entries` servers at one datagram a millisecond, the tool against a plain
// reader of a socket of its own that gets the same datagrams in the same run.
void IntakeBench(int entries, int runs);
// list_cpu_*: the search's CPU per list datagram early and late in a list of `entries`.
void ListCpuBench(int entries, int runs);
// arrival_*: from an answer's send to its row, with a list of `entries` still arriving.
void ArrivalBench(int entries, int runs);
// lan_*: the pings shown for `servers` servers answering one broadcast at once.
void LanPingBench(int servers, int runs);
// lan_bridge_*: the same with `namespaces` network namespaces of `per_namespace` servers each on
// a bridge, reached by a real broadcast from a namespace of this process's own (needs root).
void LanBridgeBench(int namespaces, int per_namespace, int runs);
// flood_*: `per_second` junk datagrams at the query socket while `real_servers` answer.
void FloodBench(int per_second, int real_servers, int seconds);

}  // namespace bench
