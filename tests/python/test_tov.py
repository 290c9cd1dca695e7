"""The Python module: arguments of every kind, zero-copy lending of float64 windows,
array calls equal to element calls bit for bit, every error path, threads and the
strict-comparisons option."""
import gc
import math
import pickle
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import tov

# Unary and binary built-ins that are not element-wise maps of numbers; every other one
# must take a float array and give an array (checked below), so a new numeric built-in
# joins the property tests by itself.
NOT_ELEMENTWISE = {"str2num", "str2vec", "vec2str", "sleep", "as_range", "gthan", "lthan"}
UNARY = [n for n, k, a, s in tov.catalogue if k == "unary" and n not in NOT_ELEMENTWISE]
BINARY = [n for n, k, a, s in tov.catalogue if k == "binary" and n not in NOT_ELEMENTWISE]


def bits(values):
    """The 64-bit patterns of both parts of each value, so -0 differs from +0; every NaN
    is one pattern (the library promises a NaN, not its sign or payload)."""
    b = np.asarray(values, dtype=np.complex128).reshape(-1).view(np.float64)
    return np.where(np.isnan(b), np.nan, b).view(np.uint64)


def complex_array(re, im):
    z = np.empty(len(re), dtype=np.complex128)
    z.real, z.imag = re, im
    return z


def outcome(f, *args):
    try:
        return f(*args)
    except tov.Error as e:
        return e


# ---- the catalogue as module functions ----

def test_every_catalogue_entry_is_a_function_with_its_synopsis():
    assert len(tov.catalogue) == len(tov.names) >= 74
    for name, kind, arity, synopsis in tov.catalogue:
        f = getattr(tov, name)
        assert callable(f), name
        assert f.__doc__ == synopsis, name
        assert synopsis.startswith(name), name
        assert arity == (2 if kind in ("binary", "export2") else 1), name


def test_elementwise_set_is_every_numeric_builtin():
    x = np.array([0.25, 0.5])
    for name in UNARY:
        assert isinstance(outcome(getattr(tov, name), x), (np.ndarray, tov.Error)), name
    for name in BINARY:
        assert isinstance(outcome(getattr(tov, name), x, 1.0), (np.ndarray, tov.Error)), name
    assert len(UNARY) > 40 and len(BINARY) > 15


# ---- a table of cases per kind of argument ----

SCALAR_CASES = [
    # (call, expected value, expected type)
    (lambda: tov.sqrt(4), 2.0, float),
    (lambda: tov.sqrt(4.0), 2.0, float),
    (lambda: tov.sqrt(-4), 2j, complex),
    (lambda: tov.sqrt(-4 + 0j), 2j, complex),
    (lambda: tov.abs(3 + 4j), 5.0, float),
    (lambda: tov.sqrt(np.float64(9)), 3.0, float),
    (lambda: tov.sqrt(np.float32(9)), 3.0, float),
    (lambda: tov.sqrt(np.int64(16)), 4.0, float),
    (lambda: tov.sqrt(np.uint8(16)), 4.0, float),
    (lambda: tov.conjugate(np.complex64(1 + 2j)), 1 - 2j, complex),
    (lambda: tov.sqrt(np.array(25.0)), 5.0, float),  # a 0-d array is a scalar
    (lambda: tov.neg(0.0), -0.0, float),
    (lambda: tov.add(1, 2.5), 3.5, float),
    (lambda: tov.logb(8, 2), 3.0, float),
    (lambda: tov.str2num("3 - 4j"), 3 - 4j, complex),
    (lambda: tov.str2num("2.5"), 2.5, float),
    (lambda: tov.vec2str(np.array([65.0, 66.0])), "AB", str),
    (lambda: tov.vec2str(np.array([233.0])), "\u00e9", str),
    (lambda: tov.parse_number("1e3"), 1000.0, float),
    (lambda: tov.isnan(float("nan")), 1, int),
    (lambda: tov.isnan(1), 0, int),
    (lambda: tov.gthan(2, 1), True, bool),
    (lambda: tov.lthan(2, 1), None, type(None)),
    (lambda: tov.as_range(3), None, type(None)),
    (lambda: tov.zumult(1 + 2j, 3), 3 + 6j, complex),
    (lambda: tov.zuabs(-3), 3 + 0j, complex),
    (lambda: tov.zudiv(1, 4j), complex(0.0, -0.25), complex),
    (lambda: tov.zuto_unicode("abc"), "abc", str),
]


