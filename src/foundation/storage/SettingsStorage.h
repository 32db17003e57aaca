#pragma once
// The one road for every persistent setting. The base class is the null
// store: it remembers nothing, every read gives its default and every write
// is dropped. The registry store (RegistryEx.h) and the ini store
// (IniFile.h) derive from it and override the eight primitive operations;
// long strings and binary blobs are built on those eight and so work through
// any store.
//
// Model: a tree of keys below `RootPath`; one key is current at a time and
// reads and writes address values of the current key by name. Key paths use
// "\" between levels ("Internal\TOC"); a key's full path is `RootPath`
// followed by the name given to `OpenKey`.
//
// Strings (names and values) are UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TSettingsStorage {
public:
    TSettingsStorage() = default;
    virtual ~TSettingsStorage() = default;
    TSettingsStorage(const TSettingsStorage&) = delete;
    TSettingsStorage& operator=(const TSettingsStorage&) = delete;

    // Prefix of every key path; the options holder sets it each time it
    // hands the store out, parts with keys of their own lengthen it while
    // they work.
    std::string RootPath;

    // The eight primitives, in this order.
    virtual bool KeyExists(const std::string& name);
    virtual void OpenKey(const std::string& name);
    virtual bool ReadBool(const std::string& name, bool defaultValue);
    // The one read with a range; each store decides how absent and
    // out-of-range values come back (see the derived classes).
    virtual int32_t ReadInteger(const std::string& name, int32_t minValue, int32_t maxValue,
                                int32_t defaultValue);
    virtual std::string ReadString(const std::string& name, const std::string& defaultValue);
    virtual void WriteBool(const std::string& name, bool value);
    virtual void WriteInteger(const std::string& name, int32_t value);
    virtual void WriteString(const std::string& name, const std::string& value);

    // Long texts live in a key of their own named `name`: "Count" and the
    // chunks "0", "1", ... That key stays current afterwards, so callers
    // reopen their own key before reading or writing further values.
    // A missing key (no "Count") gives `defaultValue`; a missing chunk reads
    // as empty.
    std::string ReadLongString(const std::string& name, const std::string& defaultValue);
    // Chunks hold 512 characters (bytes) and grow until no chunk boundary
    // has a character of code 32 or less on either side: stores that trim
    // values would otherwise lose those characters at the seams.
    void WriteLongString(const std::string& name, const std::string& text);

    // Bytes as lower-case hexadecimal text in a long string.
    void WriteBinary(const std::string& name, const void* data, std::size_t length);
    // Decodes pairs of hexadecimal digits of either case and stops before the
    // first pair whose first character is not one; an absent or empty value
    // gives an empty block.
    std::vector<uint8_t> ReadBinary(const std::string& name);

    // Splits a long text into its stored chunks (exposed for the tests and
    // for stores that need to know the cut).
    static std::vector<std::string> SplitLongString(const std::string& text);
};
