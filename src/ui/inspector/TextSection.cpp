/*
 * Lays out the text controls once in the constructor and afterwards only updates what they show.
 * Each refresh gathers the text properties of the selected items and passes that one list to small
 * static functions, which reduce it to a field's text or a button's active state. The public
 * versions of those functions take a subject, gather the list themselves and call the same private
 * ones. Edits leave through commands, value setters or the palette.
 */
#include "ui/inspector/TextSection.h"

#include "models/AnnotationKind.h"
#include "models/CommandIds.h"
#include "platform/NumberFormatting.h"
#include "services/CommandPaletteManager.h"
#include "store/SelectionValueSetters.h"
#include "ui/inspector/DraggableField.h"
#include "ui/inspector/InspectorRows.h"
#include "ui/inspector/SingleValue.h"
#include "ui/widgets/ToolbarButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The result points into the items behind subject.items, so it must not be kept once the store's
// list changes. An item counts only if its type holds text and it has text properties.
std::vector<const TextProperties*> textsOf(const SectionSubject& subject)
{
    std::vector<const TextProperties*> texts;
    for (const Annotation* item : subject.items) {
        if (traitsOf(item->type).holdsText && item->textProperties)
            texts.push_back(&*item->textProperties);
    }
    return texts;
}

// Index i here must mean the same alignment as index i of alignmentIds in the constructor, because
// refresh() pairs alignments_[i] with alignmentOrder[i].
constexpr TextAlignment alignmentOrder[3]
    = { TextAlignment::leading, TextAlignment::center, TextAlignment::trailing };

} // namespace

TextSection::TextSection(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : InspectorSection(parent)
    , peers_(peers)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const auto addRow = [&](QWidget* row) {
        row->setLayout(InspectorRows::row(4));
        column->addWidget(row);
        return row->layout();
    };

    QLayout* sizeRow = addRow(new QWidget(this));
    sizeRow->addWidget(InspectorRows::resetButton(
        QStringLiteral("Reset text size to default"), QStringLiteral("Size"),
        [this] { resetTextSize(); }, this));
    size_ = makeField(QString(CommandId::setTextSize), subject);
    sizeRow->addWidget(size_);

    // This row is a member because refresh() shows and hides it, as it does the style and
    // alignment rows; the size and font rows stay visible and need no pointer.
    lineHeightRow_ = new QWidget(this);
    QLayout* lineRow = addRow(lineHeightRow_);
    lineRow->addWidget(InspectorRows::resetButton(
        QStringLiteral("Reset line height"), QStringLiteral("Line"), [this] { resetLineHeight(); },
        lineHeightRow_));
    lineHeight_ = makeField(QString(CommandId::setLineHeight), subject);
    lineRow->addWidget(lineHeight_);

    styleRow_ = new QWidget(this);
    QLayout* style = addRow(styleRow_);
    style->addWidget(InspectorRows::label(QStringLiteral("Style"), 40, styleRow_));
    bold_ = InspectorRows::commandButton(peers, QString(CommandId::toggleBold), false, styleRow_,
        VisualAid::icon(QStringLiteral("bold")));
    italic_
        = InspectorRows::commandButton(peers, QString(CommandId::toggleItalic), false, styleRow_);
    underline_ = InspectorRows::commandButton(
        peers, QString(CommandId::toggleUnderline), false, styleRow_);
    // A toggle that is null is left out of the row, and refresh() tests each pointer again before
    // using it.
    for (ToolbarButton* button : { bold_, italic_, underline_ }) {
        if (button)
            style->addWidget(button);
    }

    alignmentRow_ = new QWidget(this);
    QLayout* alignment = addRow(alignmentRow_);
    alignment->addWidget(InspectorRows::label(QStringLiteral("Align"), 40, alignmentRow_));
    const QString alignmentIds[3] = { QString(CommandId::alignTextLeft),
        QString(CommandId::alignTextCenter), QString(CommandId::alignTextRight) };
    for (int i = 0; i < 3; ++i)
        alignments_[i] = InspectorRows::commandButton(peers, alignmentIds[i], true, alignmentRow_);
    // If one of the three is null, the others are deleted and their pointers cleared, so the row
    // keeps only its label and refresh() skips the alignments. Deleting a null pointer does
    // nothing.
    const bool allThree = alignments_[0] && alignments_[1] && alignments_[2];
    for (ToolbarButton*& button : alignments_) {
        if (allThree) {
            alignment->addWidget(button);
        } else {
            delete button;
            button = nullptr;
        }
    }

    QLayout* fontRow = addRow(new QWidget(this));
    fontRow->addWidget(InspectorRows::label(QStringLiteral("Font"), 40, this));
    font_ = new QPushButton(this);
    font_->setObjectName(QStringLiteral("fontButton"));
    font_->setFlat(true);
    font_->setFocusPolicy(Qt::NoFocus);
    font_->setCursor(Qt::PointingHandCursor);
    // With the width hint ignored, a long family name can't widen the section; the stretch factor
    // below gives the button the width left over in its row.
    font_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    font_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 2px 4px; "
                                        "border-radius: 4px; background: rgba(128,128,128,26); "
                                        "font-size: 12pt; }"));
    connect(font_, &QPushButton::clicked, this, [this] {
        if (peers_.commandPaletteManager)
            peers_.commandPaletteManager->show(CommandPaletteContent::fontFamily);
    });
    // How much of the name fits depends on the button's width, which the layout sets later and may
    // change, so every resize has to cut the text anew.
    font_->installEventFilter(this);
    fontRow->addWidget(font_);
    // The cast relies on InspectorRows::row() making a QHBoxLayout, as QLayout itself has no
    // stretch factors.
    static_cast<QHBoxLayout*>(fontRow)->setStretchFactor(font_, 1);
    // Must come last: refresh() uses the fields, the rows and the font button without testing them
    // for null.
    refresh(subject);
}

