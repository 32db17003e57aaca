// The RTF writer's page side: section settings with their headers and
// footers, and the pictures and objects in the text.
#include <zlib.h>

#include <algorithm>

#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/Section.h"
#include "formats/write/WriterOutput.h"
#include "formats/write/rtf/RtfWriterState.h"

namespace {

bool RangeReachesSectionEnd(const TSection& s, const TFragment& range) { return s.RangeReachesEnd(range); }

// One paragraph holding only its mark.
bool IsEmptyStory(const TDoc& doc, const TFragment& range) {
    // Stories of two or more paragraphs count as filled even if they hold no text, and so does one
    // whose paragraph cannot be found.
    if (range.Start.Par != range.End.Par) return false;
    const TPar* par = doc.Par(range.Start.Par);
    return par && par->Text.Size <= 1;
}

}  // namespace

// Writes the settings in the order page, numbering, columns, headers and footers, notes. With
// first set, page sizes use the words for the whole document and are all written; later sections
// use the section words and leave out what equals RefSection.
void TRtfWriter::Section(const TSection& s, bool first) {
    const TPageParams& p = s.PageParams;
    const TPageParams* ref = (first || !RefSection) ? nullptr : &RefSection->PageParams;
    auto page = [&](int32_t value, int32_t refValue, int32_t firstWord, int32_t laterWord) {
        // With a reference width of 12240, a later section of 12240 writes nothing and one of
        // 15840 writes its width. Without a reference each value is written.
        if (!ref || value != refValue) Number(first ? firstWord : laterWord, value);
    };
    page(p.Width, ref ? ref->Width : 0, rwPaperw, rwPgwsxn);
    page(p.Height, ref ? ref->Height : 0, rwPaperh, rwPghsxn);
    page(p.LeftMargin, ref ? ref->LeftMargin : 0, rwMargl, rwMarglsxn);
    page(p.RightMargin, ref ? ref->RightMargin : 0, rwMargr, rwMargrsxn);
    page(p.TopMargin, ref ? ref->TopMargin : 0, rwMargt, rwMargtsxn);
    page(p.BottomMargin, ref ? ref->BottomMargin : 0, rwMargb, rwMargbsxn);
    if (p.Orientation) Word(rwLndscpsxn);
    // This word and the one for facing pages hold for the whole document, so they go out with the
    // first section only.
    if (first && p.MirrorMargins) Word(rwMargmirror);
    // 720 is the distance a reader assumes by itself, so only another value is written. The column
    // spacing below follows the same rule.
    if (p.HeaderDistance != 720) Number(rwHeadery, p.HeaderDistance);
    if (p.FooterDistance != 720) Number(rwFootery, p.FooterDistance);
    if (first && p.DifferentOddEven) Word(rwFacingp);
    if (p.DifferentFirstPage) Word(rwTitlepg);
    if (!p.SuppressEndnotes) Word(rwEndnhere);

    // The position in the array is the model's format number, and anything above 4 is written as
    // lower-case letters. The arrays for note numbers further down have a different order, so they
    // cannot share this one.
    static const int32_t pgn[] = {rwPgndec, rwPgnlcltr, rwPgnucltr, rwPgnlcrm, rwPgnucrm};
    Word(s.PageNumberFormat <= 4 ? pgn[s.PageNumberFormat] : rwPgnlcltr);
    // -1 means that numbering runs on from the section before; any other value restarts it there.
    if (s.PageNumberStart == -1) {
        Word(rwPgncont);
    } else {
        Word(rwPgnrestart);
        Number(rwPgnstarts, s.PageNumberStart);
    }

    const TSectFormat& f = s.Format;
    if (f.ColumnCount > 1) {
        Number(rwCols, f.ColumnCount);
        if (f.ColumnSpacing != 720) Number(rwColsx, f.ColumnSpacing);
        if (!f.EqualColumns) {
            // ColumnGeometry() is asked for no more than MaxSectionColumns columns, even if the
            // count word above names more.
            const int32_t n = std::min(f.ColumnCount, MaxSectionColumns);
            for (int32_t i = 0; i < n; ++i) {
                TColumnRect r{};
                s.ColumnGeometry(i, r);
                Number(rwColno, i + 1);
                Number(rwColw, r.Width);
                // The spacing lies to the right of a column, so the last one has none. Three
                // columns give three widths and two spacings.
                if (i + 1 < n) Number(rwColsr, r.Spacing);
            }
        }
        if (f.LineBetween) Word(rwLinebetcol);
    }

    const struct {
        int32_t Left, Right, First, Plain, RightWord, LeftWord, FirstWord;
    } kinds[] = {{hfEvenHeader, hfHeader, hfFirstHeader, rwHeader, rwHeaderr, rwHeaderl, rwHeaderf},
                 {hfEvenFooter, hfFooter, hfFirstFooter, rwFooter, rwFooterr, rwFooterl, rwFooterf}};
    // Without a header for left pages the right one is written with the plain word and serves both
    // sides. With one, each side gets its own word. In the first section an empty left header
    // counts as absent, because HeaderFooter() would write no group for it.
    for (const auto& k : kinds) {
        const TField* left = s.HeaderFooter[k.Left];
        TFragment leftRange{};
        const bool leftEmpty = left && StoryFieldRange(*left, leftRange) && IsEmptyStory(Doc, leftRange);
        if (!left || (leftEmpty && first)) {
            HeaderFooter(s.HeaderFooter[k.Right], k.Plain, first, s);
        } else {
            HeaderFooter(s.HeaderFooter[k.Right], k.RightWord, first, s);
            HeaderFooter(left, k.LeftWord, first, s);
        }
        HeaderFooter(s.HeaderFooter[k.First], k.FirstWord, first, s);
    }

    const TNoteOptions& fn = s.FootnoteOptions;
    if (fn.Position == 1) Word(rwSftnbj);
    else if (fn.Position == 2) Word(rwSftntj);
    Number(rwSftnstart, fn.StartAt);
    // Any restart value other than 0 and 1 means each page here. The endnote part below writes no
    // restart word for such a value.
    Word(fn.Restart == 0 ? rwSftnrstcont : fn.Restart == 1 ? rwSftnrestart : rwSftnrstpg);
    static const int32_t sftn[] = {rwSftnnar, rwSftnnruc, rwSftnnrlc, rwSftnnauc, rwSftnnalc};
    // The position in the array is the format number. A number that is neither 0 to 4 nor 9 writes
    // no word and leaves the choice to the reader.
    if (fn.NumberFormat >= 0 && fn.NumberFormat <= 4) Word(sftn[fn.NumberFormat]);
    else if (fn.NumberFormat == 9) Word(rwSftnnchi);

    const TNoteOptions& en = s.EndnoteOptions;
    Number(rwSaftnstart, en.StartAt);
    if (en.Restart == 0) Word(rwSaftnrstcont);
    else if (en.Restart == 1) Word(rwSaftnrestart);
    static const int32_t saftn[] = {rwSaftnnar, rwSaftnnruc, rwSaftnnrlc, rwSaftnnauc, rwSaftnnalc};
    if (en.NumberFormat >= 0 && en.NumberFormat <= 4) Word(saftn[en.NumberFormat]);
    else if (en.NumberFormat == 9) Word(rwSaftnnchi);

    if (RangeReachesSectionEnd(s, Ctx.Range)) Word(rwSectfullsaved);
}

