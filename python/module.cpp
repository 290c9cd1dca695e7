// The Python module `tov._tov`: every entry of the catalogue as a function on Python
// numbers, strings and numpy arrays. The package `tov` (python/tov/__init__.py) adds
// the error class, the strict-comparisons property and its context manager.
//
// Arguments become host values before the library runs, with the GIL released while it
// does. A float64 array whose layout a host window expresses (unit step down a column,
// any column stride not below the row count) is lent to the library as it is; any other
// array is converted once into fresh dense storage. Results come back as new arrays:
// a real result takes over the library's storage, a complex one is interleaved.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <bit>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tov/catalogue.h"

namespace py = pybind11;

namespace {

using Entry = Tov::CatalogueEntry;
using Kind = Entry::Kind;

// Deleter of storage lent by a numpy array: the array stays referenced by the call
// that lent it, so the library never frees it. Its type marks a result that shares
// the caller's memory, which must be copied before it is handed back.
struct Lent {
    void operator()(const double*) const noexcept {}
};

bool is_lent(const Kra::DoubleArray& a) { return a && std::get_deleter<Lent>(a.shared()) != nullptr; }

// Host range seen from Python; identity is kept, so `as_range(r) is r`.
struct PyRange {
    std::shared_ptr<const Oru::Range> value;
};

py::object error_class() {
    static py::object* cls = nullptr;  // set once at import, kept for the process
    if (!cls) cls = new py::object(py::module_::import("tov._error").attr("Error"));
    return *cls;
}

[[noreturn]] void type_error(const std::string& what) { throw py::type_error(what); }

std::string type_name(const py::handle& h) { return py::str(py::type::handle_of(h).attr("__name__")); }

// How one argument was taken in: whether it was a 1-D or 2-D array (for the shape of
// the result), and the Python object to hand back when the library returns it as it is.
struct Taken {
    int ndim = 0;  // 0 for anything that is not an array
    std::shared_ptr<const Oru::Range> range;
    py::object source;
};

std::int32_t checked_int32(py::ssize_t v, const char* what) {
    if (v < 0 || v > std::numeric_limits<std::int32_t>::max())
        throw py::value_error(std::string("array too large for the library: ") + what);
    return static_cast<std::int32_t>(v);
}

Kra::DoubleArray fresh(std::size_t n, double** out) {
    Kra::DoubleBuffer b = Kra::MatVal::allocate(n);
    *out = b.get();
    return b;
}

Kra::object to_host(const py::handle& h, Taken& t, int depth);

// Whether a dtype's byte order character names this machine's order: '=' (native), '|'
// (not applicable) or the explicit character of the native order.
constexpr bool native_order(char c) {
    return c == '=' || c == '|' || c == (std::endian::native == std::endian::little ? '<' : '>');
}

// A numpy array as a host matrix (or a scalar for a 0-d array).
Kra::object array_to_host(const py::array& a, Taken& t, int depth) {
    const py::ssize_t nd = a.ndim();
    if (nd > 2) type_error("tov: arrays of 1 or 2 dimensions only, got " + std::to_string(nd));
    const char kind = a.dtype().kind();
    if (nd == 0) {
        py::object item = a.attr("item")();
        if (kind == 'O') return to_host(item, t, depth + 1);
        if (kind != 'f' && kind != 'i' && kind != 'u' && kind != 'c' && kind != 'b')
            type_error("tov: unsupported array dtype " + std::string(py::str(a.dtype())));
        return to_host(item, t, depth + 1);
    }
    t.ndim = static_cast<int>(nd);
    const std::int32_t rows = checked_int32(a.shape(0), "rows");
    const std::int32_t cols = nd == 2 ? checked_int32(a.shape(1), "columns") : 1;
    const std::size_t n = Kra::MatVal::element_count(rows, cols);

    if (kind == 'O') {  // nested host values, which the library may refuse
        Kra::ObjectBuffer buf = Kra::MatVal::allocate_nested(n);
        for (std::int32_t j = 0; j < cols; ++j)
            for (std::int32_t i = 0; i < rows; ++i) {
                py::object e = nd == 2 ? py::object(a[py::make_tuple(i, j)]) : py::object(a[py::int_(i)]);
                Taken inner;
                buf[static_cast<std::size_t>(j) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(i)] =
                    to_host(e, inner, depth + 1);
            }
        return Kra::MatVal(std::move(buf), rows, cols);
    }
    if (kind == 'c') {  // interleaved parts: the host keeps them apart
        auto c = py::array_t<std::complex<double>, py::array::forcecast>::ensure(a);
        if (!c) throw py::error_already_set();
        double *re, *im;
        Kra::DoubleArray ra = fresh(n, &re), ia = fresh(n, &im);
        for (std::int32_t j = 0; j < cols; ++j)
            for (std::int32_t i = 0; i < rows; ++i) {
                const std::complex<double> z = nd == 2 ? *c.data(i, j) : *c.data(i);
                const std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(rows) +
                                      static_cast<std::size_t>(i);
                re[k] = z.real();
                im[k] = z.imag();
            }
        return Kra::MatVal(std::move(ra), std::move(ia), rows, cols);
    }
    if (kind != 'f' && kind != 'i' && kind != 'u' && kind != 'b')
        type_error("tov: unsupported array dtype " + std::string(py::str(a.dtype())));

    // float64 in a layout a window expresses: lent without a copy.
    if (kind == 'f' && a.itemsize() == 8 && native_order(a.dtype().byteorder()) && n > 0 &&
        reinterpret_cast<std::uintptr_t>(a.data()) % alignof(double) == 0) {
        const py::ssize_t s0 = a.strides(0);
        const py::ssize_t s1 = nd == 2 ? a.strides(1) : 0;
        const bool unit_rows = rows == 1 || s0 == 8;
        const bool good_cols = cols == 1 || (s1 % 8 == 0 && s1 / 8 >= rows && s1 / 8 <= INT32_MAX);
        if (unit_rows && good_cols) {
            const std::int32_t stride = cols == 1 ? rows : static_cast<std::int32_t>(s1 / 8);
            const std::size_t span = static_cast<std::size_t>(cols - 1) * static_cast<std::size_t>(stride) +
                                     static_cast<std::size_t>(rows);
            auto p = static_cast<const double*>(a.data());
            Kra::DoubleArray lent(std::shared_ptr<const double[]>(p, Lent{}), span);
            return Kra::MatVal(std::move(lent), nullptr, rows, cols, stride, 0);
        }
    }
    auto f = py::array_t<double, py::array::forcecast>::ensure(a);
    if (!f) throw py::error_already_set();
    double* re;
    Kra::DoubleArray ra = fresh(n, &re);
    for (std::int32_t j = 0; j < cols; ++j)
        for (std::int32_t i = 0; i < rows; ++i)
            re[static_cast<std::size_t>(j) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(i)] =
                nd == 2 ? *f.data(i, j) : *f.data(i);
    return Kra::MatVal(std::move(ra), nullptr, rows, cols);
}

Kra::object to_host(const py::handle& h, Taken& t, int depth) {
    if (depth > 64) type_error("tov: values nested too deeply");
    if (h.is_none()) return Kra::object();
    if (PyBool_Check(h.ptr())) return Kra::object::boolean(h.ptr() == Py_True);
    if (PyFloat_Check(h.ptr())) return Kra::NumVal(PyFloat_AS_DOUBLE(h.ptr()), 0.0);
    if (PyLong_Check(h.ptr())) {
        const double v = PyLong_AsDouble(h.ptr());
        if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        return Kra::NumVal(v, 0.0);
    }
    if (PyComplex_Check(h.ptr())) return Kra::NumVal(PyComplex_RealAsDouble(h.ptr()), PyComplex_ImagAsDouble(h.ptr()));
    if (PyUnicode_Check(h.ptr())) {
        // UTF-16 code units; a lone surrogate passes through as one unit.
        py::object b = py::reinterpret_steal<py::object>(
            PyUnicode_AsEncodedString(h.ptr(), "utf-16-le", "surrogatepass"));
        if (!b) throw py::error_already_set();
        const char* data = PyBytes_AS_STRING(b.ptr());
        const std::size_t len = static_cast<std::size_t>(PyBytes_GET_SIZE(b.ptr())) / 2;
        std::u16string s(len, u'\0');
        std::memcpy(s.data(), data, len * 2);
        return Kra::object::string(std::move(s));
    }
    // Arrays before ranges: the test for an array is a type check, the one for a
    // registered class a lookup in pybind11's tables.
    if (py::isinstance<py::array>(h)) return array_to_host(py::reinterpret_borrow<py::array>(h), t, depth);
    if (py::isinstance<PyRange>(h)) {
        t.range = h.cast<const PyRange&>().value;
        t.source = py::reinterpret_borrow<py::object>(h);
        return Kra::object(t.range);
    }
    // numpy scalars (np.float32, np.int64, np.complex64, np.bool_...)
    static PyObject* generic =
        py::object(py::module_::import("numpy").attr("generic")).release().ptr();  // kept for the process
    if (py::isinstance(h, py::handle(generic)))
        return array_to_host(py::array(py::reinterpret_borrow<py::object>(h)), t, depth);
    type_error("tov: expected a number, str, None, tov.Range or numpy array, got " + type_name(h));
}

// UTF-16 code units back to a Python str (lone surrogates kept).
py::object from_u16(const std::u16string& s) {
    PyObject* o = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(s.data()), static_cast<py::ssize_t>(s.size() * 2),
                                        "surrogatepass", nullptr);
    if (!o) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(o);
}

