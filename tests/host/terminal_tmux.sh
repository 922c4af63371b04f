#!/usr/bin/env bash
# Runs korvane in a real terminal (a tmux pane), types keys, reads the screen with capture-pane and
# checks that the terminal is given back afterwards: the last screen stays, the shell's line
# discipline (echo, canonical input) is restored, and the exit status is 0.
#   terminal_tmux.sh PATH/TO/korvane
set -euo pipefail
korvane=$1
source "$(dirname "$0")/../support/tmux_pane.sh" kvtest

stty_before="$work/stty-before"
stty_after="$work/stty-after"
tmux -L "$socket" -f /dev/null new-session -d -s kv -x 90 -y 30 \
  "stty -a > $stty_before; TERM=xterm-256color '$korvane' --home '$work/home' --quiet KVCHECK; echo \"EXIT:\$?\"; stty -a > $stty_after; sleep 30"

wait_for "Keyboard and Screen Check"
wait_for "╔═════"
tmux -L "$socket" send-keys -t kv F1
wait_for "key_f1"
tmux -L "$socket" send-keys -t kv C-Right
wait_for "key_ctrl_right"
tmux -L "$socket" send-keys -t kv -l "é"
wait_for "130 (82h)"
tmux -L "$socket" send-keys -t kv Escape
sleep 0.3
tmux -L "$socket" send-keys -t kv Escape
wait_for "EXIT:0"
# The last screen stays visible above the shell's output.
tmux -L "$socket" capture-pane -p -t kv -S -60 | grep -qF "Keyboard and Screen Check" || fail "the last screen was not left in the terminal"
for _ in $(seq 1 50); do [[ -s "$stty_after" ]] && break; sleep 0.1; done
for flag in " echo " " icanon " " isig "; do
  grep -qF -- "$flag" <(tr '\n' ' ' < "$stty_after" | sed 's/;/ /g') || fail "terminal not restored: $flag missing"
done
diff <(grep -o -- '-\?\(echo\|icanon\|isig\|icrnl\|opost\) ' "$stty_before" | sort) \
     <(grep -o -- '-\?\(echo\|icanon\|isig\|icrnl\|opost\) ' "$stty_after" | sort) >/dev/null || fail "terminal modes differ after the run"
echo "1 passed, 0 failed"
