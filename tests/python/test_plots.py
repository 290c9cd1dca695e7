"""The picture tool at its small size: which built-ins get a portrait, the files it
writes, and the colour scale it draws them with."""
import os
import sys

import numpy as np
import pytest

pytest.importorskip("matplotlib")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "plots"))
import plots  # noqa: E402


def test_small_run_draws_complex_valued_builtins(tmp_path):
    drawn = plots.main(["--small", "--out", str(tmp_path), "--only", "sqrt,asin,abs,arg,erf,sign,acoth"])
    # abs and arg are real on the plane; sign refuses complex arguments
    assert drawn == ["sqrt", "asin", "acoth", "erf"]
    for name in drawn + ["error_asin", "error_erf"]:
        with open(tmp_path / (name + ".png"), "rb") as f:
            assert f.read(8) == b"\x89PNG\r\n\x1a\n", name
    assert not (tmp_path / "abs.png").exists()


def test_every_portrait_in_docs_is_still_drawn():
    img = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "img")
    import tov
    names = [n for n, k, _, _ in tov.catalogue if k == "unary" and n not in plots.NOT_ELEMENTWISE]
    complex_valued = {n for n in names if plots.is_complex_valued(getattr(tov, n))}
    on_disk = {f[:-4] for f in os.listdir(img) if f.endswith(".png") and not f.startswith("error_")}
    assert on_disk == complex_valued


def test_colour_scale():
    rgb = plots.colours(np.array([1.0, 1j, -1.0, -1j, 0.0, complex(np.nan, 0.0), complex(np.inf, 0.0)]))
    red, green_yellow, cyan, magenta_blue = rgb[0], rgb[1], rgb[2], rgb[3]
    assert red.argmax() == 0 and red[1] == red[2]  # positive reals are red
    assert cyan.argmin() == 0 and cyan[1] == cyan[2]  # negative reals are cyan
    assert green_yellow[1] > green_yellow[2] and magenta_blue[2] > magenta_blue[1]
    # brightness climbs from one power of 2 of the modulus to the next
    b = plots.colours(np.array([1.0, 1.5, 1.99, 2.0])).max(axis=1)
    assert b[0] < b[1] < b[2] and b[3] == b[0]
    assert (rgb[4] == 0).all() and (rgb[5] == 0.5).all() and (rgb[6] == 1).all()
