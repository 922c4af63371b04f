# What the tmux tests share, sourced after `set -euo pipefail`: a scratch folder `work`, a tmux server
# of the test's own (`socket`, from the prefix given as $1) that is ended with the folder on exit, and
# the two checks of the pane named kv: `fail` (shows the screen) and `wait_for` (text, 20 s at most).
work=$(mktemp -d)
socket="$1-$$"
cleanup() { tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

fail() { echo "FAIL: $*"; echo "--- screen ---"; tmux -L "$socket" capture-pane -p -t kv 2>/dev/null || true; exit 1; }

# Waits until the pane shows the text, at most 20 seconds.
wait_for() {
  for _ in $(seq 1 200); do
    if tmux -L "$socket" capture-pane -p -t kv | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed \"$1\""
}
