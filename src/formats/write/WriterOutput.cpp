#include "formats/write/WriterOutput.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "document/model/AutoList.h"
#include "document/model/Field.h"
#include "foundation/graphics/FontTableLink.h"
#include "document/model/ParTags.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "foundation/ui/MessageBox.h"
#include "formats/read/Encryption.h"
#include "platform/files/FileIdentity.h"
#include "platform/system/AtomicFile.h"

namespace {

// The shared output buffer: its Size is the capacity the writers fill up to.
TMemory& OutputBuffer() {
    static TMemory buffer;
    return buffer;
}

int32_t gFlushCount = 0;

constexpr uint32_t kAutoColor = 0xFF000000u;
constexpr uint32_t kNotSetColor = 0x80000000u;

void AddColor(TSaveContext& ctx, int32_t value) {
    const uint32_t c = uint32_t(value);
    if (std::find(ctx.UsedColors.begin(), ctx.UsedColors.end(), c) == ctx.UsedColors.end())
        ctx.UsedColors.push_back(c);
}

void MarkFont(TSaveContext& ctx, int32_t font) {
    if (font == NotSet || font < 0 || font > 0xFFFFF) return;  // a damaged index must not grow the table
    if (size_t(font) >= ctx.UsedFonts.size()) ctx.UsedFonts.resize(size_t(font) + 1, 0);
    ctx.UsedFonts[size_t(font)] = 1;
}

TAutoList* ListOfHandle(const TDoc& doc, int32_t handle) {
    if (handle == 0 || handle == NotSet) return nullptr;
    for (const auto& list : doc.Lists)
        if (list && list->Handle == handle) return list.get();
    return nullptr;
}

// The list marks live in the context while the save runs.
std::vector<TAutoList*> MarkedLists;

void MarkList(const TDoc& doc, int32_t handle) {
    TAutoList* list = ListOfHandle(doc, handle);
    if (list && std::find(MarkedLists.begin(), MarkedLists.end(), list) == MarkedLists.end())
        MarkedLists.push_back(list);
}

void ShowWriteError(const TSaveContext& ctx, bool& retry) {
    const std::string& name = ctx.TargetPath.empty() && ctx.Doc ? ctx.Doc->FileName : ctx.TargetPath;
    retry = ShowMessageBox(WriteErrorText(name), mkError, mbRetry | mbCancel) == mrRetry;
}

}  // namespace

// --- Writes ---------------------------------------------------------------------

void PrepareOutputBuffer() {
    TMemory& buffer = OutputBuffer();
    // Shrinking keeps the block, so a grown buffer keeps its memory for the next save.
    buffer.SetSize(OutputBufferMinSize);
}

int32_t TakeFlushCount() {
    int32_t n = gFlushCount;
    gFlushCount = 0;
    return n;
}

void EnsureOutputRoom(TSaveContext& ctx, int32_t count) {
    TMemory& buffer = OutputBuffer();
    if (buffer.Size >= ctx.Pending + count) return;
    FlushOutput(ctx);
    // One block larger than the buffer passes through it whole.
    if (buffer.Size < count) buffer.SetSize(count + (count & 1));
}

void WriteOutputBlock(TSaveContext& ctx, const void* data, int32_t count) {
    if (count <= 0) return;
    if (ctx.ToMemory) {
        ctx.Target->Append(data, count);
        return;
    }
    EnsureOutputRoom(ctx, count);
    std::memcpy(OutputBuffer().Data + ctx.Pending, data, size_t(count));
    ctx.Pending += count;
}

void WriteOutputByte(TSaveContext& ctx, uint8_t b) {
    if (ctx.ToMemory) {
        ctx.Target->AppendByte(b);
        return;
    }
    TMemory& buffer = OutputBuffer();
    if (ctx.Pending + 1 > buffer.Size) EnsureOutputRoom(ctx, 1);
    buffer.Data[ctx.Pending++] = b;
}

void WriteOutputWord(TSaveContext& ctx, uint16_t w) {
    const uint8_t bytes[2] = {uint8_t(w & 0xFF), uint8_t(w >> 8)};
    WriteOutputBlock(ctx, bytes, 2);
}

