/*
 * Defines the text commands as pairs of a description and a small action, which the shared
 * execute() runs on the annotation manager. Styles and alignment go through TextStyling, box
 * sizing and line height through TextBoxLayout, and text size through the selection value setters.
 * The font family command is the exception: it has no action, because its family is known only
 * when it is called, and it does its work in its own execute() overload.
 */
#include "commands/Commands_Text.h"

#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/SelectionValueSetters.h"
#include "store/TextBoxLayout.h"
#include "store/TextStyling.h"

namespace {

// Builds the description of a text command. The hidden flag is added to the Text group rather than
// replacing it, so a hidden command keeps its group; callers that leave the last argument out get
// a visible one.
DescribedCommand::Description text(QLatin1StringView id, const char* name, const char* description,
    const char* icon, bool isInvisibleToUser = false)
{
    qint64 group = CommandGroup::Text;
    if (isInvisibleToUser)
        group |= CommandGroup::InvisibleToUser;
    return { QString(id), QString::fromUtf8(name), QString::fromUtf8(description),
        VisualAid::icon(QString::fromUtf8(icon)), CommandGroup { group } };
}

} // namespace

// The action may be empty, which makes the plain execute() do nothing.
TextStoreCommand::TextStoreCommand(
    Description description, AnnotationManager& annotationManager, Action action)
    : DescribedCommand(std::move(description))
    , annotationManager_(annotationManager)
    , action_(std::move(action))
{
}

void TextStoreCommand::execute()
{
    // Calling an empty std::function throws std::bad_function_call, so this test is what lets
    // ApplyFontFamilyCommand pass no action.
    if (action_)
        action_(annotationManager_);
}

// The lambda captures nothing and gets the store from execute() as its argument. The TextStyling
// object is a temporary made for each run, so no styling state is kept between runs. The other
// commands here follow the same pattern.
ToggleBoldCommand::ToggleBoldCommand(AnnotationManager& store)
    : TextStoreCommand(text(CommandId::toggleBold, "Toggle Bold",
                           "Toggle bold for selected text annotations", "bold"),
        store, [](AnnotationManager& s) { TextStyling(s).toggleBoldForSelectedAnnotations(); })
{
}

ToggleItalicCommand::ToggleItalicCommand(AnnotationManager& store)
    : TextStoreCommand(
        text(CommandId::toggleItalic, "Toggle Italic", "Toggle italic for selected text", "italic"),
        store, [](AnnotationManager& s) { TextStyling(s).toggleItalicForSelectedAnnotations(); })
{
}

ToggleUnderlineCommand::ToggleUnderlineCommand(AnnotationManager& store)
    : TextStoreCommand(text(CommandId::toggleUnderline, "Toggle Underline",
                           "Toggle underline for selected text", "underline"),
        store, [](AnnotationManager& s) { TextStyling(s).toggleUnderlineForSelectedAnnotations(); })
{
}

// Left is passed as the leading edge and right, further down, as the trailing one; the three
// alignment commands differ only in this value and their descriptions.
AlignTextLeftCommand::AlignTextLeftCommand(AnnotationManager& store)
    : TextStoreCommand(text(CommandId::alignTextLeft, "Align Text Left",
                           "Align selected text annotations to the left", "text.alignleft"),
        store,
        [](AnnotationManager& s) { TextStyling(s).alignSelectedText(TextAlignment::leading); })
{
}

AlignTextCenterCommand::AlignTextCenterCommand(AnnotationManager& store)
    : TextStoreCommand(text(CommandId::alignTextCenter, "Align Text Center",
                           "Align selected text annotations to the center", "text.aligncenter"),
        store,
        [](AnnotationManager& s) { TextStyling(s).alignSelectedText(TextAlignment::center); })
{
}

AlignTextRightCommand::AlignTextRightCommand(AnnotationManager& store)
    : TextStoreCommand(text(CommandId::alignTextRight, "Align Text Right",
                           "Align selected text annotations to the right", "text.alignright"),
        store,
        [](AnnotationManager& s) { TextStyling(s).alignSelectedText(TextAlignment::trailing); })
{
}

