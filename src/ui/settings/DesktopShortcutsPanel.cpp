/*
 * Tells the user how the global shortcuts reach the program on this desktop and, on GNOME, adds or
 * removes the desktop's own entries for them. The route's mechanism decides the text and whether
 * the panel is visible. GNOME's entries are read asynchronously into an optional list, where no
 * value means unknown and an empty list means none are present. Each change ends in showState,
 * which rebuilds the text and button from the route and that list and then signals listeners.
 */
#include "ui/settings/DesktopShortcutsPanel.h"

#include "models/ShortcutText.h"
#include "platform/DesktopShortcutRoute.h"
#include "services/KeybindingsManager.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDesktopShortcuts, "app.lumivo.DesktopShortcutsPanel")

namespace {

struct GlobalCommand {
    QLatin1StringView commandId;
    QLatin1StringView argument;
    const char* purpose;
};

// The GNOME ids, the entries to add, the printed command lines and the expected entry count all
// come from this table. A further command also needs its own id in gnomeEntryId, which answers
// "passthrough" for whatever is not the toggle command.
const GlobalCommand globalCommands[] = {
    { KeybindingsManager::globalHotKeyCommandId, QLatin1StringView("--toggle"),
        "show and hide Lumivo" },
    { KeybindingsManager::passthroughHotKeyCommandId, QLatin1StringView("--passthrough"),
        "switch passthrough" },
};

// GNOME's "<Super><Alt>f" as the page shows keys: "Super+Alt+F".
QString gnomeAcceleratorText(const QString& accelerator)
{
    // Peels off the leading modifiers one by one. "<Primary><Alt>f" yields Ctrl and Alt, leaving
    // "f", and becomes "Ctrl+Alt+F"; "<Super>F5" keeps its longer key name as it is.
    QString rest = accelerator;
    QStringList caps;
    while (rest.startsWith(u'<')) {
        const qsizetype close = rest.indexOf(u'>');
        // Without a closing bracket nothing more can be peeled off, so the loop must stop; the
        // remainder is then shown as the key.
        if (close < 0)
            break;
        QString name = rest.mid(1, close - 1);
        if (name == QLatin1String("Primary") || name == QLatin1String("Control"))
            name = QStringLiteral("Ctrl");
        caps.append(name);
        rest = rest.mid(close + 1);
    }
    if (!rest.isEmpty())
        caps.append(rest.size() == 1 ? rest.toUpper() : rest);
    return caps.join(u'+');
}

// The ids of GNOME's entries of the two global commands.
QStringList gnomeEntryIds()
{
    QStringList ids;
    for (const GlobalCommand& command : globalCommands)
        ids.append(DesktopShortcutsPanel::gnomeEntryId(QString(command.commandId)));
    return ids;
}

} // namespace

// The GNOME access object is kept only when the session is GNOME. With gnome_ null there is no
// button and no reading of entries, and the command line route prints instructions to copy. The
// route and keybindings are held by reference and must outlive the panel.
DesktopShortcutsPanel::DesktopShortcutsPanel(DesktopShortcutRoute& route,
    KeybindingsManager& keybindings, GnomeCustomKeybindings* gnome, QString program,
    QWidget* parent)
    : QWidget(parent)
    , route_(route)
    , keybindings_(keybindings)
    , gnome_(route.session().desktop == DesktopSession::Desktop::gnome ? gnome : nullptr)
    , program_(std::move(program))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text_);
    if (gnome_) {
        gnomeButton_ = new QPushButton(this);
        gnomeButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(gnomeButton_, &QPushButton::clicked, this,
            &DesktopShortcutsPanel::toggleGnomeShortcuts);
        layout->addWidget(gnomeButton_, 0, Qt::AlignLeft);
    }
    // showState answers at once with the entries known so far; the read that follows calls it
    // again when GNOME has replied.
    connect(&route_, &DesktopShortcutRoute::changed, this, [this] {
        showState();
        readGnomeEntries();
    });
    showState();
    readGnomeEntries();
}

