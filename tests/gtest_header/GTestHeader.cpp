// SPDX-License-Identifier: MIT
// The one source of the targets that hold GoogleTest's precompiled header
// (see CMakeLists.txt); the header itself comes in through the compiler's
// command line.