// The final true hides this command from the user. Its action asks the store for the value setters
// on each run instead of building a helper around the store.
IncreaseTextSizeCommand::IncreaseTextSizeCommand(AnnotationManager& store)
    : TextStoreCommand(
        text(CommandId::increaseTextSize, "Increase Text Size",
            "Increase the text size of selected text annotations", "textformat.size.larger", true),
        store, [](AnnotationManager& s) { s.selectionValueSetters().increaseTextSize(); })
{
}

DecreaseTextSizeCommand::DecreaseTextSizeCommand(AnnotationManager& store)
    : TextStoreCommand(
        text(CommandId::decreaseTextSize, "Decrease Text Size",
            "Decrease the text size of selected text annotations", "textformat.size.smaller", true),
        store, [](AnnotationManager& s) { s.selectionValueSetters().decreaseTextSize(); })
{
}

// This command and the two after it choose how a text box gets its size: both dimensions
// automatic, height automatic at a kept width, or both fixed. Each has its own TextBoxLayout call,
// so none of them depends on another having run first.
AutoSizeTextCommand::AutoSizeTextCommand(AnnotationManager& store)
    : TextStoreCommand(
        text(CommandId::autoSizeText, "Auto Size Text", "Automatically size text width and height",
            "square.arrowtriangle.4.outward"),
        store, [](AnnotationManager& s) { TextBoxLayout(s).autoSizeSelectedText(); })
{
}

AutoHeightTextCommand::AutoHeightTextCommand(AnnotationManager& store)
    : TextStoreCommand(text(CommandId::autoHeightText, "Auto Height Text",
                           "Automatically adjust text height while maintaining width",
                           "rectangle.arrowtriangle.2.outward"),
        store, [](AnnotationManager& s) { TextBoxLayout(s).autoHeightSelectedText(); })
{
}

FixedSizeTextCommand::FixedSizeTextCommand(AnnotationManager& store)
    : TextStoreCommand(text(CommandId::fixedSizeText, "Fixed Size Text",
                           "Set fixed width and height for text", "rectangle"),
        store, [](AnnotationManager& s) { TextBoxLayout(s).fixSizeSelectedText(); })
{
}

// The amount of the step is not given here; TextBoxLayout decides it, for the decrease as well.
IncreaseLineHeightCommand::IncreaseLineHeightCommand(AnnotationManager& store)
    : TextStoreCommand(text(CommandId::increaseLineHeight, "Increase Line Height",
                           "Increase the line height of selected text annotations",
                           "arrow.up.and.down.text.horizontal"),
        store,
        [](AnnotationManager& s) { TextBoxLayout(s).increaseLineHeightForSelectedAnnotations(); })
{
}

DecreaseLineHeightCommand::DecreaseLineHeightCommand(AnnotationManager& store)
    : TextStoreCommand(text(CommandId::decreaseLineHeight, "Decrease Line Height",
                           "Decrease the line height of selected text annotations",
                           "arrow.up.and.down.text.horizontal"),
        store,
        [](AnnotationManager& s) { TextBoxLayout(s).decreaseLineHeightForSelectedAnnotations(); })
{
}

// The id is resetLineHeight although the class and the shown name say auto, so look it up under
// that id.
AutoLineHeightCommand::AutoLineHeightCommand(AnnotationManager& store)
    : TextStoreCommand(text(CommandId::resetLineHeight, "Auto Line Height",
                           "Reset the line height of selected text annotations",
                           "arrow.up.and.down.text.horizontal"),
        store, [](AnnotationManager& s) {
            // An empty optional stands for no fixed line height, which is what makes it automatic;
            // a number here would set one instead.
            TextBoxLayout(s).setLineHeightForSelectedAnnotations(std::nullopt, false);
        })
{
}

// The empty braces are the missing action: the inherited execute() finds nothing to call and
// returns. The command is also hidden from the user, since running it without a family has no
// effect.
ApplyFontFamilyCommand::ApplyFontFamilyCommand(AnnotationManager& store)
    : TextStoreCommand(text(CommandId::applyFontFamily, "Apply Font Family",
                           "Apply selected font family to text annotations", "textformat", true),
        store, {})
{
}

// Works on the base's annotationManager_ directly, bypassing action_, whose signature has no room
// for a family name. The name is passed on as given, with no check here for an empty one.
void ApplyFontFamilyCommand::execute(const QString& fontFamily)
{
    TextStyling(annotationManager_).applyFontFamilyToSelectedText(fontFamily, false);
}
