"""The figures of a result are the renderer's --figure and --slice-figure,
byte for byte, and their options are refused as the renderer refuses them."""

import re

import pytest

from conftest import EXAMPLES_DIR, render, scene_of

MUNK = EXAMPLES_DIR / "deep-ocean-munk.vnk"
SIZE = (400, 300)


def figure_bytes(path):
    """A figure file's bytes, a PDF's time of creation aside."""
    return re.sub(rb"/CreationDate \(D:[0-9]+Z?\)", b"/CreationDate ()", path.read_bytes())


@pytest.fixture(scope="module")
def result():
    return scene_of(MUNK, SIZE).run()


@pytest.mark.parametrize(
    "name, options, keywords",
    [
        ("loss.png", (), {}),
        ("loss.pdf", ("--figure-size", "400x300", "--tl-range", "60,110", "--figure-title", "Munk"), {"size": (400, 300), "tl_range": (60, 110), "title": "Munk"}),
    ],
)
def test_the_loss_figure_is_the_renderers(result, tmp_path, name, options, keywords):
    render(MUNK, "--size", "400x300", "--figure", tmp_path / ("renderer-" + name), *options)
    result.figure(tmp_path / name, **keywords)
    assert figure_bytes(tmp_path / name) == figure_bytes(tmp_path / ("renderer-" + name))


def test_the_slice_figure_is_the_renderers(result, tmp_path):
    render(MUNK, "--size", "400x300", "--slice-depth", "300,1000", "--slice-range", "20000", "--slice-figure", tmp_path / "renderer.png")
    result.slice_figure(tmp_path / "slices.png", depths=[300, 1000], ranges=[20000])
    assert figure_bytes(tmp_path / "slices.png") == figure_bytes(tmp_path / "renderer.png")


@pytest.mark.parametrize(
    "draw, says",
    [
        (lambda result, folder: result.figure(folder / "loss.jpg"), "must be named .png or .pdf"),
        (lambda result, folder: result.figure(folder / "loss.png", size=(100, 100)), "the width must be 200 to 8192 and the height 150 to 8192 pixels for a PNG"),
        (lambda result, folder: result.figure(folder / "loss.png", tl_range=(80, 80)), r"^tl_range \(LO, HI\) = \(80, 80\): LO must be below HI$"),
        (lambda result, folder: result.slice_figure(folder / "slices.png"), "a slice figure shows 1 to 12 slices, not 0"),
        (lambda result, folder: result.slice_figure(folder / "slices.png", depths=[10] * 13), "a slice figure shows 1 to 12 slices, not 13"),
        (lambda result, folder: result.slice_figure(folder / "slices.png", depths=[9000]), "depth 9000 is outside the picture"),
    ],
)
def test_figure_options_the_renderer_refuses_are_refused(result, tmp_path, draw, says):
    with pytest.raises(ValueError, match=says):
        draw(result, tmp_path)
    assert list(tmp_path.iterdir()) == []
