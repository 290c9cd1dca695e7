"""Builds the extension tov._tov with CMake (the project's own build, target
tov_python) and packages it with the pure-Python files of python/tov."""
import glob
import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        work = os.path.join(os.path.abspath(self.build_temp), "cmake")
        configure = ["cmake", "-S", ROOT, "-B", work, "-DCMAKE_BUILD_TYPE=Release", "-DTOV_BUILD_PYTHON=ON",
                     "-DTOV_BUILD_TESTS=OFF", "-DTOV_BUILD_CLI=OFF", "-DPython3_EXECUTABLE=" + sys.executable]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", work, "--target", "tov_python", "-j", str(os.cpu_count() or 1)],
                       check=True)
        built = glob.glob(os.path.join(work, "python", "tov", "_tov*.so"))
        if len(built) != 1:
            raise RuntimeError("the CMake build gave no single module file: %r" % built)
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(built[0], target)


setup(
    packages=["tov"],
    package_dir={"": "python"},
    ext_modules=[Extension("tov._tov", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": "build-pip"}},
    zip_safe=False,
)
