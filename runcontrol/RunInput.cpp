// SPDX-License-Identifier: MIT
#include "runcontrol/RunInput.h"

#include "stream/PatternSource.h"
#include "stream/WordsSource.h"

std::shared_ptr<FrameSource> TableInput::Frames() const
{
    return std::make_shared<PatternSource>(table_);
}

std::shared_ptr<FrameSource> WordsInput::Frames() const
{
    return std::make_shared<WordsSource>(words_);
}

std::shared_ptr<FrameSource> PlayedInput::Frames() const
{
    // Played once: a second run goes on where the first one stopped.
    return source_;
}
