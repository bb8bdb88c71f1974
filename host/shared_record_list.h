#pragma once

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace nivora {

// A list of records whose copies share the records themselves: copying a list of 10,000 nodes
// is 10,000 pointer copies, not 10,000 deep copies of their strings. A record is copied only
// when a list that shares it writes it (copy on write, one record at a time).
//
// Reading through a const list never copies. Any non-const access to an element
// (operator[], at, front, back, iterators) first gives this list a record of its own when
// another list still shares it, so read through std::as_const where nothing is written:
// a non-const loop over every element copies every shared record. A reference obtained by
// non-const access is private only until the list is copied again; do not write through it
// after that.
template <class T>
class SharedRecordList {
    using Slot = std::shared_ptr<T>;
    using Slots = std::vector<Slot>;

    static T& own(Slot& slot)
    {
        if (slot.use_count() != 1) slot = std::make_shared<T>(std::as_const(*slot));
        // Pairs with the release of the last other owner, whose reads must come before our writes.
        std::atomic_thread_fence(std::memory_order_acquire);
        return *slot;
    }

    template <bool Writable>
    class Iter {
        using Base = std::conditional_t<Writable, typename Slots::iterator, typename Slots::const_iterator>;

    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Writable, T&, const T&>;
        using pointer = std::conditional_t<Writable, T*, const T*>;

        Iter() = default;
        explicit Iter(Base base) : m_base(base) {}
        operator Iter<false>() const requires Writable { return Iter<false>(m_base); }

        reference operator*() const
        {
            if constexpr (Writable)
                return own(*m_base);
            else
                return **m_base;
        }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }

        Iter& operator++()
        {
            ++m_base;
            return *this;
        }
        Iter operator++(int)
        {
            Iter old = *this;
            ++m_base;
            return old;
        }
        Iter& operator--()
        {
            --m_base;
            return *this;
        }
        Iter operator--(int)
        {
            Iter old = *this;
            --m_base;
            return old;
        }
        Iter& operator+=(difference_type n)
        {
            m_base += n;
            return *this;
        }
        Iter& operator-=(difference_type n)
        {
            m_base -= n;
            return *this;
        }
        friend Iter operator+(Iter it, difference_type n) { return it += n; }
        friend Iter operator+(difference_type n, Iter it) { return it += n; }
        friend Iter operator-(Iter it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iter& a, const Iter& b) { return a.m_base - b.m_base; }
        friend bool operator==(const Iter& a, const Iter& b) { return a.m_base == b.m_base; }
        friend auto operator<=>(const Iter& a, const Iter& b) { return a.m_base <=> b.m_base; }

    private:
        friend class SharedRecordList;
        Base m_base{};
    };

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = Iter<true>;
    using const_iterator = Iter<false>;

    SharedRecordList() = default;
    SharedRecordList(std::initializer_list<T> items) : SharedRecordList(items.begin(), items.end()) {}
    SharedRecordList(const std::vector<T>& items) : SharedRecordList(items.begin(), items.end()) {}
    SharedRecordList(std::vector<T>&& items)
    {
        m_slots.reserve(items.size());
        for (T& item : items) m_slots.push_back(std::make_shared<T>(std::move(item)));
    }
    template <std::input_iterator It>
    SharedRecordList(It first, It last)
    {
        for (; first != last; ++first) m_slots.push_back(std::make_shared<T>(*first));
    }

    size_type size() const { return m_slots.size(); }
    bool empty() const { return m_slots.empty(); }
    void reserve(size_type count) { m_slots.reserve(count); }
    void clear() { m_slots.clear(); }

    const T& operator[](size_type i) const { return *m_slots[i]; }
    T& operator[](size_type i) { return own(m_slots[i]); }
    const T& at(size_type i) const { return *m_slots.at(i); }
    T& at(size_type i) { return own(m_slots.at(i)); }
    const T& front() const { return *m_slots.front(); }
    T& front() { return own(m_slots.front()); }
    const T& back() const { return *m_slots.back(); }
    T& back() { return own(m_slots.back()); }

    const_iterator begin() const { return const_iterator(m_slots.cbegin()); }
    const_iterator end() const { return const_iterator(m_slots.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    iterator begin() { return iterator(m_slots.begin()); }
    iterator end() { return iterator(m_slots.end()); }

    void push_back(const T& item) { m_slots.push_back(std::make_shared<T>(item)); }
    void push_back(T&& item) { m_slots.push_back(std::make_shared<T>(std::move(item))); }
    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        return *m_slots.emplace_back(std::make_shared<T>(std::forward<Args>(args)...));
    }
    void pop_back() { m_slots.pop_back(); }
    iterator erase(const_iterator position) { return iterator(m_slots.erase(position.m_base)); }
    iterator erase(const_iterator first, const_iterator last)
    {
        return iterator(m_slots.erase(first.m_base, last.m_base));
    }

    // Whether element i of this list and element j of other are one shared record.
    bool sharesRecord(size_type i, const SharedRecordList& other, size_type j) const
    {
        return m_slots[i] == other.m_slots[j];
    }
    // Element i as a read-only record that stays as it is whatever the list does later.
    std::shared_ptr<const T> record(size_type i) const { return m_slots[i]; }
    // Appends element i of other, sharing its record.
    void pushShared(const SharedRecordList& other, size_type i) { m_slots.push_back(other.m_slots[i]); }

    // Element by element; a shared record equals itself without a look inside.
    friend bool operator==(const SharedRecordList& a, const SharedRecordList& b)
    {
        return std::equal(a.m_slots.begin(), a.m_slots.end(), b.m_slots.begin(), b.m_slots.end(),
                          [](const Slot& x, const Slot& y) { return x == y || *x == *y; });
    }

private:
    Slots m_slots;
};

} // namespace nivora
