#pragma once

#include <QLoggingCategory>

// The store's one logger, shared by all its files: "app.lumivo.AnnotationManager".
Q_DECLARE_LOGGING_CATEGORY(lcAnnotationManager)
