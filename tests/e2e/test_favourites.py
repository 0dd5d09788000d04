"""Recent and favourite servers, the browsers' order and filters and their search-again key, with
game servers on loopback inside a network namespace made for each test: the tool remembers the
servers it connected to and the ones marked, asks exactly those when F3 opens their browser,
sorts rows by the answers' real delays, hides the rows a filter names and lists, on F5, a server
that began answering after the first search. In their first state the windows are the ones they
always were."""
import os
import re
import shutil

import pytest

import harness
import netpeers
import slow_peers
import test_network

MURK2 = test_network.MURK2
YARD = test_network.YARD
HALL = test_network.HALL  # murk.wad's game, which only some tests have here
BUSY = dict(MURK2, server_state=1, player_count=1, description="Game under way")
KNOWN_TITLE = "Recent and favourite servers"
LAN_TITLE = "Find LAN server"
HEADER = "# Quince Murk Setup: recent and favourite servers\n"
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")


@pytest.fixture
def slow(tmp_path):
    started = []

    def start(spec):
        if not netpeers.namespaces_available():
            pytest.skip("no network namespace can be made here (needs root and ip)")
        running = slow_peers.SlowPeers(spec, tmp_path / ("peers%d.jsonl" % len(started)), True)
        started.append(running)
        return running.start()

    yield start
    for running in started:
        running.stop()


def history_path(sandbox):
    return os.path.join(sandbox.home, ".local", "share", "quince-murk", "setup-servers.txt")


def write_history(sandbox, recent=(), favourites=()):
    path = history_path(sandbox)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(HEADER + "".join("recent %s\n" % a for a in recent) +
                "".join("favourite %s\n" % a for a in favourites))


def read_history(sandbox):
    with open(history_path(sandbox)) as f:
        return f.read()


def server(host, info, **more):
    return dict({"host": host, "port": netpeers.DEFAULT_PORT, "info": info}, **more)


def open_dialog(sandbox, peers, data_files=test_network.DATA_FILES):
    sandbox.add_data_files(*data_files)
    tool = sandbox.start_program(peers.command(sandbox.command("quince-setup", ["-game", "murk"])))
    tool.wait_text("Main Menu")
    tool.click_text("Join a Network Game")
    tool.wait_text("Join multiplayer game")
    return tool


def rows_of(screen, title):
    """(favourite, ping, address, rest) of each server row of the browser."""
    found = []
    for row in harness.window_rows(screen, title):
        match = re.match(r"^(\*?)(\d+)ms +(\S+) +(.*)$", row)
        if match:
            found.append((match.group(1) == "*", int(match.group(2)), match.group(3),
                          match.group(4)))
    return found


def wait_rows(tool, title, predicate, what):
    screen = tool.wait_screen(lambda s: title in s and predicate(rows_of(s, title)), what)
    return rows_of(screen, title), screen


def addresses(rows):
    return [row[2] for row in rows]


def quit_tool(tool):
    tool.key("Escape")
    tool.wait_gone(KNOWN_TITLE)
    tool.key("Escape", "Escape")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0


def test_a_connect_is_remembered_and_the_next_runs_f3_browser_asks_it_with_its_port(sandbox,
                                                                                   slow):
    peers = slow({"servers": [server("127.0.0.2", YARD)]})
    tool = open_dialog(sandbox, peers)
    tool.key("Return")
    tool.type("127.0.0.2:2342")  # the default port, written out
    tool.key("Return")
    tool.wait_text("127.0.0.2:2342")
    tool.key("F10")
    assert tool.wait_exit() == 0
    (run,) = sandbox.standin_runs()
    assert test_network.response_text(sandbox, run).startswith("-connect 127.0.0.2:2342\n")
    assert read_history(sandbox) == HEADER + "recent 127.0.0.2:2342\n"
    assert peers.events() == []  # typing an address asks no one

    # The next run: F3 lists it, asked directly, with its ping, under the name it was given.
    tool = open_dialog(sandbox, peers)
    tool.key("F3")
    rows, _ = wait_rows(tool, KNOWN_TITLE, lambda r: len(r) == 1, "the remembered server")
    (favourite, ping, address, rest) = rows[0]
    assert (favourite, address, rest) == (False, "127.0.0.2:2342", "Quiet yard")
    assert 0 <= ping < 2000
    assert [e["type"] for e in peers.events("server0")] == [netpeers.QUERY]
    tool.click_text("127.0.0.2:2342")
    tool.wait_gone(KNOWN_TITLE)
    tool.key("F10")
    assert tool.wait_exit() == 0
    assert test_network.response_text(sandbox, sandbox.standin_runs()[1]).startswith(
        "-connect 127.0.0.2:2342\n")
    assert tool.stderr() == ""


