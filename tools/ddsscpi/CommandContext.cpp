// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/CommandContext.h"

#include "scpi/ProgramData.h"

#include <cctype>

// Checks a command's parameters and the instrument's state on behalf of the handlers. A check that
// fails queues its error on the session through Fail and returns false or nothing, so the handler
// has only to return and should not queue another. WholeParameter and ChoiceParameter check the
// count first, which is what makes their use of Parameters[0] valid.
bool CommandContext::Parameters(size_t least, size_t most)
{
    if (std::optional<scpi::Error> error = scpi::ParameterCount(Command, least, most)) {
        Fail(std::move(*error));
        return false;
    }
    return true;
}

std::optional<scpi::Count> CommandContext::WholeParameter(const scpi::WholeRange& range,
                                                          bool infiniteAllowed)
{
    if (!Parameters(1, 1))
        return std::nullopt;
    return Take(scpi::WholeNumberOrInfinite(Command.Parameters[0], range, infiniteAllowed));
}

bool CommandContext::Idle()
{
    if (Device.State() == RunState::Idle)
        return true;
    Fail(scpi::StandardError(scpi::SettingsConflict, "a run is going"));
    return false;
}

std::optional<size_t> CommandContext::ChoiceParameter(std::initializer_list<const char*> mnemonics)
{
    if (!Parameters(1, 1))
        return std::nullopt;
    const auto* word = std::get_if<scpi::CharacterData>(&Command.Parameters[0]);
    if (word == nullptr) {
        Fail(scpi::StandardError(scpi::DataTypeError, "character data expected"));
        return std::nullopt;
    }
    const std::string given = scpi::UpperCase(word->Text);
    std::string known;
    size_t index = 0;
    for (const char* mnemonic : mnemonics) {
        // The capitals form the short form: "NORMal" gives NORM, so "norm" and "Normal" match,
        // while "norma" matches neither form.
        std::string shortForm;
        for (const char* c = mnemonic; *c != '\0'; ++c)
            if (std::isupper(static_cast<unsigned char>(*c)))
                shortForm += *c;
        if (given == shortForm || given == scpi::UpperCase(mnemonic))
            return index;
        // Collected along the way, so that when nothing matches the error can list the choices, as
        // in "A or B".
        known += (known.empty() ? "" : " or ") + std::string(mnemonic);
        ++index;
    }
    Fail(scpi::StandardError(scpi::IllegalParameterValue, known));
    return std::nullopt;
}
