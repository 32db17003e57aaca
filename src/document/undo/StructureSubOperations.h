#pragma once
// Steps that own an inner operation of their own: the tab settings (the
// default tab distance, and a tab table given to a stretch of paragraphs)
// and the document's style list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/undo/SubOperation.h"

class TOperation;
class TStyleList;

struct TFormatTabsRecord {
    int32_t DefaultTabWidth = 720;
    int32_t TabTable = INT32_MIN;  // interned table for the fragment's paragraphs; NotSet none
    TFragment Fragment{};
};

class TFormatTabsOperation : public TSubOperation {
public:
    TFormatTabsOperation(TDoc& doc, const TFormatTabsRecord& record);
    ~TFormatTabsOperation() override;
    std::unique_ptr<TOperation> Inner;
    uint8_t InnerCreated = 0;
    int32_t DefaultTabWidth;
    int32_t TabTable;
    TFragment Fragment;
    void Undo() override;
};

// What a style-list change carries: the other list, which styles of the
// old list were deleted or changed, and whether a template was applied.
class TFormatStyleListInfo {
public:
    TFormatStyleListInfo();
    ~TFormatStyleListInfo();
    std::unique_ptr<TStyleList> Styles;
    std::vector<int32_t> Deleted;
    std::vector<int32_t> Changed;
    int32_t Current = -1;
    uint8_t ApplyTemplate = 0;
    std::string TemplateName;
    std::vector<TOwned<TDocObject>> Objects;
    // Copies of the document's list definitions (by index in its list table;
    // empty entries were not saved) from before the caller edited them in
    // place, so the commit can make those edits undoable steps.
    std::vector<TOwned<TAutoList>> SavedLists;
    // The length of the list table when those copies were taken (-1: not
    // taken): definitions past it were added by the caller and leave with
    // the step's undo.
    int32_t ListsBefore = -1;
};

// Re-applying the styles of the new list to the paragraphs (and a
// template's name and style update) is the style unit's; it installs it.
// It runs once, inside this step's inner operation.
using TStyleListReapply = void (*)(TDoc& doc, TFormatStyleListInfo& info);
void SetStyleListReapply(TStyleListReapply reapply);

class TFormatStyleListOperation : public TSubOperation {
public:
    TFormatStyleListOperation(TDoc& doc, std::unique_ptr<TFormatStyleListInfo> info);
    ~TFormatStyleListOperation() override;
    std::unique_ptr<TOperation> Inner;
    uint8_t Applied = 0;
    std::unique_ptr<TFormatStyleListInfo> Info;
    void Undo() override;
    void Redo() override;
};
