#!/bin/sh
# Chooses the current task from a menu of the task list: wofi on Wayland,
# rofi or dmenu on X11, whichever is installed.
for menu in "wofi --dmenu" "rofi -dmenu" "dmenu"; do
    if command -v "${menu%% *}" >/dev/null 2>&1; then
        title=$(dayledger-ctl tasks | $menu -p "Task") || exit 0
        [ -n "$title" ] && exec dayledger-ctl switch -- "$title"
        exit 0
    fi
done
echo "pick-task.sh: none of wofi, rofi and dmenu is installed" >&2
exit 2
