#pragma once
#include <string>
#include <utility>
#include <vector>

// The records of a guide task. They are small and always used together, so they share one header.

/// One argument of a task step.
struct Param
{
    enum Kind
    {
        kQuoted = 1, ///< written in single or double quotes
        kBare = 2,   ///< written without quotes
    };

    virtual ~Param() = default;

    std::string text; ///< the argument without its surrounding blanks and quotes
    int kind = kQuoted;
};

/// One step of a task: the name of a registered step and its arguments.
struct Func
{
    virtual ~Func() = default;

    std::string name;
    std::vector<Param> params;
    int index = -1; ///< position in the step registry, -1 until the name has been looked up
};

/// A callable step: returns true when the step is done.
struct GFuncBase
{
    virtual ~GFuncBase() = default;
    virtual bool Call(std::vector<Param>& params) = 0;
};

/// A step that is a member function of an object.
template <class T> struct MemberGFunc : GFuncBase
{
    using Method = bool (T::*)(std::vector<Param>&);

    MemberGFunc(Method method, T* object) : method_(method), object_(object) {}
    bool Call(std::vector<Param>& params) override { return (object_->*method_)(params); }

private:
    Method method_;
    T* object_;
};
