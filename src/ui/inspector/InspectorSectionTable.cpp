/*
 * Maps section ids to builders, each of which makes the content widget of one section class.
 * Nothing is constructed when the table is made: a section comes into being when its builder's
 * make is called with the peers, the subject and the parent. Every builder comes from the same
 * template, so the entries differ only in id and class.
 */
#include "ui/inspector/InspectorSectionTable.h"

#include "ui/inspector/AccessibilitySection.h"
#include "ui/inspector/CurrentColorSection.h"
#include "ui/inspector/SelectionColorsSection.h"
#include "ui/inspector/ExportSection.h"
#include "ui/inspector/ImportSection.h"
#include "ui/inspector/LayoutSection.h"
#include "ui/inspector/PositionSection.h"
#include "ui/inspector/ScaleSection.h"
#include "ui/inspector/TextSection.h"
#include "ui/inspector/UnifiedShapeSection.h"
#include "ui/inspector/WindowSection.h"
#include "ui/inspector/ZoomSection.h"

namespace {

// Section must derive from InspectorSection and take peers, subject and parent in that order, or
// the table does not compile. The builder's identity stays unset, so a section made this way is
// kept for another selection and has to bring itself up to date in refresh.
template <typename Section> InspectorSectionBuilder builderOf()
{
    InspectorSectionBuilder builder;
    builder.make
        = [](const InspectorSectionPeers& peers, const SectionSubject& subject,
              QWidget* parent) -> InspectorSection* { return new Section(peers, subject, parent); };
    return builder;
}

} // namespace

RightToolbarSections::Builders inspectorSectionBuilders()
{
    return {
        { QStringLiteral("shape"), builderOf<UnifiedShapeSection>() },
        { QStringLiteral("current-color"), builderOf<CurrentColorSection>() },
        { QStringLiteral("selection-colors"), builderOf<SelectionColorsSection>() },
        { QStringLiteral("accessibility"), builderOf<AccessibilitySection>() },
        { QStringLiteral("position"), builderOf<PositionSection>() },
        { QStringLiteral("layout"), builderOf<LayoutSection>() },
        { QStringLiteral("scale"), builderOf<ScaleSection>() },
        { QStringLiteral("text"), builderOf<TextSection>() },
        { QStringLiteral("zoom"), builderOf<ZoomSection>() },
        { QStringLiteral("window"), builderOf<WindowSection>() },
        { QStringLiteral("import"), builderOf<ImportSection>() },
        { QStringLiteral("export"), builderOf<ExportSection>() },
    };
}
