#pragma once

// Records read and written member by member from one table of their members, listed in the
// order the reader checks them.
//
// Writing gives the members sorted by their names' bytes, as the stored files have them, and an
// absent optional not at all; when a member cannot be written, the fault reported is that of
// the first such member in table order. Reading takes the members in any order: of two with one
// name the last counts, unknown ones are passed over (still checked to be JSON), a null optional
// is absent, and the fault reported is the first in table order: a member that could not be
// read, or a required one missing or null.
//
//   constexpr MemberTable boardMembers { std::array {
//       member<&Board::id>("id"), member<&Board::name>("name") } };

#include "appstate/JsonConventions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace jsoncodec {

template <typename Pointer> struct MemberTraits;
template <typename Record, typename Value> struct MemberTraits<Value Record::*> {
    using RecordType = Record;
    using ValueType = Value;
};

template <typename Value> struct OptionalTraits {
    static constexpr bool isOptional = false;
    using Inner = Value;
};
template <typename Value> struct OptionalTraits<std::optional<Value>> {
    static constexpr bool isOptional = true;
    using Inner = Value;
};

template <typename Record> struct Member {
    std::string_view key;
    bool required;
    void (*read)(JsonReader& in, Record& record);
    // Writes the name and the value, or nothing for an absent optional.
    void (*write)(JsonWriter& out, const Record& record, std::string_view key);
};

template <auto Field>
void readMember(JsonReader& in, typename MemberTraits<decltype(Field)>::RecordType& record)
{
    using Value = typename MemberTraits<decltype(Field)>::ValueType;
    using Traits = OptionalTraits<Value>;
    if constexpr (Traits::isOptional) {
        if (in.readNull())
            (record.*Field).reset();
        else
            record.*Field = readValue<typename Traits::Inner>(in);
    } else {
        record.*Field = readValue<Value>(in);
    }
}

template <auto Field>
void writeMember(JsonWriter& out, const typename MemberTraits<decltype(Field)>::RecordType& record,
    std::string_view key)
{
    using Value = typename MemberTraits<decltype(Field)>::ValueType;
    const Value& value = record.*Field;
    if constexpr (OptionalTraits<Value>::isOptional) {
        if (!value)
            return;
    }
    out.key(key);
    try {
        if constexpr (OptionalTraits<Value>::isOptional)
            writeValue(out, *value);
        else
            writeValue(out, value);
    } catch (JsonCodecError& error) {
        error.prependKey(std::string(key));
        throw;
    }
}

// A member of the record; required unless it is a std::optional.
template <auto Field>
constexpr Member<typename MemberTraits<decltype(Field)>::RecordType> member(std::string_view key)
{
    using Value = typename MemberTraits<decltype(Field)>::ValueType;
    return { key, !OptionalTraits<Value>::isOptional, &readMember<Field>, &writeMember<Field> };
}

template <typename Record, std::size_t N> class MemberTable {
public:
    constexpr explicit MemberTable(std::array<Member<Record>, N> members)
        : members_(members)
    {
        for (std::size_t i = 0; i < N; ++i)
            sorted_[i] = i;
        std::sort(sorted_.begin(), sorted_.end(),
            [&](std::size_t a, std::size_t b) { return members_[a].key < members_[b].key; });
    }

    void write(JsonWriter& out, const Record& record) const
    {
        out.beginObject();
        try {
            for (const std::size_t index : sorted_)
                members_[index].write(out, record, members_[index].key);
        } catch (const JsonCodecError&) {
            // Rare: find the first member in table order that cannot be written.
            for (const Member<Record>& m : members_) {
                JsonWriter scratch;
                m.write(scratch, record, m.key);
            }
            throw;
        }
        out.endObject();
    }

    void read(JsonReader& in, Record& record) const
    {
        enum class Seen : unsigned char { no, null, value, failed };
        std::array<Seen, N> seen {};
        std::vector<std::pair<std::size_t, JsonCodecError>> faults;
        in.beginObject("an object");
        bool first = true;
        std::string_view key;
        std::size_t hint = 0;
        while (in.nextMember(first, key)) {
            const std::size_t index = find(key, hint);
            if (index == N) {
                in.skipValue();
                continue;
            }
            hint = index + 1;
            const Member<Record>& m = members_[index];
            if (m.required && in.readNull()) {
                seen[index] = Seen::null;
                continue;
            }
            const JsonReader::Mark start = in.mark();
            try {
                m.read(in, record);
                seen[index] = Seen::value;
            } catch (JsonCodecError& error) {
                error.prependKey(std::string(m.key));
                seen[index] = Seen::failed;
                std::erase_if(faults, [&](const auto& fault) { return fault.first == index; });
                faults.emplace_back(index, std::move(error));
                in.rewind(start);
                in.skipValue();
            }
        }
        for (std::size_t i = 0; i < N; ++i) {
            if (seen[i] == Seen::failed) {
                for (auto& fault : faults) {
                    if (fault.first == i)
                        throw std::move(fault.second);
                }
            }
            if (members_[i].required && seen[i] != Seen::value) {
                JsonCodecError error(
                    false, JsonErrorCode::keyNotFound, "required member is missing");
                error.prependKey(std::string(members_[i].key));
                throw error;
            }
        }
    }

private:
    // The member named `key`, looked for from `hint` on (members mostly come in one order).
    std::size_t find(std::string_view key, std::size_t hint) const
    {
        for (std::size_t n = 0; n < N; ++n) {
            const std::size_t i = (hint + n) % N;
            if (members_[i].key.size() == key.size()
                && std::memcmp(members_[i].key.data(), key.data(), key.size()) == 0)
                return i;
        }
        return N;
    }

    std::array<Member<Record>, N> members_;
    std::array<std::size_t, N> sorted_ {};
};

} // namespace jsoncodec
