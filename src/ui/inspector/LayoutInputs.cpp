/*
 * Works out what the width and height fields and the text sizing buttons show for the selected
 * items, and keeps the widgets in step. The constructor builds the two rows and then calls
 * refresh, which needs both to exist. Each refresh takes one Measure per dimension and either
 * replaces both fields or only rewrites their texts; fieldIds_ and fieldsEditable_ remember what
 * the present fields were made for. The measuring functions are static and read nothing but the
 * subject.
 */
#include "ui/inspector/LayoutInputs.h"

#include "models/AnnotationKind.h"
#include "models/CommandIds.h"
#include "platform/NumberFormatting.h"
#include "ui/inspector/DraggableField.h"
#include "ui/inspector/InspectorRows.h"
#include "ui/inspector/SingleValue.h"
#include "ui/widgets/ToolbarButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace {

// Both the text shown and the mark of a dimension without a number: measure and makeField compare
// with it to settle editability and placeholder.
const QString autoText = QStringLiteral("Auto");

// A fixed size in the text properties comes first, then the bounds for items that hold no text; a
// text without a fixed size counts as Auto. A shape 120 wide and a text fixed at 120 thus share
// one number, while adding a text without a fixed width gives "Mixed", which stays editable.
LayoutInputs::Measure measure(const SectionSubject& subject, bool isWidth)
{
    // Items differ when their texts do; a number equal to the last one formatted has its text.
    SingleValue<QString> texts;
    std::optional<double> lastNumber;
    for (const Annotation* item : subject.items) {
        const std::optional<double> fixed = item->textProperties
            ? (isWidth ? item->textProperties->width : item->textProperties->height)
            : std::nullopt;
        std::optional<double> number = fixed;
        if (!fixed && !traitsOf(item->type).holdsText)
            number = isWidth ? item->bounds.width() : item->bounds.height();
        // Only saves formatting, as an equal number's text is already in. The first test matters:
        // without it a leading item with no number would equal the still empty lastNumber and be
        // skipped, and the field would show nothing instead of "Auto".
        if (number && number == lastNumber)
            continue;
        lastNumber = number;
        if (!texts.add(number ? formatted(*number) : autoText))
            return { QStringLiteral("Mixed"), true };
    }
    if (texts.isEmpty())
        return { QString(), true };
    return { *texts.value(), *texts.value() != autoText };
}

bool isText(const Annotation* item)
{
    return traitsOf(item->type).holdsText;
}

} // namespace

LayoutInputs::LayoutInputs(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : QWidget(parent)
    , peers_(peers)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    fieldRow_ = InspectorRows::row(4);
    column->addLayout(fieldRow_);

    // The row is a widget and not a bare layout so that refresh can hide it as a whole.
    textRow_ = new QWidget(this);
    auto* line = InspectorRows::row(4);
    textRow_->setLayout(line);
    line->addWidget(InspectorRows::label(QStringLiteral("text"), 40, textRow_));
    autoSize_
        = InspectorRows::commandButton(peers, QString(CommandId::autoSizeText), false, textRow_);
    autoHeight_
        = InspectorRows::commandButton(peers, QString(CommandId::autoHeightText), false, textRow_);
    fixedSize_
        = InspectorRows::commandButton(peers, QString(CommandId::fixedSizeText), false, textRow_);
    // A button is null when its command is not registered, hence the checks here and in refresh.
    for (ToolbarButton* button : { autoSize_, autoHeight_, fixedSize_ }) {
        if (button)
            line->addWidget(button);
    }
    column->addWidget(textRow_);
    refresh(subject);
}

