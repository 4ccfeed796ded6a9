// A hash table from 64-bit keys to small values, stored flat (open addressing with linear
// probing) so that a lookup touches one or two cache lines; for the lookup indexes of large
// format lists and palettes. Keys are expected to be well mixed or small integers.
#ifndef SSMODEL_FORMAT_FLATHASH_H
#define SSMODEL_FORMAT_FLATHASH_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ssmodel_detail {

template <class Value>
class FlatHash {
public:
    // The value stored under key, or null.
    Value* Find(std::uint64_t key) {
        if (m_count == 0) return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (!slot.used) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }
    const Value* Find(std::uint64_t key) const { return const_cast<FlatHash*>(this)->Find(key); }

    // The value under key, inserted as `initial` when absent; the flag tells whether it was.
    std::pair<Value*, bool> Insert(std::uint64_t key, Value initial) {
        if ((m_count + 1) * 4 > m_slots.size() * 3) Grow();
        for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (!slot.used) {
                slot.used = true;
                slot.key = key;
                slot.value = std::move(initial);
                ++m_count;
                return std::make_pair(&slot.value, true);
            }
            if (slot.key == key) return std::make_pair(&slot.value, false);
        }
    }

    // Removes key when present (backward-shift deletion keeps every probe run unbroken).
    void Erase(std::uint64_t key) {
        if (m_count == 0) return;
        std::size_t i = Home(key);
        for (;; i = (i + 1) & m_mask) {
            if (!m_slots[i].used) return;
            if (m_slots[i].key == key) break;
        }
        for (std::size_t j = (i + 1) & m_mask;; j = (j + 1) & m_mask) {
            if (!m_slots[j].used) break;
            const std::size_t home = Home(m_slots[j].key);
            // Move slot j back into the hole at i when its home does not lie in (i, j].
            if (((j - home) & m_mask) >= ((j - i) & m_mask)) {
                m_slots[i] = std::move(m_slots[j]);
                i = j;
            }
        }
        m_slots[i] = Slot();
        --m_count;
    }

    void Clear() {
        m_slots.clear();
        m_mask = 0;
        m_count = 0;
    }

    std::size_t Size() const { return m_count; }

private:
    struct Slot {
        std::uint64_t key = 0;
        bool used = false;
        Value value = Value();
    };

    std::size_t Home(std::uint64_t key) const {
        // A multiplicative mix, so that small consecutive keys spread over the table.
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & m_mask;
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        const std::size_t capacity = old.empty() ? 16 : old.size() * 2;
        m_slots.resize(capacity);
        m_mask = capacity - 1;
        m_count = 0;
        for (Slot& slot : old) {
            if (slot.used) Insert(slot.key, std::move(slot.value));
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};

}  // namespace ssmodel_detail

#endif  // SSMODEL_FORMAT_FLATHASH_H
