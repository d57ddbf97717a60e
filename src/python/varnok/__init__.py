"""Varnok from Python: underwater sound traced as a fan of beams into a range x
depth loss field, the same field as the window's Compute and varnok-render.

    import varnok

    scene = varnok.Scene.from_file("examples/deep-ocean-munk.vnk")
    scene.source_depth = 300
    result = scene.run()
    result.loss_db          # rows (depth) x columns (range), NaN where no energy came
    result.slice(depth=1000).loss_db
    result.save_bmp("munk.bmp")

The parameters are attributes named after the settings file's keys
(Scene.parameter_names). A value outside its bounds is clamped as the window
clamps it, with a SceneWarning; a value that is no number raises ValueError.

import varnok loads neither NumPy nor Qt: NumPy comes with the first array, and
the part that draws the picture and the figures (varnok._qt) with the first
picture(), save_bmp() or figure().
"""

from ._core import Result, Scene, SceneWarning, Slice, __version__

__all__ = ["Result", "Scene", "SceneWarning", "Slice", "__version__"]