void LayoutInputs::refresh(const SectionSubject& subject)
{
    const Measure width = currentWidth(subject);
    const Measure height = currentHeight(subject);
    // A new selection, or a field turning editable or not, makes both fields afresh.
    const std::pair<bool, bool> editable { width.isEditable, height.isEditable };
    // Enabled state, fade and placeholder are set only in makeField, so a new text alone would not
    // do. When a text goes from an automatic width to 200, the ids stay the same but the first
    // flag turns from false to true, and both fields are replaced.
    if (!width_ || subject.ids != fieldIds_ || editable != fieldsEditable_) {
        fieldIds_ = subject.ids;
        fieldsEditable_ = editable;
        // Deleting a field also takes it and its gap out of fieldRow_. Both go before either is
        // added again, which keeps the width in front of the height. On the first call both are
        // null and nothing is deleted.
        delete width_;
        delete height_;
        width_ = makeField(QString(CommandId::setWidth), width);
        height_ = makeField(QString(CommandId::setHeight), height);
        width_->setObjectName(QStringLiteral("widthField"));
        height_->setObjectName(QStringLiteral("heightField"));
        fieldRow_->addWidget(width_);
        fieldRow_->addWidget(height_);
    } else {
        width_->setText(width.value);
        height_->setText(height.value);
    }
    // With nothing selected any_of is false, so the row is hidden.
    textRow_->setVisible(std::any_of(subject.items.begin(), subject.items.end(), &isText));
    const TextSizing sizing = textSizing(subject);
    if (autoSize_)
        autoSize_->setActive(sizing.autoSize);
    if (autoHeight_)
        autoHeight_->setActive(sizing.autoHeight);
    if (fixedSize_)
        fixedSize_->setActive(sizing.fixedSize);
}

DraggableField* LayoutInputs::makeField(const QString& commandId, const Measure& measure)
{
    DraggableFieldSettings settings;
    settings.commandId = commandId;
    settings.dragSensitivity = dragSensitivity;
    settings.minValue = 0;
    settings.maxValue = std::numeric_limits<double>::max();
    settings.maxDigits = 10;
    settings.roundingBehavior = RoundingBehavior::integer();
    // The command id alone tells the two fields apart; a field made for any id but setWidth gets
    // the height's letter and tooltip.
    const bool isWidth = commandId == CommandId::setWidth;
    DraggableFieldLook look;
    look.prefixSymbol = isWidth ? QStringLiteral("W") : QStringLiteral("H");
    look.menuValues = { 8, 16, 32, 64, 128, 256, 320, 375, 414, 512, 768, 1024, 1440, 2048 };
    look.placeholder = measure.value == autoText ? autoText : QStringLiteral("0");
    look.isEnabled = measure.isEditable;
    look.tooltipText = isWidth
        ? QStringLiteral("Set width in pixels. Edit or drag left/right to change.")
        : QStringLiteral("Set height in pixels. Edit or drag left/right to change.");
    auto* field = new DraggableField(
        peers_.annotationManager, peers_.commandRegistry, settings, look, measure.value, this);
    if (!measure.isEditable) {
        // The field takes ownership of the effect, which goes when the field is replaced.
        auto* fade = new QGraphicsOpacityEffect(field);
        fade->setOpacity(disabledOpacity);
        field->setGraphicsEffect(fade);
    }
    return field;
}

LayoutInputs::Measure LayoutInputs::currentWidth(const SectionSubject& subject)
{
    return measure(subject, true);
}

LayoutInputs::Measure LayoutInputs::currentHeight(const SectionSubject& subject)
{
    return measure(subject, false);
}

LayoutInputs::TextSizing LayoutInputs::textSizing(const SectionSubject& subject)
{
    std::vector<const TextProperties*> texts;
    // Stands in for a text that has no properties, so that it is judged by the defaults instead of
    // being left out. It is static, so the pointers to it stay valid.
    static const TextProperties none;
    for (const Annotation* item : subject.items) {
        if (isText(item))
            texts.push_back(item->textProperties ? &*item->textProperties : &none);
    }
    // all_of is true for an empty range, so without this all three buttons would light up when no
    // text is selected.
    if (texts.empty())
        return {};
    const auto all = [&](auto test) { return std::all_of(texts.begin(), texts.end(), test); };
    // The three tests exclude each other, so at most one flag is set. A text with only a width
    // beside one with both sizes sets none, and neither does a text with only a height.
    return {
        all([](const TextProperties* p) { return !p->width && !p->height; }),
        all([](const TextProperties* p) { return p->width && !p->height; }),
        all([](const TextProperties* p) { return p->width && p->height; }),
    };
}
