#!/bin/sh
# The system calls of a label run with redirected standard input and output, counted with
# strace: the program, its three answers from a file, and the minimal dot writer, over a
# generated USERS.DAT of N users (100000 by default), standard output a regular file,
# /dev/null, a pipe and a socket. Shows the calls per label and the calls of each kind
# that were made at least once per thousand labels.
#
#   bench/redirected_syscalls.sh [users]
#
# The programs are taken from build/ beside bench/, or from $TAGSMITH_BUILD.
set -eu

users=${1:-100000}
build=${TAGSMITH_BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build}
program=$build/tagsmith
writer=$build/bench/minimal_dot_writer
dir=$(mktemp -d /tmp/tagsmith-syscalls-bench-XXXXXX)
trap 'rm -rf "$dir"' EXIT INT TERM

"$build/bench/redirected_bench" --make-only "$dir" "$users"

# count NAME OUTPUT COMMAND...: the calls of COMMAND with standard output OUTPUT.
count() {
    name=$1
    output=$2
    shift 2
    case $output in
    file) "$@" > "$dir/shown" ;;
    null) "$@" > /dev/null ;;
    pipe) "$@" | cat > /dev/null ;;
    socket) python3 -c 'import socket, subprocess, sys
a, b = socket.socketpair()
p = subprocess.Popen(sys.argv[1:], stdout=b)
b.close()
while a.recv(65536): pass
sys.exit(p.wait())' "$@" ;;
    esac
    awk -v users="$users" -v name="$name" -v output="$output" '
        $NF == "total" { total = $4 }
        $NF != "total" && $4 + 0 > 0 && $4 + 0 >= users / 1000 { kinds = kinds " " $NF "=" $4 }
        END { printf "%-8s %-7s %6.3f calls per label:%s\n", name, output, total / users, kinds }
    ' "$dir/stats"
}

cd "$dir"
for output in file null pipe socket; do
    count program "$output" strace -f -c -o "$dir/stats" "$program" < answers
    count writer "$output" strace -f -c -o "$dir/stats" "$writer" . LABELS.TXT < /dev/null
done
