"""Finding and joining network games: the LAN search broadcasts inside a network namespace made
for the test, the Internet search asks a master server on 127.0.0.1, the browser lists the
servers that answer, and joining one hands the stand-in game the address and the data file of
that server. The X server is reached through its socket in /tmp/.X11-unix, which a network
namespace does not hide."""
import os
import re

import pytest

import harness
import netpeers

MURK_RETAIL = {"game_mode": 3, "game_mission": 0}  # murk.wad
MURK2 = {"game_mode": 2, "game_mission": 1}  # murk2.wad
DATA_FILES = ("murk2.wad", "murk.wad")  # the join dialog starts with the first: "Murk II"

HALL = dict(MURK_RETAIL, player_count=2, max_players=4, description="Crowded hall")
YARD = dict(MURK2, description="Quiet yard")


@pytest.fixture
def peers(tmp_path):
    started = []

    def start(spec, namespace=False, broadcast_route=True):
        if namespace and not netpeers.namespaces_available():
            pytest.skip("no network namespace can be made here (needs root and ip)")
        running = netpeers.Peers(spec, tmp_path / ("peers%d.jsonl" % len(started)), namespace,
                                 broadcast_route)
        started.append(running)
        return running.start()

    yield start
    for running in started:
        running.stop()


def open_join_dialog(sandbox, argv_wrapper=list):
    sandbox.add_data_files(*DATA_FILES)
    tool = sandbox.start_program(argv_wrapper(sandbox.command("quince-setup", ["-game", "murk"])))
    tool.wait_text("Main Menu")
    tool.click_text("Join a Network Game")
    screen = tool.wait_text("Join multiplayer game")
    assert "Murk II" in screen
    return tool


def browser_rows(tool, title, count):
    """The browser's rows once `count` servers are listed in it."""
    def listed(screen):
        return title in screen and len(server_rows(harness.window_rows(screen, title))) >= count
    screen = tool.wait_screen(listed, "%d servers in %r" % (count, title))
    return server_rows(harness.window_rows(screen, title))


def server_rows(rows):
    """Rows of the form "<ping>ms <address> <players and description>", split in three."""
    found = []
    for row in rows:
        match = re.match(r"^(\d+)ms +(\S+) +(.*)$", row)
        if match:
            found.append((int(match.group(1)), match.group(2), match.group(3)))
    return found


def join_server(tool, sandbox, title, address):
    """Chooses the listed server and connects; the stand-in game's one run."""
    tool.click_text(address)
    screen = tool.wait_gone(title)
    # The dialog is back with the server's address in its box.
    assert "Join multiplayer game" in screen
    assert address in screen
    tool.key("F10")
    assert tool.wait_exit() == 0
    (run,) = sandbox.standin_runs()
    assert run["program"] == "quince-murk"
    return run


def response_text(sandbox, run):
    response = os.path.join(sandbox.temp, harness.RESPONSE_FILE)
    assert run["args"] == ["@" + response]
    return run["response_files"][response]["content"]


def test_lan_search_lists_the_servers_that_answer_the_broadcast(sandbox, peers):
    lan = peers({"servers": [
        {"host": "127.0.0.2", "port": netpeers.DEFAULT_PORT, "broadcast": True, "info": HALL},
        {"host": "127.0.0.3", "port": netpeers.DEFAULT_PORT, "broadcast": True, "info": YARD},
    ]}, namespace=True)
    assert lan.servers == ["127.0.0.2", "127.0.0.3"]  # the default port is not shown
    tool = open_join_dialog(sandbox, lan.command)
    tool.click_text("Find server on local network...")

    rows = browser_rows(tool, "Find LAN server", 2)
    assert sorted(row[1:] for row in rows) == [("127.0.0.2", "(2/4) Crowded hall"),
                                               ("127.0.0.3", "Quiet yard")]
    # The tool broadcast its query (each server heard it on the shared port) and asked no one
    # directly.
    for index in (0, 1):
        heard = lan.events("broadcast%d" % index)
        assert heard and {event["type"] for event in heard} == {netpeers.QUERY}
        assert lan.events("server%d" % index) == []

    run = join_server(tool, sandbox, "Find LAN server", "127.0.0.3")
    # No players on that server: the data file stays the one the dialog showed.
    assert response_text(sandbox, run) == "-connect 127.0.0.3\n-iwad murk2.wad\n-game\nmurk\n"


def test_lan_search_without_a_network_finds_nothing_and_the_tool_carries_on(sandbox, peers):
    # A server is there, but with no route for the broadcast the query cannot even be sent.
    offline = peers({"servers": [{"host": "127.0.0.2", "port": netpeers.DEFAULT_PORT,
                                  "broadcast": True, "info": HALL}]},
                    namespace=True, broadcast_route=False)
    tool = open_join_dialog(sandbox, offline.command)
    tool.click_text("Find server on local network...")
    # Three broadcasts 2 s apart, then the search gives up.
    screen = tool.wait_text("No compatible servers found.", timeout=harness.TEXT_TIMEOUT + 10)
    assert "Find LAN server" in screen
    assert offline.events() == []
    # Still the tool's own window, and it still quits normally.
    tool.key("Escape")
    tool.wait_gone("Find LAN server")
    tool.key("Escape", "Escape")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0
    assert tool.stderr() == ""


