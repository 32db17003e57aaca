#pragma once
// Steps that change formats: paragraph-format words, character attributes
// over a range, list definitions and list-level label formats, embedded
// objects' formats and images, the default language and the hyphenation
// options. All but the character-format step undo by exchange.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/DocObjects.h"
#include "foundation/styles/Formats.h"
#include "document/undo/SubOperation.h"
#include "foundation/storage/Memory.h"

class TAutoList;

// Groups of int32: paragraph index, count n, then n pairs (format word, value).
class TFormatParsOperation : public TSubOperation {
public:
    explicit TFormatParsOperation(TDoc& doc) : TSubOperation(doc) {}
    TMemory Changes;
    // Adds a group; the values are the new ones (Redo puts them in).
    void AddGroup(int32_t par, const std::vector<std::pair<int32_t, int32_t>>& words);
    bool IsEmpty() const { return Changes.Size == 0; }
    void Undo() override;
};

// Applies the set attributes of a format to a range. Redo removes the tags
// of those attributes inside the range (keeping them), puts one tag per
// attribute at the start and restores the format in effect at the end;
// Undo takes exactly those tags out and puts the kept ones back.
class TFormatFontOperation : public TSubOperation {
public:
    TFormatFontOperation(TDoc& doc, int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset,
                         const TCharFormat& format);
    TMemory Removed;  // per paragraph: par, count, then (byte offset, kind, value) triples
    int32_t StartPar, StartOffset, EndPar, EndOffset;
    TCharFormat Format;     // NotSet attributes are left alone
    TCharFormat EndFormat{};
    void Undo() override;
    void Redo() override;

private:
    void Refresh();
    void PutContents(const std::vector<std::string>& contents);
    int32_t startTagPos_ = 0, startTagCount_ = 0, endTagPos_ = 0, endTagCount_ = 0;
    bool applied_ = false;
    // The paragraphs' tagged contents before and after the step. Reading a
    // paragraph tidies its tags and moves bytes, so byte offsets taken when
    // the step was made are not valid when it is undone; whole contents are.
    std::vector<std::string> before_, after_;
};

class TFormatListLevelOperation : public TSubOperation {
public:
    TFormatListLevelOperation(TDoc& doc, TAutoList& list, int32_t level, const TCharFormat& format)
        : TSubOperation(doc), List(&list), Level(level), Format(format) {}
    TAutoList* List;
    int32_t Level;
    TCharFormat Format;
    void Undo() override;
};

class TFormatAutoListOperation : public TSubOperation {
public:
    // other: the definition to exchange with the list's.
    TFormatAutoListOperation(TDoc& doc, TAutoList& list, std::unique_ptr<TAutoList> other);
    ~TFormatAutoListOperation() override;
    TAutoList* List;
    std::unique_ptr<TAutoList> Other;
    void Undo() override;
};

// A list definition the operation added to the document's table: undo takes
// it out again (keeping it for redo), so an undone operation leaves no
// definition behind that nothing names.
class TAddListOperation : public TSubOperation {
public:
    TAddListOperation(TDoc& doc, TAutoList& list);
    ~TAddListOperation() override;
    TAutoList* List;
    void Undo() override;
    void Redo() override;

private:
    std::unique_ptr<TAutoList, void (*)(TAutoList*)> held_;
};

class TFormatObjOperation : public TSubOperation {
public:
    TFormatObjOperation(TDoc& doc, int32_t par, TDocObject& object, const TObjectFormat& format)
        : TSubOperation(doc), Object(&object), Format(format), Par(par) {}
    TDocObject* Object;
    TObjectFormat Format;
    int32_t Par;
    void Undo() override;
};

class TChangeObjImageOperation : public TSubOperation {
public:
    TChangeObjImageOperation(TDoc& doc, int32_t par, std::unique_ptr<TDocObjectImage> image, TDocObject& picture)
        : TSubOperation(doc), Picture(&picture), Image(std::move(image)), Par(par) {}
    TDocObject* Picture;
    std::unique_ptr<TDocObjectImage> Image;
    int32_t Par;
    void Undo() override;
};

// The default language lives with the caller; the step exchanges it.
class TChangeDefLangOperation : public TSubOperation {
public:
    TChangeDefLangOperation(TDoc& doc, int32_t& language, int32_t value)
        : TSubOperation(doc), Language(&language), Value(value) {}
    int32_t* Language;
    int32_t Value;
    void Undo() override;
};

struct THyphenationOptions {
    uint8_t AutoHyphenate = 0;
    uint8_t HyphenateCaps = 1;
    int32_t Zone = 360;
    int32_t ConsecutiveLimit = 0;
};

class TChangeHyphOptionsOperation : public TSubOperation {
public:
    TChangeHyphOptionsOperation(TDoc& doc, const THyphenationOptions& options)
        : TSubOperation(doc), Options(options) {}
    THyphenationOptions Options;
    void Undo() override;
};