DraggableField* TextSection::makeField(const QString& commandId, const SectionSubject& subject)
{
    // Only the text size command is recognised; any other id gets the line height's range, menu
    // and object name.
    const bool isSize = commandId == CommandId::setTextSize;
    DraggableFieldSettings settings;
    settings.commandId = commandId;
    settings.dragSensitivity = dragSensitivity;
    // The line height may go down to 0, the value resetLineHeight() passes to make it automatic,
    // while a text size stops at 0.2.
    settings.minValue = isSize ? 0.2 : 0;
    settings.maxValue = isSize ? 1000 : 100;
    settings.maxDigits = 10;
    settings.roundingBehavior = RoundingBehavior::decimal(1);
    DraggableFieldLook look;
    if (isSize) {
        look.prefixSystemImage = QStringLiteral("textformat.size");
        look.placeholder = QStringLiteral("0");
        look.menuValues
            = { 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 24, 32, 36, 40, 48, 64, 96, 128 };
        look.tooltipText = QStringLiteral("Adjust text size. Edit or drag left/right to change.");
    } else {
        look.prefixSystemImage = QStringLiteral("arrow.up.and.down.text.horizontal");
        look.placeholder = QStringLiteral("Auto");
        look.menuValues = { 0.5, 0.75, 0.8, 0.9, 1.0, 1.1, 1.2, 1.4, 1.5, 1.8, 2.0 };
        look.tooltipText = QStringLiteral("Adjust line height. Edit or drag left/right to change.");
    }
    auto* field = new DraggableField(peers_.annotationManager, peers_.commandRegistry, settings,
        look, isSize ? textSizeText(subject) : lineHeightText(subject), this);
    field->setObjectName(
        isSize ? QStringLiteral("textSizeField") : QStringLiteral("lineHeightField"));
    return field;
}

void TextSection::refresh(const SectionSubject& subject)
{
    if (!takesNewItems(subject))
        return;
    const std::vector<const TextProperties*> texts = textsOf(subject);
    // This asks for selected ids, not for texts. With only a shape selected, texts is empty: the
    // style and alignment rows show, the bold button and all alignment buttons are active, and
    // italic and underline are not.
    const bool hasSelection = !subject.ids.isEmpty();
    size_->setText(textSizeText(texts));
    lineHeight_->setText(lineHeightText(texts));
    lineHeightRow_->setVisible(!texts.empty());
    styleRow_->setVisible(hasSelection);
    alignmentRow_->setVisible(hasSelection);
    if (bold_)
        bold_->setActive(isAllBold(texts));
    if (italic_)
        italic_->setActive(hasStyleForAll(texts, &TextProperties::isItalic));
    if (underline_)
        underline_->setActive(hasStyleForAll(texts, &TextProperties::isUnderlined));
    for (int i = 0; i < 3; ++i) {
        if (alignments_[i])
            alignments_[i]->setActive(allWithAlignment(texts, alignmentOrder[i]));
    }
    // Holds the full name; only the button's text is shortened, so a wider button can show more of
    // it again.
    family_ = fontFamilyText(texts);
    showFamily();
}

