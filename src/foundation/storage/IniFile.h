#pragma once
// The settings store of a portable copy (or of the command line's ini
// switches): a text file of the program's own format.
//
//   [<RootPath><key path>]
//   name=value
//
// Lines end in CR LF; names and values are kept exactly (no trimming, no
// quoting, no escapes). Booleans are "0"/"1" (only "1" reads as true),
// integers signed decimal.
//
// Read mode loads the whole file once when the store is made and never
// writes it back. Write mode starts empty, collects lines, and writes the
// file with `UpdateFile` - through a temporary file in the same folder
// renamed over the old one, so a failed save leaves the old file as it was.
// The destructor saves a write-mode store that was not saved yet, but cannot
// report a failure: callers that care call `UpdateFile` themselves.
//
// Reads of numbers: an absent or unreadable value gives the default as it
// is (even outside the range); any other value is clamped to the range.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/storage/SettingsStorage.h"

// One section of an ini file in read mode.
class TIniFileGroup {
public:
    // Value names in file order paired with the index of their value in
    // `Values`; sorted (without regard to case) after loading.
    std::vector<std::pair<std::string, int32_t>> Names;
    // The values in file order.
    std::vector<std::string> Values;

    // The value of `name`, or nullptr. With a name present more than once,
    // the first in file order wins.
    const std::string* Find(const std::string& name) const;
};

class TIniFile : public TSettingsStorage {
public:
    // Replaces how the file's bytes reach the disk (tests make a write fail
    // half-way); returns false when the file could not be written whole.
    using TWriter = std::function<bool(const std::string& fileName, const std::string& bytes)>;

    TIniFile(const std::string& fileName, bool writeMode);
    ~TIniFile() override;

    bool KeyExists(const std::string& name) override;
    void OpenKey(const std::string& name) override;
    bool ReadBool(const std::string& name, bool defaultValue) override;
    int32_t ReadInteger(const std::string& name, int32_t minValue, int32_t maxValue,
                        int32_t defaultValue) override;
    std::string ReadString(const std::string& name, const std::string& defaultValue) override;
    void WriteBool(const std::string& name, bool value) override;
    void WriteInteger(const std::string& name, int32_t value) override;
    void WriteString(const std::string& name, const std::string& value) override;

    // Write mode: writes the collected lines to `FileName` now. Returns false
    // when the file could not be written; the old file then stays untouched.
    // No message is shown: the caller reports with `LastError`.
    bool UpdateFile();
    const std::string& LastError() const { return LastError_; }
    void SetWriter(TWriter writer) { Writer_ = std::move(writer); }

    // Read mode: replaces what the store holds by the settings in `bytes`
    // (the file's text); the one entry of the reader, shared with the fuzz
    // target.
    void LoadText(const std::string& bytes);

    // The bytes write mode would save (for tests and the options editor).
    std::string Text() const;

    std::string FileName;
    // Write mode: the output lines. Read mode: the sorted section names.
    std::vector<std::string> Lines;
    bool WriteMode;
    TIniFileGroup* CurrentGroup = nullptr;

private:
    void Parse(const std::string& bytes);
    // Read mode: each section's group, in the order of `Lines`.
    std::vector<std::unique_ptr<TIniFileGroup>> Groups_;
    TWriter Writer_;
    std::string LastError_;
    bool Saved_ = false;
    bool Changed_ = false;
};
