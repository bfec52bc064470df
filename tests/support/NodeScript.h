#pragma once

#include <QByteArray>

// Runs a JavaScript program under Node.js and gives what it printed, trimmed; "failed: " and
// its errors when it failed. isNodeInstalled says whether the tests that need it can run.
bool isNodeInstalled();
QByteArray runNodeScript(const QByteArray& program);