def internet_peers(peers):
    return peers({
        "servers": [{"info": HALL}, {"info": YARD}],
        # A server listed twice is still one row.
        "master": {"list": ["$0", "$1", "$0"]},
    })


def test_internet_search_lists_the_servers_of_the_master_server(sandbox, peers):
    internet = internet_peers(peers)
    sandbox.env["QUINCE_MASTER_SERVER"] = internet.master
    tool = open_join_dialog(sandbox)
    tool.click_text("Find server on Internet...")

    hall, yard = internet.servers
    rows = browser_rows(tool, "Find Internet server", 2)
    assert sorted(row[1:] for row in rows) == sorted([(hall, "(2/4) Crowded hall"),
                                                      (yard, "Quiet yard")])
    # The master got its request and the note that follows it; each server was asked once.
    assert [e["type"] for e in internet.events("master")][:2] == [netpeers.MASTER_QUERY, 11]
    for name in ("server0", "server1"):
        assert [e["type"] for e in internet.events(name)] == [netpeers.QUERY]
    tool.key("Escape")
    tool.wait_gone("Find Internet server")
    tool.key("Escape", "Escape")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0
    assert sandbox.standin_runs() == []


def test_joining_a_found_server_writes_its_address_and_its_data_file(sandbox, peers):
    internet = internet_peers(peers)
    sandbox.env["QUINCE_MASTER_SERVER"] = internet.master
    tool = open_join_dialog(sandbox)
    tool.click_text("Find server on Internet...")
    hall = internet.servers[0]
    browser_rows(tool, "Find Internet server", 2)

    # Players are on it: the dialog switches to the data file of the server's game, found here.
    run = join_server(tool, sandbox, "Find Internet server", hall)
    assert response_text(sandbox, run) == "-connect %s\n-iwad murk.wad\n-game\nmurk\n" % hall
    assert sorted(sandbox.work_files()) == sorted(["default.cfg", "quince-murk.cfg",
                                                   *DATA_FILES])
    assert sandbox.temp_files() == []


def test_typed_address_is_joined_with_the_chosen_class(sandbox):
    sandbox.add_data_files("ulvar.wad")
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    tool.click_text("Join a Network Game")
    tool.wait_text("Join multiplayer game")

    # Without an address "Connect" only asks for one.
    tool.key("F10")
    tool.wait_text("Please enter a server address")
    tool.key("Escape")
    tool.wait_gone("Please enter a server address")
    assert sandbox.standin_runs() == []

    tool.key("Return")  # the address box has the focus
    tool.type("192.0.2.9:5029")
    tool.key("Return")
    tool.click_text("Fighter")
    tool.click_text("Mage")
    screen = tool.wait_gone("Cleric")
    assert "192.0.2.9:5029" in screen and "Mage" in screen
    tool.key("F10")
    assert tool.wait_exit() == 0
    (run,) = sandbox.standin_runs()
    assert run["program"] == "quince-ulvar"
    assert response_text(sandbox, run) == (
        "-connect 192.0.2.9:5029\n-class 2\n-iwad ulvar.wad\n-game\nulvar\n")


@pytest.mark.parametrize("hanging", ["listed names", "master server name"])
def test_escape_closes_the_internet_browser_at_once_while_names_hang(sandbox, peers, tmp_path,
                                                                    hanging):
    # Every name lookup inside the namespace hangs for minutes; addresses need no lookup.
    silent = peers({"servers": [{"info": YARD}],
                    "master": {"list": ["hang0.quince.test", "$0", "hang1.quince.test"]},
                    "silent_dns": True}, namespace=True)
    if hanging == "master server name":
        sandbox.env["QUINCE_MASTER_SERVER"] = "master.quince.test" + silent.master[9:]
    else:
        sandbox.env["QUINCE_MASTER_SERVER"] = silent.master
    tool = open_join_dialog(
        sandbox, lambda argv: silent.command(netpeers.silent_resolver(tmp_path, argv)))
    tool.click_text("Find server on Internet...")
    if hanging == "listed names":
        # The server listed by its address is asked and shown while the names around it hang.
        (row,) = browser_rows(tool, "Find Internet server", 1)
        assert row[1:] == (silent.servers[0], "Quiet yard")
    else:
        tool.wait_text("Find Internet server")
    tool.key("Escape")
    tool.wait_gone("Find Internet server", timeout=5)
    # The tool answers at once and quits while the lookups are still under way.
    tool.key("Escape", "Escape")
    tool.click_text("  No   ", timeout=5)
    assert tool.wait_exit(timeout=5) == 0
    assert tool.stderr() == ""
