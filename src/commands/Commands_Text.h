/*
 * Declares the text commands, which share one base that stores an action and runs it on the
 * annotation manager. Most subclasses add only a constructor that supplies the description and the
 * action, so their behaviour is found in the source file's constructors. The font family command
 * also takes a typed call with an argument, and there the work is done by an overload of execute()
 * instead of the stored action.
 */
#pragma once

#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DescribedCommand.h"

#include <functional>

// A forward declaration is enough, as this header only refers to the class by reference.
class AnnotationManager;

// The text style commands: each runs one text operation of the store on the selected texts,
// which does the work, the undo step and the saving.
class TextStoreCommand : public DescribedCommand {
public:
    // Runs the stored action at once on annotationManager_, or does nothing when the action is
    // empty.
    void execute() override;

protected:
    using Action = std::function<void(AnnotationManager&)>;
    TextStoreCommand(Description description, AnnotationManager& annotationManager, Action action);

    // Held by reference, so the manager must outlive the command. It is protected because
    // ApplyFontFamilyCommand uses it without an action.
    AnnotationManager& annotationManager_;

private:
    // Set once by the constructor; subclasses cannot reach it afterwards.
    Action action_;
};

class ToggleBoldCommand final : public TextStoreCommand {
public:
    explicit ToggleBoldCommand(AnnotationManager& annotationManager);
};
class ToggleItalicCommand final : public TextStoreCommand {
public:
    explicit ToggleItalicCommand(AnnotationManager& annotationManager);
};
class ToggleUnderlineCommand final : public TextStoreCommand {
public:
    explicit ToggleUnderlineCommand(AnnotationManager& annotationManager);
};
class AlignTextLeftCommand final : public TextStoreCommand {
public:
    explicit AlignTextLeftCommand(AnnotationManager& annotationManager);
};
class AlignTextCenterCommand final : public TextStoreCommand {
public:
    explicit AlignTextCenterCommand(AnnotationManager& annotationManager);
};
class AlignTextRightCommand final : public TextStoreCommand {
public:
    explicit AlignTextRightCommand(AnnotationManager& annotationManager);
};
// This command and its decrease are hidden from the user through their descriptions, unlike the
// other text commands with a stored action.
class IncreaseTextSizeCommand final : public TextStoreCommand {
public:
    explicit IncreaseTextSizeCommand(AnnotationManager& annotationManager);
};
class DecreaseTextSizeCommand final : public TextStoreCommand {
public:
    explicit DecreaseTextSizeCommand(AnnotationManager& annotationManager);
};
class AutoSizeTextCommand final : public TextStoreCommand {
public:
    explicit AutoSizeTextCommand(AnnotationManager& annotationManager);
};
class AutoHeightTextCommand final : public TextStoreCommand {
public:
    explicit AutoHeightTextCommand(AnnotationManager& annotationManager);
};
class FixedSizeTextCommand final : public TextStoreCommand {
public:
    explicit FixedSizeTextCommand(AnnotationManager& annotationManager);
};
class IncreaseLineHeightCommand final : public TextStoreCommand {
public:
    explicit IncreaseLineHeightCommand(AnnotationManager& annotationManager);
};
class DecreaseLineHeightCommand final : public TextStoreCommand {
public:
    explicit DecreaseLineHeightCommand(AnnotationManager& annotationManager);
};
// Makes the selected texts' line height automatic again.
class AutoLineHeightCommand final : public TextStoreCommand {
public:
    explicit AutoLineHeightCommand(AnnotationManager& annotationManager);
};

// Carries no family of its own: execute() does nothing; the palette's font page commits a
// family through execute(fontFamily).
class ApplyFontFamilyCommand final : public TextStoreCommand,
                                     public CommandTaking<ApplyFontFamily> {
public:
    explicit ApplyFontFamilyCommand(AnnotationManager& annotationManager);
    using TextStoreCommand::execute;
    // Unpacks the typed call for the overload below. Declaring these overloads would hide the
    // inherited execute() without the using declaration above.
    void execute(const ApplyFontFamily& call) override { execute(call.fontFamily); }
    void execute(const QString& fontFamily);
};
