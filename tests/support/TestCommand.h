/*
 * A command for tests that does no work of its own: execute() counts the run and calls the
 * optional onExecute hook, and name() counts each read.
 */
#pragma once

#include "models/BaseCommand.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>

// A command that counts its runs and how often its name was asked for.
class TestCommand : public BaseCommand {
public:
    // An empty name is made from the id, so "a" gives "Name of a". It reads id_, as the parameter
    // is already moved from; id_ must therefore stay declared before name_.
    explicit TestCommand(
        QString id, QString name = {}, CommandGroup group = CommandGroup { CommandGroup::Views })
        : id_(std::move(id))
        , name_(name.isEmpty() ? QStringLiteral("Name of ") + id_ : std::move(name))
        , group_(group)
    {
    }
    QString id() const override { return id_; }
    QString name() const override
    {
        ++nameReads;
        return name_;
    }
    QString description() const override { return {}; }
    CommandGroup commandGroup() const override { return group_; }
    void execute() override
    {
        // Counted before the hook, so onExecute already sees this run included.
        ++runs;
        if (onExecute)
            onExecute();
    }

    int runs = 0;
    // Mutable because name() is const and still has to count.
    mutable int nameReads = 0;
    std::function<void()> onExecute;

private:
    QString id_;
    QString name_;
    CommandGroup group_;
};

inline std::shared_ptr<TestCommand> makeCommand(const QString& id, const QString& name = {},
    CommandGroup group = CommandGroup { CommandGroup::Views })
{
    return std::make_shared<TestCommand>(id, name, group);
}