void TRtfWriter::SectionBreakKind(const TSection& s) {
    switch (s.Format.BreakKind) {
    case sbContinuous: Word(rwSbknone); break;
    case sbEvenPage: Word(rwSbkeven); break;
    case sbOddPage: Word(rwSbkodd); break;
    default: break;
    }
}

// Writes one header or footer as a group holding its whole story. Nothing is written inside
// another story, while a selection from an edited header or footer is being saved, when the range
// stops short of the section's end, or when the field's marks are not found.
void TRtfWriter::HeaderFooter(const TField* field, int32_t word, bool first, const TSection& section) {
    if (!field || StoryDepth > 0) return;
    if (Doc.EditedHeaderFooter && Doc.Flag(dfSavingSelection)) return;
    if (!section.RangeReachesEnd(Ctx.Range)) return;
    TFragment range{};
    if (!StoryFieldRange(*field, range)) return;
    // An empty story is left out for the first section only. In later ones the empty group is
    // written, since a reader would otherwise carry on the header of the section before.
    if (first && IsEmptyStory(Doc, range)) return;
    OpenGroup();
    Word(word);
    StoryRange(range, false);
    CloseGroup();
}

void TRtfWriter::Picture(int32_t value) {
    // Tags number the objects from 1, so 1 is Objects[0]. Zero, negative and too large numbers
    // write nothing.
    if (value < 1 || size_t(value) > Doc.Objects.size()) return;
    PictureObject(Doc.Objects[size_t(value - 1)].get());
}

