"""import varnok stays light: it loads neither NumPy nor Qt. NumPy comes with
the first array and Qt with the first picture, on the offscreen platform when
there is no display."""

import json
import os

import pytest

from conftest import run_python

LOADED = r"""
import json, sys
import varnok

def loaded():
    with open("/proc/self/maps") as maps:
        qt = any("libQt6" in line for line in maps)
    return {"numpy": "numpy" in sys.modules, "qt": qt, "qt_part": "varnok._qt" in sys.modules}

steps = {"import": loaded()}
scene = varnok.Scene()
scene.size = (200, 100)
result = scene.run(threads=1)
steps["run"] = loaded()
result.loss_db
steps["array"] = loaded()
picture = result.picture()
steps["picture"] = loaded()
steps["picture_shape"] = list(picture.shape)
print(json.dumps(steps))
"""


def test_qt_and_numpy_load_only_when_needed():
    environment = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    steps = json.loads(run_python(LOADED, environment=environment))
    assert steps["import"] == {"numpy": False, "qt": False, "qt_part": False}
    assert steps["run"] == {"numpy": False, "qt": False, "qt_part": False}
    assert steps["array"] == {"numpy": True, "qt": False, "qt_part": False}
    assert steps["picture"] == {"numpy": True, "qt": True, "qt_part": True}
    assert steps["picture_shape"] == [96, 104, 3]


WITHOUT_QT = r"""
import importlib.abc, sys

class NoQt(importlib.abc.MetaPathFinder):
    def find_spec(self, name, path, target=None):
        if name == "varnok._qt":
            raise ImportError("libQt6Gui.so.6: cannot open shared object file")

sys.meta_path.insert(0, NoQt())
import varnok
scene = varnok.Scene()
scene.size = (200, 100)
result = scene.run(threads=1)
for draw in (result.picture, lambda: result.figure("x.png")):
    try:
        draw()
    except RuntimeError as error:
        print(str(error), "|", str(error.__cause__))
"""


def test_without_the_qt_part_the_picture_and_figures_say_why():
    lines = run_python(WITHOUT_QT).splitlines()
    assert lines == [
        "picture() needs the part of varnok that draws with Qt, varnok._qt, which could not be loaded | libQt6Gui.so.6: cannot open shared object file",
        "figure() needs the part of varnok that draws with Qt, varnok._qt, which could not be loaded | libQt6Gui.so.6: cannot open shared object file",
    ]
