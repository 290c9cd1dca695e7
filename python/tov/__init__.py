"""The tov built-ins on Python numbers, strings and numpy arrays.

Every entry of the library's catalogue is a function of this module, with its
synopsis as docstring: ``tov.acos(numpy.array([0.5, 2.0]))``.

Arguments: int, float, complex, numpy scalars, str (text built-ins), None (the host's
null), ``tov.Range`` and numpy arrays of 1 dimension (a column vector) or 2 (a
matrix). A float64 array with unit step down its columns (a contiguous 1-D array, a
Fortran-ordered 2-D array or a column-strided view of one) is read in place; any other
array is converted once. Results: float for a real scalar, complex otherwise, a new
numpy array of the argument's shape (float64 when real, complex128 otherwise), str,
bool, int or None as the built-in gives.

Failures raise ``tov.Error`` (a ValueError) with ``.message`` and ``.argument``;
values of a kind the library cannot take raise TypeError before it is called.
"""
import contextlib as _contextlib
import sys as _sys
import types as _types

from ._error import Error
from . import _tov
from ._tov import Range, _host_view, catalogue, names

for _name in names:
    globals()[_name] = getattr(_tov, _name)
del _name


@_contextlib.contextmanager
def strict(on=True):
    """Sets strict comparisons (exact floor, ceiling and truncation) for the block and
    restores the previous setting after it. The option is one for the whole process:
    other threads see it too."""
    before = _tov.get_strict()
    _tov.set_strict(bool(on))
    try:
        yield
    finally:
        _tov.set_strict(before)


class _Module(_types.ModuleType):
    @property
    def strict_comparisons(self):
        """Whether floor, ceiling and truncation are exact (True) or tolerant (False)."""
        return _tov.get_strict()

    @strict_comparisons.setter
    def strict_comparisons(self, on):
        _tov.set_strict(bool(on))


_sys.modules[__name__].__class__ = _Module
