// SPDX-License-Identifier: MIT
// Every command the server knows, matched by the SCPI command tree.
#pragma once

#include "scpi/CommandTree.h"
#include "tools/ddsscpi/CommandContext.h"

#include <variant>
#include <vector>

class CommandTable {
public:
    // Main thread: the table of every group's commands.
    CommandTable();
    // Any thread: the entry of `command`, or -113 naming its header.
    std::variant<const CommandEntry*, scpi::Error> Find(const scpi::Command& command) const;

private:
    std::vector<CommandEntry> entries_;
    scpi::CommandTree tree_;
};
