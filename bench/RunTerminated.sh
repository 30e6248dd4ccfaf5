#!/bin/sh
# Runs one benchmark program as the brief run does (bench/RunBriefly.cmake), with a temporary
# folder ($TMPDIR) of its own, and stops it with SIGTERM as soon as it has made a folder of the
# name there, at any depth. Fails unless the signal ended the program and the program left nothing
# in that folder.
# Arguments: the program; its temporary folder, made afresh and removed after; the pattern of the
# folder's name (find -name).
program=$1
folder=$2
pattern=$3
rm -rf "$folder" "$folder.out" && mkdir -p "$folder" || exit 1
TMPDIR=$folder ZQ_BENCH_BRIEF=1 "$program" >"$folder.out" 2>&1 &
pid=$!
# A tenth of a second at a time, for up to a minute.
waited=0
while [ -z "$(find "$folder" -mindepth 1 -type d -name "$pattern")" ] && kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
done
made=$(find "$folder" -mindepth 1 -type d -name "$pattern")
kill -TERM "$pid" 2>/dev/null
wait "$pid"
status=$?
left=$(ls -A "$folder")
rm -rf "$folder"
problems=""
[ -n "$made" ] || problems="$problems
  it made no $pattern in its temporary folder before it ended"
# 128 + 15: ended by SIGTERM.
[ "$status" -eq 143 ] || problems="$problems
  it ended with $status, not by the signal"
[ -z "$left" ] || problems="$problems
  it left behind in its temporary folder: $left"
if [ -n "$problems" ]; then
    cat "$folder.out"
    echo "$program:$problems"
    exit 1
fi
rm -f "$folder.out"
exit 0
