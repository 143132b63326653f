# Helpers for the tests that drive the real program from a shell script; sourced.

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
now() { date +%s.%N; }
elapsed() { awk "BEGIN { printf \"%.3f\", $2 - $1 }"; }
less_than() { awk "BEGIN { exit !($1 < $2) }"; }
