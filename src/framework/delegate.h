#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace framework {

// A handler bound to an event or a menu item: a callable together with its signature text, the
// form in which events declare what their handlers take and give ("(  )" has two blanks).
class Delegate {
  public:
    using Action = std::function<void()>;
    using Query = std::function<bool()>;
    using MouseQuery = std::function<bool(std::int32_t, std::int32_t)>;
    using MouseAction = std::function<void(std::int32_t, std::int32_t)>;

    static constexpr const char* kAction = "(  )";
    static constexpr const char* kQuery = "(  ) as Boolean";
    static constexpr const char* kMouseQuery = "( Int32, Int32 ) as Boolean";
    static constexpr const char* kMouseAction = "( Int32, Int32 )";

    Delegate() = default;
    Delegate(Action action) : target_(std::move(action)) {}
    Delegate(Query query) : target_(std::move(query)) {}
    Delegate(MouseQuery query) : target_(std::move(query)) {}
    Delegate(MouseAction action) : target_(std::move(action)) {}

    explicit operator bool() const { return target_.index() != 0; }

    std::string Signature() const {
        static constexpr const char* signatures[] = {"", kAction, kQuery, kMouseQuery,
                                                     kMouseAction};
        return signatures[target_.index()];
    }

    // Calls the target with the arguments its signature takes; a Boolean result comes back,
    // False for a target without one.
    bool Invoke(std::int32_t x = 0, std::int32_t y = 0) const {
        return std::visit(Caller{x, y}, target_);
    }

  private:
    struct Caller {
        std::int32_t x, y;
        bool operator()(std::monostate) const { return false; }
        bool operator()(const Action& f) const { return f(), false; }
        bool operator()(const Query& f) const { return f(); }
        bool operator()(const MouseQuery& f) const { return f(x, y); }
        bool operator()(const MouseAction& f) const { return f(x, y), false; }
    };

    std::variant<std::monostate, Action, Query, MouseQuery, MouseAction> target_;
};

// A delegate that calls a method of an object: RuntimeCreateDelegate in C++ form.
template <typename Object> Delegate MakeDelegate(Object& object, void (Object::*method)()) {
    return Delegate::Action([&object, method] { (object.*method)(); });
}
template <typename Object> Delegate MakeDelegate(Object& object, bool (Object::*method)()) {
    return Delegate::Query([&object, method] { return (object.*method)(); });
}
template <typename Object>
Delegate MakeDelegate(Object& object, bool (Object::*method)(std::int32_t, std::int32_t)) {
    return Delegate::MouseQuery(
        [&object, method](std::int32_t x, std::int32_t y) { return (object.*method)(x, y); });
}
template <typename Object>
Delegate MakeDelegate(Object& object, void (Object::*method)(std::int32_t, std::int32_t)) {
    return Delegate::MouseAction(
        [&object, method](std::int32_t x, std::int32_t y) { (object.*method)(x, y); });
}

} // namespace framework
