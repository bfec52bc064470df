#pragma once

#include "ui/inspector/InspectorSection.h"

#include <optional>

class QLabel;
class ToolbarTextField;

// The export section: the padding and scale of a PNG of the selection, each with a reset, and
// the export button ("export_to_png"), which starts the export 0.1 s later with the values of
// that moment and a clear background. Padding and scale live only here: 40 and 1 whenever the
// section is made anew. With nothing selected it says so instead.
class ExportSection final : public InspectorSection {
    Q_OBJECT
public:
    static constexpr double defaultPadding = 40;
    static constexpr double defaultScale = 1;
    static constexpr int exportDelay = 100; // milliseconds

    ExportSection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject) override;
    double padding() const { return padding_; }
    double scale() const { return scale_; }
    ToolbarTextField* paddingField() const { return paddingField_; }
    ToolbarTextField* scaleField() const { return scaleField_; }
    QWidget* options() const { return options_; }
    QLabel* emptyNote() const { return emptyNote_; }

    // A committed text as a finite number in the user's locale; none for anything else.
    static std::optional<double> parsedNumber(const QString& text);
    // The padding a committed text gives: the number, 0 when negative; none for a non-number.
    static std::optional<double> committedPadding(const QString& text);
    // The scale a committed text gives: the number within 0.1 … 10; none for a non-number.
    static std::optional<double> committedScale(const QString& text);

    void resetPadding();
    void resetScale();
    // Starts the export (after the delay).
    void exportSelection();

private:
    void showValues();

    InspectorSectionPeers peers_;
    double padding_ = defaultPadding;
    double scale_ = defaultScale;
    QWidget* options_ = nullptr;
    QLabel* emptyNote_ = nullptr;
    ToolbarTextField* paddingField_ = nullptr;
    ToolbarTextField* scaleField_ = nullptr;
};
