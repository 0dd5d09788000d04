"""Saves the README's screenshots: runs the built tool on the display it is given (scripts/
screenshots starts an X server of its own for it), walks the scenes and writes one PNG per scene.

usage: screenshots.py BUILD_DIR [OUT_DIR]   (OUT_DIR defaults to docs/screenshots)
"""
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    os.environ["QUINCE_E2E_BUILD"] = os.path.abspath(argv[1])
    import harness
    import scenes
    out = os.path.abspath(argv[2]) if len(argv) == 3 else scenes.SHOT_DIR
    os.makedirs(out, exist_ok=True)
    if "DISPLAY" not in os.environ:
        print("no DISPLAY: run it through scripts/screenshots", file=sys.stderr)
        return 2
    root = tempfile.mkdtemp(prefix="quince-screenshots-")
    try:
        box = harness.Sandbox(os.path.join(root, "box"), scenes.FONT)
        tool = scenes.start(box)
        try:
            def save(scene):
                path = os.path.join(out, scene.name + ".png")
                scenes.stable_shot(tool, scene.title).save(path, optimize=True)
                print(os.path.relpath(path))

            scenes.visit(tool, save)
        finally:
            box.stop_all()
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
