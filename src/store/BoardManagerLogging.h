#pragma once

#include <QLoggingCategory>

// The board store's one logger, shared by all its files: "app.lumivo.BoardManager".
Q_DECLARE_LOGGING_CATEGORY(lcBoardManager)
