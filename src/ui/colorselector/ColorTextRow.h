#pragma once

#include "ui/colorselector/ColorSelectorModel.h"

#include <QWidget>

#include <map>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QToolButton;
class ToolbarButton;

// The text row of the colour selector: the format menu, the fields of the selected format (the
// opacity group after the hex, RGB and HSB fields) and the Copy Color button. A field's text
// goes to the model as typed, Return applies it and takes the focus off it; the model's texts
// come back into the fields. Main thread only; the model outlives it.
class ColorTextRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 24;

    explicit ColorTextRow(ColorSelectorModel& model, QWidget* parent = nullptr);

    QToolButton* formatButton() const { return formatButton_; }
    // The field of a text of the selected format; none when that format does not show it.
    QLineEdit* field(ColorSelectorModel::TextField field) const;
    ToolbarButton* copyButton() const { return copyButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using TextField = ColorSelectorModel::TextField;

    void buildFields();
    QLineEdit* makeField(TextField field, int width, QWidget* parent);
    QWidget* makeOpacityGroup(QWidget* parent);
    // The text of the row's field that is this object; none for any other.
    std::optional<TextField> fieldOf(const QObject* object) const;
    void modelChanged();

    ColorSelectorModel& model_;
    QToolButton* formatButton_ = nullptr;
    QWidget* fieldsHost_ = nullptr;
    ToolbarButton* copyButton_ = nullptr;
    std::map<TextField, QLineEdit*> fields_;
    ColorFormat builtFormat_ = ColorFormat::hex;
};
