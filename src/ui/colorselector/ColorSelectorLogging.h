#pragma once

#include <QLoggingCategory>

// The colour selector's one logger, shared by its files: "app.lumivo.ColorSelectorView".
Q_DECLARE_LOGGING_CATEGORY(lcColorSelector)