void FlushOutput(TSaveContext& ctx) {
    if (ctx.ToMemory || ctx.Pending == 0) return;
    uint8_t* data = OutputBuffer().Data;
    if (ctx.Encrypting) {
        // The container's header stays plain; everything after it is one
        // continuous stream that also sums up the trailer's check sum.
        const int32_t skip = ctx.Written == 0 ? std::min<int32_t>(int32_t(kEncryptedHeaderSize), ctx.Pending) : 0;
        EncryptionManager().Encrypt(data + skip, size_t(ctx.Pending - skip));
    }
    ctx.FileImage.append(reinterpret_cast<const char*>(data), size_t(ctx.Pending));
    ctx.Written += ctx.Pending;
    ctx.Pending = 0;
    ++gFlushCount;
}

bool CommitFileImage(TSaveContext& ctx, unsigned newMode) {
    std::string path = ctx.TargetPath;
    // Saving through a link replaces the file it points at, not the link.
    std::error_code ec;
    if (platform::FileIdentityOf(path).IsLink) {
        std::filesystem::path real = std::filesystem::canonical(path, ec);
        if (!ec) path = real.string();
    }
    const platform::TFileIdentity old = platform::FileIdentityOf(path);
    const unsigned mode = old.IsRegular ? (old.Mode & 0777) : newMode;
    for (;;) {
        platform::AtomicWriteResult result = platform::WriteFileAtomically(path, ctx.FileImage, mode);
        if (result.Ok) return true;
        bool retry = false;
        ShowWriteError(ctx, retry);
        if (!retry) return false;
    }
}

// --- Progress -------------------------------------------------------------------

void StartSavingProgress(TSaveContext& ctx) {
    const TSaveServices& s = SaveServices();
    if (!s.ProgressStart || !ctx.Doc) return;
    std::string text;
    if (ctx.Doc->Flag(dfWritingBackup))
        text = "Creating backup for \"%s\" ...";
    else if (ctx.Doc->Flag(dfWritingSafeCopy))
        text = "Creating a Safe Copy for \"%s\" ...";
    else
        text = "Saving document \"%s\" ...";
    std::string name = ctx.Doc->Flag(dfWritingBackup) || ctx.Doc->Flag(dfWritingSafeCopy) ? ctx.OrigName
                                                                                            : ctx.Doc->FileName;
    if (s.ShortenToWidth) name = s.ShortenToWidth(name);
    text.replace(text.find("%s"), 2, name);
    s.ProgressStart(ctx.Range.End.Par - ctx.Range.Start.Par + 1, text);
}

void StepSavingProgress(TSaveContext& ctx) {
    const TSaveServices& s = SaveServices();
    if (ctx.ToMemory || !s.ProgressStep) return;
    if (s.BatchConversionRunning && s.BatchConversionRunning()) return;
    s.ProgressStep(ctx.ProgressPos);
}

void EndSavingProgress(TSaveContext& /*ctx*/, bool fill) {
    const TSaveServices& s = SaveServices();
    if (s.ProgressEnd) s.ProgressEnd(fill);
}

// --- Used resources -------------------------------------------------------------

