#!/usr/bin/env bash
# Installs the package in a real terminal (a tmux pane): the diskettes as the build writes them,
# KVINSTAL onto an empty folder as drive C:, and F12 to put the next diskette in drive A: at each
# prompt, as the README tells a user to do. Checks the closing line, the exit status and the disk.
#   installer_tmux.sh PATH/TO/korvane PATH/TO/kv_make_diskettes
set -euo pipefail
korvane=$1
make_diskettes=$2
source "$(dirname "$0")/../support/tmux_pane.sh" kvinstall

"$make_diskettes" "$work/dist"
mkdir -p "$work/hd"
d="$work/dist"
tmux -L "$socket" -f /dev/null new-session -d -s kv -x 90 -y 30 \
  "TERM=xterm-256color '$korvane' --home '$work/home' --quiet --drive A=$d/DISK1,$d/DISK2,$d/DISK3,$d/DISK4,$d/DISK5 --drive C=$work/hd KVINSTAL; echo \"EXIT:\$?\"; sleep 30"

# A key without F12 leaves the same diskette in the drive: the prompt comes again.
wait_for "Please insert PROGRAM DISK 1 in the A: drive"
tmux -L "$socket" send-keys -t kv x
for _ in $(seq 1 200); do
  n=$(tmux -L "$socket" capture-pane -p -t kv | grep -cF "Please insert PROGRAM DISK 1 in the A: drive" || true)
  [[ "$n" -ge 2 ]] && break
  sleep 0.1
done
[[ "$n" -ge 2 ]] || fail "the prompt for PROGRAM DISK 1 did not come again"
for next in "PROGRAM DISK 2" "CREATE/EDIT/DESIGN DISK" "UTILITIES DISK"; do
  tmux -L "$socket" send-keys -t kv F12
  sleep 0.2
  tmux -L "$socket" send-keys -t kv x
  wait_for "Please insert $next in the A: drive"
done
tmux -L "$socket" send-keys -t kv F12
sleep 0.2
tmux -L "$socket" send-keys -t kv x
wait_for "The Korvane installation is complete"
wait_for "EXIT:0"
for file in KV.BAT CONFIG.SYS KORVAN/KVSTART.EXE KORVAN/KVMAIN.EXE KORVAN/KVCOPY.EXE KORVAN/SAMPLE/CUSTOMER.DBF; do
  [[ -f "$work/hd/$file" ]] || fail "$file was not installed"
done
echo "1 passed, 0 failed"
