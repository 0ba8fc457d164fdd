#pragma once
// The program's own icons by their resource numbers: 128 the program icon,
// 130 the small icon of the windows and the tray.

#include <QIcon>

constexpr int kProgramIconId = 128;
constexpr int kSmallIconId = 130;

// A null icon for a number we do not have.
QIcon LoadProgramIcon(int iconId);

// A window's icon: the small icon's pictures for the title bar and task
// lists (up to 24 pixels), the large one's above.
QIcon LoadWindowIcon(int largeId, int smallId);
