#!/usr/bin/env bash
# The windowed programs at the display scales 100, 125, 150 and 200 % (LogPixels 96, 120, 144
# and 192; Wine's server is started anew for each), on a virtual desktop under Xvfb, inside a
# network namespace of its own whose interface lan0 the wizard's pages list:
#   display_scale.sh IPWIZARD_EXE LOOPCTL_EXE LOOPCTL64_EXE SCALE_PROBE_EXE ICON_SPY_DLL
# At every scale:
#   texts  scale_probe measures every static text of the wizard's pages and of loopctl's
#          dialog, and loopctl's state field with both its texts, in the programs' own
#          dialogs and fonts, in English under an English locale and in Japanese under a
#          Japanese one (text-fit.txt); a text that does not fit fails the scenario
#   icons  the caption icons of loopctl's dialog and of the wizard's welcome page, and the
#          image of loopctl's icon static, read inside the running programs, must have the
#          sizes of the scale (icons.txt)
# At 100 and 150 %: screenshots of the wizard's four pages, its stop question, the box that
# refuses a count of 300 and its preview,
# in English and in Japanese (ja-), walked through by real clicks and key presses (the
# address page with an address, count 0 and a mask typed, so that the preview says nothing
# will change and leads on to the completion page), and of loopctl's dialog in English and
# in Japanese: shots/<LogPixels>-<name>.png.
set -euo pipefail
wizard=$(realpath "${1:?usage: display_scale.sh IPWIZARD_EXE LOOPCTL_EXE LOOPCTL64_EXE SCALE_PROBE_EXE ICON_SPY_DLL}")
front=$(realpath "${2:?}")
tool=$(realpath "${3:?}")
probe_exe=$(realpath "${4:?}")
spy=$(realpath "${5:?}")
here=$(cd "$(dirname "$0")" && pwd)

# Outside the namespace: make it, run this script again inside, and always remove it.
if [ -z "${SCALE_NETNS:-}" ]; then
  ns=scale-$$
  ip netns add "$ns"
  status=0
  SCALE_NETNS=$ns timeout -k 10 560 ip netns exec "$ns" "$0" "$@" || status=$?
  ip netns del "$ns" 2>/dev/null || true
  exit "$status"
fi

# shellcheck source=tests/wine/lib.sh
source "$here/lib.sh"
export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
ip link set lo up
ip link add lan0 type veth peer name lan1
ip link set lan0 up
ip link set lan1 up
ip addr add 192.168.0.1/24 dev lan0
ip addr add 192.168.1.1/24 dev lan1

scenario_begin display-scale
# Room for the wizard at 200 %, about 860 x 980 pixels.
scenario_desktop_of 1600x1200
shots=$SCENARIO_DIR/shots
mkdir -p "$shots"
folder='C:\Program Files\Network Setup'
mkdir -p "$(unix_path "$folder")"
cp "$wizard" "$(unix_path "$folder\\ipwizard.exe")"
cp "$front" "$(unix_path "$folder\\loopctl.exe")"
cp "$tool" "$(unix_path "$folder\\loopctl64.exe")"
cp "$probe_exe" "$(unix_path 'C:\scale_probe.exe')"
cp "$spy" "$(unix_path 'C:\icon_spy.dll')"
wizard_caption='Add/Remove IP Address Wizard'
wizard_caption_ja='IP アドレスの追加と削除ウィザード'
front_caption='Install/remove loopback network adapter'

# The prefix's display scale; the server reads it when it starts.
set_scale() {
  local key
  for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    scenario_wine 60 reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  done
  timeout 30 wineserver -k || true
  timeout 30 wineserver -w || true
  timeout 30 wineserver -p
}

probe() { scenario_wine 60 'C:\scale_probe.exe' "$@" 2>/dev/null | tr -d '\r'; }

# page CAPTION ID...: waits for the dialog (scale_probe page) and keeps its answer in PAGE.
page() { PAGE=$(probe page "$@") || fail "no dialog \"$1\" with the controls ${*:2}: $PAGE"; }

# input WORD...: real input through the X server, as lib.sh's scenario_input takes it
# ("key" and key names, "type" and text, "click" X Y in Wine's screen coordinates).
input() {
  local said
  printf '%s\n' "$@" >"$SCENARIO_DIR/input.txt"
  said=$(scenario_input "$SCENARIO_DIR/input.txt")
  [ -z "$said" ] || fail "input $*: $said"
}

# click ID: a real click on control ID of the dialog last waited for.
click() {
  local x y
  x=$(awk -v id="$1" '$1 == id { print $2 }' <<<"$PAGE")
  y=$(awk -v id="$1" '$1 == id { print $3 }' <<<"$PAGE")
  if [ -z "$x" ] || [ -z "$y" ]; then fail "control $1 is not on the dialog"; fi
  input click "$x" "$y"
}

