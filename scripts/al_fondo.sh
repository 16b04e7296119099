#!/bin/sh
# Runs a command at the lowest priority; started under setsid, in a session of its own, so that
# it can be stopped with its children. Where the kernel groups processes by session to share the
# processor, niceness only orders the processes of one session, and a new session would get as
# much as the rest together: its group is set to the lowest priority too.
echo 19 >/proc/self/autogroup 2>/dev/null || true
exec nice -n 19 "$@"
