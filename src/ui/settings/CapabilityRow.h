#pragma once

#include <QWidget>

#include <optional>

class InfoButton;
class QLabel;
class QPushButton;
class StatusMark;

// One thing this desktop must offer for a part of Lumivo to work: its name and where it comes
// from (the route the program took, said in the log when it changes), a green check or a red cross,
// an info button, and, while it is missing, what is missing and how to get it. Unknown (being
// checked) shows neither mark.
class CapabilityRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 200;

    CapabilityRow(const QString& title, const QString& source, const QString& infoText,
        QWidget* parent = nullptr);

    // Available, missing (with what to say), or not known yet.
    void setAvailable();
    void setMissing(const QString& whatAndHow);
    void setChecking();
    std::optional<bool> isAvailable() const { return isAvailable_; }
    // The text shown while missing; empty otherwise.
    QString missingText() const;
    const QString& title() const { return title_; }

    // Where it comes from: the words in parentheses after the title.
    void setSource(const QString& source);
    const QString& source() const { return source_; }

    // A button below the text while missing (none by default), such as "Try Again".
    QPushButton* addMissingAction(const QString& text);

private:
    QString title_;
    std::optional<bool> isAvailable_;
    QString source_;
    StatusMark* mark_;
    QLabel* sourceLabel_ = nullptr;
    QLabel* missing_;
    QPushButton* action_ = nullptr;
};