@pytest.mark.parametrize("case", range(len(SCALAR_CASES)))
def test_scalar_arguments_and_result_types(case):
    call, expected, typ = SCALAR_CASES[case]
    r = call()
    assert type(r) is typ
    if isinstance(expected, (float, complex)):
        assert bits([r]).tolist() == bits([expected]).tolist()
    else:
        assert r == expected


def test_strings_are_utf16_code_units():
    s = "a\u00e9\U0001F600"
    codes = tov.str2vec(s)
    assert codes.dtype == np.float64 and codes.shape == (4,)
    assert codes.tolist() == [97.0, 233.0, 0xD83D, 0xDE00]
    assert tov.vec2str(tov.str2vec("a\u00e9")) == "a\u00e9"
    assert tov.zuto_unicode("\x80a") == "\u20aca"  # a one-byte character re-read as Windows-1252


def test_lone_surrogates_pass_both_ways():
    codes = tov.str2vec("\ud800x")
    assert codes.tolist() == [0xD800, 120.0]
    assert tov.str2num(" 5") == 5.0


def test_range_keeps_its_identity():
    r = tov.Range(1, 5)
    assert tov.as_range(r) is r
    assert (r.first, r.last) == (1.0, 5.0)
    assert "Range" in repr(r)


ARRAY_CASES = [
    # (argument, built-in, expected result)
    (np.array([0.0, 4.0, 9.0]), "sqrt", np.array([0.0, 2.0, 3.0])),
    (np.array([4.0, -4.0]), "sqrt", np.array([2.0, 2j])),
    (np.array([1, 4, 9], dtype=np.int32), "sqrt", np.array([1.0, 2.0, 3.0])),
    (np.array([True, False]), "neg", np.array([-1.0, -0.0])),
    (np.array([1 + 1j, 2 - 0j], dtype=np.complex64), "conjugate", np.array([1 - 1j, 2 + 0j])),
    (np.array([[1.0, 2.0], [3.0, 4.0]]), "neg", -np.array([[1.0, 2.0], [3.0, 4.0]])),
    (np.asfortranarray([[1.0, 2.0], [3.0, 4.0]]), "neg", -np.array([[1.0, 2.0], [3.0, 4.0]])),
    (np.array([[4.0], [9.0]]), "sqrt", np.array([[2.0], [3.0]])),
    (np.arange(10.0)[::3], "neg", -np.arange(10.0)[::3]),
    (np.arange(10.0)[::-1], "neg", -np.arange(10.0)[::-1]),
    (np.empty(0), "sin", np.empty(0)),
    (np.array([1.0, 2.0]).astype(">f8"), "neg", np.array([-1.0, -2.0])),
]


@pytest.mark.parametrize("case", range(len(ARRAY_CASES)))
def test_array_arguments_give_new_arrays_of_their_shape(case):
    x, name, expected = ARRAY_CASES[case]
    before = x.copy()
    r = getattr(tov, name)(x)
    assert isinstance(r, np.ndarray)
    assert r.shape == x.shape
    assert r.dtype == (np.complex128 if np.iscomplexobj(expected) else np.float64)
    assert bits(r).tolist() == bits(expected).tolist()
    assert not np.shares_memory(r, x)
    assert np.array_equal(x, before)  # the argument is left as it was


