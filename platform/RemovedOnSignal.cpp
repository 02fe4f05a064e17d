// SPDX-License-Identifier: MIT
#include "platform/RemovedOnSignal.h"

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>

#include <unistd.h>

namespace platform {
namespace {

constexpr std::array Signals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr int Slots = 8;

// The files to remove; the handler reads them, so they are plain atomics.
std::array<std::atomic<const char*>, Slots> Files;

// Registration: the handlers are installed while a file is registered, over
// the signals that had their default action then, and put back after.
std::mutex Registration;
int Registered = 0;
std::array<bool, Signals.size()> Installed{};

extern "C" void RemoveFilesThenEnd(int signal)
{
    for (const std::atomic<const char*>& file : Files)
        if (const char* path = file.load())
            unlink(path);
    // SA_RESETHAND gave the signal its default action back: sent again, it
    // ends the process as it would have without this handler, once the
    // handler returns and unblocks it.
    raise(signal);
}

void Install()
{
    for (size_t i = 0; i < Signals.size(); ++i) {
        struct sigaction current {};
        if (sigaction(Signals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL
            || (current.sa_flags & SA_SIGINFO) != 0)
            continue;
        struct sigaction remove {};
        remove.sa_handler = RemoveFilesThenEnd;
        remove.sa_flags = SA_RESETHAND;
        sigemptyset(&remove.sa_mask);
        Installed[i] = sigaction(Signals[i], &remove, nullptr) == 0;
    }
}

void Uninstall()
{
    for (size_t i = 0; i < Signals.size(); ++i) {
        if (!Installed[i])
            continue;
        Installed[i] = false;
        struct sigaction current {};
        // Only our own handler goes: one the program set meanwhile stays.
        if (sigaction(Signals[i], nullptr, &current) != 0
            || current.sa_handler != RemoveFilesThenEnd)
            continue;
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(Signals[i], &standard, nullptr);
    }
}

} // namespace

RemovedOnSignal::RemovedOnSignal(const std::string& path)
{
    const std::lock_guard guard(Registration);
    for (int i = 0; i < Slots; ++i) {
        const char* free = nullptr;
        if (Files[size_t(i)].compare_exchange_strong(free, path.c_str())) {
            slot_ = i;
            break;
        }
    }
    if (slot_ >= 0 && Registered++ == 0)
        Install();
}

RemovedOnSignal::~RemovedOnSignal()
{
    if (slot_ < 0)
        return;
    const std::lock_guard guard(Registration);
    Files[size_t(slot_)].store(nullptr);
    if (--Registered == 0)
        Uninstall();
}

} // namespace platform
