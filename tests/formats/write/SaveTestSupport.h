#pragma once
// Builders for the save tests: paragraphs from byte texts (bytes below 32
// become special-character tags) and a stand-in RTF writer for the slot.
#include <string>
#include <string_view>

#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "formats/write/DocSave.h"
#include "formats/write/WriterOutput.h"

namespace save_test {

inline void AppendText(TPar& par, std::string_view text) {
    for (char c : text) {
        const uint8_t b = uint8_t(c);
        if (b < 32)
            AppendParagraphTag(par.Content, tkSpecialChar, b);
        else
            par.Content.AppendByte(b);
    }
}

inline void AppendUnicode(TPar& par, char16_t c) { AppendParagraphTag(par.Content, tkUnicodeChar, int32_t(c)); }

inline void FinishPar(TPar& par) {
    AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
    BuildPlainText(par.Content, par.Text);
    par.Invalidate();
}

// A main story of one paragraph per text.
inline void FillDoc(TDoc& doc, std::initializer_list<std::string_view> texts) {
    bool first = true;
    for (std::string_view text : texts) {
        TPar& par = first ? *doc.Par(0) : doc.AppendParagraph(stMain);
        first = false;
        par.Content.Clear();
        AppendText(par, text);
        FinishPar(par);
    }
}

inline TFragment WholeMain(const TDoc& doc) {
    TFragment range{};
    const int32_t last = doc.StoryParCount[stMain] - 1;
    MakeFragment(0, 0, last, doc.Par(last)->Text.Size, range);
    return range;
}

// Fills the RTF slot with a writer that emits `body` and restores the slot.
class RtfSlotScope {
public:
    explicit RtfSlotScope(std::string body)
        : previous_(SetDocWriter(wsRtf, [body = std::move(body)](TSaveContext& ctx) -> uint8_t {
              WriteOutputBlock(ctx, body.data(), int32_t(body.size()));
              FlushOutput(ctx);
              return srSaved;
          })) {}
    ~RtfSlotScope() { SetDocWriter(wsRtf, previous_); }
    RtfSlotScope(const RtfSlotScope&) = delete;
    RtfSlotScope& operator=(const RtfSlotScope&) = delete;

private:
    TDocWriter previous_;
};

}  // namespace save_test
