#pragma once

// The side of a command that a typed call (CommandCalls.h) runs: CommandRunner::run(call) hands
// the call to the command registered under the call's id through this interface.
template <typename Call> class CommandTaking {
public:
    virtual ~CommandTaking() = default;
    virtual typename Call::Result execute(const Call& call) = 0;

protected:
    CommandTaking() = default;
};

// A command that has nothing to work on when it is run by id alone (a shortcut, a macro, a
// palette row): its work needs what a typed call carries, or it only stands for a field of the
// window so that shortcuts and macros may name it. Such a run is still logged and recorded.
template <typename Base> class CommandWithoutPlainRun : public Base {
public:
    using Base::Base;
    void execute() final
    {
        // Deliberately nothing: see above.
    }
};