def test_result_never_aliases_the_argument():
    # Built-ins that may hand back their real argument's storage still give a new array.
    for name in ("re", "conjugate", "floor", "abs"):
        x = np.asfortranarray(np.arange(6.0).reshape(3, 2)) if name in ("re", "conjugate") else np.arange(3.0)
        r = getattr(tov, name)(x)
        assert not np.shares_memory(r, x), name
        r[...] = 7.0
        assert x[0, 0] == 0.0 if x.ndim == 2 else x[0] == 0.0


@pytest.mark.parametrize("shape", [(12,), (4, 3)])
def test_real_results_own_the_library_storage(shape):
    # A real result takes over the library's storage: a view of it stays readable and
    # writable after the result itself and every other reference are gone and results of
    # the same size have taken the heap's free blocks, and a matrix is laid out by columns.
    r = tov.neg(np.asfortranarray(np.full(shape, -1.0)))
    assert r.flags.writeable and r.flags.f_contiguous
    assert r.strides == ((8,) if len(shape) == 1 else (8, 8 * shape[0]))
    view = r[2:]
    del r
    gc.collect()
    others = [tov.neg(np.asfortranarray(np.full(shape, -2.0))) for _ in range(50)]
    assert (view == 1.0).all() and all((o == 2.0).all() for o in others)
    view[...] = 5.0
    assert (view == 5.0).all()


def test_text_and_vector_results():
    assert tov.str2vec("") .shape == (0,)
    v = tov.str2vec("hi")
    assert v.shape == (2,) and v.dtype == np.float64
    assert tov.vec2str(v) == "hi"
    assert tov.vec2str(v.reshape(2, 1)) == "hi"


def test_nested_object_arrays_reach_the_library():
    with pytest.raises(tov.Error) as e:
        tov.sin(np.array([1.0, None], dtype=object))
    assert (e.value.message, e.value.argument) == ("may not be nested", 1)


# ---- zero copy ----

def address(a):
    return a.__array_interface__["data"][0]


F = np.asfortranarray(np.arange(30.0).reshape(5, 6))
LENT = {
    "contiguous 1-D": np.arange(7.0),
    "1-D slice": np.arange(20.0)[3:11],
    "Fortran 2-D": F,
    "column-strided view": F[1:4, 2:5],
    "column of a matrix": F[:, 3],
    "single row": F[2:3, :],
    "one column 2-D": F[:, 1:2],
    "read-only": np.frombuffer(np.arange(4.0).tobytes(), dtype=np.float64),
}
COPIED = {
    "C-ordered 2-D": np.arange(12.0).reshape(3, 4),
    "1-D every other": np.arange(10.0)[::2],
    "reversed": np.arange(5.0)[::-1],
    "float32": np.arange(4, dtype=np.float32),
    "int64": np.arange(4),
    "complex128": np.arange(4.0) + 1j,
    "byte-swapped": np.arange(4.0).astype(">f8"),
    "unaligned": np.frombuffer(b"\0" + np.arange(3.0).tobytes(), dtype=np.float64, offset=1),
    "row of a Fortran matrix": F[2, :],
}


@pytest.mark.parametrize("name", LENT)
def test_window_layouts_are_lent_without_a_copy(name):
    x = LENT[name]
    addr, lent, rows, cols, stride = tov._host_view(x)
    assert lent and addr == address(x)
    assert (rows, cols) == ((x.shape[0], 1) if x.ndim == 1 else x.shape)
    if x.ndim == 2 and x.shape[1] > 1:
        assert stride == x.strides[1] // 8
    np.testing.assert_array_equal(tov.neg(x), -x)


@pytest.mark.parametrize("name", COPIED)
def test_other_layouts_are_converted(name):
    x = COPIED[name]
    addr, lent, rows, cols, stride = tov._host_view(x)
    assert not lent and addr != address(x)
    assert stride == rows  # fresh dense storage
    np.testing.assert_array_equal(tov.neg(x), -x)