bool TextSection::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and still goes on to the base class, so the button handles its
    // own resize.
    if (watched == font_ && event->type() == QEvent::Resize)
        showFamily();
    return InspectorSection::eventFilter(watched, event);
}

// The family on one line, cut off at its end when the button is too narrow.
void TextSection::showFamily()
{
    // The 8 is the style sheet's horizontal padding, 4 on each side: a button 100 wide leaves 92
    // for the name. With no room at all the name is set uncut.
    const int room = font_->width() - 8;
    font_->setText(
        room > 0 ? font_->fontMetrics().elidedText(family_, Qt::ElideRight, room) : family_);
}

QString TextSection::textSizeText(const SectionSubject& subject)
{
    return textSizeText(textsOf(subject));
}

QString TextSection::lineHeightText(const SectionSubject& subject)
{
    return lineHeightText(textsOf(subject));
}

QString TextSection::fontFamilyText(const SectionSubject& subject)
{
    return fontFamilyText(textsOf(subject));
}

bool TextSection::isAllBold(const SectionSubject& subject)
{
    return isAllBold(textsOf(subject));
}

bool TextSection::hasStyleForAll(const SectionSubject& subject, bool TextProperties::*flag)
{
    return hasStyleForAll(textsOf(subject), flag);
}

bool TextSection::allWithAlignment(const SectionSubject& subject, TextAlignment alignment)
{
    return allWithAlignment(textsOf(subject), alignment);
}

QString TextSection::textSizeText(const Texts& texts)
{
    // Sizes 12, 12 and 14 become mixed at the third text, and the loop stops there since later
    // sizes can't change the answer.
    SingleValue<double> sizes;
    for (const TextProperties* text : texts) {
        if (!sizes.add(text->fontSize))
            break;
    }
    if (sizes.isEmpty())
        return {};
    return sizes.isMixed() ? QStringLiteral("Mixed") : formatted(*sizes.value());
}

QString TextSection::lineHeightText(const Texts& texts)
{
    // The inner optional is a text's own line height, so an unset one is still a value added. An
    // unset height followed by 1.2 is therefore mixed, and two unset ones are a single value.
    SingleValue<std::optional<double>> heights;
    for (const TextProperties* text : texts) {
        if (!heights.add(text->lineHeight))
            break;
    }
    if (heights.isEmpty())
        return QStringLiteral("Auto");
    if (heights.isMixed())
        return QStringLiteral("Mixed");
    // The run isn't empty here, so there is a first value to read; that value may itself be unset,
    // which shows as "Auto".
    const std::optional<double>& height = *heights.value();
    return height ? formatted(*height) : QStringLiteral("Auto");
}

QString TextSection::fontFamilyText(const Texts& texts)
{
    SingleValue<QString> families;
    for (const TextProperties* text : texts) {
        if (!families.add(text->fontFamily))
            break;
    }
    if (families.isEmpty())
        return QStringLiteral("System Font");
    return families.isMixed() ? QStringLiteral("Mixed Fonts") : *families.value();
}

bool TextSection::isAllBold(const Texts& texts)
{
    // all_of is true for an empty list, which gives the answer promised for no texts.
    return std::all_of(texts.begin(), texts.end(),
        [](const TextProperties* text) { return text->fontWeight == FontWeight::bold; });
}

bool TextSection::hasStyleForAll(const Texts& texts, bool TextProperties::*flag)
{
    // The emptiness test comes first because all_of alone would answer true for no texts. The flag
    // is a member pointer, so one function serves both italic and underline.
    return !texts.empty()
        && std::all_of(
            texts.begin(), texts.end(), [flag](const TextProperties* text) { return text->*flag; });
}

bool TextSection::allWithAlignment(const Texts& texts, TextAlignment alignment)
{
    return std::all_of(texts.begin(), texts.end(),
        [alignment](const TextProperties* text) { return text->alignment == alignment; });
}

void TextSection::resetTextSize()
{
    peers_.valueSetters.setTextSize(defaultTextSize, false);
}

void TextSection::resetLineHeight()
{
    // The predicate limits the reset to items whose type holds text, leaving other selected items
    // out.
    InspectorRows::resetSelectionValue(
        peers_, QString(CommandId::setLineHeight),
        [](const Annotation& item) { return traitsOf(item.type).holdsText; }, 0);
}
