#pragma once
// TOperation: one named, undoable change of a document - the ordered steps
// (TSubOperation) that carried it out and the selection and caret before
// and after. The protocol: create, BeginOperation, let workers add steps,
// EndOperationScope, RefreshAfterChange, CommitOperation. Undo and Redo walk
// the document's undo list; typed characters group, and operations linked
// to the previous one undo together, also across two documents.
//
// TDoc holds the undo list and indexes; the protocol's entries are free
// functions here taking the document.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/model/Positions.h"

class TDoc;
class TField;
class TSubOperation;

inline constexpr int32_t OperationNameCount = 64;
extern const char* const OperationNames[OperationNameCount];
// The name of a kind; "operation" for kinds outside the table.
const char* OperationName(int32_t kind);

// Displayed result of an auto-updated field of the header/footer being edited.
struct TFieldResult {
    std::u16string Text;
    TField* Field = nullptr;
};
using TFieldResultList = std::vector<TFieldResult>;

class TOperation {
public:
    TOperation(TDoc& doc, uint8_t kind);
    ~TOperation();
    TOperation(const TOperation&) = delete;
    TOperation& operator=(const TOperation&) = delete;

    std::unique_ptr<TFieldResultList> FieldResultsBefore;
    std::unique_ptr<TFieldResultList> FieldResultsAfter;
    TField* HeaderFooterBefore = nullptr;
    TField* HeaderFooterAfter = nullptr;
    int32_t Serial = 0;
    uint8_t TypedChar = 0;
    uint8_t TypedSpace = 0;
    uint8_t TypingGroup = 0;
    uint8_t LinkedToPrevious = 0;
    std::vector<std::unique_ptr<TSubOperation>> SubOperations;
    TDoc* Doc;
    uint8_t Kind;
    std::unique_ptr<TCompoundFragment> SelectionBefore;
    std::unique_ptr<TCompoundFragment> SelectionAfter;
    TDocPos CaretBefore{};
    TDocPos CaretAfter{};
    uint8_t ScrollOnUndo = 1;
    TOperation* PairedOperation = nullptr;
    TDoc* ActivateAfterUndo = nullptr;
    TDoc* ActivateAfterRedo = nullptr;

    bool IsEmpty() const { return SubOperations.empty(); }
    bool IsLong() const { return SubOperations.size() > 49; }
    void Undo();
    void Redo();
    void SaveFieldResultsAfter();
    // Takes the steps back, last first, and forgets them: what an operation
    // whose worker failed leaves behind.
    void Rollback();
};

// --- The protocol ---------------------------------------------------------------
// Pushes the operation (nullptr: a scope that records nothing) on the
// document's open operations. The caller keeps ownership.
void BeginOperation(TDoc& doc, TOperation* operation);
// Appends the applied step to the current operation; with none (no scope,
// or a scope that records nothing) the step is freed at once.
void AddSubOperation(TDoc& doc, std::unique_ptr<TSubOperation> step);
void EndOperationScope(TDoc& doc);
TOperation* CurrentOperation(const TDoc& doc);
// Stores a finished operation in the undo list; an empty one is freed.
void CommitOperation(TDoc& doc, std::unique_ptr<TOperation> operation);

void UndoOperations(TDoc& doc, bool refresh);
void RedoOperations(TDoc& doc);
void UndoAll(TDoc& doc);
void RedoAll(TDoc& doc);
void ClearUndo(TDoc& doc);
void ClearRedo(TDoc& doc);
bool CanUndo(const TDoc& doc);
bool CanRedo(const TDoc& doc);
int32_t LastOperationId(const TDoc& doc);
int32_t NextOperationId(const TDoc& doc);
TOperation* OperationAt(const TDoc& doc, int32_t index);

// The kind the next operation ExecuteOperation commits takes; 255 none.
uint8_t CaptionOverride(const TDoc& doc);
void SetCaptionOverride(TDoc& doc, uint8_t kind);
// Saving to the document's own file: not modified, the saved marker at the
// current state, and the undo part dropped when undo after save is off.
void MarkSaved(TDoc& doc);

// "&Undo font format" / "&Redo ..." with ampersands of the name doubled;
// the plain captions when there is nothing to undo or redo.
std::string UndoCaption(const TDoc& doc);
std::string RedoCaption(const TDoc& doc);

// The refresh after an edit, and the collection and restoring of
// header/footer field results: units above install them; until then
// they do nothing.
struct TOperationHooks {
    void (*RefreshAfterChange)(TDoc& doc) = nullptr;
    void (*UpdateUI)(TDoc& doc) = nullptr;
    void (*CollectFieldResults)(TDoc& doc, TFieldResultList& list) = nullptr;
    void (*RestoreFieldResults)(TDoc& doc, const TFieldResultList& list, TField* headerFooter) = nullptr;
    // The main window's progress: start (count, text), step, end.
    void (*ProgressStart)(int32_t count, const std::string& text) = nullptr;
    void (*ProgressStep)() = nullptr;
    void (*ProgressEnd)() = nullptr;
    // The document to activate at the next idle pass.
    void (*ActivateLater)(TDoc* doc) = nullptr;
};
void SetOperationHooks(const TOperationHooks& hooks);
const TOperationHooks& GetOperationHooks();
void RefreshAfterChangeNow(TDoc& doc);
