/*
 * Turns plain fields describing dimensions, attributes and variables into the bytes of a classic
 * netCDF file. The header holds the offset of each variable's data while its own length decides
 * those offsets, so Bytes() builds it twice. The fields are written as given, and dimension ids
 * must be valid indexes into the dimension list.
 */
#pragma once
// Classic-format files written byte by byte, for headers that ncgen does not write: names that are not NFC,
// names repeated, the streaming record count. The variables' data follow the header in the variables' order,
// zero-filled, the records after them.

#include <netcdf.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ClassicAttribute {
    std::string name;
    nc_type type = NC_CHAR;
    // Number of values, not of bytes: three NC_INT values have length 3 and 12 bytes in values.
    std::uint64_t length = 0;
    std::string values;  // big-endian, unpadded

    static ClassicAttribute Text(std::string name, std::string text) {
        // Read before text is moved from.
        const std::uint64_t length = text.size();
        return {std::move(name), NC_CHAR, length, std::move(text)};
    }
    static ClassicAttribute Ints(std::string name, const std::vector<std::int32_t>& numbers) {
        std::string bytes;
        for (std::int32_t n : numbers) {
            // Highest byte first: 258 becomes 00 00 01 02.
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes += static_cast<char>((static_cast<std::uint32_t>(n) >> shift) & 0xFF);
        }
        return {std::move(name), NC_INT, numbers.size(), bytes};
    }
};

struct ClassicVariable {
    std::string name;
    std::vector<std::uint32_t> dimensionIds;
    nc_type type = NC_INT;
    std::vector<ClassicAttribute> attributes;
};

class ClassicFileBytes {
  public:
    int version = 1;
    std::uint64_t recordCount = 0;
    std::vector<std::pair<std::string, std::uint64_t>> dimensions;  // length 0: the unlimited one
    std::vector<ClassicAttribute> attributes;
    std::vector<ClassicVariable> variables;

    std::string Bytes() const {
        std::vector<std::uint64_t> sizes;
        for (const auto& v : variables) sizes.push_back(DataBytes(v));
        // Offsets have a fixed width, so a header with zeros in their place already has its final
        // size.
        std::string header = Header(std::vector<std::uint64_t>(variables.size(), 0));
        std::vector<std::uint64_t> begins;
        std::uint64_t at = header.size();
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (!IsRecord(variables[i]))
                begins.push_back(at), at += sizes[i];
            else
                begins.push_back(0);
        }
        std::uint64_t recordBytes = 0;
        for (std::size_t i = 0; i < variables.size(); ++i) {
            // A record holds one slab of each record variable in turn. With at = 200 and slabs of
            // 4 and 8 bytes, the offsets are 200 and 204 and a record takes 12 bytes.
            if (IsRecord(variables[i])) begins[i] = at + recordBytes, recordBytes += sizes[i];
        }
        header = Header(begins);
        // The streaming mark is not a number of records, so no record data is written for it.
        const std::uint64_t records = recordCount == Streaming() ? 0 : recordCount;
        return header + std::string(at - header.size() + records * recordBytes, '\0');
    }
    // The record count of a file written while its records were streamed.
    std::uint64_t Streaming() const { return version == 5 ? ~std::uint64_t{0} : 0xFFFFFFFFu; }

  private:
    bool IsRecord(const ClassicVariable& v) const {
        return !v.dimensionIds.empty() && dimensions[v.dimensionIds[0]].second == 0;
    }
    std::uint64_t DataBytes(const ClassicVariable& v) const {
        std::uint64_t bytes = static_cast<std::uint64_t>(nctypelen(v.type));
        // The record dimension has length 0 and would make the product 0, so it is skipped and the
        // size is that of one record.
        for (std::size_t d = IsRecord(v) ? 1 : 0; d < v.dimensionIds.size(); ++d)
            bytes *= dimensions[v.dimensionIds[d]].second;
        // Rounds up to a multiple of four: 6 becomes 8.
        return (bytes + 3) / 4 * 4;
    }
    static void Word(std::string& out, std::uint64_t value, int bytes) {
        for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xFF);
    }
    void Count(std::string& out, std::uint64_t value) const { Word(out, value, version == 5 ? 8 : 4); }
    // Works on the length of the whole buffer, which suits names and values because every field
    // before them ends on a multiple of four: a 5-byte name gets 3 zeros, an 8-byte one none.
    static void Pad(std::string& out) { out.append((4 - out.size() % 4) % 4, '\0'); }
    void Name(std::string& out, const std::string& name) const {
        Count(out, name.size());
        out += name;
        Pad(out);
    }
    void Attributes(std::string& out, const std::vector<ClassicAttribute>& list) const {
        // An empty list is written as a zero tag and a zero count.
        Word(out, list.empty() ? 0 : 0x0C, 4);
        Count(out, list.size());
        for (const ClassicAttribute& a : list) {
            Name(out, a.name);
            Word(out, static_cast<std::uint64_t>(a.type), 4);
            Count(out, a.length);
            out += a.values;
            Pad(out);
        }
    }
    std::string Header(const std::vector<std::uint64_t>& begins) const {
        std::string out = "CDF";
        out += static_cast<char>(version);
        Count(out, recordCount);
        Word(out, dimensions.empty() ? 0 : 0x0A, 4);
        Count(out, dimensions.size());
        for (const auto& [name, length] : dimensions) Name(out, name), Count(out, length);
        Attributes(out, attributes);
        Word(out, variables.empty() ? 0 : 0x0B, 4);
        Count(out, variables.size());
        for (std::size_t i = 0; i < variables.size(); ++i) {
            const ClassicVariable& v = variables[i];
            Name(out, v.name);
            Count(out, v.dimensionIds.size());
            for (std::uint32_t id : v.dimensionIds) Count(out, id);
            Attributes(out, v.attributes);
            Word(out, static_cast<std::uint64_t>(v.type), 4);
            Count(out, DataBytes(v));
            // Version 1 has room for 32-bit offsets only.
            Word(out, begins[i], version == 1 ? 4 : 8);
        }
        return out;
    }
};
