// SPDX-License-Identifier: MIT
// What keeps a run from starting, with the words each front end says it in:
// no board, a pattern file that did not load, an empty table, a board that
// another program streams to.
#pragma once

#include "run/BoardLock.h"
#include "runcontrol/RunSetup.h"

#include <optional>
#include <string>

enum class StartCheck { NoBoard, PatternNotLoaded, PatternEmpty, BoardInUse };

// Whose words a refusal is in: the window's message boxes, a command
// line's complaint (which the program prefixes with its name), or a
// script's exception (the Python module's).
enum class Wording { Window, Command, Script };

struct StartRefusal {
    StartCheck Check;
    std::string Title;   // a message box's title; empty in Command wording
    std::string Message; // UTF-8, a whole sentence
};

// Any thread: the refusal of a run without a board, or none when it has one.
std::optional<StartRefusal> CheckBoard(const RunSetup& setup, Wording wording);
// Any thread: the refusal of a run whose pattern did not load or holds no
// word, or none when it can run (a played input always can).
std::optional<StartRefusal> CheckPattern(const RunSetup& setup, Wording wording);
// The thread that will run the board: takes its lock into `lock`, or the
// refusal naming who holds it.
std::optional<StartRefusal> TakeBoardLock(const RunSetup& setup, Wording wording,
                                          std::optional<BoardLock>& lock);
