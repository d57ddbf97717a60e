"""cmake --install puts the package where Debian's python3 finds it under the
prefix, lib/python3/dist-packages, and the installed package runs and draws."""

import os
import pathlib
import subprocess

import pytest

from conftest import EXAMPLES_DIR, run_python

BUILD_DIR = os.environ.get("VARNOK_BUILD_DIR")

INSTALLED_RUN = r"""
import sys, varnok
scene = varnok.Scene.from_file(sys.argv[1])
scene.size = (200, 150)
result = scene.run()
print(varnok.__file__)
print(result.picture().shape)
"""


@pytest.mark.skipif(BUILD_DIR is None, reason="VARNOK_BUILD_DIR names no build to install")
def test_the_installed_package_imports_and_runs(tmp_path):
    prefix = tmp_path / "prefix"
    # A sanitizer's runtime preloaded for Python is none of cmake's business.
    without_preload = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
    subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix, "--component", "python"], check=True, capture_output=True, env=without_preload)
    package = prefix / "lib" / "python3" / "dist-packages" / "varnok"
    installed = sorted(path.name for path in package.iterdir())
    assert installed[0] == "__init__.py" and len(installed) == 3
    assert installed[1].startswith("_core.cpython-") and installed[2].startswith("_qt.cpython-")
    for module in installed[1:]:
        dynamic = subprocess.run(["readelf", "-d", package / module], check=True, capture_output=True, text=True).stdout
        assert "RPATH" not in dynamic and "RUNPATH" not in dynamic, module
    environment = dict(os.environ, PYTHONPATH=str(package.parent))
    lines = run_python(INSTALLED_RUN, EXAMPLES_DIR / "deep-ocean-munk.vnk", environment=environment).splitlines()
    assert pathlib.Path(lines[0]).parent == package
    assert lines[1] == "(146, 104, 3)"
