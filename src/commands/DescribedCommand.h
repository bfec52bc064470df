#pragma once

#include "models/BaseCommand.h"

#include <optional>
#include <utility>

// A command whose descriptive fields are set once, by its constructor, and never change.
class DescribedCommand : public BaseCommand {
public:
    struct Description {
        QString id;
        QString name;
        QString description;
        std::optional<VisualAid> visualAid;
        CommandGroup group;
    };

    QString id() const override { return description_.id; }
    QString name() const override { return description_.name; }
    QString description() const override { return description_.description; }
    std::optional<VisualAid> visualAid() const override { return description_.visualAid; }
    CommandGroup commandGroup() const override { return description_.group; }

    // The description of a command whose visual aid is the named symbol (none without one).
    static Description describeWithIcon(QLatin1StringView id, const char* name,
        const char* description, const char* icon, qint64 group)
    {
        std::optional<VisualAid> aid;
        if (icon)
            aid = VisualAid::icon(QString::fromUtf8(icon));
        return { QString(id), QString::fromUtf8(name), QString::fromUtf8(description),
            std::move(aid), CommandGroup { group } };
    }

protected:
    explicit DescribedCommand(Description description)
        : description_(std::move(description))
    {
    }

private:
    Description description_;
};