void MarkUsedResources(TSaveContext& ctx) {
    TDoc& doc = *ctx.Doc;
    ctx.UsedFonts.assign(FontManager ? FontManager->FontTable.size() : 0, 0);
    ctx.UsedColors.clear();
    ctx.ExportedLists.clear();
    MarkedLists.clear();
    MarkFont(ctx, DefaultCharFormat[caFont]);

    if (doc.Styles) {
        for (int i = doc.Styles->Count() - 1; i >= 0; --i) {
            const TStyle& style = (*doc.Styles)[i];
            MarkFont(ctx, style.CharFormat[caFont]);
            for (int word : {caColor, caHighlight, caUnderlineColor}) AddColor(ctx, style.CharFormat[word]);
            if (style.HasList()) MarkList(doc, style.ParFormat[paList]);
        }
    }

    for (int32_t p = doc.ParCount() - 1; p >= 0; --p) {
        TPar* par = doc.Par(p);
        if (!par) continue;
        // The writers read through the paragraph, which tidies its tags
        // first; tidy them here too, so a font whose only tag the tidy-up
        // drops is not listed, and the first save writes what later ones do.
        par->NormalizeTags();
        MarkList(doc, par->Format[paList]);
        const uint8_t* d = par->Content.Data;
        const int32_t size = par->Content.Size;
        for (int32_t off = 0; off < size;) {
            if (d[off] != 0) {
                const void* zero = std::memchr(d + off, 0, size_t(size - off));
                off = zero ? int32_t(static_cast<const uint8_t*>(zero) - d) : size;
                continue;
            }
            if (off + ParTagSize > size) break;
            const uint8_t kind = TagKindAt(d + off);
            const int32_t value = TagValueAt(d + off);
            if (kind == caFont)
                MarkFont(ctx, value);
            else if (kind == caUnderlineColor || kind == caColor || kind == caHighlight)
                AddColor(ctx, value);
            off += ParTagSize;
        }
    }

    if (doc.Flag(dfAllListsUsed)) {
        MarkedLists.clear();
        for (const auto& list : doc.Lists)
            if (list) MarkedLists.push_back(list.get());
    }
    ctx.ListCount = 0;
    for (const auto& owned : doc.Lists) {
        TAutoList* list = owned.get();
        if (!list || std::find(MarkedLists.begin(), MarkedLists.end(), list) == MarkedLists.end()) continue;
        const int first = list->SingleLevel ? 0 : ListLevelCount - 1;
        for (int level = first; level >= 0; --level) {
            const TCharFormat& f = list->Levels[level].CharFormat;
            MarkFont(ctx, f[caFont]);
            AddColor(ctx, f[caColor]);
            AddColor(ctx, f[caUnderlineColor]);
        }
        ctx.ExportedLists.emplace_back(list, ++ctx.ListCount);
    }
    MarkedLists.clear();

    if (ctx.Format == dfmtDoc && FontManager) {
        MarkFont(ctx, FontManager->TimesNewRoman);
        MarkFont(ctx, FontManager->Symbol);
    }

    ctx.HasDbcsFont = false;
    for (size_t i = 0; i < ctx.UsedFonts.size() && !ctx.HasDbcsFont; ++i) {
        if (!ctx.UsedFonts[i]) continue;
        const int32_t cs = CharsetOfEntry(int32_t(i));
        ctx.HasDbcsFont = cs == 128 || cs == 134 || cs == 136;
    }

    std::erase_if(ctx.UsedColors, [](uint32_t c) { return c == kNotSetColor || c == kAutoColor; });
    ctx.UsedColors.insert(ctx.UsedColors.begin(), kAutoColor);
}

int32_t ListExportNumber(const TSaveContext& ctx, const TAutoList* list) {
    for (const auto& [l, n] : ctx.ExportedLists)
        if (l == list) return n;
    return 0;
}

bool FontIsUsed(const TSaveContext& ctx, int32_t font) {
    return font >= 0 && size_t(font) < ctx.UsedFonts.size() && ctx.UsedFonts[size_t(font)] != 0;
}

// --- Queries --------------------------------------------------------------------

bool IsEmptyHeaderFooter(const TDoc& doc, const TField& headerFooter) {
    const TDocFieldLookups& lookups = GetDocFieldLookups();
    TFragment range = headerFooter.Range;
    if (lookups.FieldRange && !lookups.FieldRange(doc, headerFooter, range)) return false;
    int32_t last = range.End.Par;
    if (range.End.Offset == 0 && last > range.Start.Par) --last;  // the range ends at the next paragraph's start
    if (last != range.Start.Par) return false;
    const TPar* par = doc.Par(range.Start.Par);
    return par && par->Text.Size == 1;
}

uint32_t FontCodePage(int32_t font) {
    const int32_t charset = CharsetOfEntry(font);
    if (charset == SymbolCharset) return 1252;
    return CharsetToCodePage(uint8_t(charset & 0xFF));
}