py::object scalar_result(const Kra::num_val& z) {
    // A real answer (imaginary part equal to 0) is a float, as in a matrix result.
    if (z.ip == 0.0) return py::float_(z.rp);
    return py::reinterpret_steal<py::object>(PyComplex_FromDoubles(z.rp, z.ip));
}

py::object from_host(const Kra::object& r, std::span<const Taken> taken);

constexpr const char* STORAGE_CAPSULE = "tov.storage";

void release_storage(PyObject* capsule) {
    delete static_cast<std::shared_ptr<const double[]>*>(PyCapsule_GetPointer(capsule, STORAGE_CAPSULE));
}

// A writable float64 array over p (rows by cols, column stride col_bytes), keeping
// `storage` alive for as long as the array lives: numpy's own constructor, with the
// storage's reference in a capsule as the array's base.
py::object array_over(const double* p, int ndim, py::ssize_t rows, py::ssize_t cols, py::ssize_t col_bytes,
                      std::shared_ptr<const double[]> storage) {
    auto* keep = new std::shared_ptr<const double[]>(std::move(storage));
    PyObject* base = PyCapsule_New(keep, STORAGE_CAPSULE, release_storage);
    if (!base) {
        delete keep;
        throw py::error_already_set();
    }
    auto& api = py::detail::npy_api::get();
    Py_intptr_t dims[2] = {rows, cols};
    Py_intptr_t strides[2] = {static_cast<Py_intptr_t>(sizeof(double)), col_bytes};
    PyObject* out = api.PyArray_NewFromDescr_(api.PyArray_Type_, py::dtype::of<double>().release().ptr(), ndim, dims,
                                              strides, const_cast<double*>(p),
                                              py::detail::npy_api::NPY_ARRAY_WRITEABLE_, nullptr);
    if (!out) {
        Py_DECREF(base);
        throw py::error_already_set();
    }
    if (api.PyArray_SetBaseObject_(out, base) != 0) {  // takes the reference to base, also on failure
        Py_DECREF(out);
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(out);
}

py::object matrix_result(const Kra::MatVal& m, std::span<const Taken> taken) {
    int ndim = 2;
    if (m.Cols() == 1) {
        bool any2 = false;
        for (const Taken& t : taken) any2 |= t.ndim == 2;
        if (!any2) ndim = 1;
    }
    const auto rows = static_cast<py::ssize_t>(m.Rows());
    const auto cols = static_cast<py::ssize_t>(m.Cols());
    const auto shape = [&] {  // built only where a copy is made
        return ndim == 1 ? std::vector<py::ssize_t>{rows} : std::vector<py::ssize_t>{rows, cols};
    };
    if (m.HasPtrs()) {
        py::array out(py::dtype("O"), shape());
        py::object flat = out.attr("reshape")(-1, py::arg("order") = "F");
        for (std::int32_t j = 0; j < m.Cols(); ++j)
            for (std::int32_t i = 0; i < m.Rows(); ++i)
                flat[py::int_(static_cast<py::ssize_t>(j) * rows + i)] = from_host(m.nested_at(i, j), {});
        return out;
    }
    const std::size_t stride = static_cast<std::size_t>(m.Data().m_anr);
    if (m.IsRealMatrix()) {
        const double* p = m.m_rarr() + m.m_offset();
        if (!is_lent(m.real_storage()) && m.size() > 0) {
            // Take over the library's fresh storage: the capsule owns a reference to it.
            return array_over(p, ndim, rows, cols, static_cast<py::ssize_t>(stride * 8), m.real_storage().shared());
        }
        py::array_t<double, py::array::f_style> out(shape());
        double* o = out.mutable_data();
        for (std::int32_t j = 0; j < m.Cols(); ++j)
            std::memcpy(o + static_cast<std::size_t>(j) * static_cast<std::size_t>(rows), p + j * stride,
                        static_cast<std::size_t>(rows) * sizeof(double));
        return out;
    }
    py::array_t<std::complex<double>, py::array::f_style> out(shape());
    std::complex<double>* o = out.mutable_data();
    const double* pr = m.m_rarr() + m.m_offset();
    const double* pi = m.m_iarr() + m.m_offset();
    for (std::int32_t j = 0; j < m.Cols(); ++j)
        for (std::int32_t i = 0; i < m.Rows(); ++i) {
            const std::size_t s = static_cast<std::size_t>(j) * stride + static_cast<std::size_t>(i);
            o[static_cast<std::size_t>(j) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(i)] =
                std::complex<double>(pr[s], pi[s]);
        }
    return out;
}

py::object from_host(const Kra::object& r, std::span<const Taken> taken) {
    if (r.is_null()) return py::none();
    if (const Kra::NumVal* n = r.as_num()) return scalar_result(n->Data);
    if (const Kra::MatVal* m = r.as_mat()) return matrix_result(*m, taken);
    if (const std::u16string* s = r.as_string()) return from_u16(*s);
    if (const bool* b = r.as_bool()) return py::bool_(*b);
    if (const Oru::Range* g = r.as_range()) {
        for (const Taken& t : taken)
            if (t.range.get() == g) return t.source;
        const auto& sp = std::get<std::shared_ptr<const Oru::Range>>(r.storage());
        return py::cast(PyRange{sp});
    }
    type_error("tov: the library returned a value of no known kind");
}

[[noreturn]] void raise_app(const Oru::Run::AppException& e) {
    py::object arg = e.Argument == Oru::Run::AppException::NoArgument ? py::object(py::none())
                                                                      : py::object(py::int_(e.Argument));
    py::object err = error_class()(e.Message, arg);
    PyErr_SetObject(error_class().ptr(), err.ptr());
    throw py::error_already_set();
}

// A Python number as the complex record the direct exports take.
Kra::num_val to_num(const py::handle& h, int argno) {
    Taken t;
    if (!py::isinstance<py::array>(h) || py::array(py::reinterpret_borrow<py::object>(h)).ndim() == 0) {
        if (!PyBool_Check(h.ptr()) && !h.is_none() && !PyUnicode_Check(h.ptr())) {
            Kra::object o = to_host(h, t, 0);
            if (const Kra::NumVal* n = o.as_num()) return n->Data;
        }
    }
    type_error("tov: argument " + std::to_string(argno) + " must be a number, got " + type_name(h));
}

// The positional arguments of one call, as handles.
struct Args {
    PyObject* const* p;
    std::size_t n;
    py::handle operator[](std::size_t k) const { return py::handle(p[k]); }
    std::size_t size() const { return n; }
};

void check_arity(const Entry& e, const Args& args) {
    const auto want = static_cast<std::size_t>(e.arity());
    if (args.size() != want)
        type_error(std::string(e.name) + "() takes " + std::to_string(want) + " argument" + (want == 1 ? "" : "s") +
                   " (" + std::to_string(args.size()) + " given)");
}

// The catalogue's `sleep`, which pauses whatever it is given.
const Entry* sleep_entry() {
    static const Entry* const found = [] {
        for (const Entry& x : Tov::catalogue())
            if (std::string_view(x.name) == "sleep") return &x;
        return static_cast<const Entry*>(nullptr);
    }();
    return found;
}

// A unary (b null) or binary built-in on host values. A kernel on scalars takes less
// time than handing the GIL over and back, so only calls on arrays, strings or other
// values release it, and `sleep`.
Kra::object run(const Entry& e, const Kra::object& a, const Kra::object* b) {
    if (a.as_num() && (!b || b->as_num()) && &e != sleep_entry()) return b ? e.binary(a, *b) : e.unary(a);
    py::gil_scoped_release nogil;
    return b ? e.binary(a, *b) : e.unary(a);
}

py::object call(const Entry& e, const Args& args) {
    check_arity(e, args);
    try {
        switch (e.kind) {
            case Kind::Unary:
            case Kind::Binary: {
                // Every host value here is made from what it holds: a default-constructed
                // one (null) zeroes its whole storage first, about 100 bytes, which took
                // 13 % of a call on a scalar.
                std::array<Taken, 2> taken;
                const Kra::object a = to_host(args[0], taken[0], 0);
                if (e.kind == Kind::Unary) return from_host(run(e, a, nullptr), taken);
                const Kra::object b = to_host(args[1], taken[1], 0);
                return from_host(run(e, a, &b), taken);
            }
            case Kind::IsNan: {
                if (!PyFloat_Check(args[0].ptr()) && !PyLong_Check(args[0].ptr()))
                    type_error(std::string(e.name) + "() takes a real number, got " + type_name(args[0]));
                if (PyBool_Check(args[0].ptr())) type_error(std::string(e.name) + "() takes a real number, got bool");
                const double x = PyFloat_Check(args[0].ptr()) ? PyFloat_AS_DOUBLE(args[0].ptr())
                                                              : args[0].cast<double>();
                return py::int_(e.is_nan(x));
            }
            case Kind::ParseNumber:
            case Kind::ExportText: {
                if (!PyUnicode_Check(args[0].ptr()))
                    type_error(std::string(e.name) + "() takes a str, got " + type_name(args[0]));
                Taken t;
                const std::u16string s = *to_host(args[0], t, 0).as_string();
                if (e.kind == Kind::ParseNumber) {
                    double r;
                    {
                        py::gil_scoped_release nogil;
                        r = e.parse(s);
                    }
                    return py::float_(r);
                }
                std::u16string r;
                {
                    py::gil_scoped_release nogil;
                    r = e.text(s);
                }
                return from_u16(r);
            }
            case Kind::Export1:
            case Kind::Export2: {
                const Kra::num_val a = to_num(args[0], 1);
                const Kra::num_val b = e.kind == Kind::Export2 ? to_num(args[1], 2) : Kra::num_val();
                Kra::num_val r;
                if (e.kind == Kind::Export1) e.export1(r, a);
                else e.export2(r, a, b);
                return py::reinterpret_steal<py::object>(PyComplex_FromDoubles(r.rp, r.ip));
            }
        }
    } catch (const Oru::Run::AppException& ex) {
        raise_app(ex);
    }
    type_error("tov: unknown catalogue kind");
}

// One C entry point per catalogue row: a plain module-level function (its `self` is the
// module), so it pickles by name, which dask and multiprocessing need.
PyObject* invoke(std::size_t index, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    try {
        const Entry& e = Tov::catalogue()[index];
        if (kwnames && PyTuple_GET_SIZE(kwnames) > 0) type_error(std::string(e.name) + "() takes no keyword arguments");
        return call(e, Args{args, static_cast<std::size_t>(PyVectorcall_NARGS(nargs))}).release().ptr();
    } catch (py::error_already_set& ex) {
        ex.restore();
    } catch (py::builtin_exception& ex) {
        ex.set_error();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::invalid_argument& ex) {
        PyErr_SetString(PyExc_ValueError, ex.what());
    } catch (const std::exception& ex) {
        PyErr_SetString(PyExc_RuntimeError, ex.what());
    }
    return nullptr;
}

template <std::size_t I>
PyObject* entry_point(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return invoke(I, args, nargs, kwnames);
}

constexpr std::size_t MaxEntries = 160;
using EntryPoint = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);
template <std::size_t... I>
constexpr std::array<EntryPoint, sizeof...(I)> entry_points(std::index_sequence<I...>) {
    return {&entry_point<I>...};
}

