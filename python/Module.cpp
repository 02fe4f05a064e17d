// SPDX-License-Identifier: MIT
// The compiled part of `import ddsgen`, ddsgen._ddsgen: the Python part
// (ddsgen/__init__.py) gives its functions their documented form.
#include "python/Boards.h"
#include "python/Compose.h"
#include "python/Patterns.h"
#include "python/Run.h"

#include <pybind11/pybind11.h>

PYBIND11_MODULE(_ddsgen, module)
{
    module.doc() = "The compiled part of the ddsgen module; use `import ddsgen`.";
    BindBoards(module);
    BindCompose(module);
    BindPatterns(module);
    BindRun(module);
}
