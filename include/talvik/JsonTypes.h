#ifndef TALVIK_JSON_TYPES_H
#define TALVIK_JSON_TYPES_H

// The two JSON value types of the profile generator and the helpers that every
// to_json/from_json hook shares.
//
// Texts are parsed into SortedJson (the library default: object keys in byte
// order) and converted into OrderedJson before a hook reads them; hooks build
// OrderedJson values, whose objects keep their keys in first-insertion order,
// so that printed blueprints and profiles list keys in the order the writing
// hook gives.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane {
namespace Talvik {
namespace Native {

// Orders keys by the stamp they received when first added to the key table
// it points at. A key without a stamp orders after every stamped key, so a
// lookup of an unknown key never finds anything.
template <class Key>
class fifo_map_compare
{
public:
    using key_table = std::unordered_map<Key, std::uint64_t>;

    explicit fifo_map_compare(key_table* keys, std::uint64_t firstStamp = 1)
        : m_nextStamp(firstStamp), m_keys(keys)
    {
    }

    bool operator()(const Key& lhs, const Key& rhs) const
    {
        const auto l = m_keys->find(lhs);
        if (l == m_keys->end())
            return false;
        const auto r = m_keys->find(rhs);
        if (r == m_keys->end())
            return true;
        return l->second < r->second;
    }

    // A key already in the table keeps its stamp; the stamp counter moves on
    // regardless, so stamps are never reused.
    void add_key(const Key& key)
    {
        m_keys->emplace(key, m_nextStamp);
        ++m_nextStamp;
    }

    std::uint64_t next_stamp() const { return m_nextStamp; }

private:
    std::uint64_t m_nextStamp;
    key_table* m_keys;
};

// Associative container iterating in order of first insertion. Used as the
// object container of OrderedJson; the JSON library calls it, our own code
// goes through the library.
template <class Key, class T, class Compare = fifo_map_compare<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class fifo_map
{
    using tree_type = std::map<Key, T, Compare, Allocator>;

public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<const Key, T>;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using key_compare = Compare;
    using allocator_type = Allocator;
    using reference = value_type&;
    using const_reference = const value_type&;
    using pointer = typename std::allocator_traits<Allocator>::pointer;
    using const_pointer = typename std::allocator_traits<Allocator>::const_pointer;
    using iterator = typename tree_type::iterator;
    using const_iterator = typename tree_type::const_iterator;
    using reverse_iterator = typename tree_type::reverse_iterator;
    using const_reverse_iterator = typename tree_type::const_reverse_iterator;

    fifo_map() : m_keys(), m_compare(&m_keys), m_map(m_compare) {}

    template <class InputIt>
    fifo_map(InputIt first, InputIt last) : fifo_map()
    {
        for (; first != last; ++first)
            insert(*first);
    }

    // The comparator must refer to this map's own key table, so a copy gets
    // a fresh comparator carrying over the source's stamps and counter.
    fifo_map(const fifo_map& other)
        : m_keys(other.m_keys), m_compare(&m_keys, other.m_compare.next_stamp()), m_map(m_compare)
    {
        for (const auto& element : other.m_map)
            m_map.insert(m_map.end(), element);
    }

    // Moving the tree would leave its comparator pointing at the source's
    // table; a move is therefore a copy.
    fifo_map(fifo_map&& other) : fifo_map(static_cast<const fifo_map&>(other)) {}

    fifo_map& operator=(const fifo_map& other)
    {
        if (this != &other)
        {
            m_map.clear();
            m_keys = other.m_keys;
            m_compare = Compare(&m_keys, other.m_compare.next_stamp());
            for (const auto& element : other.m_map)
                m_map.insert(m_map.end(), element);
        }
        return *this;
    }

    fifo_map& operator=(fifo_map&& other) { return *this = static_cast<const fifo_map&>(other); }

    ~fifo_map() = default;

    size_type size() const noexcept { return m_map.size(); }
    bool empty() const noexcept { return m_map.empty(); }
    size_type max_size() const noexcept { return m_map.max_size(); }
    key_compare key_comp() const { return m_compare; }

    iterator begin() noexcept { return m_map.begin(); }
    iterator end() noexcept { return m_map.end(); }
    const_iterator begin() const noexcept { return m_map.begin(); }
    const_iterator end() const noexcept { return m_map.end(); }
    const_iterator cbegin() const noexcept { return m_map.cbegin(); }
    const_iterator cend() const noexcept { return m_map.cend(); }
    reverse_iterator rbegin() noexcept { return m_map.rbegin(); }
    reverse_iterator rend() noexcept { return m_map.rend(); }
    const_reverse_iterator rbegin() const noexcept { return m_map.rbegin(); }
    const_reverse_iterator rend() const noexcept { return m_map.rend(); }

    // Empties the key table too; the stamp counter keeps counting.
    void clear() noexcept
    {
        m_map.clear();
        m_keys.clear();
    }

    size_type count(const Key& key) const { return m_map.count(key); }
    iterator find(const Key& key) { return m_map.find(key); }
    const_iterator find(const Key& key) const { return m_map.find(key); }

    T& at(const Key& key) { return m_map.at(key); }
    const T& at(const Key& key) const { return m_map.at(key); }

    T& operator[](const Key& key)
    {
        const auto it = m_map.find(key);
        if (it != m_map.end())
            return it->second;
        return emplace(key, T()).first->second;
    }

    template <class P>
    std::pair<iterator, bool> insert(P&& pair)
    {
        m_compare.add_key(pair.first);
        return m_map.emplace(std::forward<P>(pair));
    }

    std::pair<iterator, bool> insert(const value_type& pair)
    {
        m_compare.add_key(pair.first);
        return m_map.insert(pair);
    }

    template <class InputIt>
    void insert(InputIt first, InputIt last)
    {
        for (; first != last; ++first)
            insert(*first);
    }

    template <class K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& value)
    {
        value_type pair(std::forward<K>(key), std::forward<V>(value));
        m_compare.add_key(pair.first);
        return m_map.emplace(std::move(pair));
    }

