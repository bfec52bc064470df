/*
 * Carries out the commands that act on the program and its windows as a whole. The constructors
 * supply the texts, the icon and, for quitting and hiding, a key binding; the work starts in
 * execute(). Hiding this program's windows is done here through Qt, while the other commands pass
 * the job to an object received at construction or to a default. What the references point to must
 * outlive the commands.
 */
#include "commands/Commands_Application.h"

#include "commands/ApplicationQuit.h"
#include "commands/WindowControl.h"
#include "models/CommandIds.h"
#include "platform/CaptureHold.h"
#include "platform/X11OtherPrograms.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QWidget>
#include <QWindow>

// The macro defines a function of this name with external linkage, so the name must be unique in
// the program.
Q_LOGGING_CATEGORY(lcTogglePassthroughCommand, "app.lumivo.TogglePassthroughCommand")
Q_LOGGING_CATEGORY(lcHideOthersCommand, "app.lumivo.HideOthersCommand")

namespace {

constexpr qint64 applicationControl = CommandGroup::ApplicationControl;

} // namespace

QuitAppCommand::QuitAppCommand(ApplicationQuit* quit)
    : DescribedCommand({ QString(CommandId::quitApp), QStringLiteral("Quit"),
        QStringLiteral("Quit the application"), VisualAid::icon(QStringLiteral("power")),
        CommandGroup { applicationControl } })
    , quit_(quit)
{
    setKeybinding(Keybinding(QStringLiteral("q"), ModifierFlags(ModifierFlags::command)));
}

void QuitAppCommand::execute()
{
    // Without a quit object, QCoreApplication::quit() returns here and the program ends once
    // control is back in the event loop.
    if (quit_)
        quit_->quitWhenSaved();
    else
        QCoreApplication::quit();
}

HideAppCommand::HideAppCommand()
    : DescribedCommand({ QString(CommandId::hideApp), QStringLiteral("Hide Application"),
        QStringLiteral("Hide the application"), VisualAid::icon(QStringLiteral("eye.slash")),
        CommandGroup { applicationControl } })
{
    setKeybinding(Keybinding(QStringLiteral("h"), ModifierFlags(ModifierFlags::command)));
}

void HideAppCommand::execute()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // The handle is looked up outside the visibility test, so that windows already hidden
        // reach keepHidden() too; it is null for a widget that has no native window yet.
        if (window->isVisible())
            window->hide();
        // A window a capture has taken off the screen stays hidden when the capture ends.
        if (QWindow* handle = window->windowHandle())
            CaptureHold::keepHidden(*handle);
    }
}

HideOthersCommand::HideOthersCommand(OtherPrograms* programs)
    : DescribedCommand({ QString(CommandId::hideOthers), QStringLiteral("Hide Others"),
        QStringLiteral("Hide all other applications"),
        VisualAid::icon(QStringLiteral("eye.slash.circle")), CommandGroup { applicationControl } })
    , programs_(programs ? *programs : X11OtherPrograms::shared())
{
    // The option modifier keeps this apart from hiding the program itself, which is bound to the
    // same letter with command alone.
    setKeybinding(Keybinding(
        QStringLiteral("h"), ModifierFlags(ModifierFlags::command | ModifierFlags::option)));
}

void HideOthersCommand::execute()
{
    if (programs_.hideAll())
        return;
    qCInfo(lcHideOthersCommand) << "Hiding other programs is not possible in this session: it "
                                   "needs an X11 window manager that lists its windows, or KWin";
}

ToggleWindowVisibilityCommand::ToggleWindowVisibilityCommand(
    WindowControl& windowManager, KeybindingsManager& keybindings)
    : DescribedCommand({ QString(CommandId::toggleWindowVisibility),
        QStringLiteral("Global Hotkey"), QStringLiteral("Show or hide the Lumivo window"),
        VisualAid::icon(QStringLiteral("eye")), CommandGroup { applicationControl } })
    , windowManager_(windowManager)
    , keybindingsManager_(keybindings)
{
}

void ToggleWindowVisibilityCommand::execute()
{
    windowManager_.toggleWindow();
}

TogglePassthroughCommand::TogglePassthroughCommand(WindowControl& windowManager)
    : DescribedCommand(
        { QString(CommandId::togglePassThrough), QStringLiteral("Enable/Disable Passthrough Mode"),
            QStringLiteral("Enable or disable pass-through mode"),
            VisualAid::icon(QStringLiteral("hand.tap")), CommandGroup { applicationControl } })
    , windowManager_(windowManager)
{
}

void TogglePassthroughCommand::execute()
{
    windowManager_.setIsPassthroughMode(!windowManager_.isPassthroughMode());
    // The mode is read back after the change, so the log tells what the window manager holds and
    // not what was asked for.
    qCInfo(lcTogglePassthroughCommand).noquote()
        << "Pass-through mode" << (windowManager_.isPassthroughMode() ? "enabled" : "disabled");
}
