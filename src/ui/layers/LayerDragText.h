#pragma once

class QMimeData;

// Whether a drop offers plain text that an explorer can read: text, and not a file drag (file
// drags carry their paths as text too).
bool offersPlainText(const QMimeData& data);
