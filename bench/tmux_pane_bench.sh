#!/bin/sh
# The label run in a tmux pane of 80x25: the program, its three answers typed into the
# pane, against the minimal dot writer in the same pane of the same private tmux server,
# over a generated USERS.DAT of N users (100000 by default).
#
#   bench/tmux_pane_bench.sh [users]
#
# The programs are taken from build/ beside bench/, or from $TAGSMITH_BUILD.
set -eu

users=${1:-100000}
build=${TAGSMITH_BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build}
program=$build/tagsmith
writer=$build/bench/minimal_dot_writer
dir=$(mktemp -d /tmp/tagsmith-tmux-bench-XXXXXX)
pane=bench

tmx() {
    tmux -S "$dir/sock" -f /dev/null "$@"
}

cleanup() {
    tmx kill-server 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT INT TERM

# Waits, polling, until `test_command args...` succeeds; gives up after ten minutes.
wait_until() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 60000 ]; then
            echo "tmux_pane_bench: gave up waiting for: $*" >&2
            exit 1
        fi
        sleep 0.01
    done
}

pane_is_dead() {
    [ "$(tmx display-message -p -t "$pane" '#{pane_dead}')" = 1 ]
}

# Waits for the end of the pane's command, and fails unless it succeeded and wrote its
# labels (the program ends with status 0 also after a failed run), which are then removed.
wait_for_success() {
    wait_until pane_is_dead
    status=$(tmx display-message -p -t "$pane" '#{pane_dead_status}')
    if [ "$status" != 0 ] || [ ! -s "$dir/LABELS.TXT" ]; then
        echo "tmux_pane_bench: $1 ended with status $status, or wrote no labels" >&2
        exit 1
    fi
    rm "$dir/LABELS.TXT"
}

pane_shows() {
    tmx capture-pane -p -t "$pane" | grep -qF -- "$1"
}

now() {
    date +%s.%N
}

# Each run writes the time it starts and ends beside it, NAME.start and NAME.end, and
# ends with the status of its command.
cat >"$dir/timed.sh" <<'EOF'
name=$1
shift
date +%s.%N >"$name.start"
"$@"
status=$?
date +%s.%N >"$name.end"
exit $status
EOF

# Runs `command...` in the pane, timed under the name NAME.
start_in_pane() {
    name=$1
    shift
    tmx respawn-pane -k -t "$pane" "LANG=C.UTF-8 exec sh $dir/timed.sh $dir/$name $*"
}

seconds_between() {
    awk -v a="$(cat "$1")" -v b="$(cat "$2")" 'BEGIN { printf "%.3f", b - a }'
}

"$build/bench/terminal_bench" --make-only "$dir" "$users"

# The status line is off, so that the pane is the whole 80x25 window; the pane stays
# after its command ends, for the next run.
tmx new-session -d -s "$pane" -x 80 -y 25 cat \; set-option -g status off \; \
    set-option -g remain-on-exit on
wait_until [ "$(tmx display-message -p -t "$pane" '#{pane_width}x#{pane_height}')" = 80x25 ]

start_in_pane program "$program"
wait_until pane_shows "Path to USERS.DAT"
tmx send-keys -t "$pane" -l "$dir" \; send-keys -t "$pane" Enter
wait_until pane_shows "Path and filename of output file"
tmx send-keys -t "$pane" -l "$dir/LABELS.TXT" \; send-keys -t "$pane" Enter
wait_until pane_shows "<y or n>"
now >"$dir/program.answered"
tmx send-keys -t "$pane" -l y \; send-keys -t "$pane" Enter
wait_until [ -e "$dir/program.end" ]
wait_for_success program

start_in_pane writer "$writer" "$dir" "$dir/LABELS.TXT"
wait_until [ -e "$dir/writer.end" ]
wait_for_success "minimal writer"

run=$(seconds_between "$dir/program.answered" "$dir/program.end")
whole=$(seconds_between "$dir/program.start" "$dir/program.end")
minimal=$(seconds_between "$dir/writer.start" "$dir/writer.end")
echo "tmux $(tmux -V | cut -d' ' -f2) pane 80x25, $users labels"
echo "program, from the third answer typed to its end: $run s (whole run, dialogue included: $whole s)"
echo "minimal writer, whole run:                        $minimal s"
awk -v p="$run" -v m="$minimal" 'BEGIN { printf "ratio program / minimal writer: %.2f (at most 1.15 wanted)\n", p / m }'
