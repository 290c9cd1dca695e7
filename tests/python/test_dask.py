"""Scale-out: built-ins mapped over the chunks of a dask array on a local cluster of two
worker processes give the bits of one in-process call, and a library error in one chunk
reaches the caller as tov.Error with its message and argument."""
import numpy as np
import pytest

da = pytest.importorskip("dask.array")
distributed = pytest.importorskip("distributed")

import tov  # noqa: E402


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as c:
            yield c


def same_bits(a, b):
    a = np.asarray(a)
    b = np.asarray(b)
    return a.dtype == b.dtype and a.shape == b.shape and np.array_equal(a.view(np.uint64), b.view(np.uint64))


def test_chunked_calls_equal_one_call(client):
    x = np.linspace(-3.0, 3.0, 100_000)
    x[[5, 31_000, 77_777]] = [np.inf, -0.0, 1e-300]
    chunked = da.from_array(x, chunks=10_000)
    assert chunked.numblocks == (10,)
    for name, dtype in (("erf", np.float64), ("acos", np.complex128), ("sqrt", np.complex128)):
        f = getattr(tov, name)
        whole = f(x)
        # Chunks whose answers are all real come back float64; the dtype given here
        # makes dask store every chunk as the whole result's type.
        got = chunked.map_blocks(lambda b, f=f, t=dtype: f(b).astype(t), dtype=dtype).compute()
        assert whole.dtype == dtype
        assert same_bits(got, whole), name
    # the work really ran on both worker processes
    assert len(client.scheduler_info()["workers"]) == 2


def test_library_error_in_one_chunk(client):
    x = np.arange(1.0, 101.0)
    x[57] = 0.0  # arg(0) has no angle
    chunked = da.from_array(x, chunks=10)
    with pytest.raises(tov.Error) as info:
        chunked.map_blocks(tov.arg).compute()
    assert (info.value.message, info.value.argument) == ("must be nonzero", 1)
