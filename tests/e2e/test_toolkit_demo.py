"""The toolkit's demonstration program under Xvfb: its test pattern (every glyph, every colour, a
titled frame with separator and shadow) read back from screenshots at each font size, cell for
cell against the cells the program wrote, and its window of every widget, with the dropdown's
pop-up open, read back at the normal size.

Positions here follow tests/demo/toolkit_demo.cpp's layout; the screenshots are kept under the
build directory's e2e-artifacts as demo-*.png."""
import functools
import os
import signal

import pytest

import harness
import screen_reader

PALETTE = screen_reader.DEFAULT_PALETTE  # the demo keeps the text screen's own colours

HEX = "0123456789ABCDEF"
COLOUR_NAMES = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "grey",
                "dark grey", "bright blue", "bright green", "bright cyan", "bright red",
                "bright magenta", "yellow", "bright white"]

# The pattern's layout.
FRAME_X, FRAME_Y, FRAME_W, FRAME_H = 1, 1, 38, 23
GRID_X, GRID_Y = 5, 5
SWATCH_X, SWATCH_Y, BACK_Y, SWATCH_W = 42, 2, 12, 19
TITLE = "Code page 437"

# The widget window's contents.
DROPDOWN_VALUES = ["Nearest", "Linear", "Best", "Software", "OpenGL"]
PANE_W, PANE_H = 28, 5


def demo_program():
    path = os.path.join(harness.build_dir(), "tests", "quince-toolkit-demo")
    assert os.access(path, os.X_OK), "%s is missing: build the quince-toolkit-demo target" % path
    return path


def start_demo(box, *args):
    return box.start_program([demo_program(), *args], palette=PALETTE)


def park_mouse(tool, column=1, row=23):
    """Puts the pointer on a backdrop cell, so that no widget is drawn hovered."""
    tool.point(column, row)


def solid(cell, colour):
    """Whether every pixel of the cell is that colour (a full block, or a blank background)."""
    if cell.fg is None:
        return cell.bg == colour
    return cell.bg is None and cell.fg == colour


def readable(text):
    return lambda s: text in s and not s.unreadable


# -- the test pattern -------------------------------------------------------------------------

