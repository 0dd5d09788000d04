"""The Internet server search of the Windows program: the master server and two game servers
on 127.0.0.1 (the end-to-end suite's peers), the browser listing what they answer, and joining
one of them handing the stand-in game its address and data file."""
import netpeers
from test_network import browser_rows, internet_peers, open_join_dialog, peers  # noqa: F401

TITLE = "Find Internet server"


def test_internet_search_lists_the_servers_and_joins_one(sandbox, peers):  # noqa: F811
    internet = internet_peers(peers)
    sandbox.env["QUINCE_MASTER_SERVER"] = internet.master
    tool = open_join_dialog(sandbox)
    tool.click_text("Find server on Internet...")
    hall, yard = internet.servers
    rows = browser_rows(tool, TITLE, 2)
    assert sorted(row[1:] for row in rows) == sorted([(hall, "(2/4) Crowded hall"),
                                                      (yard, "Quiet yard")])
    # The master got its request and the note that follows it; each server was asked once.
    assert [e["type"] for e in internet.events("master")][:2] == [netpeers.MASTER_QUERY, 11]
    for name in ("server0", "server1"):
        assert [e["type"] for e in internet.events(name)] == [netpeers.QUERY]

    tool.click_text(hall)
    screen = tool.wait_gone(TITLE)
    assert "Join multiplayer game" in screen and hall in screen
    tool.key("F10")
    assert tool.wait_exit() == 0
    (run,) = sandbox.standin_runs()
    assert run["program"] == "quince-murk"
    assert run["args"] == ["@" + sandbox.response_path()]
    # Players are on that server: the data file is the one of its game, found here.
    assert run["response_files"][sandbox.response_path()] == [
        "-connect %s" % hall, "-iwad murk.wad", "-game", "murk"]
    assert sandbox.temp_files() == []
