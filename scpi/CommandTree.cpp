// SPDX-License-Identifier: MIT
#include "scpi/CommandTree.h"

#include "scpi/ProgramData.h"

#include <algorithm>
#include <stdexcept>

namespace scpi {

namespace {

// Keeps a list of SCPI command patterns and finds the one a received command names. Add parses a
// pattern into an entry of flags and nodes, each with a short and a long form, and throws through
// Malformed when it cannot. Match tries the entries in the order they were added, so the first of
// two that fit wins, and Matches compares one entry's nodes with the command's mnemonics.
[[noreturn]] void Malformed(std::string_view pattern)
{
    throw std::invalid_argument("not a SCPI command pattern: " + std::string(pattern));
}

} // namespace

void CommandTree::Add(std::string_view pattern, CommandId id)
{
    Entry entry;
    entry.Id = id;
    std::string_view rest = pattern;
    // The marks at both ends come off first: "*IDN?" sets Query and Common and leaves "IDN" for
    // the loop.
    if (rest.ends_with('?')) {
        entry.Query = true;
        rest.remove_suffix(1);
    }
    if (rest.starts_with('*')) {
        entry.Common = true;
        rest.remove_prefix(1);
    }
    bool inBrackets = false;
    bool colonDue = false; // a ":" must come before the next mnemonic
    size_t at = 0;
    while (at < rest.size()) {
        const char c = rest[at];
        // A bracket inside a bracket fits no branch and ends in Malformed.
        if (c == '[' && !inBrackets) {
            inBrackets = true;
            ++at;
        } else if (c == ']' && inBrackets) {
            inBrackets = false;
            ++at;
        } else if (c == ':' && !entry.Common) {
            colonDue = false;
            ++at;
        } else if (IsLetter(c) && !colonDue) {
            const size_t start = at;
            while (at < rest.size() && IsMnemonicCharacter(rest[at]))
                ++at;
            const std::string_view word = rest.substr(start, at - start);
            Node node{"", UpperCase(word), inBrackets};
            // Dropping only lower-case letters keeps digits in the short form: "FREQuency" gives
            // "FREQ" and "FREQUENCY". A word all in lower case has no short form and is refused.
            std::copy_if(word.begin(), word.end(), std::back_inserter(node.ShortForm),
                         [](char l) { return !(l >= 'a' && l <= 'z'); });
            if (node.ShortForm.empty() || word.size() > MostMnemonicCharacters)
                Malformed(pattern);
            entry.Nodes.push_back(std::move(node));
            colonDue = true;
        } else {
            Malformed(pattern);
        }
    }
    // Refuses an open bracket, a pattern without a mnemonic, and a common command with more than
    // one.
    if (inBrackets || entry.Nodes.empty() || (entry.Common && entry.Nodes.size() != 1))
        Malformed(pattern);
    entries_.push_back(std::move(entry));
}

// Compares the nodes from `node` on with the mnemonics from `mnemonic` on, by recursion; both must
// run out together.
bool CommandTree::Matches(const std::vector<Node>& nodes, size_t node,
                          const std::vector<std::string>& path, size_t mnemonic)
{
    if (node == nodes.size())
        return mnemonic == path.size();
    // Tries leaving the optional node out, then falls back to matching it. For
    // "[SOURce]:FREQuency", "FREQ" fits by the skip; with "SOUR:FREQ" the skip fails and the node
    // is compared.
    if (nodes[node].Optional && Matches(nodes, node + 1, path, mnemonic))
        return true;
    // Nodes are left but no mnemonic is; this also guards the index below.
    if (mnemonic == path.size())
        return false;
    const std::string written = UpperCase(path[mnemonic]);
    // Only the exact short or long form counts, in either case of letters: "FREQU" does not match.
    return (written == nodes[node].ShortForm || written == nodes[node].LongForm)
           && Matches(nodes, node + 1, path, mnemonic + 1);
}

std::variant<CommandId, Error> CommandTree::Match(const Command& command) const
{
    // Query must agree as well, so a command and its query form need an entry each.
    for (const Entry& entry : entries_)
        if (entry.Common == command.Common && entry.Query == command.Query
            && Matches(entry.Nodes, 0, command.Path, 0))
            return entry.Id;
    return StandardError(UndefinedHeader, command.Header());
}

} // namespace scpi
