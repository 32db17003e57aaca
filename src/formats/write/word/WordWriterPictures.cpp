// The Word writer's pictures (a picture header and OfficeArt records with
// the PNG or JPEG data, in the data stream), the document properties
// record, the associated strings and the summary information.
#include <algorithm>

#include "document/model/DocObjects.h"
#include "document/model/Section.h"
#include "formats/write/word/WordWriterState.h"
#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/text/CodePages.h"
#include "platform/ole/CompoundFile.h"

namespace word_write {

namespace {

// Writes the eight-byte record header: two bytes, two bytes, then a four-byte length. The length
// counts what follows the header, so callers work it out before the body is written.
void Record(std::string& s, uint16_t versionInstance, uint16_t type, uint32_t length) {
    Put16(s, versionInstance);
    Put16(s, type);
    Put32(s, length);
}

} // namespace

// Returns the whole picture block, or an empty string when there is no image or it gives no data;
// WritePicture relies on that to skip the object. A bitmap that is not packed yet is packed in
// place, hence the non-const reference.
std::string TWordWriter::PictureData(TDocObject& object) {
    if (!object.Image) return {};
    TDocObjectImage& image = *object.Image;
    std::string data;
    bool jpeg = false;
    // A kept JPEG source wins over the image kind, so its bytes go out as they are instead of
    // being encoded again.
    if (image.JpegSource && !image.JpegSource->Empty()) {
        data = image.JpegSource->Data();
        jpeg = true;
    } else if (image.Kind == TDocObjectImage::ikBitmap) {
        if (!image.Packed) image.SetPacked(true);
        data = image.PackedData;
    } else {
        data = image.GetPngData();
    }
    if (data.empty()) return {};
    const uint32_t d = uint32_t(data.size());
    const bool lockOff = !object.LockAspectRatio;
    // A property takes six bytes, two for its id and four for its value: two properties make 12,
    // and the third one for an unlocked aspect ratio makes 18. The record's instance, 0x002 or
    // 0x003, must give the same count.
    const uint32_t p = lockOff ? 18 : 12;
    std::string s;
    // Room for the total size, which is filled in once the block is complete.
    Put32(s, 0);
    Put16(s, 0x44);
    Put16(s, 0x64);
    s.append(20, '\0');
    Put16(s, uint32_t(object.Width));
    Put16(s, uint32_t(object.Height));
    Put16(s, uint32_t(object.ScaleX * 10));
    Put16(s, uint32_t(object.ScaleY * 10));
    s.append(8, '\0');
    Put16(s, object.Fitted ? 1 : 0);
    // Pads the fixed header to 68 bytes, the 0x44 stored above as its size; the records must start
    // exactly there.
    s.resize(68, '\0');
    // Besides the p property bytes the container holds 16 bytes for the next record, 8 for the
    // property header and 12 for the last record: 36 in all.
    Record(s, 0x000F, 0xF004, p + 36);
    Record(s, 0x04B2, 0xF00A, 8);
    Put32(s, 0);
    Put32(s, 0x00000A00);
    Record(s, lockOff ? 0x0033 : 0x0023, 0xF00B, p);
    if (lockOff) {
        Put16(s, 0x007F);
        Put32(s, 0x00800000);
    }
    Put16(s, 0x4104);
    Put32(s, 1);
    Put16(s, 0x01FF);
    Put32(s, 0x00080000);
    Record(s, 0x0000, 0xF010, 4);
    Put32(s, 0);
    // The 61 is 36 bytes of fixed fields, the 8-byte header of the nested record and its 17 bytes
    // before the image data. The later d + 25 is that nested record with its header, and d + 17 is
    // its body alone.
    Record(s, jpeg ? 0x0052 : 0x0062, 0xF007, d + 61);
    Put8(s, jpeg ? 5 : 6);
    Put8(s, jpeg ? 5 : 6);
    s.append(16, '\0');
    Put16(s, 0);
    Put32(s, d + 25);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 0);
    Record(s, jpeg ? 0x46A0 : 0x6E00, jpeg ? 0xF01D : 0xF01E, d + 17);
    s.append(17, '\0');
    s += data;
    Set32(s, 0, uint32_t(s.size()));
    return s;
}

// Puts character 1 into the text in a run of its own, whose exception carries the block's offset
// in the data stream.
void TWordWriter::WritePicture(TDocObject& object, bool bullet) {
    std::string record = PictureData(object);
    if (record.empty()) return;   // nothing to show: no character either
    FlushCharRun();
    WriteChar(1);
    std::string x = BuildRunChpx();
    Put16(x, 0x6A03);
    // The offset is the stream's size before the block is appended, so this must come before Data
    // grows.
    Put32(x, uint32_t(Data.size()));
    Put16(x, 0x0855);
    Put8(x, 1);
    if (bullet) {
        Put16(x, 0x083C);
        Put8(x, 1);
    }
    if (Data.size() + record.size() > 0x7FFFFFFF) throw EWordWrite("data stream too large");
    Data += record;
    HasData = true;
    AddChpxRun(RunStart, FcMac(), x);
    RunStart = FcMac();
    FibHasPicture = true;
}