const char* kind_name(Kind k) {
    switch (k) {
        case Kind::Unary: return "unary";
        case Kind::Binary: return "binary";
        case Kind::IsNan: return "isnan";
        case Kind::ParseNumber: return "parse_number";
        case Kind::Export1: return "export1";
        case Kind::Export2: return "export2";
        case Kind::ExportText: return "export_text";
    }
    return "?";
}

}  // namespace

PYBIND11_MODULE(_tov, m) {
    m.doc() = "The tov built-ins on Python numbers, strings and numpy arrays (see the package tov).";
    py::options options;
    options.disable_function_signatures();

    py::class_<PyRange>(m, "Range", "A host range value from first to last; the library only recognises it.")
        .def(py::init([](double first, double last) {
                 return PyRange{std::make_shared<const Oru::Range>(Oru::Range{first, last})};
             }),
             py::arg("first"), py::arg("last"))
        .def_property_readonly("first", [](const PyRange& r) { return r.value->first; })
        .def_property_readonly("last", [](const PyRange& r) { return r.value->last; })
        .def("__repr__", [](const PyRange& r) {
            return "tov.Range(" + std::string(py::repr(py::float_(r.value->first))) + ", " +
                   std::string(py::repr(py::float_(r.value->last))) + ")";
        });

    py::list names;
    py::list rows;
    static constexpr auto points = entry_points(std::make_index_sequence<MaxEntries>{});
    const auto entries = Tov::catalogue();
    if (entries.size() > MaxEntries) throw std::runtime_error("tov: raise MaxEntries to the catalogue's size");
    static std::vector<PyMethodDef> defs(entries.size() + 1);  // alive as long as the functions
    py::str module_name("tov._tov");
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry& e = entries[k];
        defs[k] = PyMethodDef{e.name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(points[k])),
                              METH_FASTCALL | METH_KEYWORDS, e.synopsis};
        py::object f = py::reinterpret_steal<py::object>(PyCFunction_NewEx(&defs[k], m.ptr(), module_name.ptr()));
        if (!f) throw py::error_already_set();
        m.attr(e.name) = f;
        names.append(e.name);
        rows.append(py::make_tuple(e.name, kind_name(e.kind), e.arity(), e.synopsis));
    }
    m.attr("names") = py::tuple(names);
    m.attr("catalogue") = py::tuple(rows);

    m.def("get_strict", [] { return Kra::RuntimeOptions::strict_comparisons.load(); });
    m.def("set_strict", [](bool on) { Kra::RuntimeOptions::strict_comparisons.store(on); });

    // For the tests: the address of the first element the library would read for this
    // argument, and whether the argument was lent (not converted).
    m.def("_host_view", [](const py::object& x) {
        Taken t;
        Kra::object o = to_host(x, t, 0);
        const Kra::MatVal* mv = o.as_mat();
        if (!mv || mv->HasPtrs()) type_error("_host_view: not a numeric array");
        const auto addr = reinterpret_cast<std::uintptr_t>(mv->m_rarr() + mv->m_offset());
        return py::make_tuple(py::int_(addr), is_lent(mv->real_storage()), mv->Rows(), mv->Cols(), mv->Data().m_anr);
    });

    error_class();  // fail at import, not at the first error, when the class is missing
}
