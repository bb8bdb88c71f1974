#pragma once

// A read-only text that either points into a value kept alive by its owner (a data URL inside
// a note body) or holds its own copy, so that listing a project's pictures copies none of them.

#include <memory>
#include <string>
#include <string_view>

namespace nivora {

class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text)
    {
        auto owned = std::make_shared<const std::string>(std::move(text));
        m_view = *owned;
        m_owner = std::move(owned);
    }
    SharedText(const char* text) : SharedText(std::string(text)) {}
    // `view` must lie inside what `owner` keeps alive.
    SharedText(std::shared_ptr<const void> owner, std::string_view view) : m_owner(std::move(owner)), m_view(view) {}

    std::string_view view() const { return m_view; }
    operator std::string_view() const { return m_view; }
    std::string str() const { return std::string(m_view); }
    std::size_t size() const { return m_view.size(); }
    bool empty() const { return m_view.empty(); }
    bool starts_with(std::string_view prefix) const { return m_view.starts_with(prefix); }
    // What keeps the text alive, for work that reads it later (on another thread).
    const std::shared_ptr<const void>& owner() const { return m_owner; }

    friend bool operator==(const SharedText& a, const SharedText& b) { return a.m_view == b.m_view; }
    friend bool operator==(const SharedText& a, std::string_view b) { return a.m_view == b; }

private:
    std::shared_ptr<const void> m_owner;
    std::string_view m_view;
};

} // namespace nivora