void TWordWriter::WriteDop() {
    std::string dop(500, '\0');
    // The note and page options come from the first section alone; without sections those fields
    // stay zero.
    const TSection* first = Doc.Sections.empty() ? nullptr : Doc.Sections.front().get();
    if (first) {
        const TNoteOptions& fn = first->FootnoteOptions;
        const TNoteOptions& en = first->EndnoteOptions;
        dop[0] = char((first->PageParams.DifferentOddEven ? 1 : 0) | ((fn.Position & 3) << 5));
        // The start number sits above the two restart bits: start 3 with restart 1 gives 13.
        Set16(dop, 0x02, uint32_t(fn.StartAt << 2) | (fn.Restart & 3));
        if (first->PageParams.MirrorMargins) dop[0x06] = char(0x20);
        Set16(dop, 0x34, uint32_t(en.StartAt << 2) | (en.Restart & 3));
        Set16(dop, 0x36, uint32_t(en.Position & 3));
        Set16(dop, 0x1EC, uint32_t(fn.NumberFormat));
        Set16(dop, 0x1EE, uint32_t(en.NumberFormat));
    }
    dop[0x05] = char((Doc.AutoHyphenate ? 0x10 : 0) | (Doc.HyphenateCaps ? 0x08 : 0));
    Set16(dop, 0x0A, uint32_t(Doc.DefaultTabWidth));
    Set16(dop, 0x0E, uint32_t(Doc.HyphenationZone));
    Set16(dop, 0x10, uint32_t(Doc.ConsecutiveHyphenLimit));
    Set16(dop, 0x12, uint32_t(Doc.SecondLanguage));
    Set32(dop, 0x14, PackDateTime(Doc.DocProps.Created));
    Set32(dop, 0x18, PackDateTime(Doc.DocProps.Revised));
    Set32(dop, 0x1C, PackDateTime(Doc.DocProps.Printed));
    // During print preview the user's own zoom is in SavedZoom, so that one is stored.
    const int32_t zoom = Doc.PrintPreview ? Doc.SavedZoom.Zoom : Doc.Zoom;
    const int32_t mode = Doc.PrintPreview ? Doc.SavedZoom.ZoomMode : Doc.ZoomMode;
    const uint32_t kind = mode == zmFixed ? 0 : mode == zmPageWidth ? 0x2000 : mode == zmTextWidth ? 0x3000 : 0x1000;
    // The zoom lies above three low bits and the kind starts at 0x1000, so a zoom over 511 would
    // run into the kind. Page width at 100 gives 0x320 | 0x2000 = 0x2320.
    Set16(dop, 0x52, (uint32_t(zoom) << 3) | kind);
    Set16(dop, 0x19A, 0x0012);
    AddTable(0x192, dop);
}

void TWordWriter::WriteAssocAndSummary() {
    const TDocProps& p = Doc.DocProps;
    const std::u16string lastAuthor = p.LastAuthor == p.Author ? std::u16string() : p.LastAuthor;
    std::u16string strings[18];
    strings[2] = p.Title;
    strings[3] = p.Subject;
    strings[4] = p.Keywords;
    strings[5] = p.Comments;
    strings[6] = p.Author;
    strings[7] = lastAuthor;
    std::string s;
    Put16(s, 0xFFFF);
    Put16(s, 18);
    Put16(s, 0);
    // Unused slots are written too, as a zero length, because a string is known by its place among
    // the 18.
    for (std::u16string& text : strings) {
        if (text.size() > 256) text.resize(256);
        Put16(s, uint32_t(text.size()));
        for (char16_t c : text) Put16(s, c);
    }
    AddTable(0x19A, s);
}

std::string TWordWriter::SummaryBytes() const {
    const TDocProps& p = Doc.DocProps;
    platform::TSummaryInfo info;
    // 65001 is UTF-8 and must match the conversion of the strings below.
    info.codePage = 65001;
    info.title = WideToUtf8(p.Title);
    info.subject = WideToUtf8(p.Subject);
    info.author = WideToUtf8(p.Author);
    info.keywords = WideToUtf8(p.Keywords);
    info.comments = WideToUtf8(p.Comments);
    info.appName = "Velmoria Word Processor 1.6.6.1";
    info.lastAuthor = p.LastAuthor == p.Author ? std::string() : WideToUtf8(p.LastAuthor);
    std::string bytes;
    // A summary that cannot be made is left out; the document is whole without it.
    if (!platform::BuildSummaryInfo(info, bytes)) bytes.clear();
    return bytes;
}

} // namespace word_write
