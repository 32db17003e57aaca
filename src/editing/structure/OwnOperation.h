#pragma once
// An operation built by a worker rather than by ExecuteOperation, in the
// same order: open, work, close, refresh, commit. A hidden document keeps
// the changes and records nothing; an operation that recorded nothing is
// dropped.
#include <cstdint>
#include <memory>

#include "document/model/Doc.h"
#include "document/undo/Operation.h"

class TOwnOperation {
public:
    TOwnOperation(TDoc& doc, uint8_t kind) : doc_(doc), op_(std::make_unique<TOperation>(doc, kind)) {
        doc.BeginChange();
        BeginOperation(doc, op_.get());
    }
    ~TOwnOperation() {
        if (op_) Finish();
    }
    TOwnOperation(const TOwnOperation&) = delete;
    TOwnOperation& operator=(const TOwnOperation&) = delete;
    TOperation& Operation() { return *op_; }
    // True when something was committed.
    bool Finish() {
        if (!op_) return false;
        EndOperationScope(doc_);
        bool committed = false;
        if (!op_->IsEmpty() && !doc_.Flag(dfNoWindow)) {
            doc_.PushFlag(dfNoCaretScroll);
            RefreshAfterChangeNow(doc_);
            doc_.PopFlag();
            CommitOperation(doc_, std::move(op_));
            doc_.SetFlag(dfFieldTableDirty, true);
            committed = true;
        }
        op_.reset();
        doc_.EndChange();
        return committed;
    }

private:
    TDoc& doc_;
    std::unique_ptr<TOperation> op_;
};