def test_favourites_survive_a_restart_and_a_kill_in_the_middle_of_saving(sandbox, slow):
    peers = slow({"servers": [server("127.0.0.2", YARD), server("127.0.0.3", MURK2)]})
    write_history(sandbox, recent=["127.0.0.2", "127.0.0.3"])
    tool = open_dialog(sandbox, peers)
    tool.key("F3")
    wait_rows(tool, KNOWN_TITLE, lambda r: len(r) == 2, "both servers")
    tool.key("f")  # marks the selected row
    rows, _ = wait_rows(tool, KNOWN_TITLE, lambda r: any(row[0] for row in r), "a favourite")
    (first,) = [row[2] for row in rows if row[0]]
    assert rows[0][2] == first  # favourites first
    assert read_history(sandbox) == HEADER + "recent 127.0.0.2\nrecent 127.0.0.3\n" + \
        "favourite %s\n" % first
    quit_tool(tool)

    other = "127.0.0.3" if first == "127.0.0.2" else "127.0.0.2"
    for attempt in range(3):
        tool = open_dialog(sandbox, peers)
        tool.key("F3")
        rows, _ = wait_rows(tool, KNOWN_TITLE, lambda r: len(r) == 2, "both servers")
        # The favourite survived the restart (and every kill before it), and is listed first.
        assert rows[0][:1] + rows[0][2:3] == (True, first)
        # The favourite keeps the selection; the other row is below it. Marking or unmarking
        # it saves the file, and the tool is killed right after the key.
        tool.key("Down", "f")
        tool.kill()
        assert tool.stderr() == ""
        text = read_history(sandbox)
        assert text in (HEADER + "recent 127.0.0.2\nrecent 127.0.0.3\nfavourite %s\n" % first,
                        HEADER + "recent 127.0.0.2\nrecent 127.0.0.3\nfavourite %s\n"
                        "favourite %s\n" % (first, other)), text


def test_sorting_by_ping_follows_the_answers_real_delays(sandbox, slow):
    # Asked in list order 50 ms apart: the slow server first, eight that never answer, then
    # the quick one, which is asked after the slow one has answered.
    silent = ["127.0.0.%d" % n for n in range(10, 18)]
    peers = slow({"servers": [server("127.0.0.2", YARD, delay_ms=300),
                              server("127.0.0.3", MURK2, delay_ms=0)] +
                  [server(host, YARD, silent=True) for host in silent]})
    write_history(sandbox, recent=["127.0.0.2", *silent, "127.0.0.3"])
    tool = open_dialog(sandbox, peers)
    tool.key("F3")
    rows, _ = wait_rows(tool, KNOWN_TITLE, lambda r: len(r) == 2, "both answering servers")
    assert addresses(rows) == ["127.0.0.2", "127.0.0.3"]  # answer order
    tool.key("o")
    rows, screen = wait_rows(tool, KNOWN_TITLE,
                             lambda r: addresses(r) == ["127.0.0.3", "127.0.0.2"],
                             "the rows by ping")
    assert "O=Order: ping" in screen
    quick, slow_row = rows
    assert slow_row[1] >= 300 > quick[1]


def test_f5_lists_a_server_that_began_answering_after_the_first_search(sandbox, slow, tmp_path):
    wake = str(tmp_path / "late-server-answers")
    peers = slow({"servers": [server("127.0.0.2", YARD),
                              server("127.0.0.3", MURK2, answer_after=wake)]})
    write_history(sandbox, recent=["127.0.0.2", "127.0.0.3"])
    tool = open_dialog(sandbox, peers)
    tool.key("F3")
    wait_rows(tool, KNOWN_TITLE, lambda r: addresses(r) == ["127.0.0.2"], "the first server")
    # The first search asks the silent one three times, and then no more.
    harness.wait_until(lambda: len(peers.events("server1")) == 3, 15, "three queries")
    open(wake, "w").close()
    tool.key("F5")
    rows, _ = wait_rows(tool, KNOWN_TITLE, lambda r: len(r) == 2, "both servers after F5")
    assert sorted(addresses(rows)) == ["127.0.0.2", "127.0.0.3"]
    assert len(peers.events("server1")) == 4
    assert len(peers.events("server0")) == 2  # asked again too


