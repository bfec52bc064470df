/*
 * Writes test values into an existing AIManager, so that views bound to it react as they do to a
 * run. Values go through the manager's own setters or, where a member is written directly, through
 * publish with the change signal that belongs to it. It depends on AIManager giving this class
 * access to those members.
 */
#pragma once

#include "services/AIManager.h"

// Sets what an AI manager publishes, as a run would, for tests of the views that show it.
class AIManagerTestState {
public:
    explicit AIManagerTestState(AIManager& ai)
        : ai_(ai)
    {
    }

    void setPrompt(const QString& value)
    {
        ai_.publish(ai_.prompt_, value, &AIManager::promptChanged);
    }
    void setResponseText(const QString& value) { ai_.setResponseText(value); }
    void setIsProcessing(bool value) { ai_.setIsProcessing(value); }
    void setStatusMessage(const QString& value) { ai_.setStatusMessage(value); }
    void setErrorMessage(std::optional<QString> value)
    {
        ai_.publish(ai_.errorMessage_, std::move(value), &AIManager::errorMessageChanged);
    }
    void setDebugMessages(const QStringList& value)
    {
        ai_.publish(ai_.debugMessages_, value, &AIManager::debugMessagesChanged);
    }
    // Appends time-stamped lines as a run does.
    void addDebugMessages(const QStringList& lines) { ai_.addDebugMessages(lines); }
    void setScreenshot(const QImage& value)
    {
        // Set without publish, so the signal goes out on each call, even for the same image.
        ai_.screenshotImage_ = value;
        emit ai_.screenshotImageChanged();
    }
    void setContext(const QString& openApps, const QString& metadata, const QString& annotations)
    {
        // Published one after another: a listener to the first signal still reads the old metadata
        // and annotations.
        ai_.publish(ai_.openAppsString_, openApps, &AIManager::openAppsStringChanged);
        ai_.publish(ai_.metadataString_, metadata, &AIManager::metadataStringChanged);
        ai_.publish(ai_.currentAnnotationsString_, annotations,
            &AIManager::currentAnnotationsStringChanged);
    }

private:
    // Not owned; the manager must outlive this object.
    AIManager& ai_;
};