    // The stamp of an erased key stays in the key table: stamps are never
    // reassigned, and a re-added key returns to its first place.
    iterator erase(const_iterator pos) { return m_map.erase(pos); }
    iterator erase(iterator pos) { return m_map.erase(pos); }
    iterator erase(const_iterator first, const_iterator last) { return m_map.erase(first, last); }
    size_type erase(const Key& key) { return m_map.erase(key); }

    // Order-sensitive: two objects with the same members in another order
    // differ.
    friend bool operator==(const fifo_map& lhs, const fifo_map& rhs)
    {
        return lhs.size() == rhs.size() && std::equal(lhs.begin(), lhs.end(), rhs.begin());
    }
    friend bool operator!=(const fifo_map& lhs, const fifo_map& rhs) { return !(lhs == rhs); }
    friend bool operator<(const fifo_map& lhs, const fifo_map& rhs)
    {
        return std::lexicographical_compare(lhs.begin(), lhs.end(), rhs.begin(), rhs.end());
    }

private:
    std::unordered_map<Key, std::uint64_t> m_keys;
    Compare m_compare;
    tree_type m_map;
};

// The JSON library passes its own comparator; it is replaced by the
// first-insertion comparator.
template <class Key, class T, class IgnoredCompare, class Allocator>
using my_workaround_fifo_map = fifo_map<Key, T, fifo_map_compare<Key>, Allocator>;

// Objects keep first-insertion order: what every hook reads and writes.
using OrderedJson = nlohmann::basic_json<my_workaround_fifo_map>;
// The library default: objects in ascending byte order of their keys; what
// every text is parsed into.
using SortedJson = nlohmann::json;

// ---------------------------------------------------------------------------
// Reading and writing helpers shared by every hook.
//
// Reading: a key is converted only when present (count, then at); integer
// fields take unsigned, signed, floating (truncated toward zero) or boolean
// JSON values and are cut to their width, enumerations take numbers only,
// bool fields booleans only; fixed arrays are read element by element over
// their full length, an array of records element by element into fresh
// zero-filled records. The library's exceptions keep their type and id; their
// text ends with the key path of the failing value, from the object being read
// down ("rx.rxChannelCfg[3].profile.rxNcoEnable"), so that a user can find it.
//
// One departure from a plain cast: a floating-point value whose truncation
// does not fit the integer (or enumeration) field would be undefined
// behaviour, so it is rejected with the library's out-of-range error.
// ---------------------------------------------------------------------------

namespace json_detail {

template <class T>
struct is_std_array : std::false_type
{
};
template <class T, std::size_t N>
struct is_std_array<std::array<T, N>> : std::true_type
{
};

// Integer type a floating value must fit for field type T.
template <class T, class = void>
struct integral_target
{
    using type = void;
};
template <class T>
struct integral_target<T, std::enable_if_t<std::is_enum<T>::value>>
{
    using type = std::underlying_type_t<T>;
};
template <class T>
struct integral_target<T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value>>
{
    using type = T;
};

template <class I>
bool truncationFits(double value)
{
    const double t = std::trunc(value); // NaN stays NaN and fails both tests
    const double bound = std::ldexp(1.0, std::numeric_limits<I>::digits);
    if (std::is_signed<I>::value)
        return t >= -bound && t < bound;
    return t >= 0.0 && t < bound;
}

inline std::string keyName(const char* key, std::ptrdiff_t index)
{
    std::string name = key ? key : "";
    if (index >= 0)
        name += "[" + std::to_string(index) + "]";
    return name;
}

// A conversion error carries where it happened at the end of its text, as
// " (at key rx.rxChannelCfg[3].profile.rxNcoEnable)"; every level it passes
// on the way out puts its own key or index in front.
constexpr const char* kKeyPathMarker = " (at key ";

// Throws an error of e's type and id whose key path starts with `component`.
template <class E>
[[noreturn]] void rethrowAt(const E& e, const std::string& component)
{
    std::string detail = e.what();
    const std::size_t head = detail.find("] "); // the library's "[json.exception.type_error.302] "
    if (head != std::string::npos)
        detail.erase(0, head + 2);
    std::string path = component;
    const std::size_t marker = detail.rfind(kKeyPathMarker);
    if (marker != std::string::npos && !detail.empty() && detail.back() == ')')
    {
        const std::size_t from = marker + std::char_traits<char>::length(kKeyPathMarker);
        const std::string inner = detail.substr(from, detail.size() - 1 - from);
        path += (!inner.empty() && inner[0] == '[' ? "" : ".") + inner;
        detail.erase(marker);
    }
    throw E::create(e.id, detail + kKeyPathMarker + path + ")", static_cast<const OrderedJson*>(nullptr));
}

// Runs read; a conversion error out of it gets key[index] (or either alone)
// in front of its key path, keeping the library's exception type and id.
template <class F>
void atKey(const char* key, std::ptrdiff_t index, F&& read)
{
    try
    {
        read();
    }
    catch (const OrderedJson::type_error& e)
    {
        rethrowAt(e, keyName(key, index));
    }
    catch (const OrderedJson::out_of_range& e)
    {
        rethrowAt(e, keyName(key, index));
    }
    catch (const OrderedJson::invalid_iterator& e)
    {
        rethrowAt(e, keyName(key, index));
    }
    catch (const OrderedJson::other_error& e)
    {
        rethrowAt(e, keyName(key, index));
    }
}

} // namespace json_detail

// Out-of-range error id used when a number does not fit the field it is read
// into (the library's number-overflow id).
constexpr int kJsonNumberOverflowId = 406;

// The key path is added by the reading levels the error passes (atKey).
[[noreturn]] inline void throwNumberDoesNotFit(const OrderedJson& value)
{
    throw OrderedJson::out_of_range::create(kJsonNumberOverflowId,
                                            "number " + value.dump() + " does not fit its field", &value);
}

template <class T>
void readValue(const OrderedJson& value, T& field);

// Reads n elements 0..n-1 of `value` into data. With requireArray a value that
// is not an array fails with type error 302 first; without it element access
// fails (type error 304 for a non-array, out-of-range 401 for the first
// missing index). Elements below a failing index are already stored. Record
// elements are read into a fresh value-initialised record that then replaces
// the element whole.
template <class T>
void readArray(const OrderedJson& value, T* data, std::size_t n, bool requireArray = false)
{
    if (requireArray && !value.is_array())
        throw OrderedJson::type_error::create(302, std::string("type must be array, but is ") + value.type_name(),
                                              &value);
    for (std::size_t i = 0; i < n; ++i)
    {
        if (!value.is_array())
            static_cast<void>(value.at(i)); // type error 304, about the key as a whole
        json_detail::atKey(nullptr, static_cast<std::ptrdiff_t>(i), [&] {
            const OrderedJson& element = value.at(i);
            if constexpr (std::is_class<T>::value && !json_detail::is_std_array<T>::value)
            {
                T fresh{};
                readValue(element, fresh);
                data[i] = fresh;
            }
            else
            {
                readValue(element, data[i]);
            }
        });
    }
}

// Converts one JSON value into a field of any supported kind: integer, bool,
// floating point, enumeration, record (its own from_json, in place), fixed
// C array or std::array.
template <class T>
void readValue(const OrderedJson& value, T& field)
{
    if constexpr (std::is_array<T>::value)
    {
        readArray(value, &field[0], std::extent<T>::value);
    }
    else if constexpr (json_detail::is_std_array<T>::value)
    {
        readArray(value, field.data(), field.size());
    }
    else if constexpr (!std::is_void<typename json_detail::integral_target<T>::type>::value)
    {
        using I = typename json_detail::integral_target<T>::type;
        if (value.is_number_float())
        {
            const double d = value.template get<double>();
            if (!json_detail::truncationFits<I>(d))
                throwNumberDoesNotFit(value);
            field = static_cast<T>(static_cast<I>(d));
        }
        else
        {
            value.get_to(field);
        }
    }
    else
    {
        value.get_to(field); // bool, floating point and records through their hooks
    }
}

// Present-key read: converts obj[key] into field when obj is an object holding
// key, otherwise leaves field alone. Returns whether the key was read.
template <class T>
bool readKey(const OrderedJson& obj, const char* key, T& field)
{
    if (!obj.count(key))
        return false;
    json_detail::atKey(key, -1, [&] { readValue(obj.at(key), field); });
    return true;
}

// Present-key read of a fixed-length array stored as pointer and length
// (for example a std::vector or a buffer whose length the caller fixes).
template <class T>
bool readArrayKey(const OrderedJson& obj, const char* key, T* data, std::size_t n, bool requireArray = false)
{
    if (!obj.count(key))
        return false;
    json_detail::atKey(key, -1, [&] { readArray(obj.at(key), data, n, requireArray); });
    return true;
}

template <class T, std::size_t N>
bool readArrayKey(const OrderedJson& obj, const char* key, T (&data)[N], bool requireArray = false)
{
    return readArrayKey(obj, key, &data[0], N, requireArray);
}

template <class T, std::size_t N>
bool readArrayKey(const OrderedJson& obj, const char* key, std::array<T, N>& data, bool requireArray = false)
{
    return readArrayKey(obj, key, data.data(), N, requireArray);
}

// Record-array read: same as readArrayKey; named for the callers that read
// arrays of records, whose elements always start from a fresh record.
template <class T, std::size_t N>
bool readRecordArrayKey(const OrderedJson& obj, const char* key, T (&data)[N])
{
    static_assert(std::is_class<T>::value, "records only");
    return readArrayKey(obj, key, &data[0], N);
}

template <class T>
OrderedJson writeValue(const T& field);

template <class T>
OrderedJson writeArray(const T* data, std::size_t n)
{
    OrderedJson array = OrderedJson::array();
    auto& elements = array.template get_ref<OrderedJson::array_t&>();
    elements.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        elements.push_back(writeValue(data[i]));
    return array;
}

// JSON image of one field: unsigned integers as JSON unsigned numbers, signed
// ones as signed integers, bool as boolean, enumerations as the number of
// their underlying type, records through their own to_json, arrays at full
// length.
template <class T>
OrderedJson writeValue(const T& field)
{
    if constexpr (std::is_array<T>::value)
        return writeArray(&field[0], std::extent<T>::value);
    else if constexpr (json_detail::is_std_array<T>::value)
        return writeArray(field.data(), field.size());
    else if constexpr (std::is_enum<T>::value)
        return OrderedJson(static_cast<std::underlying_type_t<T>>(field));
    else
        return OrderedJson(field);
}

} // namespace Native
} // namespace Talvik
} // namespace Corvane

#endif
