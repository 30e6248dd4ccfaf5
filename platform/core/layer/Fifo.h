// A first-in first-out list that keeps its storage: the message queue and the input queue take
// from its front and, now and then, from its middle, and a steady flow allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

namespace plat {

// Items sit in one vector from m_Head on. Taking the front moves m_Head; the storage is compacted
// only when it is full, so it grows to the largest backlog seen and is reused from then on.
template<typename T>
class Fifo {
public:
    bool Empty() const { return m_Head == m_Items.size(); }
    std::size_t Size() const { return m_Items.size() - m_Head; }

    // The item at a position counted from the front; position < Size().
    const T& At(std::size_t position) const { return m_Items[m_Head + position]; }
    T& At(std::size_t position) { return m_Items[m_Head + position]; }
    const T& Front() const { return m_Items[m_Head]; }

    void Push(const T& item)
    {
        if (m_Head > 0 && m_Items.size() == m_Items.capacity()) {
            m_Items.erase(m_Items.begin(), m_Items.begin() + static_cast<std::ptrdiff_t>(m_Head));
            m_Head = 0;
        }
        m_Items.push_back(item);
    }

    // Removes the item at a position counted from the front; position < Size().
    void RemoveAt(std::size_t position)
    {
        if (position == 0)
            ++m_Head;
        else
            m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(m_Head + position));
        if (m_Head == m_Items.size())
            Clear();
    }

    void PopFront() { RemoveAt(0); }

    // Empties the list and keeps its storage.
    void Clear()
    {
        m_Items.clear();
        m_Head = 0;
    }

private:
    std::vector<T> m_Items;
    std::size_t m_Head = 0;
};

}
