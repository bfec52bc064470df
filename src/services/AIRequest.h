#pragma once

#include "models/Annotation.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

// The messages request of the AI assistant, built from copies of what the prompt collected.
// Pure functions: the heavy ones (JSON, PNG, Base64) run on a worker thread.
namespace AIRequest {

inline constexpr const char* anthropicVersion = "2023-06-01";
inline constexpr const char* defaultModel = "claude-3-7-sonnet-20250219";
inline constexpr const char* defaultEndpoint = "https://api.anthropic.com/v1/messages";
inline constexpr int maxTokens = 4096;
inline constexpr int thinkingBudgetTokens = 1024;

// The view values sent with a prompt.
struct AppMetadata {
    double zoomScale = 1;
    QSizeF zoomOffset;
    QSizeF screenSize; // of the screen that shows the overlay, in points
    QString currentBoardId; // upper-case UUID text; empty without an open board
    QString currentTool; // the tool's case name
};

// What a prompt collected on the main thread.
struct Inputs {
    QString prompt;
    QImage screenshot;
    QStringList openApps;
    std::vector<Annotation> annotations;
    AppMetadata metadata;
    QString model;
};

// What the worker makes of it: the two texts the page shows and the request body.
struct Prepared {
    QString currentAnnotationsString;
    QString metadataString;
    QByteArray body; // empty when the screenshot could not be written as PNG
};

// The system prompt, as the program bundles it.
QString systemPrompt();

// The annotations in their stored form as a pretty-printed JSON array; "[]" when they cannot be
// encoded.
QString formatCurrentAnnotations(const std::vector<Annotation>& annotations);
// The metadata as a pretty-printed JSON object.
QString formatMetadata(const AppMetadata& metadata);
// The metadata in the bracketed description form the model has always been given:
// ["zoomScale": 1.0, "zoomOffset": ["x": 0.0, "y": 0.0], …], numbers with a fractional part.
QString describeMetadata(const AppMetadata& metadata);

// The screenshot as PNG at its full pixel size; empty when it cannot be written.
QByteArray pngData(const QImage& screenshot);

// The five content blocks of the user message.
nlohmann::json createUserMessage(const QString& prompt, const QByteArray& screenshotBase64,
    const QStringList& openApps, const QString& currentAnnotations, const AppMetadata& metadata);

// The compact JSON body of the request.
QByteArray requestBody(const QString& model, const nlohmann::json& content);

// Everything the request needs, made from the inputs (on a worker).
Prepared prepare(const Inputs& inputs);

} // namespace AIRequest
