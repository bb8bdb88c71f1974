#pragma once

#include <string>
#include <utility>
#include <variant>

namespace nivora {

// One plain failure text, the only shape a host failure takes.
struct Error {
    std::string message;
};

// A value or one error text. Kept tiny on purpose: std::expected is C++23.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_data(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_data); }
    const T& value() const& { return std::get<0>(m_data); }
    T&& value() && { return std::get<0>(std::move(m_data)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const std::string& error() const { return failure().message; }
    // The failure as it is, to pass on without wrapping its text again.
    const Error& failure() const { return std::get<1>(m_data); }

private:
    std::variant<T, Error> m_data;
};

struct Unit {};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_failed(true), m_error(std::move(error)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return m_error.message; }
    const Error& failure() const { return m_error; }

private:
    bool m_failed = false;
    Error m_error;
};

inline Error fail(std::string message)
{
    return Error{std::move(message)};
}

} // namespace nivora
