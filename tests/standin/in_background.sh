#!/usr/bin/env bash
# in_background.sh <qor-standin>
#
# Started in the background as the README shows, the stand-in serves until a signal stops it; with a pipe for its
# input it ends when that closes.
set -euo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

fail() {
    printf 'FAILED: %s\n' "$*" >&2
    exit 1
}

"$1" >"$folder/url" </dev/null &
server=$!
for _ in $(seq 100); do
    [[ -s $folder/url ]] && break
    sleep 0.1
done
url=$(<"$folder/url")
[[ $url == http://127.0.0.1:*/api/v1/ ]] || fail "it printed '$url'"
sleep 1
port=${url#http://127.0.0.1:}
exec 3<>"/dev/tcp/127.0.0.1/${port%%/*}" || fail "it stopped serving"
printf 'GET /api/v1/Server HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
read -r status_line <&3
exec 3<&-
[[ $status_line == "HTTP/1.1 200"* ]] || fail "it answered '$status_line'"
kill -TERM "$server"
status=0
wait "$server" || status=$?
((status == 0)) || fail "it ended with $status on SIGTERM"

status=0
timeout 20 "$1" < <(:) >/dev/null || status=$?
((status == 0)) || fail "it ended with $status, not at once, when its input closed"