// Settles on the bytes and their kind first and opens groups only afterwards, so each early return
// leaves the output untouched. An embedded object is wrapped around the same picture group, which
// then serves as its visible result.
void TRtfWriter::PictureObject(TDocObject* object) {
    if (!object || !object->Image || SuppressText) return;
    TDocObjectImage& image = *object->Image;
    auto* ole = dynamic_cast<TDocOLEObject*>(object);

    // The bytes first: a picture whose data cannot be had is left out
    // rather than written as an empty group a reader would choke on.
    int32_t kind = rwPngblip;
    std::string inflated;
    std::string converted;
    // Points into the image or at one of the two strings above, which therefore have to live until
    // the last Hex() call.
    const std::string* data = nullptr;
    const bool jpeg = image.JpegSource && !image.JpegSource->Empty();
    if (PngPictures) {
        if (jpeg) {
            data = &image.JpegSource->Data();
            kind = rwJpegblip;
        }
    } else {
        // Every picture goes out as a Windows metafile, which any reader
        // shows: bits the picture already holds as they are, any other
        // picture converted (a bitmap through an enhanced metafile drawing it).
        if (image.Kind == TDocObjectImage::ikMetafile && image.Packed && image.IsWindowsMetafile) {
            if (!image.Compressed) {
                data = &image.PackedData;
            } else if (image.UncompressedSize > 0 && image.UncompressedSize < (1 << 28)) {
                inflated.resize(size_t(image.UncompressedSize));
                uLongf size = uLongf(inflated.size());
                if (uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                               reinterpret_cast<const Bytef*>(image.PackedData.data()),
                               uLong(image.PackedData.size())) == Z_OK) {
                    // uncompress() puts the real length into size, which can be smaller than the
                    // announced one. On failure data stays null and the conversion below is tried.
                    inflated.resize(size_t(size));
                    data = &inflated;
                }
            }
        }
        if (!data && image.Kind != TDocObjectImage::ikUnread) {
            image.SetPacked(false);
            if (image.Kind == TDocObjectImage::ikMetafile && image.Metafile) {
                converted = image.Metafile->SaveWmf(false);
            } else if (image.Kind == TDocObjectImage::ikBitmap && image.Bitmap) {
                converted = platform::Metafile::FromBitmap(*image.Bitmap).SaveWmf(false);
            }
            // An empty conversion leaves data null and kind at PNG, so the fallback below takes
            // over.
            if (!converted.empty()) data = &converted;
        }
        if (data) kind = rwWmetafile;
    }
    // Reached when PNG is wanted and there is no JPEG source, or when no metafile could be made. A
    // bitmap is packed first so that GetPngData() has something to give.
    if (!data) {
        if (image.Kind == TDocObjectImage::ikBitmap && !image.Packed) image.SetPacked(true);
        const std::string& png = image.GetPngData();
        if (png.empty()) return;
        data = &png;
    }

    if (ole) {
        Raw("{");
        Word(rwObject);
        Word(rwObjemb);
        for (const auto& [index, name] : {std::pair{rwObjclass, &ole->ClassName}, std::pair{rwObjname, &ole->ObjectName}}) {
            if (name->empty()) continue;
            StarGroup(index);
            RawByte(' ');
            Text(*name);
            CloseGroup();
        }
        StarGroup(rwObjdata);
        RawByte(' ');
        Hex(reinterpret_cast<const uint8_t*>(ole->NativeData.data()), ole->NativeSize());
        // Closes the data group and opens the result group. The two braces at the very end close
        // the result and the object around it.
        Raw("}{");
        Word(rwResult);
    }
    Raw("{");
    Word(rwPict);
    if (!object->LockAspectRatio) Raw("{\\*\\picprop{\\sp{\\sn fLockAspectRatio}{\\sv 0}}}");
    if (kind == rwWmetafile) Number(rwWmetafile, 8);
    else Word(kind);
    // Hundredths of a millimetre outnumber twips: a size near the 32-bit
    // limit in twips is held to the largest number a word can carry.
    auto hundredths = [](int32_t twips) {
        // Half the divisor is added away from zero so that the division rounds instead of cutting
        // off: 1440 twips give 2540, and -1440 give -2540. The product is formed in 64 bits
        // because it can outgrow 32.
        const int64_t h = (int64_t(twips) * 2540 + (twips >= 0 ? 720 : -720)) / 1440;
        return int32_t(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX));
    };
    Number(rwPicw, hundredths(object->Width));
    Number(rwPich, hundredths(object->Height));
    Number(rwPicwgoal, object->Width);
    Number(rwPichgoal, object->Height);
    // 100 percent is what a reader assumes when the word is missing.
    if (object->ScaleX != 100) Number(rwPicscalex, object->ScaleX);
    if (object->ScaleY != 100) Number(rwPicscaley, object->ScaleY);
    if (object->Fitted) Word(rwZoomtofitpage);
    RawByte(' ');
    // A copy in memory keeps a JPEG picture's own bytes beside its metafile.
    if (kind == rwWmetafile && jpeg && Ctx.ToMemory) {
        StarGroup(rwJpegdata);
        RawByte(' ');
        const std::string& original = image.JpegSource->Data();
        Hex(reinterpret_cast<const uint8_t*>(original.data()), int32_t(original.size()));
        CloseGroup();
    }
    Hex(reinterpret_cast<const uint8_t*>(data->data()), int32_t(data->size()));
    CloseGroup();
    if (ole) Raw("}}");
}
