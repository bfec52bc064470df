#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Lumivo's own custom keyboard shortcuts in GNOME's settings (the media-keys plugin's
// "custom-keybindings" list, each entry a relocatable "custom-keybinding" with a name, a command
// and a binding), through the gsettings program run with argument lists, never blocking the
// main thread. Lumivo's entries live at paths of its own (…/custom-keybindings/lumivo-<id>/),
// so remove() takes out exactly what add() put in and leaves the user's other shortcuts alone.
// A list holding an entry that is not a plain settings path is never written over. Main thread
// only; one operation runs at a time (a call while one runs fails at once).
class GnomeCustomKeybindings : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QString id; // a short name of letters, digits and dashes: part of the entry's path
        QString name; // shown in GNOME's keyboard settings
        QStringList command; // the program and its arguments
        QString binding; // GNOME's accelerator form: "<Super><Alt>f"
        bool operator==(const Entry&) const = default;
    };
    using Done = std::function<void(bool ok, const QString& error)>;

    static constexpr const char* listSchema = "org.gnome.settings-daemon.plugins.media-keys";
    static constexpr const char* entrySchema
        = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
    static constexpr const char* basePath
        = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

    explicit GnomeCustomKeybindings(
        QString gsettingsProgram = QStringLiteral("gsettings"), QObject* parent = nullptr);

    // The path of the entry of this id.
    static QString entryPath(const QString& id);

    // Reads which of the ids are in the list and, for those, their bindings as GNOME has them
    // now (the user may have changed them there).
    void read(const QStringList& ids, std::function<void(bool ok, QList<Entry> present)> done);
    // Adds the entries (an entry already there is written anew).
    void add(const QList<Entry>& entries, Done done);
    // Removes the entries of these ids from the list and resets their keys.
    void remove(const QStringList& ids, Done done);

    // Points the command of each listed entry of these ids that runs another copy of Lumivo (a
    // program named "lumivo" other than `program`) at `program`, keeping its arguments and its
    // keys; an entry the user took out of the list or gave another program stays as it is.
    // `done` gets how many were written anew.
    void repoint(const QStringList& ids, const QString& program,
        std::function<void(bool ok, int repointed)> done);

    bool isBusy() const { return busy_; }

    // The texts of a GVariant array of strings as gsettings prints it ("['/a/', '/b/']", "@as []");
    // nothing when the text has another shape.
    static std::optional<QStringList> parseStringArray(const QString& text);
    // The GVariant text of an array of strings.
    static QString stringArrayText(const QStringList& texts);
    // A command line as GNOME runs it (split like a shell would, without a shell).
    static QString commandLineText(const QStringList& command);
    // The words of such a command line: quotes (single and double) and backslashes as a shell
    // reads them; nothing for a text with a quote left open.
    static std::optional<QStringList> splitCommandLine(const QString& text);

private:
    void run(
        const QStringList& arguments, std::function<void(bool ok, const QString& output)> next);
    void runAll(QList<QStringList> steps, Done done);
    // Reads the list, then runs the gsettings steps made from it (which may change it).
    void changeList(std::function<QList<QStringList>(QStringList& list)> steps, Done done);
    void readBindings(QStringList ids, QList<Entry> present,
        std::function<void(bool ok, QList<Entry> present)> done);
    void readList(std::function<void(bool ok, QStringList list, QString error)> next);
    // Reads the commands of these ids, then writes anew those that run another copy.
    void repointCommands(QStringList ids, QString program, QList<QStringList> steps,
        std::function<void(bool ok, int repointed)> done);

    QString program_;
    bool busy_ = false;
};
