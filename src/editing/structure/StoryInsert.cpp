#include "editing/structure/StoryInsert.h"

#include <memory>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/Operation.h"
#include "document/undo/ParagraphSubOperations.h"
#include "document/undo/TextSubOperations.h"
#include "editing/operations/Typing.h"

void InsertAtStoryStart(TDoc& doc, const TMemory& content, int32_t story, int32_t breaks) {
    const int32_t first = doc.StoryStart(story);
    if (first >= doc.ParCount()) {
        // Nothing follows: the paragraphs are appended to the list.
        auto step = std::make_unique<TInsDelOperation>(doc, false);
        step->Content.SetData(content.Data, content.Size);
        step->StartPar = first;
        step->Count = 0;
        step->Breaks = breaks;
        step->Story = uint8_t(story);
        step->Redo();
        AddSubOperation(doc, std::move(step));
        return;
    }
    // The paragraphs are made at the start of the story that follows and,
    // when this story had none, handed over to it.
    const bool empty = doc.StoryParCount[story] == 0;
    const int32_t owner = doc.StoryOf(first);
    UpdateFormatState(doc, TDocPos{first, 0, 0, 0}, true);
    InsertContent(doc, content, TDocPos{first, 0, 0, 0}, ifHasFollowingFormat, owner, breaks);
    if (!empty) return;
    auto hand = std::make_unique<TMoveParsOperation>(doc, first, breaks, first);
    hand->StoryChange = 1;
    hand->FromStory = owner;
    hand->ToStory = story;
    hand->Redo();
    AddSubOperation(doc, std::move(hand));
}

void DeleteStoriesAfterMain(TDoc& doc) {
    // The last story first: each is then the end of the paragraph list,
    // which a removal to the list's end takes whole, its last mark too,
    // and undo appends it again in its own story.
    for (int32_t story = StoryCount - 1; story > stMain; --story) {
        if (doc.StoryParCount[story] <= 0) continue;
        auto step = std::make_unique<TInsDelOperation>(doc, true);
        step->StartPar = doc.StoryStart(story);
        step->EndPar = doc.ParCount();
        step->Count = 0;
        step->Story = uint8_t(story);
        step->Redo();
        AddSubOperation(doc, std::move(step));
    }
}
