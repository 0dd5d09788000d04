"""Game servers and a master server for the end-to-end network tests, speaking the tool's query
protocol over UDP: a type-13 query gets a type-14 answer, a type-2 request gets a type-3 list.

The peers run in a process of their own, either on 127.0.0.1 or inside a network namespace made
for them (`unshare -n`, loopback up, the broadcast address routed to it), in which a tool
started through `Peers.command` then searches the "local network". Every datagram the peers
receive is logged, so a test can check what the tool sent.

Run as a program it reads its peers from the JSON text in its first argument, prints one JSON
line of their addresses once every socket is bound, and serves until its standard input ends.
"""
import json
import os
import selectors
import shutil
import socket
import struct
import subprocess
import sys
import time

QUERY = 13
QUERY_RESPONSE = 14
MASTER_QUERY = 2
MASTER_RESPONSE = 3
DEFAULT_PORT = 2342
PROTOCOL = "PORCELAIN_MURK_0"

# A peers process that outlives a broken test run ends by itself after this many seconds.
LIFETIME = 180.0
READY_TIMEOUT = 10.0

# Loopback up and 255.255.255.255 routed to it: a broadcast then reaches every socket of the
# namespace and nothing outside it. Without the route the namespace is a machine without a
# network: nothing sent to the broadcast address can leave.
LOOPBACK_UP = "ip link set lo up"
BROADCAST_ROUTE = "ip route add 255.255.255.255/32 dev lo src 127.0.0.1"
NAMESPACE_SETUP = LOOPBACK_UP + " && " + BROADCAST_ROUTE


def packet(kind, payload=b""):
    return struct.pack(">H", kind) + payload


def text(value):
    return value.encode("latin-1") + b"\0"


def query_answer(info):
    """The type-14 answer that describes a server: version, state, players, slots, game mode,
    game mission, description, then the protocol names."""
    protocols = info.get("protocols", [PROTOCOL])
    body = text(info.get("version", "Quince Murk 5.7.2"))
    body += bytes([info.get("server_state", 0), info.get("player_count", 0),
                   info.get("max_players", 4), info.get("game_mode", 0),
                   info.get("game_mission", 0)])
    body += text(info.get("description", "test server"))
    body += bytes([len(protocols)]) + b"".join(text(p) for p in protocols)
    return packet(QUERY_RESPONSE, body)


def address_text(endpoint):
    host, port = endpoint
    return host if port == DEFAULT_PORT else "%s:%d" % (host, port)


def udp_socket(host, port, shared=False):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    if shared:
        # Several servers of one namespace hear the broadcast on the same port.
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((host, port))
    sock.setblocking(False)
    return sock


class _Served:
    def __init__(self, spec):
        self.log = open(spec["log"], "a")
        self.selector = selectors.DefaultSelector()
        self.servers = []
        for index, server in enumerate(spec.get("servers", [])):
            host = server.get("host", "127.0.0.1")
            port = server.get("port", 0)
            shared = server.get("broadcast", False)
            answer = udp_socket(host, port, shared)
            name = "server%d" % index
            self.selector.register(answer, selectors.EVENT_READ, (name, answer, server))
            if shared:
                # The answer comes from the server's own address, whichever socket heard.
                hear = udp_socket("", answer.getsockname()[1], True)
                self.selector.register(hear, selectors.EVENT_READ,
                                       ("broadcast%d" % index, answer, server))
            self.servers.append(address_text(answer.getsockname()))
        self.master = None
        if "master" in spec:
            master = spec["master"]
            sock = udp_socket(master.get("host", "127.0.0.1"), master.get("port", 0))
            listed = [self._expand(entry) for entry in master.get("list", [])]
            self.selector.register(sock, selectors.EVENT_READ, ("master", sock, listed))
            self.master = address_text(sock.getsockname())
        # A name server that takes every question and answers none: its sockets are bound
        # and never read (the resolver of a tool started by `silent_resolver` asks it).
        self.dns = []
        if spec.get("silent_dns", False):
            self.dns.append(udp_socket("127.0.0.1", 53))
            stream = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            stream.bind(("127.0.0.1", 53))
            stream.listen(16)
            self.dns.append(stream)
        self.selector.register(sys.stdin, selectors.EVENT_READ, None)

    def _expand(self, entry):
        # "$1" stands for the address of the second server.
        return self.servers[int(entry[1:])] if entry.startswith("$") else entry

    def ready(self):
        return {"servers": self.servers, "master": self.master}

    def serve(self):
        deadline = time.monotonic() + LIFETIME
        while time.monotonic() < deadline:
            for key, _ in self.selector.select(timeout=1.0):
                if key.data is None:
                    if not sys.stdin.readline():
                        return
                    continue
                self._receive(key.fileobj, *key.data)

    def _receive(self, sock, name, reply_from, detail):
        try:
            data, sender = sock.recvfrom(2048)
        except BlockingIOError:
            return
        kind = struct.unpack(">H", data[:2])[0] if len(data) >= 2 else -1
        self.log.write(json.dumps({"peer": name, "type": kind, "from": "%s:%d" % sender,
                                   "time": time.monotonic()}) + "\n")
        self.log.flush()
        if name == "master":
            if kind == MASTER_QUERY:
                body = b"".join(text(entry) for entry in detail)
                reply_from.sendto(packet(MASTER_RESPONSE, body), sender)
        elif kind == QUERY and not detail.get("silent", False):
            reply_from.sendto(query_answer(detail.get("info", {})), sender)


