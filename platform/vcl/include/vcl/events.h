// Method pointers for events (OnClick, OnMouseDown ...): a handler plus, when it was bound through a
// root component's method table, the method's name, which is what form data stores.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

class TObject;

template <class... Args> class TEvent {
  public:
    TEvent() = default;
    // Binds a member function of an object; such a handler has no name unless MethodName is given.
    template <class C, class R>
    TEvent(C* object, R (C::*method)(Args...), std::string methodName = {})
        : m_code([object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); }),
          m_data(object), m_methodName(std::move(methodName)) {}
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TEvent>) explicit TEvent(F&& f,
                                                                              std::string methodName = {})
        : m_code(std::forward<F>(f)), m_methodName(std::move(methodName)) {}

    explicit operator bool() const { return static_cast<bool>(m_code); }
    void operator()(Args... a) const {
        if (m_code) m_code(std::forward<Args>(a)...);
    }
    const void* Data() const { return m_data; }
    const std::string& MethodName() const { return m_methodName; }

  private:
    std::function<void(Args...)> m_code;
    const void* m_data = nullptr;
    std::string m_methodName;
};

template <class T> struct IsTEvent : std::false_type {};
template <class... A> struct IsTEvent<TEvent<A...>> : std::true_type {};

using TNotifyEvent = TEvent<TObject*>;
