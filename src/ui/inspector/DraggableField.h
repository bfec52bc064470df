#pragma once

#include "ui/inspector/DraggableFieldController.h"

#include <QColor>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QMenu;
class QToolButton;

// How a numeric field looks besides its number. The prefix is the first given of the symbol
// text, the symbol image and the custom widget (which the field takes).
struct DraggableFieldLook {
    QString prefixSymbol;
    QString prefixSystemImage;
    QWidget* prefixCustomView = nullptr;
    std::vector<double> menuValues; // none: no preset menu
    QString placeholder;
    bool isEnabled = true;
    std::function<void()> onClick; // a click on a disabled field
    QString tooltipText; // none: the tooltip is left alone
};

// The numeric field of the inspector: a 24-point rounded box holding the prefix, the number as
// frameless editable text and, when presets are given, a menu button. A press that moves 1
// point drags the number (the resize cursor shows until the release), also over the text being
// typed; a press that does not focuses the text (or, focused, places the caret). A disabled
// field is drawn at opacity 0.8, has no presets and no tooltip, and runs onClick when clicked.
// Return ends a typed edit, Escape takes it back, Up and Down step its number within it, and a
// press elsewhere in the program (or a hide, a quit, a board switch) ends it first; hovering a
// preset previews it, leaving takes it back, picking commits it. The widget only forwards these
// events to its DraggableFieldController, which holds the edit. Main thread only.
class DraggableField : public QWidget {
    Q_OBJECT
public:
    static constexpr double fieldHeight = 24;

    DraggableField(AnnotationManager& annotationManager, const CommandRegistry& commandRegistry,
        DraggableFieldSettings settings, DraggableFieldLook look, const QString& text,
        QWidget* parent = nullptr);
    ~DraggableField() override;

    // The owner's text changed (shown unless the user is typing or dragging).
    void setText(const QString& text);
    QSize sizeHint() const override;

    DraggableFieldController& controller() const { return *controller_; }
    QLineEdit* input() const { return input_; }
    QToolButton* menuButton() const { return menuButton_; }
    QMenu* menu() const { return menu_; }
    QWidget* prefix() const { return prefix_; }

signals:
    // The field writes its owner's text (during a drag, after a typed number, for a preset).
    void textWritten(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makePrefix();
    void buildMenu();
    void showLocalText(const QString& text);
    // Sets the text a size that shows it whole in its room (12 points, smaller only when it
    // would not fit), from its first character.
    void fitText();
    // The colour at the field's opacity (0.8 while disabled).
    QColor faded(QColor colour) const;
    void applyFocus(bool focused);
    bool handleMouse(QObject* watched, QEvent* event);
    void endDrag();
    // Forgets the press under way without ending its drag; whether it was dragging.
    bool abandonDrag();
    // Takes back a preset previewed from the menu and not picked, closing the menu.
    void takeBackPreview();

    DraggableFieldLook look_;
    float opacity_ = 1;
    DraggableFieldController* controller_ = nullptr;
    QWidget* prefix_ = nullptr;
    QLineEdit* input_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QMenu* menu_ = nullptr;
    bool isSyncing_ = false;
    std::optional<QPointF> pressPoint_; // where the press in progress began, on the screen
    bool isPointerDragging_ = false;
    bool hasDragCursor_ = false;
    QSize stableSizeHint_;
};
