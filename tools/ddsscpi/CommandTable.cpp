// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/CommandTable.h"

// Gathers the entries of every command group into one list and files each pattern in a match tree
// under its index there, which Find turns back into a pointer to the entry.
CommandTable::CommandTable()
{
    for (auto group : {CommonCommands, SystemCommands, SourceCommands, PatternCommands, RunCommands,
                       MeasureCommands})
        for (const CommandEntry& entry : group())
            entries_.push_back(entry);
    for (size_t i = 0; i < entries_.size(); ++i)
        tree_.Add(entries_[i].Pattern, scpi::CommandId(i));
}

std::variant<const CommandEntry*, scpi::Error>
CommandTable::Find(const scpi::Command& command) const
{
    // The id is the index given in the constructor; entries_ is not changed after that, so the
    // pointer holds while the table lives.
    std::variant<scpi::CommandId, scpi::Error> found = tree_.Match(command);
    if (auto* error = std::get_if<scpi::Error>(&found))
        return std::move(*error);
    return &entries_[size_t(std::get<scpi::CommandId>(found))];
}
