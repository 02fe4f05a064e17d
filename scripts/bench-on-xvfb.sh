#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the benchmark given as arguments with its window on a virtual X server
# of its own (Xvfb on the first free display), and passes it the server's
# process id so that the server's CPU is counted beside the program's.
set -euo pipefail

# Xvfb writes the display it took to this pipe once it accepts clients.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
read -r -t 10 -u "$displayfd" display
DISPLAY=":$display" "$@" --x-server "$server"
