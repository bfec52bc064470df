/*
 * Shows a padding and a scale for exporting the selected annotations and runs the export with
 * them. Submitted text goes through committedPadding or committedScale into padding_ or scale_,
 * and showValues writes both numbers back to the fields. The export button reads those two
 * members, not the fields, so text not yet submitted has no part in the export. A change of
 * selection reaches the section through refresh, which swaps the options for a note when nothing
 * is selected.
 */
#include "ui/inspector/ExportSection.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "models/CommandIds.h"
#include "platform/NumberFormatting.h"
#include "ui/inspector/InspectorRows.h"
#include "ui/inspector/ToolbarTextField.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/ToolbarButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The command behind the export button, shown with its shortcut; none: no button.
CommandRegistry::CommandPointer exportCommand(const CommandRegistry& registry)
{
    return registry.runner().takes<ExportSelection>()
        ? registry.getCommand(QString(ExportSelection::commandId))
        : nullptr;
}

} // namespace

ExportSection::ExportSection(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : InspectorSection(parent)
    , peers_(peers)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    emptyNote_ = InspectorRows::note(QStringLiteral("Select annotations to export"), this);
    column->addWidget(emptyNote_);
    // One parent for every option widget, so that refresh can hide or show them all with a single
    // call.
    options_ = new QWidget(this);
    auto* rows = new QVBoxLayout(options_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    column->addWidget(options_);

    // Builds one row and returns its field. The label also serves as placeholder and object name,
    // and names the unit "PaddingUnit" or "ScaleUnit", so rewording it renames the widgets. The
    // callbacks outlive this constructor, which is why those passed in capture only this.
    const auto addValueRow
        = [&](const QString& name, const QString& label, const QString& unit,
              std::function<void()> reset, std::function<void(const QString&)> commit) {
              auto* row = InspectorRows::row(4);
              row->addWidget(InspectorRows::resetButton(name, label, std::move(reset), options_));
              row->addSpacing(4);
              ToolbarTextField::Options options;
              options.placeholder = label;
              options.width = 60;
              options.alignment = Qt::AlignCenter;
              options.onSubmit = std::move(commit);
              options.hasPlate = true;
              auto* field = new ToolbarTextField(QString(), options, options_);
              field->setObjectName(label);
              row->addWidget(field);
              auto* unitLabel = new QLabel(unit, options_);
              QFont small = unitLabel->font();
              small.setPointSizeF(12);
              unitLabel->setFont(small);
              unitLabel->setObjectName(label + QStringLiteral("Unit"));
              row->addWidget(unitLabel);
              rows->addLayout(row);
              return field;
          };
    paddingField_ = addValueRow(
        QStringLiteral("Reset padding to default"), QStringLiteral("Padding"), QStringLiteral("px"),
        [this] { resetPadding(); },
        [this](const QString& text) {
            if (const std::optional<double> value = committedPadding(text))
                padding_ = *value;
            // Runs for refused text as well: the field then returns to the last accepted number,
            // and a number brought into range is shown as it was stored.
            showValues();
        });
    scaleField_ = addValueRow(
        QStringLiteral("Reset scale to default"), QStringLiteral("Scale"), QStringLiteral("×"),
        [this] { resetScale(); },
        [this](const QString& text) {
            if (const std::optional<double> value = committedScale(text))
                scale_ = *value;
            showValues();
        });

    // Without the command the row is left out altogether, while padding and scale can still be
    // edited.
    if (const auto command = exportCommand(peers.commandRegistry)) {
        auto* row = InspectorRows::row(4);
        row->addWidget(InspectorRows::label(QStringLiteral("Export"), 40, options_));
        auto* button = new ToolbarButton([this] { exportSelection(); },
            QStringLiteral("Export Selected Annotations to PNG"),
            CommandButton::shortcutOf(*command, peers.keybindings), false,
            VisualAid::icon(QStringLiteral("square.and.arrow.up")), {}, options_);
        button->setObjectName(QString(CommandId::exportToPng));
        row->addWidget(button);
        rows->addLayout(row);
    }
    // Must follow the creation of both fields, whose pointers it uses without a test.
    showValues();
    refresh(subject);
}

void ExportSection::refresh(const SectionSubject& subject)
{
    const bool hasSelection = !subject.ids.isEmpty();
    emptyNote_->setVisible(!hasSelection);
    options_->setVisible(hasSelection);
}

void ExportSection::showValues()
{
    paddingField_->setValue(formatted(padding_));
    scaleField_->setValue(formatted(scale_));
}

std::optional<double> ExportSection::parsedNumber(const QString& text)
{
    bool ok = false;
    // Read by the default locale, so where the comma is the decimal sign "1,5" is one and a half.
    // Spaces around the number are dropped first, and an empty text is refused.
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    // The locale reads "nan" and "inf" too; neither makes a picture.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> ExportSection::committedPadding(const QString& text)
{
    const std::optional<double> value = parsedNumber(text);
    if (!value)
        return std::nullopt;
    // Negative padding becomes 0, so "-5" is accepted as 0 rather than refused; there is no upper
    // limit.
    return std::max(*value, 0.0);
}

std::optional<double> ExportSection::committedScale(const QString& text)
{
    const std::optional<double> value = parsedNumber(text);
    if (!value)
        return std::nullopt;
    // Kept between a tenth and ten times: "0" becomes 0.1 and "25" becomes 10. Zero therefore
    // never reaches the export from this field.
    return std::clamp(*value, 0.1, 10.0);
}

void ExportSection::resetPadding()
{
    padding_ = defaultPadding;
    showValues();
}

void ExportSection::resetScale()
{
    scale_ = defaultScale;
    showValues();
}

void ExportSection::exportSelection()
{
    // The padding and scale are read when the timer fires, not at the click, so a value submitted
    // during the delay is included. With this as the context object, the call is dropped if the
    // section is destroyed first.
    QTimer::singleShot(exportDelay, this, [this] {
        peers_.commandRegistry.runner().run(
            ExportSelection { ExportOptions { padding_, ExportBackground::clear, scale_ } });
    });
}
