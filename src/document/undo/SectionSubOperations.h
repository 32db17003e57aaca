#pragma once
// Steps that change sections: page parameters, section formats, note
// options and note reference formats, page numbering, header/footer slots,
// break kinds, and the whole formatting of a section copied from or
// exchanged with another. The sections a step covers are taken when it is
// built; undo keeps them alive (a removed section waits in its text step).
#include <cstdint>
#include <vector>

#include "foundation/styles/Formats.h"
#include "document/model/Section.h"
#include "document/undo/SubOperation.h"

class TField;

// Everything of a section's formatting that moves as a whole.
struct TSectionFormatting {
    TSectFormat Format{};
    TPageParams PageParams{};
    TField* HeaderFooter[6] = {};
    uint8_t PageNumberFormat = 0;
    int32_t PageNumberStart = 0;
    TNoteOptions FootnoteOptions{};
    TNoteOptions EndnoteOptions{};
};
void GetSectionFormatting(const TSection& section, TSectionFormatting& formatting);
void SetSectionFormatting(TSection& section, const TSectionFormatting& formatting);

enum TPageParamsMode : uint8_t {
    ppLeftMargin = 0, ppRightMargin, ppTopMargin, ppBottomMargin, ppHeaderDistance, ppFooterDistance,
    ppOrientation = 6, ppAll = 7,
};

class TChangePageParamsOperation : public TSubOperation {
public:
    // params: one per section of the range, the new values.
    TChangePageParamsOperation(TDoc& doc, const TFragment& range, uint8_t mode, std::vector<TPageParams> params);
    std::vector<TPageParams> Params;
    TFragment Range;
    uint8_t Mode;
    std::vector<TSection*> Sections;
    void Undo() override;
};

class TFormatSectOperation : public TSubOperation {
public:
    TFormatSectOperation(TDoc& doc, const TFragment& range, std::vector<TSectFormat> formats);
    std::vector<TSectFormat> Formats;
    TFragment Range;
    std::vector<TSection*> Sections;
    void Undo() override;
};

class TExchangeSectFormattingOperation : public TSubOperation {
public:
    TExchangeSectFormattingOperation(TDoc& doc, TSection& a, TSection& b) : TSubOperation(doc), A(&a), B(&b) {}
    TSection* A;
    TSection* B;
    void Undo() override;
};

class TFormatNotesOperation : public TSubOperation {
public:
    TFormatNotesOperation(TDoc& doc, const TFragment& range, std::vector<TNoteOptions> footnotes,
                          std::vector<TNoteOptions> endnotes, const TCharFormat& footnoteRef,
                          const TCharFormat& endnoteRef);
    std::vector<TNoteOptions> FootnoteOptions;
    std::vector<TNoteOptions> EndnoteOptions;
    TCharFormat FootnoteRefFormat;
    TCharFormat EndnoteRefFormat;
    TFragment Range;
    std::vector<TSection*> Sections;
    void Undo() override;
};

// Copies the source section's formatting into the target.
class TAssignSectOperation : public TSubOperation {
public:
    TAssignSectOperation(TDoc& doc, TSection& target, TSection& source)
        : TSubOperation(doc), Target(&target), Source(&source) {}
    TSectionFormatting Saved;
    TSection* Target;
    TSection* Source;
    void Undo() override;
    void Redo() override;

private:
    void Mark();
};

class TChangeSectHeadersOperation : public TSubOperation {
public:
    TChangeSectHeadersOperation(TDoc& doc, TSection& section, TField* const (&slots)[6]);
    TSection* Section;
    TField* Slots[6];
    void Undo() override;
};

struct TPageNumbering {
    uint8_t Format = 0;
    int32_t Start = 0;
};

class TFormatPageNumberOperation : public TSubOperation {
public:
    TFormatPageNumberOperation(TDoc& doc, const TFragment& range, std::vector<TPageNumbering> numbering);
    std::vector<TPageNumbering> Numbering;
    TFragment Range;
    std::vector<TSection*> Sections;
    void Undo() override;
};

class TChangeSectBreakOperation : public TSubOperation {
public:
    TChangeSectBreakOperation(TDoc& doc, int32_t kind, int32_t par)
        : TSubOperation(doc), Par(par), Kind(uint8_t(kind)) {}
    int32_t Par;
    uint8_t Kind;
    void Undo() override;
};