QString DesktopShortcutsPanel::gnomeEntryId(const QString& commandId)
{
    return commandId == KeybindingsManager::globalHotKeyCommandId ? QStringLiteral("toggle")
                                                                  : QStringLiteral("passthrough");
}

// Static and free of captures, so it can run without a panel. A successful call that changed
// nothing logs nothing.
void DesktopShortcutsPanel::repointGnomeShortcuts(
    GnomeCustomKeybindings& gnome, const QString& program)
{
    gnome.repoint(gnomeEntryIds(), program, [](bool ok, int repointed) {
        if (!ok)
            qCWarning(lcDesktopShortcuts) << "GNOME's shortcuts of Lumivo could not be read";
        else if (repointed > 0)
            qCInfo(lcDesktopShortcuts) << repointed << "GNOME shortcuts now run this copy";
    });
}

// Writes one command in the form the user can paste. On sway, a command without keys becomes
// "bindsym KEYS exec ..." with the command line at the end, and desktops without a known syntax
// get "keys: command".
QString DesktopShortcutsPanel::commandLineShortcut(const DesktopSession& session,
    const std::optional<Keybinding>& binding, const QStringList& commandLine)
{
    const QString command = GnomeCustomKeybindings::commandLineText(commandLine);
    // KEYS stands in both when the command has no binding and when its binding has no text in the
    // requested notation, so the line keeps its shape for the user to fill in.
    const auto keysIn = [&binding](DesktopNotation notation) {
        const QString keys = binding ? desktopShortcutText(*binding, notation) : QString();
        return keys.isEmpty() ? QStringLiteral("KEYS") : keys;
    };
    if (session.desktop == DesktopSession::Desktop::wlroots) {
        switch (session.compositor) {
        case DesktopSession::Compositor::sway:
            return QStringLiteral("bindsym %1 exec %2").arg(keysIn(DesktopNotation::sway), command);
        case DesktopSession::Compositor::labwc:
            // An attribute's value: a quote or an ampersand in the program's path stays text.
            return QStringLiteral(
                "<keybind key=\"%1\"><action name=\"Execute\" command=\"%2\" /></keybind>")
                .arg(keysIn(DesktopNotation::labwc), command.toHtmlEscaped());
        case DesktopSession::Compositor::other:
            break;
        }
    }
    // Passing both values to one arg call fills the places in a single pass, so a "%1" inside the
    // program's path is not taken for a place.
    return QStringLiteral("%1: %2").arg(
        binding ? shortcutText(*binding) : QStringLiteral("keys of your choice"), command);
}

QString DesktopShortcutsPanel::commandLineShortcutPlace(const DesktopSession& session)
{
    if (session.desktop != DesktopSession::Desktop::wlroots)
        return QStringLiteral("%1's own keyboard shortcuts").arg(session.desktopName());
    switch (session.compositor) {
    case DesktopSession::Compositor::sway:
        return QStringLiteral("sway's configuration file");
    case DesktopSession::Compositor::labwc:
        // labwc reads rc.xml again on "labwc --reconfigure"; <default /> in the section keeps
        // its own bindings.
        return QStringLiteral("the <keyboard> section of labwc's rc.xml (~/.config/labwc/rc.xml), "
                              "then run labwc --reconfigure");
    case DesktopSession::Compositor::other:
        break;
    }
    return QStringLiteral("your compositor's key bindings");
}

void DesktopShortcutsPanel::refresh()
{
    route_.refreshBound();
    readGnomeEntries();
}

void DesktopShortcutsPanel::readGnomeEntries()
{
    // The entries matter only while the command line mechanism is in use; under any other, the
    // list stays as it was last read.
    if (!gnome_ || route_.mechanism() != DesktopShortcutRoute::Mechanism::commandLine)
        return;
    const QStringList ids = gnomeEntryIds();
    gnome_->read(
        ids, [self = QPointer(this)](bool ok, QList<GnomeCustomKeybindings::Entry> present) {
            if (!self)
                return;
            // A failed read goes back to unknown instead of none, which keeps the button disabled:
            // offering to add entries that may already exist would be a guess.
            if (ok)
                self->gnomeEntries_ = std::move(present);
            else
                self->gnomeEntries_.reset();
            self->showState();
        });
}

