#pragma once

#include <QIcon>

// The program's icon: the desktop icon theme's, named by the application id, where the package
// installed it; else the copy built into the program.
QIcon applicationIcon();
