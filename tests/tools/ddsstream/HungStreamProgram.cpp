// SPDX-License-Identifier: MIT
// ddsstream as a user runs it, on the recording board with frame 5 held in
// its transfer for 60 s: the board that never returns a frame. ProcessTest
// runs it as a child process, with the board's calls logged to a file
// (RECORDING_BOARD_LOG).
#include "tests/recording_board/RecordingBoardControl.h"
#include "tools/ddsstream/DdsStreamMain.h"

#include <chrono>
#include <thread>

int main(int argc, char* argv[])
{
    using namespace std::chrono_literals;
    const RecordingBoardControl::ScopedFrameHook hold(
        [](uint32_t frame, const uint16_t*, uint32_t) {
            if (frame == 5)
                std::this_thread::sleep_for(60s);
        });
    return DdsStreamMain(argc, argv);
}