// Gives true or false only when the desktop's side is known. No value covers a portal still
// binding, X11 grabs, desktops whose shortcuts cannot be read, and GNOME before its first answer.
std::optional<bool> DesktopShortcutsPanel::reachesCommands() const
{
    switch (route_.mechanism()) {
    case DesktopShortcutRoute::Mechanism::portal: {
        // Only keys the desktop holds for Lumivo reach it.
        const QList<PortalGlobalShortcuts::Bound> bound = route_.boundShortcuts();
        // The emptiness test is needed because all_of is true for an empty list. One shortcut
        // without keys is enough to make the answer false.
        return !bound.isEmpty()
            && std::all_of(bound.begin(), bound.end(), [](const PortalGlobalShortcuts::Bound& b) {
                   return !b.triggerDescription.isEmpty();
               });
    }
    case DesktopShortcutRoute::Mechanism::commandLine:
        if (!gnome_ || !gnomeEntries_)
            return std::nullopt;
        // Both commands must be present: one entry of two gives false, although showState already
        // treats the entries as added. The keys of an entry are not looked at here.
        return gnomeEntries_->size() == qsizetype(std::size(globalCommands));
    case DesktopShortcutRoute::Mechanism::x11Grabs:
    case DesktopShortcutRoute::Mechanism::binding:
        break;
    }
    return std::nullopt;
}

// Builds an entry for each command in the table, including one without a binding, whose keys are
// then left empty. That way the entry count can still match the table in reachesCommands.
QList<GnomeCustomKeybindings::Entry> DesktopShortcutsPanel::gnomeEntriesToAdd() const
{
    QList<GnomeCustomKeybindings::Entry> entries;
    for (const GlobalCommand& command : globalCommands) {
        const std::optional<Keybinding> binding
            = keybindings_.getKeybinding(QString(command.commandId));
        entries.append({ gnomeEntryId(QString(command.commandId)),
            QStringLiteral("Lumivo: %1").arg(QString::fromLatin1(command.purpose)),
            { program_, QString(command.argument) },
            binding ? desktopShortcutText(*binding, DesktopNotation::gnome) : QString() });
    }
    return entries;
}

