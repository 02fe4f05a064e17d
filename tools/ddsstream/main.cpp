// SPDX-License-Identifier: MIT
// ddsstream: streams a pattern file to a board without a window and reports
// how fast the host fed it.
#include "tools/ddsstream/DdsStreamMain.h"

int main(int argc, char* argv[])
{
    return DdsStreamMain(argc, argv);
}
