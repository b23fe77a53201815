# shellcheck shell=bash
# The timer's side of the Wine benchmarks (processes.sh, ipctl.sh): process_timer, copied to
# C:\bench of the scenario's prefix, and its lines read. Sourced after lib.sh, once the
# scenario has begun.
#   time_processes window|exit ROUNDS COMMAND...
#                       runs the timer; its lines (command, median, fastest, slowest,
#                       outcome, each run) go to $timed, one a command in their order
#   field LINE COLUMN   a column of the timer's LINE-th line
#   ratio A B           A / B with two decimals
#   paired_ratio LINE YARDSTICK_LINE
#                       the median of the rounds' ratios of LINE's run to the yardstick's run
#                       of the same round, and the lowest and highest of them

timed=$SCENARIO_DIR/timed.txt
time_processes() {
  scenario_wine 1800 'C:\bench\process_timer.exe' "$@" >"$timed" 2>"$SCENARIO_DIR/timer.err" ||
    fail "process_timer: $(cat "$SCENARIO_DIR/timer.err")"
  tr -d '\r' <"$timed" >"$timed.lf" && mv "$timed.lf" "$timed"
}
field() { sed -n "$1p" "$timed" | cut -f"$2"; }
ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }
paired_ratio() {
  paste -d'\n' <(field "$1" 6 | tr ' ' '\n') <(field "$2" 6 | tr ' ' '\n') |
    paste - - | awk '{ print $1 / $2 }' | sort -g |
    awk '{ r[NR] = $1 } END { m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
                              printf "%.2f (%.2f-%.2f)", m, r[1], r[NR] }'
}