void DesktopShortcutsPanel::showState()
{
    // With X11 grabs there is nothing for the user to set up, so the whole panel disappears.
    setVisible(route_.mechanism() != DesktopShortcutRoute::Mechanism::x11Grabs);
    if (gnomeButton_)
        gnomeButton_->setVisible(
            route_.mechanism() == DesktopShortcutRoute::Mechanism::commandLine);
    const QString desktop = route_.session().desktopName();
    switch (route_.mechanism()) {
    case DesktopShortcutRoute::Mechanism::x11Grabs:
        text_->clear();
        break;
    case DesktopShortcutRoute::Mechanism::binding:
        text_->setText(QStringLiteral("Asking %1 for global shortcuts…").arg(desktop));
        break;
    case DesktopShortcutRoute::Mechanism::portal: {
        QStringList bound;
        bool missingKeys = false;
        for (const PortalGlobalShortcuts::Bound& shortcut : route_.boundShortcuts()) {
            // Once set, this stays set for the rest of the loop, so a single shortcut without keys
            // switches the whole text to the explanation of how to give it some.
            missingKeys = missingKeys || shortcut.triggerDescription.isEmpty();
            bound.append(QStringLiteral("%1: %2").arg(shortcut.description,
                shortcut.triggerDescription.isEmpty() ? QStringLiteral("no keys")
                                                      : shortcut.triggerDescription));
        }
        const QString settings = route_.session().desktop == DesktopSession::Desktop::kde
            ? QStringLiteral("System Settings, under Shortcuts")
            : QStringLiteral("%1's shortcut settings").arg(desktop);
        QString text = missingKeys
            ? QStringLiteral("%1 holds these global shortcuts for Lumivo: %2. A shortcut without "
                             "keys does nothing: another program may hold its keys. Give it "
                             "keys in %3.")
                  .arg(desktop, bound.join(QStringLiteral("; ")), settings)
            : QStringLiteral("%1 runs Lumivo's global shortcuts from any window. %2.")
                  .arg(desktop, bound.join(QStringLiteral("; ")));
        if (!missingKeys && route_.session().desktop == DesktopSession::Desktop::kde)
            text += QStringLiteral(" Change their keys in %1.").arg(settings);
        text_->setText(text);
        break;
    }
    case DesktopShortcutRoute::Mechanism::commandLine: {
        if (gnome_) {
            // False both while the entries are unknown and when there are none, so the text offers
            // adding in either case. A single entry counts as added.
            const bool added = gnomeEntries_ && !gnomeEntries_->isEmpty();
            QStringList keys;
            for (const GnomeCustomKeybindings::Entry& entry :
                gnomeEntries_.value_or(QList<GnomeCustomKeybindings::Entry>())) {
                // Two entries may read "Super+Alt+F (show and hide), no keys (passthrough)".
                keys.append(QStringLiteral("%1 (%2)").arg(entry.binding.isEmpty()
                        ? QStringLiteral("no keys")
                        : gnomeAcceleratorText(entry.binding),
                    entry.id == QLatin1String("toggle") ? QStringLiteral("show and hide")
                                                        : QStringLiteral("passthrough")));
            }
            text_->setText(added
                    ? QStringLiteral("GNOME runs Lumivo's global shortcuts from any window: %1. "
                                     "Change their keys in GNOME's Settings, Keyboard, Custom "
                                     "Shortcuts.")
                          .arg(keys.join(QStringLiteral(", ")))
                    : QStringLiteral("Under Wayland, GNOME gives Lumivo's global shortcuts to it "
                                     "only while one of its windows has the focus. Add them to "
                                     "GNOME's own shortcuts to use them from any window."));
            gnomeButton_->setText(added ? QStringLiteral("Remove from GNOME Shortcuts")
                                        : QStringLiteral("Add to GNOME Shortcuts"));
            // Adding or removing depends on what is there, so the button waits for a known list
            // and for any running GNOME operation to finish.
            gnomeButton_->setEnabled(gnomeEntries_.has_value() && !gnome_->isBusy());
            break;
        }
        QStringList lines;
        for (const GlobalCommand& command : globalCommands) {
            const std::optional<Keybinding> binding
                = keybindings_.getKeybinding(QString(command.commandId));
            lines.append(commandLineShortcut(
                route_.session(), binding, { program_, QString(command.argument) }));
        }
        text_->setText(
            QStringLiteral("Under Wayland, %1 gives Lumivo's global shortcuts to it only "
                           "while one of its windows has the focus. To use them from any "
                           "window, add these to %2:\n%3")
                .arg(desktop, commandLineShortcutPlace(route_.session()), lines.join(u'\n')));
        break;
    }
    }
    // Sent on every call, even when nothing differs. A slot that answers by calling refresh would,
    // on GNOME, start another read that ends here again, and so loop.
    emit stateChanged();
}

void DesktopShortcutsPanel::toggleGnomeShortcuts()
{
    if (!gnome_ || !gnomeEntries_)
        return;
    // Fixed before the request and captured by value, so the warning names the action that was
    // tried even if the list changes meanwhile. With one entry of two present, the click removes
    // it; a second click then adds both.
    const bool added = !gnomeEntries_->isEmpty();
    gnomeButton_->setEnabled(false);
    const auto done = [self = QPointer(this), added](bool ok, const QString& error) {
        if (!self)
            return;
        if (!ok) {
            emit self->userWarning(QStringLiteral("Lumivo could not %1 GNOME's shortcuts: %2")
                                       .arg(added ? QStringLiteral("remove its entries from")
                                                  : QStringLiteral("add its entries to"),
                                           error));
        }
        // Read again after success and failure alike: the list shows what GNOME really holds, and
        // the showState that follows enables the button again.
        self->readGnomeEntries();
    };
    const QStringList ids = gnomeEntryIds();
    if (added)
        gnome_->remove(ids, done);
    else
        gnome_->add(gnomeEntriesToAdd(), done);
}