class Peers:
    """A peers process. spec: {"servers": [{"host", "port", "broadcast", "silent", "info"}],
    "master": {"host", "port", "list"}, "silent_dns": bool}; a list entry "$n" names the n-th
    server's address. A silent name server needs the namespace: it binds 127.0.0.1:53."""

    def __init__(self, spec, log, namespace=False, broadcast_route=True):
        self.spec = dict(spec, log=str(log))
        self.log_path = str(log)
        self.namespace = namespace
        self.setup = NAMESPACE_SETUP if broadcast_route else LOOPBACK_UP
        self.proc = None
        self.servers = []
        self.master = None

    def start(self):
        program = [sys.executable, os.path.abspath(__file__), json.dumps(self.spec)]
        if self.namespace:
            # unshare and sh exec in place: the process's pid is the namespace's handle.
            program = [shutil.which("unshare"), "-n", "sh", "-c",
                       self.setup + ' && exec "$@"', "sh", *program]
        self.proc = subprocess.Popen(program, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        selector = selectors.DefaultSelector()
        selector.register(self.proc.stdout, selectors.EVENT_READ)
        if not selector.select(timeout=READY_TIMEOUT):
            self.stop()
            raise RuntimeError("the peers did not start within %.0f s" % READY_TIMEOUT)
        line = self.proc.stdout.readline()
        if not line:
            error = self.proc.stderr.read()
            self.stop()
            raise RuntimeError("the peers did not start: %s" % error.strip())
        ready = json.loads(line)
        self.servers, self.master = ready["servers"], ready["master"]
        return self

    def command(self, argv):
        """argv run inside the peers' network namespace, in the same process (nsenter execs)."""
        if not self.namespace:
            return list(argv)
        return [shutil.which("nsenter"), "--net=/proc/%d/ns/net" % self.proc.pid, "--", *argv]

    def events(self, peer=None):
        if not os.path.exists(self.log_path):
            return []
        with open(self.log_path) as f:
            found = [json.loads(line) for line in f if line.strip()]
        return [e for e in found if peer is None or e["peer"] == peer]

    def stop(self):
        if self.proc is None:
            return
        if self.proc.poll() is None:
            self.proc.stdin.close()  # the peers end when their input does
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        for stream in (self.proc.stdout, self.proc.stderr):
            stream.close()
        self.proc = None


def silent_resolver(directory, argv):
    """argv run in a mount namespace of its own whose /etc/resolv.conf names the peers' silent
    name server, with time-outs far beyond any test: every name lookup hangs. Needs root."""
    conf = os.path.join(str(directory), "resolv.conf")
    with open(conf, "w") as f:
        f.write("nameserver 127.0.0.1\noptions timeout:30 attempts:5\n")
    # unshare and sh exec in place, so that the tool keeps the pid the test started.
    return [shutil.which("unshare"), "-m", "sh", "-c",
            'mount --bind "$0" /etc/resolv.conf && exec "$@"', conf, *argv]


def namespaces_available():
    """Whether this process may make a network namespace with a loopback it can configure."""
    tools = [shutil.which(name) for name in ("unshare", "nsenter", "ip")]
    if None in tools:
        return False
    result = subprocess.run([tools[0], "-n", "sh", "-c", NAMESPACE_SETUP],
                            capture_output=True, timeout=10)
    return result.returncode == 0


def main():
    served = _Served(json.loads(sys.argv[1]))
    print(json.dumps(served.ready()), flush=True)
    served.serve()


if __name__ == "__main__":
    main()