def test_lent_memory_is_what_the_library_reads():
    # A window's stride steps over the columns outside it: a wrong stride or offset
    # would read the neighbours, which differ from every value inside.
    big = np.asfortranarray(np.arange(1000.0).reshape(20, 50))
    view = big[3:9, 10:40:3]
    if view.strides[0] == 8:
        assert tov._host_view(view)[1]
    np.testing.assert_array_equal(tov.neg(view), -view)
    np.testing.assert_array_equal(tov.sqrt(big[:, 7]), np.sqrt(big[:, 7]))


def test_argument_kept_alive_during_the_call():
    # The only reference to the argument is the call's own.
    r = tov.neg(np.asfortranarray(np.full((1000, 3), 2.0)))
    assert r.shape == (1000, 3) and (r == -2.0).all()


# ---- array calls equal element calls, bit for bit ----

SPECIAL = [0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.0, 1e-300, -1e-300, 5e-324, 1e300, -1e300, math.inf,
           -math.inf, math.nan, math.pi, 170.0, 171.0, 3.0000000000000004, 2.9999999999999996, 710.5, 1e16]
reals = st.one_of(st.sampled_from(SPECIAL), st.floats(allow_nan=True, allow_infinity=True),
                  st.floats(-10, 10))
complexes = st.builds(complex, reals, reals)
PROPERTY = settings(max_examples=30, deadline=None, database=None,
                    suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large])


def one(r):
    """The element of a one-element array result, as a scalar call would give it."""
    if isinstance(r, np.ndarray):
        assert r.shape == (1,)
        v = r[0].item()
        return float(v) if isinstance(v, complex) and v.imag == 0 and r.dtype == np.float64 else v
    return r


def check_elementwise(f, array_result, element_results):
    failures = [r for r in element_results if isinstance(r, tov.Error)]
    if isinstance(array_result, tov.Error):
        assert failures, "array call failed but every element call succeeded: %r" % array_result
        assert (array_result.message, array_result.argument) in [(e.message, e.argument) for e in failures]
        return
    assert not failures, "element call failed (%r) but the array call did not" % failures[0]
    assert isinstance(array_result, np.ndarray)
    assert array_result.shape == (len(element_results),)
    assert all(isinstance(r, (float, complex)) for r in element_results)
    if array_result.dtype == np.float64:
        assert not any(isinstance(r, complex) for r in element_results)
    # A float result stands for an imaginary part equal to 0, of either sign.
    got = [complex(v.real, 0.0) if isinstance(e, float) and v.imag == 0 else v
           for v, e in zip(array_result.astype(np.complex128).tolist(), element_results)]
    assert bits(got).tolist() == bits(element_results).tolist(), f.__doc__


# A complex array goes element by element through the same kernel as a scalar call, so
# the two agree bit for bit. A real array takes the real-vector path, which several
# built-ins define apart from the scalar one (the IEEE tangent, the exact floor, no
# "significance lost" check...: see their reference entries); that path too is element
# by element, so a real array equals its one-element slices, which is what makes
# chunked evaluation (dask) exact.

@pytest.mark.parametrize("name", UNARY)
@PROPERTY
@given(xs=st.lists(reals, max_size=8), zs=st.lists(complexes, max_size=8))
def test_unary_array_equals_elements(name, xs, zs):
    f = getattr(tov, name)
    z = np.array(zs, dtype=np.complex128)
    check_elementwise(f, outcome(f, z), [outcome(f, v) for v in zs])
    x = np.array(xs, dtype=np.float64)
    check_elementwise(f, outcome(f, x), [one(outcome(f, x[k:k + 1])) for k in range(len(xs))])