def test_filters_hide_exactly_the_servers_they_name(sandbox, slow):
    peers = slow({"servers": [server("127.0.0.2", YARD, broadcast=True),
                              server("127.0.0.3", BUSY, broadcast=True),
                              server("127.0.0.4", HALL, broadcast=True)]})
    tool = open_dialog(sandbox, peers, data_files=["murk2.wad"])  # no murk.wad: HALL's game
    tool.click_text("Find server on local network...")
    _, first_screen = wait_rows(tool, LAN_TITLE, lambda r: len(r) == 3, "three servers")
    cases = [
        ("O=Order: answer, hide busy", ["127.0.0.2", "127.0.0.4"]),
        ("O=Order: answer, hide no IWAD", ["127.0.0.2", "127.0.0.3"]),
        ("O=Order: answer, hide busy, no IWAD", ["127.0.0.2"]),
    ]
    for label, shown in cases:
        tool.key("h")
        rows, _ = wait_rows(tool, LAN_TITLE,
                            lambda r, shown=shown: sorted(addresses(r)) == shown, label)
        screen = tool.wait_text(label)
        assert sorted(addresses(rows_of(screen, LAN_TITLE))) == shown
    tool.key("h")
    rows, screen = wait_rows(tool, LAN_TITLE, lambda r: len(r) == 3, "all three again")
    # The first state again: the window as it was before any key, no filter named.
    assert "O=Order" not in screen
    assert (harness.window_lines(screen, LAN_TITLE)[-1] ==
            harness.window_lines(first_screen, LAN_TITLE)[-1])


def masked(lines):
    """Screen lines with every ping ("12ms" in its 7-column cell) as "#ms", widths kept."""
    return [re.sub(r"\b\d+ms( *)", lambda m: "#ms" + " " * (len(m.group(0)) - 3), line)
            for line in lines]


def lan_browser_screen(sandbox, peers):
    tool = open_dialog(sandbox, peers)
    dialog = tool.screen().lines
    tool.click_text("Find server on local network...")
    _, screen = wait_rows(tool, LAN_TITLE, lambda r: len(r) == 2, "both servers")
    return dialog, masked(screen.lines)


def golden_peers(slow):
    return slow({"servers": [server("127.0.0.2", HALL, broadcast=True),
                             server("127.0.0.3", YARD, broadcast=True)]})


def test_the_join_dialog_and_the_browser_are_as_they_always_were_in_their_first_state(sandbox,
                                                                                      slow):
    dialog, browser = lan_browser_screen(sandbox, golden_peers(slow))
    with open(os.path.join(GOLDEN, "join-dialog.txt")) as f:
        assert "\n".join(dialog) + "\n" == f.read()
    with open(os.path.join(GOLDEN, "lan-browser.txt")) as f:
        expected = f.read().splitlines()
    # Rows come in answer order, which is the two servers' race: compare them as a set.
    assert sorted(browser) == sorted(expected)
    assert [line for line in browser if "127.0.0." not in line] == \
        [line for line in expected if "127.0.0." not in line]


def with_hosts_file(path, argv):
    """argv run in a mount namespace of its own whose /etc/hosts is `path`, so that the tool's
    names are looked up there and never reach a name server."""
    return [shutil.which("unshare"), "-m", "--propagation", "private", "sh", "-c",
            'mount --bind "$0" /etc/hosts && exec "$@"', str(path), *argv]


def test_a_server_kept_under_a_host_name_is_listed_marked_and_connected_to_by_that_name(
        sandbox, slow, tmp_path):
    hosts = tmp_path / "hosts"
    hosts.write_text("127.0.0.1 localhost\n127.0.0.2 yard.quince.test\n")
    peers = slow({"servers": [server("127.0.0.2", YARD)]})
    write_history(sandbox, recent=["yard.quince.test"])
    sandbox.add_data_files(*test_network.DATA_FILES)
    tool = sandbox.start_program(with_hosts_file(
        hosts, peers.command(sandbox.command("quince-setup", ["-game", "murk"]))))
    tool.wait_text("Main Menu")
    tool.click_text("Join a Network Game")
    tool.wait_text("Join multiplayer game")
    tool.key("F3")
    rows, _ = wait_rows(tool, KNOWN_TITLE, lambda r: len(r) == 1, "the server kept by name")
    assert (rows[0][0], rows[0][2], rows[0][3]) == (False, "yard.quince.test", "Quiet yard")
    assert [e["type"] for e in peers.events("server0")] == [netpeers.QUERY]
    tool.key("f")
    rows, _ = wait_rows(tool, KNOWN_TITLE, lambda r: r and r[0][0], "the mark")
    assert rows[0][2] == "yard.quince.test"
    assert read_history(sandbox) == HEADER + "recent yard.quince.test\n" + \
        "favourite yard.quince.test\n"
    tool.key("Return")
    tool.wait_gone(KNOWN_TITLE)
    tool.key("F10")
    assert tool.wait_exit() == 0
    (run,) = sandbox.standin_runs()
    assert test_network.response_text(sandbox, run).startswith("-connect yard.quince.test\n")
    assert read_history(sandbox) == HEADER + "recent yard.quince.test\n" + \
        "favourite yard.quince.test\n"
    assert tool.stderr() == ""
