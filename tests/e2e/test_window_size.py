"""A window that is given another size than the one it asked for (full screen, a tiling layout,
a television's compositor): the whole text screen shows scaled to fit, its shape kept, centred
between black bars, and a click on a scaled row still lands on that row. The X server here has
no window manager, so the window is moved and resized from outside, as a manager would do it."""
import harness
import screen_reader

# The X server's whole screen (scripts/with-xvfb): 640 x 400 scaled by 2.5 to 1600 x 1000,
# with bars of 100 pixel rows above and below.
FULL = (1600, 1200)
FULL_PICTURE = (0, 100, 1600, 1000)  # x, y, width, height
# Twice the asked size, a whole multiple, which keeps the glyphs sharp: read back cell by cell.
DOUBLE = (1280, 800)
BLACK = (0, 0, 0)


def resize(tool, size):
    # At the screen's corner, as a full-screen window lies, so that all of it can be shot.
    harness.xdotool("windowmove", "--sync", tool.window(), 0, 0)
    harness.xdotool("windowsize", "--sync", tool.window(), *size)


def halved_screen(tool, font):
    """The cells of a window at twice the asked size, read from every other pixel; None while
    the window does not show them so (not resized yet, or caught mid-redraw)."""
    shot = tool.screenshot()
    if shot.size != DOUBLE:
        return None
    rgb = shot.convert("RGB")
    try:
        return screen_reader.decode(rgb.resize((rgb.width // 2, rgb.height // 2), resample=0),
                                    font)
    except screen_reader.DecodeError:
        return None


def wait_halved(tool, font, predicate, what):
    def attempt():
        screen = halved_screen(tool, font)
        return screen if screen is not None and predicate(screen) else None
    return harness.wait_until(attempt, harness.TEXT_TIMEOUT, what)


def click_at(tool, x, y):
    tool.focus()
    harness.xdotool("mousemove", "--window", tool.window(), int(x), int(y))
    harness.xdotool("click", 1)


def test_full_screen_shows_the_picture_scaled_between_bars(sandbox):
    tool = sandbox.start("-game", "murk")
    menu = tool.wait_text("Main Menu")
    resize(tool, FULL)
    x, y, width, height = FULL_PICTURE
    grey = screen_reader.setup_palette()[7]

    def filled():
        shot = tool.screenshot()
        if shot.size != FULL:
            return None
        rgb = shot.convert("RGB")
        # The desktop's top and bottom rows are grey, from the picture's first pixel row to its
        # last; the bars beyond them are black.
        edges = [rgb.getpixel((column, row)) for column in (2, width // 2, width - 3)
                 for row in (y - 1, y, y + height - 1, y + height)]
        return rgb if edges == [BLACK, grey, grey, BLACK] * 3 else None

    harness.wait_until(filled, harness.TEXT_TIMEOUT, "the picture scaled between its bars")
    tool.save_shot("window-size-full")

    # A click in the middle of the scaled "Configure Sound" row opens the sound window.
    column, row = menu.find("Configure Sound")
    glyph_w, glyph_h = tool.glyph
    scale = width / (80 * glyph_w)
    click_at(tool, x + (column + 4) * glyph_w * scale, y + (row + 0.5) * glyph_h * scale)
    resize(tool, DOUBLE)
    screen = wait_halved(tool, sandbox.font, lambda s: "Sound configuration" in s,
                         "the sound window, opened by the click")
    assert screen.find("Sound configuration")[1] < row


def test_twice_the_size_reads_back_cell_for_cell_and_takes_clicks(sandbox):
    tool = sandbox.start("-game", "murk")
    before = tool.wait_text("Main Menu")
    resize(tool, DOUBLE)
    wait_halved(tool, sandbox.font, lambda s: s.text == before.text,
                "the menu's cells at twice the size")
    tool.save_shot("window-size-double")
    column, row = before.find("Configure Sound")
    glyph_w, glyph_h = tool.glyph
    click_at(tool, (column + 4) * glyph_w * 2, (row + 0.5) * glyph_h * 2)
    wait_halved(tool, sandbox.font, lambda s: "Sound configuration" in s,
                "the sound window, opened by the click")