@pytest.mark.parametrize("name", BINARY)
@PROPERTY
@given(xs=st.lists(st.tuples(reals, reals), max_size=8), z=complexes, y=reals)
def test_binary_array_equals_elements(name, xs, z, y):
    f = getattr(tov, name)
    a = np.array([p[0] for p in xs])
    b = np.array([p[1] for p in xs])
    c = complex_array(a, b)
    check_elementwise(f, outcome(f, c, y), [outcome(f, complex(p, q), y) for p, q in xs])
    # b + 0j would turn a -0.0 of b into +0.0 (numpy adds the parts); set them instead
    bz = complex_array(b, np.zeros(len(xs)))
    check_elementwise(f, outcome(f, z, bz), [outcome(f, z, complex(q)) for _, q in xs])
    check_elementwise(f, outcome(f, c, c[::-1].copy()),
                      [outcome(f, complex(p, q), complex(r, s)) for (p, q), (r, s) in zip(xs, xs[::-1])])
    n = range(len(xs))
    check_elementwise(f, outcome(f, a, b), [one(outcome(f, a[k:k + 1], b[k:k + 1])) for k in n])
    check_elementwise(f, outcome(f, a, y), [one(outcome(f, a[k:k + 1], y)) for k in n])
    check_elementwise(f, outcome(f, y, b), [one(outcome(f, y, b[k:k + 1])) for k in n])


def test_matrix_results_follow_the_elements():
    m = np.asfortranarray(np.array([[0.5, -2.0], [1e-3, 3.0]]))
    for name in ("neg", "conjugate", "re", "im"):
        f = getattr(tov, name)
        r = f(m)
        e = [f(v) for v in m.reshape(-1, order="F")]
        assert r.shape == m.shape
        assert bits(r.reshape(-1, order="F")).tolist() == bits(e).tolist(), name


# ---- errors ----

ERRORS = [
    # (call, message, argument)
    (lambda: tov.sin(np.ones((2, 2))), "must be vector", 1),
    (lambda: tov.sin("x"), "must be a scalar or a vector", 1),
    (lambda: tov.sin(None), "must be a scalar or a vector", 1),
    (lambda: tov.sin(True), "must be a scalar or a vector", 1),
    (lambda: tov.re(tov.Range(1, 2)), "must be a scalar or a vector", 1),
    (lambda: tov.Floor(1.0, "x"), "must be a scalar or a matrix", 2),
    (lambda: tov.Floor("x", 1.0), "must be a scalar or a matrix", 1),
    (lambda: tov.nthroot(2.0, np.ones((2, 2))), "must be vector", 2),
    (lambda: tov.add(np.ones(2), np.ones(3)), "array size mismatch", None),
    (lambda: tov.logb(2.0, 1j), "Invalid base", 2),
    (lambda: tov.atan(1j), "domain error", None),
    (lambda: tov.fact(2.5), "domain error", 1),
    (lambda: tov.fact(171), "overflow", None),
    (lambda: tov.fact(np.array([3.0, 171.0])), "overflow", None),
    (lambda: tov.str2num("abc"), "invalid argument", 1),
    (lambda: tov.str2num(3), "must be string", 1),
    (lambda: tov.vec2str(np.array([1.0])), "bad string character", 1),
    (lambda: tov.parse_number("zz"), "invalid argument", 1),
    (lambda: tov.mod(1j, 2), "must be real", 1),
    (lambda: tov.atan2(1, 1j), "must be real", 2),
    (lambda: tov.delta(1.5, 1), "must be integer", 1),
    (lambda: tov.round(1.0, 1.5), "must be integer", 2),
    (lambda: tov.arg(0), "must be nonzero", 1),
]


@pytest.mark.parametrize("case", range(len(ERRORS)))
def test_library_errors(case):
    call, message, argument = ERRORS[case]
    with pytest.raises(tov.Error) as info:
        call()
    e = info.value
    assert isinstance(e, ValueError)
    assert (e.message, e.argument) == (message, argument)
    assert str(e) == (message if argument is None else "%s (argument %d)" % (message, argument))
    back = pickle.loads(pickle.dumps(e))
    assert type(back) is tov.Error and (back.message, back.argument) == (message, argument)


