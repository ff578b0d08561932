# Sourced by the scripts that show the programs without a screen: a private
# Xvfb and a screenshot of a program's window after some key presses.
# Callers set `trap stop_display_processes EXIT`.

DISPLAY_PIDS=()

stop_display_processes() {
    local pid
    for pid in "${DISPLAY_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${DISPLAY_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
}

window_title() {
    case "$1" in
        sector_demo) echo Pimbosk ;;
        floor_sector_demo) echo Dusvelk ;;
    esac
}

# Starts Xvfb on a free display number and exports DISPLAY.
start_private_display() {
    local number_file number=""
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
    DISPLAY_PIDS+=($!)
    for _ in $(seq 100); do
        number=$(head -n 1 "$number_file")
        [ -n "$number" ] && break
        sleep 0.1
    done
    rm -f "$number_file"
    [ -n "$number" ] || { echo "Xvfb did not start." >&2; return 1; }
    export DISPLAY=":$number"
}

# capture_window PROGRAM IMAGE [KEY...]: runs build/PROGRAM/PROGRAM, presses the
# keys (with xdotool, which only a caller that gives keys needs), saves the
# window as IMAGE and ends the program by its PID.
capture_window() {
    local program=$1 image=$2 title window="" pid
    shift 2
    title=$(window_title "$program")
    "build/$program/$program" >/dev/null &
    pid=$!
    DISPLAY_PIDS+=("$pid")
    for _ in $(seq 100); do
        window=$(xwininfo -name "$title" 2>/dev/null |
            awk '/Window id:/ { id = $4 } /Map State: IsViewable/ { print id }') || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "The $program window did not appear." >&2; return 1; }
    if [ $# -gt 0 ]; then
        xdotool windowfocus --sync "$window"
        xdotool key --delay 20 "$@"
    fi
    sleep 0.5
    mkdir -p "$(dirname "$image")"
    # Debian's ImageMagick by its full path: an earlier `import` on PATH may be something else.
    /usr/bin/import -window "$window" "$image"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