# shot NAME: the dialog last waited for, as it shows on the screen, once it has painted.
shot() {
  local rect desktop key value x0=0 y0=0
  read -r -a rect <<<"$(grep '^window ' <<<"$PAGE")"
  [ "${#rect[@]}" -eq 5 ] || fail "no window rectangle for $1"
  # Wine's screen coordinates start at its desktop's origin on the X display.
  desktop=$(desktop_window)
  [ -n "$desktop" ] || fail "no Wine desktop window"
  while IFS='=' read -r key value; do
    case $key in
      X) x0=$value ;;
      Y) y0=$value ;;
    esac
  done < <(xdotool getwindowgeometry --shell "$desktop")
  sleep 0.5
  import -window root -crop "$((rect[3] - rect[1]))x$((rect[4] - rect[2]))+$((x0 + rect[1]))+$((y0 + rect[2]))" \
    +repage "png:$shots/$scale-$1.png" || fail "no screenshot $1"
}

# icons CAPTION: the icon sizes in use in the running program's dialog.
icons() {
  local said status=0
  said=$(probe icons "$1" 'C:\icon_spy.dll') || status=$?
  printf '%s\n' "$said" >>"$SCENARIO_DIR/icons.txt"
  [ "$status" -eq 0 ] || fail "icons of \"$1\" at $scale: $said"
}

# The front end, in the language of its locale: icons, a picture at the shot scales, Close.
loopback_dialog() {
  local language=$1 run code=0
  LANG=$language.UTF-8 LC_ALL=$language.UTF-8 scenario_wine 60 "$folder\\loopctl.exe" >/dev/null 2>&1 &
  run=$!
  page "$front_caption" 2 1002
  if [ "$language" = en_US ]; then icons "$front_caption"; fi
  if [ -n "$shooting" ]; then shot "loopctl-${language:0:2}"; fi
  click 2
  wait "$run" || code=$?
  [ "$code" -eq 0 ] || fail "loopctl ended with $code"
}

# The wizard in the language of its locale: icons on the welcome page (English); at the shot
# scales every page and the boxes on the road by real input.
wizard() {
  local language=$1 caption=$wizard_caption tag='' run code=0
  if [ "$language" = ja_JP ]; then
    caption=$wizard_caption_ja
    tag=ja-
  fi
  LANG=$language.UTF-8 LC_ALL=$language.UTF-8 scenario_wine 120 "$folder\\ipwizard.exe" >/dev/null 2>&1 &
  run=$!
  page "$caption" 1000 1013
  if [ "$language" = en_US ]; then icons "$caption"; fi
  if [ -z "$shooting" ]; then
    # Cancel, and Yes to the stop question.
    click 1013
    page "$caption" 6 7
    click 6
  else
    shot "${tag}1-welcome"
    # Cancel, and No to the stop question.
    click 1013
    page "$caption" 6 7
    shot "${tag}1-stop-question"
    click 7
    page "$caption" 1000 1013
    click 1000
    page "$caption" 1000 1026
    shot "${tag}2-adapter"
    click 1000
    page "$caption" 1000 1004
    # The focus is in the first address field; three digits move it on by themselves. A count
    # of 300 is refused with its box first, then made 0.
    input type 1921680
    input key Tab
    input type 10
    input key Tab
    input type 300
    input type 2552552550
    click 1000
    page "$caption" 1
    shot "${tag}3-rejected"
    click 1
    page "$caption" 1000 1008
    click 1008
    input key End BackSpace BackSpace BackSpace
    input type 0
    shot "${tag}3-address"
    click 1000
    # The preview, which says that nothing changes with no address, answered with OK.
    page "$caption" 1 2
    shot "${tag}4-preview"
    click 1
    page "$caption" 1000 1028
    shot "${tag}5-completion"
    click 1000
  fi
  wait "$run" || code=$?
  [ "$code" -eq 0 ] || fail "the wizard ended with $code"
}

: >"$SCENARIO_DIR/text-fit.txt"
: >"$SCENARIO_DIR/icons.txt"
cut=0
for scale in 96 120 144 192; do
  case $scale in
    96 | 144) shooting=yes ;;
    *) shooting= ;;
  esac
  set_scale "$scale"
  for language in en_US ja_JP; do
    status=0
    said=$(LANG=$language.UTF-8 LC_ALL=$language.UTF-8 probe fit "${language:0:2}" \
      "$folder\\ipwizard.exe" "$folder\\loopctl.exe") || status=$?
    printf '%s\n' "$said" >>"$SCENARIO_DIR/text-fit.txt"
    [ "$status" -le 1 ] || fail "the texts could not be measured at $scale: $said"
    [ "$status" -eq 0 ] || { cut=1; grep -E 'CUT|proportional' <<<"$said" >&2 || true; }
  done
  loopback_dialog en_US
  if [ -n "$shooting" ]; then loopback_dialog ja_JP; fi
  wizard en_US
  if [ -n "$shooting" ]; then wizard ja_JP; fi
done
[ "$cut" -eq 0 ] || fail "texts that do not fit their controls (text-fit.txt)"
echo "display scale: passed"