TYPE_ERRORS = [
    (lambda: tov.sin([1.0]), "got list"),
    (lambda: tov.sin(b"x"), "got bytes"),
    (lambda: tov.sin({}), "got dict"),
    (lambda: tov.sin(np.zeros((2, 2, 2))), "1 or 2 dimensions"),
    (lambda: tov.sin(np.array(["a"])), "dtype <U1"),
    (lambda: tov.sin(np.array([1], dtype="datetime64[s]")), "dtype"),
    (lambda: tov.sin(1, 2), "takes 1 argument (2 given)"),
    (lambda: tov.add(1), "takes 2 arguments (1 given)"),
    (lambda: tov.sin(), "takes 1 argument (0 given)"),
    (lambda: tov.isnan("x"), "takes a real number, got str"),
    (lambda: tov.isnan(True), "got bool"),
    (lambda: tov.parse_number(1.0), "takes a str, got float"),
    (lambda: tov.zuto_unicode(None), "takes a str, got NoneType"),
    (lambda: tov.zumult(np.ones(2), 1), "argument 1 must be a number, got ndarray"),
    (lambda: tov.zupwr(1, "2"), "argument 2 must be a number, got str"),
    (lambda: tov.sin(np.array([object()], dtype=object)), "got object"),
]


@pytest.mark.parametrize("case", range(len(TYPE_ERRORS)))
def test_bad_python_types_raise_type_error(case):
    call, fragment = TYPE_ERRORS[case]
    with pytest.raises(TypeError) as info:
        call()
    assert fragment in str(info.value)


def test_keyword_arguments_are_refused():
    with pytest.raises(TypeError):
        tov.sin(x=1.0)


def test_int_beyond_double_range():
    with pytest.raises(OverflowError):
        tov.sin(10 ** 400)


# ---- threads ----

def test_threads_get_the_serial_answers():
    rng = np.random.default_rng(7)
    inputs = [rng.normal(scale=10, size=20000) + (1j * rng.normal(size=20000) if k % 2 else 0) for k in range(16)]
    names = ["erf", "acos", "sin", "log", "floor", "atanh", "sqrt", "tan"]
    serial = [getattr(tov, names[k % len(names)])(x) for k, x in enumerate(inputs)]
    with ThreadPoolExecutor(max_workers=4) as pool:
        for _ in range(3):
            got = list(pool.map(lambda kx: getattr(tov, names[kx[0] % len(names)])(kx[1]), enumerate(inputs)))
            for a, b in zip(got, serial):
                assert bits(a).tolist() == bits(b).tolist()


def test_the_gil_is_released_while_the_library_runs():
    # Two threads each pausing 0.3 s in the library overlap when the GIL is released.
    start = time.perf_counter()
    threads = [threading.Thread(target=tov.sleep, args=(0.3,)) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert time.perf_counter() - start < 0.55


# ---- strict comparisons ----

def test_strict_property_and_context_manager():
    x = 2.9999999999999996  # one unit below 3: tolerant floor snaps to 3
    assert tov.strict_comparisons is False
    assert tov.floor(x) == 3.0
    with tov.strict():
        assert tov.strict_comparisons is True
        assert tov.floor(x) == 2.0
        assert tov.floor(np.array([x])).tolist() == [2.0]
        with tov.strict(False):
            assert tov.floor(x) == 3.0
        assert tov.strict_comparisons is True
    assert tov.strict_comparisons is False
    with pytest.raises(RuntimeError):
        with tov.strict():
            raise RuntimeError
    assert tov.strict_comparisons is False
    tov.strict_comparisons = True
    try:
        assert tov.floor(x) == 2.0
    finally:
        tov.strict_comparisons = False
    assert tov.floor(x) == 3.0
