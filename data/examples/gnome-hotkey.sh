#!/bin/sh
# Adds a GNOME keyboard shortcut (Super+F9) that switches Dayledger to the task
# "Discussion". The same is done by hand in Settings > Keyboard > Keyboard
# Shortcuts > Custom Shortcuts, with the command below.
set -e
schema=org.gnome.settings-daemon.plugins.media-keys
path=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/dayledger-discussion/
existing=$(gsettings get $schema custom-keybindings)
case $existing in
*"$path"*) ;;
"@as []" | "[]") gsettings set $schema custom-keybindings "['$path']" ;;
*) gsettings set $schema custom-keybindings "${existing%]}, '$path']" ;;
esac
gsettings set $schema.custom-keybinding:$path name "Dayledger: Discussion"
gsettings set $schema.custom-keybinding:$path command "dayledger-ctl switch -- Discussion"
gsettings set $schema.custom-keybinding:$path binding "<Super>F9"
