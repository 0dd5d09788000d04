"""Game servers that take their time, for the browser's order and its search-again key: beside
what netpeers' servers do, a server may answer each query only after "delay_ms", and one with an
"answer_after" path keeps silent (while logging what it hears) until that file exists.

Runs as netpeers does: a process of its own, on 127.0.0.1 or in a network namespace made for it.
"""
import heapq
import json
import os
import struct
import sys
import time

import netpeers


class _SlowServed(netpeers._Served):
    def __init__(self, spec):
        super().__init__(spec)
        self.due = []  # (when, order, socket, bytes, to): answers waiting for their delay
        self.sent = 0

    def serve(self):
        deadline = time.monotonic() + netpeers.LIFETIME
        while time.monotonic() < deadline:
            timeout = 1.0
            if self.due:
                timeout = max(0.0, min(timeout, self.due[0][0] - time.monotonic()))
            for key, _ in self.selector.select(timeout=timeout):
                if key.data is None:
                    if not sys.stdin.readline():
                        return
                    continue
                self._receive(key.fileobj, *key.data)
            now = time.monotonic()
            while self.due and self.due[0][0] <= now:
                _, _, sock, data, to = heapq.heappop(self.due)
                sock.sendto(data, to)

    def _receive(self, sock, name, reply_from, detail):
        if name == "master" or not ("delay_ms" in detail or "answer_after" in detail):
            return super()._receive(sock, name, reply_from, detail)
        try:
            data, sender = sock.recvfrom(2048)
        except BlockingIOError:
            return
        kind = struct.unpack(">H", data[:2])[0] if len(data) >= 2 else -1
        now = time.monotonic()
        self.log.write(json.dumps({"peer": name, "type": kind, "from": "%s:%d" % sender,
                                   "time": now}) + "\n")
        self.log.flush()
        waiting = detail.get("answer_after")
        if kind != netpeers.QUERY or (waiting and not os.path.exists(waiting)):
            return
        self.sent += 1
        answer = netpeers.query_answer(detail.get("info", {}))
        heapq.heappush(self.due, (now + detail.get("delay_ms", 0) / 1000.0, self.sent,
                                  reply_from, answer, sender))


class SlowPeers(netpeers.Peers):
    """netpeers.Peers whose process is this file's: server specs may add "delay_ms" and
    "answer_after"."""

    def start(self):
        # Peers.start runs the file its module names; this module's file serves slow peers.
        own = netpeers.__file__
        netpeers.__file__ = os.path.abspath(__file__)
        try:
            return super().start()
        finally:
            netpeers.__file__ = own


def main():
    served = _SlowServed(json.loads(sys.argv[1]))
    print(json.dumps(served.ready()), flush=True)
    served.serve()


if __name__ == "__main__":
    main()
