// SPDX-License-Identifier: MIT
// ddsscpi: a SCPI server over TCP that runs the board as ddsstream does.
#include "tools/ddsscpi/DdsScpiMain.h"

int main(int argc, char* argv[])
{
    return DdsScpiMain(argc, argv);
}