def check_glyph_grid(screen, fnt):
    wrong = []
    for c in range(256):
        cell = screen.cell(GRID_X + 2 * (c % 16), GRID_Y + c // 16)
        # The screen reader matches a cell's pixels exactly against the font data, so a glyph
        # drawn like c is c bit for bit.
        if cell.code is None or not fnt.same_look(cell.code, c):
            wrong.append("glyph %d reads as %r" % (c, cell))
        elif cell.bg not in (None, 1) or cell.fg not in (None, 15):
            wrong.append("glyph %d in the wrong colours: %r" % (c, cell))
    assert wrong == []
    assert screen.span(GRID_X, GRID_Y - 1, 32) == " ".join(HEX) + " "
    assert [screen.span(GRID_X - 2, GRID_Y + r, 1) for r in range(16)] == list(HEX)


def check_frame(screen):
    x, y, w, h = FRAME_X, FRAME_Y, FRAME_W, FRAME_H
    inside = w - 2
    assert screen.span(x, y, w) == "┌" + "─" * inside + "┐"
    lead = (w - len(TITLE)) // 2 - 1
    trail = inside - lead - len(TITLE)
    assert screen.span(x, y + 1, w) == "│" + " " * lead + TITLE + " " * trail + "│"
    assert all(screen.cell(c, y + 1).bg == 7 for c in range(x + 1, x + w - 1))
    title_x = x + 1 + lead
    assert {screen.cell(c, y + 1).fg for c in range(title_x, title_x + len(TITLE))
            if TITLE[c - title_x] != " "} == {1}
    assert screen.span(x, y + 2, w) == "├" + "─" * inside + "┤"  # below the title
    assert screen.span(x, y + h - 3, w) == "├" + "─" * inside + "┤"  # the separator line
    assert screen.span(x, y + h - 1, w) == "└" + "─" * inside + "┘"
    assert all(screen.cell(x, r).fg == 11 for r in range(y, y + h))
    # The shadow: two columns on the right from the second row, one row below from the third
    # column, dark grey over the backdrop's shading.
    shadow = [(c, r) for r in range(y + 1, y + h + 1) for c in (x + w, x + w + 1)]
    shadow += [(c, y + h) for c in range(x + 2, x + w)]
    assert [(c, r) for c, r in shadow
            if (screen.span(c, r, 1), screen.cell(c, r).fg, screen.cell(c, r).bg)
            != ("▒", 8, 0)] == []
    # Beside the shadow the backdrop keeps its colours.
    assert (screen.cell(x + w + 2, y + 1).fg, screen.cell(x + w + 2, y + 1).bg) == (7, 1)
    assert (screen.cell(x + 1, y + h).fg, screen.cell(x + 1, y + h).bg) == (7, 1)


def check_swatches(screen):
    for i in range(16):
        x, y = SWATCH_X + SWATCH_W * (i // 8), SWATCH_Y + i % 8
        assert solid(screen.cell(x, y), i) and solid(screen.cell(x + 1, y), i), \
            "foreground swatch %d reads as %r" % (i, screen.cell(x, y))
        label = "%s %s" % (HEX[i], COLOUR_NAMES[i])
        assert screen.span(x + 3, y, len(label)) == label
        assert screen.cell(x + 3, y).fg == i
        assert screen.cell(x + 3, y).bg == (7 if i == 0 else 0)
    for i in range(8):
        x, y = SWATCH_X + SWATCH_W * (i // 4), BACK_Y + i % 4
        label = " %s %s" % (HEX[i], COLOUR_NAMES[i])
        assert screen.span(x, y, SWATCH_W) == label.ljust(SWATCH_W)
        assert all(screen.cell(c, y).bg == i for c in range(x, x + SWATCH_W)), \
            "background swatch %d" % i
        assert screen.cell(x + 1, y).fg == (0 if i == 7 else 15)


def check_swatch_pixels(image, fnt):
    """The swatches in the window's own pixels: exactly the palette's colours."""
    image = image.convert("RGB")
    left = (image.width - 80 * fnt.width) // 2
    top = (image.height - 25 * fnt.height) // 2
    for i in range(16):
        x, y = SWATCH_X + SWATCH_W * (i // 8), SWATCH_Y + i % 8
        box = (left + x * fnt.width, top + y * fnt.height,
               left + (x + 2) * fnt.width, top + (y + 1) * fnt.height)
        assert set(image.crop(box).getdata()) == {PALETTE[i]}, "foreground swatch %d" % i
    for i in range(8):
        x, y = SWATCH_X + SWATCH_W * (i // 4), BACK_Y + i % 4
        cell = (left + x * fnt.width, top + y * fnt.height,
                left + (x + 1) * fnt.width, top + (y + 1) * fnt.height)
        assert set(image.crop(cell).getdata()) == {PALETTE[i]}, "background swatch %d" % i


@pytest.mark.parametrize("font_name,close_key",
                         [("small", "a"), ("normal", "Escape"), ("large", "space")])
def test_pattern_shows_every_glyph_colour_and_the_frame(make_sandbox, font_name, close_key):
    box = make_sandbox(font_name)
    tool = start_demo(box, "--pattern")
    screen = tool.wait_screen(readable(TITLE), "the test pattern in the %s font" % font_name)
    tool.save_shot("demo-pattern-%s" % font_name)
    fnt = screen_reader.font(font_name)
    assert tool.last_shot.size == (80 * fnt.width, 25 * fnt.height)

    check_glyph_grid(screen, fnt)
    check_frame(screen)
    check_swatches(screen)
    check_swatch_pixels(tool.last_shot, fnt)
    w, h = fnt.width, fnt.height
    assert "Font: %s %dx%d" % (font_name, w, h) in screen

    tool.key(close_key)
    assert tool.wait_exit() == 0


@functools.lru_cache(maxsize=None)
def cell_look(font_name, code, fg, bg):
    """The colour of each pixel of a cell; a colour that no pixel shows may be None."""
    fnt = screen_reader.font(font_name)
    return tuple(fg if fnt.pixel(code, x, y) else bg
                 for y in range(fnt.height) for x in range(fnt.width))


def differences(screen, cells, font_name):
    """Cells whose pixels differ from those of the cell bytes. A full block and a blank of the
    same colour look alike, so the look is compared, not the decoded code."""
    found = []
    for i in range(80 * 25):
        column, row = i % 80, i // 80
        got = screen.cell(column, row)
        code, attr = cells[2 * i], cells[2 * i + 1]
        fg, bg = attr & 15, (attr >> 4) & 7
        if (got.code is None or
                cell_look(font_name, got.code, got.fg, got.bg) != cell_look(font_name, code, fg, bg)):
            found.append("(%d, %d): expected %r fg %d bg %d, read %r"
                         % (column, row, screen_reader.CP437[code], fg, bg, got))
    return found


@pytest.mark.parametrize("font_name", ["small", "normal", "large"])
def test_pattern_reads_back_cell_for_cell(make_sandbox, font_name):
    # The window shows exactly the cells that were written, in the project's own glyphs, so
    # text on screen is legible to the screen reader and to a user.
    box = make_sandbox(font_name)
    cells_path = os.path.join(box.root, "cells.bin")
    tool = start_demo(box, "--pattern", cells_path)
    harness.wait_until(lambda: os.path.exists(cells_path) and os.path.getsize(cells_path) == 4000,
                       harness.WINDOW_TIMEOUT, "the pattern's cells")
    with open(cells_path, "rb") as f:
        cells = f.read()
    screen = tool.wait_screen(lambda s: not differences(s, cells, font_name),
                              "the whole pattern in the %s font" % font_name)
    tool.save_shot("pattern-%s" % font_name)
    screen_reader.render(cells, font_name, PALETTE).save(
        os.path.join(harness.artifacts_dir(), "pattern-%s-expected.png" % font_name))

    # The cells the comparison leans on are really there: the title on its bar, glyph rows, and
    # colours told apart.
    assert TITLE in screen.span(FRAME_X, FRAME_Y + 1, FRAME_W)
    assert screen.span(GRID_X, GRID_Y + 4, 32) == " ".join("@ABCDEFGHIJKLMNO") + " "
    assert screen.span(GRID_X, GRID_Y + 12, 32) == " ".join("└┴┬├─┼╞╟╚╔╩╦╠═╬╧") + " "
    assert [screen.cell(SWATCH_X + SWATCH_W * (i // 8) + 3, SWATCH_Y + i % 8).fg
            for i in range(16)] == list(range(16))
    assert screen.unreadable == []

    tool.key("Escape")
    assert tool.wait_exit() == 0


def test_pattern_ends_on_a_quit_request(make_sandbox):
    # A terminate signal reaches the program as SDL's quit event, the same event as closing the
    # window (no window manager here to send the close request).
    box = make_sandbox("normal")
    tool = start_demo(box, "--pattern")
    tool.wait_screen(readable(TITLE), "the test pattern")
    tool.proc.send_signal(signal.SIGTERM)
    assert tool.wait_exit() == 0


def test_pattern_ignores_mouse_movement(make_sandbox):
    box = make_sandbox("normal")
    tool = start_demo(box, "--pattern")
    tool.wait_screen(readable(TITLE), "the test pattern")
    park_mouse(tool, 10, 10)
    park_mouse(tool, 60, 20)
    screen = tool.wait_screen(readable(TITLE), "the pattern after mouse moves")
    assert tool.running()
    check_frame(screen)
    tool.key("Escape")
    assert tool.wait_exit() == 0


# -- the widget window ------------------------------------------------------------------------

def pane_origin(screen):
    column, row = screen.find("Scroll pane")
    return column, row + 1


def test_widget_window_shows_every_widget(make_sandbox):
    box = make_sandbox("normal")
    tool = start_demo(box)
    park_mouse(tool)
    screen = tool.wait_screen(readable("Row 5 of twelve"), "the widget window")
    tool.save_shot("demo-widgets-normal")

    # Title bar, separators with their titles, the action bar.
    column, row = screen.find("Toolkit demo")
    assert screen.cell(column, row).fg == 1 and screen.cell(column, row).bg == 7
    for title in (" Buttons and marks ", " Values "):
        column, row = screen.find(title)
        assert screen.span(column - 2, row, 2) == "├─"
        assert screen.cell(column + 1, row).fg == 10
    assert "ESC=Close" in screen and "ENTER=Select" in screen

    # Buttons: the first selectable widget has the focus and its grey highlight.
    column, row = screen.find("Press me")
    assert all(screen.cell(c, row).bg == 7 for c in range(column, column + 8))
    assert "Message box" in screen and "Not pressed yet" in screen

    # Checkboxes and radio buttons with their marks.
    for text in ("(•) Checkbox", "(•) Inverted checkbox", "( ) One", "(•) Two", "( ) Three"):
        assert text in screen, text
    column, row = screen.find("(•) Checkbox")
    assert screen.cell(column + 1, row).code == 7  # the mark is glyph 7
    assert screen.cell(column + 1, row).fg == 15
    assert screen.cell(column, row).fg == 11 and screen.cell(column + 2, row).fg == 11

    # The conditional is shown (its checkbox is on); UI_If kept one label and dropped one.
    assert "Shown while Checkbox is on" in screen
    assert "UI_If kept this" in screen and "UI_If dropped this" not in screen

    # Value widgets.
    for label, value in (("Text", "Quince"), ("Integer", "42"), ("Dropdown", "Linear")):
        column, row = screen.find(label)
        assert screen.span(column, row, 34).split()[1] == value, label
    # The spin controls: arrows around a right-aligned number, in a cell the table widened.
    column, row = screen.find("Spin ")
    assert screen.span(column, row, 34).split() == ["Spin", "←", "8", "→"]
    column, row = screen.find("Float spin")
    assert screen.span(column, row, 34).split() == ["Float", "spin", "←", "2.5", "→"]
    assert screen.cell(column + 12, row).char == "←" and screen.cell(column + 12, row).fg == 11
    # A 22-column selector: ≡, a space, then a 20-column box showing « and the path's last 18
    # characters.
    assert "≡ «ames/murk/murk.wad " in screen

    # The scroll pane: 28 x 5 cells of its table, both bars with the thumb at the start.
    px, py = pane_origin(screen)
    assert screen.span(px, py, PANE_W) == "(•) Row 1 of twelve, wider t"
    assert screen.span(px, py + 4, PANE_W) == "( ) Row 5 of twelve, wider t"
    assert "Row 6 of twelve" not in screen
    bar = [screen.cell(px + PANE_W, py + j) for j in range(PANE_H)]
    assert bar[0].char == "↑" and bar[-1].char == "↓"
    assert solid(bar[1], 0)  # the thumb, black on the grey bar
    assert [c.char for c in bar[2:-1]] == ["▒", "▒"]
    hbar = [screen.cell(px + j, py + PANE_H) for j in range(PANE_W)]
    assert hbar[0].char == "←" and hbar[-1].char == "→"
    assert solid(hbar[1], 0)
    assert {c.char for c in hbar[2:-1]} == {"▒"}
    assert all((c.fg, c.bg) == (0, 7) for c in bar + hbar if c.char in "↑↓←→▒")

    tool.key("Escape")
    assert tool.wait_exit() == 0


def test_widget_window_reacts_to_real_keys(make_sandbox):
    box = make_sandbox("normal")
    tool = start_demo(box)
    park_mouse(tool)
    tool.wait_screen(readable("Not pressed yet"), "the widget window")
    tool.key("Return", "Return")
    tool.wait_text("Pressed 2 times")
    # A left click on a checkbox toggles it; turning it off hides the conditional label.
    tool.click_text("(•) Checkbox")
    screen = tool.wait_text("( ) Checkbox")
    assert "Shown while Checkbox is on" not in screen
    tool.key("Escape")
    assert tool.wait_exit() == 0


def test_open_dropdown_shows_its_pop_up_on_the_current_choice(make_sandbox):
    box = make_sandbox("normal")
    tool = start_demo(box, "--open-dropdown")
    park_mouse(tool)
    screen = tool.wait_screen(readable("Software"), "the dropdown's pop-up")
    tool.save_shot("demo-dropdown-normal")

    row = screen.find("Dropdown")[1]
    column, choice_row = screen.find("Linear")
    # The current choice lies on the dropdown's own row; the others above and below it.
    assert choice_row == row
    top = row - 1 - 1
    assert [screen.span(column, top + 1 + i, len(v)) for i, v in enumerate(DROPDOWN_VALUES)] \
        == DROPDOWN_VALUES
    # The pop-up's frame: its left edge two columns left of the dropdown, a plain top line
    # (no title) and its bottom line right under the last value.
    assert screen.span(column - 2, top, 2) == "┌─"
    assert [screen.span(column - 2, r, 1) for r in range(top + 1, top + 6)] == ["│"] * 5
    assert screen.span(column - 2, top + 6, 2) == "└─"
    # The chosen value has the focus; the others sit on the top window's blue.
    assert screen.cell(column, choice_row).bg == 7
    assert screen.cell(column, top + 1).bg == 1
    # The window below is drawn as a window that is not on top: black.
    label_row = screen.find("Every widget")[1]
    assert screen.cell(screen.find("Every widget")[0], label_row).bg == 0

    # Down and Enter take the next value; the pop-up closes.
    tool.key("Down", "Return")
    screen = tool.wait_screen(lambda s: "Nearest" not in s and "Best" in s, "the pop-up closed")
    assert screen.span(column, row, 8) == "Best    "
    tool.key("Escape")
    assert tool.wait_exit() == 0


# Glyphs whose look carries meaning in the widgets: the mark of checkboxes and radio buttons,
# the scroll bars' arrows, track and thumb. Each must look unlike every other glyph.
MEANINGFUL_GLYPHS = {7: "mark", 24: "up arrow", 25: "down arrow", 26: "right arrow",
                     27: "left arrow", 177: "track", 219: "thumb"}


@pytest.mark.parametrize("font_name", ["small", "large"])
def test_widget_window_marks_and_bars_at_other_sizes(make_sandbox, font_name):
    box = make_sandbox(font_name)
    tool = start_demo(box)
    park_mouse(tool)
    screen = tool.wait_screen(readable("Row 5 of twelve"), "the widget window")
    tool.save_shot("demo-widgets-%s" % font_name)
    fnt = screen_reader.font(font_name)
    alike = {name: [screen_reader.CP437[c] for c in fnt.by_mask[fnt.glyphs[code]] if c != code]
             for code, name in MEANINGFUL_GLYPHS.items()}
    assert {name: others for name, others in alike.items() if others} == {}
    for text in ("(•) Checkbox", "(•) Inverted checkbox", "( ) One", "(•) Two"):
        assert text in screen, text
    px, py = pane_origin(screen)
    assert [screen.cell(px + PANE_W, py + j).char for j in (0, 2, PANE_H - 1)] == ["↑", "▒", "↓"]
    assert [screen.cell(px + j, py + PANE_H).char for j in (0, 2, PANE_W - 1)] == ["←", "▒", "→"]
    tool.key("Escape")
    assert tool.wait_exit() == 0
