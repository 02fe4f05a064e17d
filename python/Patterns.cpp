// SPDX-License-Identifier: MIT
#include "python/Patterns.h"

#include "pattern/LoadPattern.h"
#include "pattern/PatternError.h"
#include "pattern/RunTable.h"
#include "pattern/LoadForTool.h"
#include "python/Errors.h"
#include "python/RunArguments.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <string>

namespace py = pybind11;

namespace {

struct Loaded {
    RunTable Table;
    size_t Lines = 0;
};

// The file's bytes as the system names it: a str, bytes or os.PathLike.
std::string FileName(const py::handle& path)
{
    return SystemPath(path, "path");
}

// Loads the file without the GIL (a file may be long); raises PatternError
// with the window's text when it fails.
Loaded Load(const py::handle& path)
{
    const std::string fileName = FileName(path);
    Loaded loaded;
    std::string failure;
    {
        py::gil_scoped_release release;
        try {
            LoadPattern(fileName, loaded.Table, loaded.Lines);
        } catch (const PatternError& error) {
            failure = LoadFailureText(error);
        }
    }
    if (!failure.empty())
        RaisePatternError(failure, loaded.Lines, path);
    return loaded;
}

// The table written out once into a new array.
py::array_t<uint16_t> LoadWords(const py::handle& path)
{
    const Loaded loaded = Load(path);
    py::array_t<uint16_t> words(py::ssize_t(loaded.Table.size()));
    uint16_t* out = words.mutable_data();
    {
        py::gil_scoped_release release;
        for (const WordRun& run : loaded.Table.Runs())
            out = std::fill_n(out, run.Count, run.Word);
    }
    return words;
}

// (lines, words, runs), as `ddspattern check` counts them; an empty table
// is refused as it refuses it.
py::tuple CheckFile(const py::handle& path)
{
    const Loaded loaded = Load(path);
    if (loaded.Table.empty())
        RaisePatternError(FileName(path) + ": " + kEmptyPatternText, 0, path);
    return py::make_tuple(loaded.Lines, loaded.Table.size(), loaded.Table.Runs().size());
}

} // namespace

void BindPatterns(py::module_& module)
{
    module.def("_load_pattern", &LoadWords, py::arg("path"),
               "Any thread: the file's words as a new uint16 array; raises PatternError.");
    module.def("_check_pattern", &CheckFile, py::arg("path"),
               "Any thread: (lines, words, runs) of the file; raises PatternError, for an\n"
               "empty table too.");
}
