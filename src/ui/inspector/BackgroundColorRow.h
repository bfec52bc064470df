#pragma once

#include "models/ColorStyle.h"
#include "ui/inspector/InspectorSection.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class ChangeColorContext;
class ColorInputView;
class ColorSwatchButton;
class QGraphicsOpacityEffect;
class QLabel;

// The board background's row of the window section: a swatch that opens the colour selector on
// a background edit, then the hex and opacity inputs for a solid background, or "Gradient".
// Background edits are solid only. Drawn at 0.6 while the background is off, usable all the
// same. It follows the store's background by itself. Main thread only.
class BackgroundColorRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double textFieldHeight = 24;

    BackgroundColorRow(const InspectorSectionPeers& peers, QWidget* parent = nullptr);

    // Reads the store's background style and whether the background is on (also done on each
    // change of either).
    void refresh();

    // The swatch's click: a fresh background edit in the store, and the selector shown or
    // hidden.
    void openColorPicker();
    // A typed colour: a throw-away background edit commits it, one undo step.
    void applyTypedColor(const Color& color);

    ColorSwatchButton* swatch() const { return swatch_; }
    ColorInputView* inputs() const { return inputs_; }
    double drawnOpacity() const;

private:
    std::shared_ptr<ChangeColorContext> createContext() const;
    void showMiddle();

    InspectorSectionPeers peers_;
    QPointer<AnnotationManager> store_;
    ColorStyle originalStyle_;
    ColorSwatchButton* swatch_ = nullptr;
    ColorInputView* inputs_ = nullptr;
    QLabel* gradient_ = nullptr;
    QGraphicsOpacityEffect* opacity_ = nullptr;
};
