#include "document/model/DocObjectList.h"

#include <algorithm>

#include "foundation/graphics/pictures/JpegCodec.h"

TDocObject& AddObject(TDoc& doc, std::unique_ptr<TDocObject> object) {
    object->Doc = &doc;
    TDocObject& added = *object;
    doc.Objects.push_back(MakeOwned(object.release()));
    return added;
}

TDocObject& CloneObject(TDoc& doc, TDocObject& source) {
    std::unique_ptr<TDocObject> copy;
    if (auto* ole = dynamic_cast<TDocOLEObject*>(&source)) {
        auto object = std::make_unique<TDocOLEObject>(&doc);
        // Without its native data the copy could not be written back.
        object->NativeData = ole->NativeData;
        object->ClassName = ole->ClassName;
        object->ObjectName = ole->ObjectName;
        copy = std::move(object);
    } else {
        copy = std::make_unique<TDocPicture>(&doc);
    }
    copy->SetFormat(source.GetFormat());
    TDocObjectImage& from = *source.Image;
    TDocObjectImage& to = *copy->Image;
    from.SetPacked(true);
    to.PackedData = from.PackedData;
    to.Packed = 1;
    to.PackedIsPlainRgb = from.PackedIsPlainRgb;
    to.MetafilePict = from.MetafilePict;
    to.IsWindowsMetafile = from.IsWindowsMetafile;
    to.Compressed = from.Compressed;
    to.UncompressedSize = from.UncompressedSize;
    to.Kind = from.Kind;
    to.SourceType = from.SourceType;
    if (from.JpegSource && !from.JpegSource->Empty()) {
        auto jpeg = std::make_unique<TJpegImage>();
        if (jpeg->LoadFromBytes(from.JpegSource->Data())) to.JpegSource = std::move(jpeg);
    }
    return AddObject(doc, std::move(copy));
}

bool DeleteObject(TDoc& doc, const TDocObject* object) {
    auto it = std::find_if(doc.Objects.begin(), doc.Objects.end(), [&](const auto& o) { return o.get() == object; });
    if (it == doc.Objects.end()) return false;
    doc.Objects.erase(it);
    return true;
}
