"""The text screen's pattern (every glyph, every colour, a titled frame) read back from real
screenshots at each font size: the window shows exactly the cells that were written, in the
project's own glyphs, so text on screen is legible to the screen reader and to a user."""
import os

import pytest

import harness
import screen_reader


def differences(screen, cells, fnt):
    found = []
    for i in range(80 * 25):
        column, row = i % 80, i // 80
        got = screen.cell(column, row)
        code, attr = cells[2 * i], cells[2 * i + 1]
        fg, bg = attr & 15, (attr >> 4) & 7
        if (got.code is None or not fnt.same_look(got.code, code)
                or (got.fg is not None and got.fg != fg) or (got.bg is not None and got.bg != bg)):
            found.append("(%d, %d): expected %r fg %d bg %d, read %r"
                         % (column, row, screen_reader.CP437[code], fg, bg, got))
    return found


@pytest.mark.parametrize("font_name", ["small", "normal", "large"])
def test_pattern_reads_back_cell_for_cell(make_sandbox, font_name):
    box = make_sandbox(font_name)
    cells_path = os.path.join(box.root, "cells.bin")
    pattern = os.path.join(harness.build_dir(), "e2e", "pattern")
    tool = box.start_program([pattern, cells_path], palette=screen_reader.DEFAULT_PALETTE)
    harness.wait_until(lambda: os.path.exists(cells_path) and os.path.getsize(cells_path) == 4000,
                       harness.WINDOW_TIMEOUT, "the pattern's cells")
    with open(cells_path, "rb") as f:
        cells = f.read()
    fnt = screen_reader.font(font_name)
    screen = tool.wait_screen(lambda s: not differences(s, cells, fnt),
                              "the whole pattern in the %s font" % font_name)
    tool.save_shot("pattern-%s" % font_name)
    screen_reader.render(cells, font_name, screen_reader.DEFAULT_PALETTE).save(
        os.path.join(harness.artifacts_dir(), "pattern-%s-expected.png" % font_name))

    # The cells the comparison leans on are really there: the title centred on its bar, the
    # glyph rows, and colours told apart.
    assert screen.span(2, 2, 36) == "│           Test pattern           │"
    assert screen.span(4, 6, 32) == "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    assert screen.span(4, 10, 32) == "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    assert [screen.cell(42 + 2 * i, 2).fg for i in range(16)] == list(range(16))
    assert screen.unreadable == []

    tool.key("Escape")
    assert tool.wait_exit() == 0
